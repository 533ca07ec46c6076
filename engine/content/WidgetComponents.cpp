/*
 * Connects interface component types and their enums with the names that templates use for them.
 * The Describe overloads pair a text key with a member pointer, the DescribeEnum overloads pair
 * value names with enumerators, and RegisterWidgetComponents enters the types in
 * ComponentRegistry. The overloads stand in the namespace of the types they describe, where
 * argument-dependent lookup can find them from other code. The strings are the authored format: a
 * C++ member can be renamed freely as long as its key stays the same.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/Schema.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

// How interface templates author the engine's widgets.
namespace engine {

// The unnamed parameter only selects the overload by its type; its value is ignored. The table is
// built on the first call and lives until the program ends, so the returned reference may be kept.
const content::EnumInfo<TextAlignment>& DescribeEnum(TextAlignment) {
    static const content::EnumInfo<TextAlignment> info{"TextAlignment",
                                                       {{"Left", TextAlignment::Left},
                                                        {"Center", TextAlignment::Center},
                                                        {"Right", TextAlignment::Right}}};
    return info;
}

const content::EnumInfo<ImageFill>& DescribeEnum(ImageFill) {
    static const content::EnumInfo<ImageFill> info{"ImageFill",
                                                   {{"Simple", ImageFill::Simple},
                                                    {"Horizontal", ImageFill::Horizontal},
                                                    {"Vertical", ImageFill::Vertical},
                                                    {"Radial", ImageFill::Radial}}};
    return info;
}

const content::EnumInfo<LayoutAxis>& DescribeEnum(LayoutAxis) {
    static const content::EnumInfo<LayoutAxis> info{
        "LayoutAxis", {{"Horizontal", LayoutAxis::Horizontal}, {"Vertical", LayoutAxis::Vertical}}};
    return info;
}

// An enumerator added to LayoutAlign needs its own entry here before this table can name it.
const content::EnumInfo<LayoutAlign>& DescribeEnum(LayoutAlign) {
    static const content::EnumInfo<LayoutAlign> info{
        "LayoutAlign", {{"Start", LayoutAlign::Start}, {"Center", LayoutAlign::Center}}};
    return info;
}

// The member pointer carries the field's type as well as its place, so no type is spelled out
// beside the key.
void Describe(content::Schema<RectTransform>& s) {
    s.Field("anchorMin", &RectTransform::anchorMin);
    s.Field("anchorMax", &RectTransform::anchorMax);
    s.Field("pivot", &RectTransform::pivot);
    s.Field("anchoredPosition", &RectTransform::anchoredPosition);
    s.Field("sizeDelta", &RectTransform::sizeDelta);
    s.Field("mayOverlap", &RectTransform::mayOverlap);
    s.Field("childrenMayOverlap", &RectTransform::childrenMayOverlap);
}

void Describe(content::Schema<Canvas>& s) {
    s.Field("referenceResolution", &Canvas::referenceResolution);
    s.Field("sortingOrder", &Canvas::sortingOrder);
    s.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

void Describe(content::Schema<Text>& s) {
    s.Field("text", &Text::text);
    s.Field("fontSize", &Text::fontSize).Min(0);
    s.Field("color", &Text::color);
    s.Field("alignment", &Text::alignment);
}

void Describe(content::Schema<Image>& s) {
    s.Field("sprite", &Image::sprite).Picture();
    s.Field("color", &Image::color);
    s.Field("fillMethod", &Image::fillMethod);
    // Declared as a fraction: a quarter is written 0.25, not 25.
    s.Field("fillAmount", &Image::fillAmount).Min(0).Max(1);
    s.Field("raycastTarget", &Image::raycastTarget);
}

void Describe(content::Schema<Button>& s) {
    s.Field("interactable", &Button::interactable);
}

void Describe(content::Schema<Slider>& s) {
    // Neither end declares a bound, so a range such as -10 to 10 can be described.
    s.Field("minValue", &Slider::minValue);
    s.Field("maxValue", &Slider::maxValue);
    s.Field("wholeNumbers", &Slider::wholeNumbers);
    s.Field("interactable", &Slider::interactable);
}

void Describe(content::Schema<ScrollList>& s) {
    s.Field("vertical", &ScrollList::vertical);
    s.Field("content", &ScrollList::content);
    // Also a fraction from 0 to 1, not a distance in interface units.
    s.Field("normalizedPosition", &ScrollList::normalizedPosition).Min(0).Max(1);
}

void Describe(content::Schema<LayoutGroup>& s) {
    s.Field("axis", &LayoutGroup::axis);
    s.Field("align", &LayoutGroup::align);
    s.Field("spacing", &LayoutGroup::spacing);
    s.Field("paddingStart", &LayoutGroup::paddingStart);
}

}  // namespace engine

namespace engine::content {

// Registration is an explicit call, not a static initializer, so it has to run before anything
// looks these names up.
void RegisterWidgetComponents() {
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<ScrollList>("ScrollList");
    ComponentRegistry::Register<LayoutGroup>("LayoutGroup");
}

}  // namespace engine::content
