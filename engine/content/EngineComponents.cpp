/*
 * Ties the engine's component types to the content loader. Each Describe overload gives the fields
 * a type takes from JSON: the key, the member it fills and the limits on its value. The overloads
 * sit in the types' own namespace, where argument-dependent lookup can find them.
 * RegisterEngineComponents then enters the components in the ComponentRegistry; Collider and
 * FigureAnimation are described here but not registered by name.
 */
#include "engine/content/EngineComponents.h"

#include "engine/Camera.h"
#include "engine/Effect.h"
#include "engine/Figure.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"

// The engine's types are described here rather than in their headers, which stay free of the
// loader.
namespace engine {

// The strings are the keys authored in content, so changing one here means changing the files that
// use it, even when the C++ member keeps its name.
void Describe(content::Schema<Camera>& s) {
    s.Field("orthographicSize", &Camera::orthographicSize).Min(0);
    s.Field("pixelWidth", &Camera::pixelWidth).Min(1);
    s.Field("pixelHeight", &Camera::pixelHeight).Min(1);
}

void Describe(content::Schema<Collider>& s) {
    s.Field("offset", &Collider::offset);
    s.Field("interestTags", &Collider::interestTags);
}

void Describe(content::Schema<BoxCollider>& s) {
    // Takes over the fields described for Collider, so a field added there reaches both collider
    // shapes.
    s.Inherit<Collider>();
    s.Field("size", &BoxCollider::size);
}

void Describe(content::Schema<CircleCollider>& s) {
    s.Inherit<Collider>();
    s.Field("radius", &CircleCollider::radius).Min(0);
}

void Describe(content::Schema<FigureAnimation>& s) {
    // The one field here that must be given, and not as empty text.
    s.Field("Name", &FigureAnimation::Name).Required().NonEmpty();
    s.Field("Duration", &FigureAnimation::Duration).Min(0);
    s.Field("Loop", &FigureAnimation::Loop);
}

void Describe(content::Schema<Figure>& s) {
    s.Field("skins", &Figure::skins);
    s.Field("animations", &Figure::animations);
    s.Field("skin", &Figure::skin);
    s.Field("startAnimation", &Figure::startAnimation);
    s.Field("startLoop", &Figure::startLoop);
    s.Field("timeScale", &Figure::timeScale).Min(0);
    s.Field("color", &Figure::color);
    s.Field("flipX", &Figure::flipX);
}

// The argument only selects the overload. The table is a function-local static, so the returned
// reference stays valid between calls.
const content::EnumInfo<Effect::StopAction>& DescribeEnum(Effect::StopAction) {
    static const content::EnumInfo<Effect::StopAction> info{
        "StopAction",
        {{"None", Effect::StopAction::None},
         {"Disable", Effect::StopAction::Disable},
         {"Destroy", Effect::StopAction::Destroy}}};
    return info;
}

void Describe(content::Schema<Effect>& s) {
    s.Field("duration", &Effect::duration).Min(0);
    s.Field("loop", &Effect::loop);
    s.Field("playOnAwake", &Effect::playOnAwake);
    s.Field("useUnscaledTime", &Effect::useUnscaledTime);
    s.Field("stopAction", &Effect::stopAction);
}

}  // namespace engine

namespace engine::content {

void RegisterEngineComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<CircleCollider>("CircleCollider");
    ComponentRegistry::Register<Figure>("Figure");
    ComponentRegistry::Register<Effect>("Effect");
    RegisterWidgetComponents();
}

}  // namespace engine::content
