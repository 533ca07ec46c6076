/*
 * Describes the engine's widgets to the content loader and registers them by name. Each Describe
 * overload ties content field names to members, and each DescribeEnum overload ties value names to
 * enum values. RegisterWidgetContent then enters the types in the component registry, skipping
 * names already present. The strings are the names content has to use, so renaming one means
 * changing the content that mentions it.
 */
#include "ui/WidgetContent.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/Schema.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

// The descriptions sit in the engine's namespace, where the loader looks for them, but stay local
// to this file: the engine layer itself does not describe its widgets.
namespace engine {

// The unnamed parameter only selects the overload by enum type. The table is a function-local
// static, built on first use, so the returned reference stays valid after the call.
static const content::EnumInfo<TextAlignment>& DescribeEnum(TextAlignment) {
    static const content::EnumInfo<TextAlignment> info{"TextAlignment",
                                                       {{"Left", TextAlignment::Left},
                                                        {"Center", TextAlignment::Center},
                                                        {"Right", TextAlignment::Right}}};
    return info;
}

// A new fill mode needs an entry here before content can name it.
static const content::EnumInfo<ImageFill>& DescribeEnum(ImageFill) {
    static const content::EnumInfo<ImageFill> info{"ImageFill",
                                                   {{"Simple", ImageFill::Simple},
                                                    {"Horizontal", ImageFill::Horizontal},
                                                    {"Vertical", ImageFill::Vertical},
                                                    {"Radial", ImageFill::Radial}}};
    return info;
}

static const content::EnumInfo<LayoutAxis>& DescribeEnum(LayoutAxis) {
    static const content::EnumInfo<LayoutAxis> info{
        "LayoutAxis", {{"Horizontal", LayoutAxis::Horizontal}, {"Vertical", LayoutAxis::Vertical}}};
    return info;
}

// The members are plain layout inputs and carry no declared limits; anchors and pivot may
// therefore lie outside 0 to 1.
static void Describe(content::Schema<RectTransform>& s) {
    s.Field("anchorMin", &RectTransform::anchorMin);
    s.Field("anchorMax", &RectTransform::anchorMax);
    s.Field("pivot", &RectTransform::pivot);
    s.Field("anchoredPosition", &RectTransform::anchoredPosition);
    s.Field("sizeDelta", &RectTransform::sizeDelta);
}

static void Describe(content::Schema<Canvas>& s) {
    s.Field("referenceResolution", &Canvas::referenceResolution);
    s.Field("sortingOrder", &Canvas::sortingOrder);
}

static void Describe(content::Schema<Text>& s) {
    s.Field("text", &Text::text);
    // Only a lower limit is declared: zero is accepted and there is no maximum.
    s.Field("fontSize", &Text::fontSize).Min(0);
    s.Field("color", &Text::color);
    s.Field("alignment", &Text::alignment);
}

static void Describe(content::Schema<Image>& s) {
    s.Field("sprite", &Image::sprite);
    s.Field("color", &Image::color);
    s.Field("fillMethod", &Image::fillMethod);
    // A share of the whole, from 0 for empty to 1 for full, which is the scale WaveBarUI writes at
    // run time.
    s.Field("fillAmount", &Image::fillAmount).Min(0).Max(1);
    s.Field("raycastTarget", &Image::raycastTarget);
}

static void Describe(content::Schema<Button>& s) {
    s.Field("interactable", &Button::interactable);
}

static void Describe(content::Schema<Slider>& s) {
    s.Field("minValue", &Slider::minValue);
    s.Field("maxValue", &Slider::maxValue);
    s.Field("wholeNumbers", &Slider::wholeNumbers);
    s.Field("interactable", &Slider::interactable);
}

static void Describe(content::Schema<ScrollList>& s) {
    s.Field("vertical", &ScrollList::vertical);
    s.Field("content", &ScrollList::content);
    // Bounded like a fraction, since it gives a position along the scroll range and not a
    // distance.
    s.Field("normalizedPosition", &ScrollList::normalizedPosition).Min(0).Max(1);
}

static void Describe(content::Schema<LayoutGroup>& s) {
    s.Field("axis", &LayoutGroup::axis);
    s.Field("spacing", &LayoutGroup::spacing);
    s.Field("paddingStart", &LayoutGroup::paddingStart);
}

}  // namespace engine

namespace Quarlow::UI {

namespace {
// The name is the key, not the type: if another type already holds the name, that entry stays and
// T is not registered. This makes repeated calls harmless to existing entries.
template <class T>
void RegisterOnce(const char* name) {
    if (!engine::content::ComponentRegistry::Find(name))
        engine::content::ComponentRegistry::Register<T>(name);
}
}  // namespace

// Must run before content using these widgets is loaded, as the loader finds component types by
// these names. A new widget needs a Describe overload above as well as a line here.
void RegisterWidgetContent() {
    RegisterOnce<engine::RectTransform>("RectTransform");
    RegisterOnce<engine::Canvas>("Canvas");
    RegisterOnce<engine::Text>("Text");
    RegisterOnce<engine::Image>("Image");
    RegisterOnce<engine::Button>("Button");
    RegisterOnce<engine::Slider>("Slider");
    RegisterOnce<engine::ScrollList>("ScrollList");
    RegisterOnce<engine::LayoutGroup>("LayoutGroup");
}

}  // namespace Quarlow::UI
