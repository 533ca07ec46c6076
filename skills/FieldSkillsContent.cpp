#include "skills/FieldSkillsContent.h"

#include <mutex>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "engine/physics/CircleCollider.h"
#include "skills/Blackhole.h"
#include "skills/ThunderCloud.h"

namespace Quarlow::TowerDefense {

using engine::content::Schema;

// The skill record, the timers and the targets come from the slot at Initialization; only the
// pieces of the object and its looks are authored.
void Describe(Schema<Blackhole>& s) {
    s.Field("circleCollider", &Blackhole::circleCollider);
    s.Field("duration", &Blackhole::duration).Min(0);
    s.Field("normalVFX", &Blackhole::normalVFX);
    s.Field("hiddenLvVFX", &Blackhole::hiddenLvVFX);
    s.Field("upscaleObjects", &Blackhole::upscaleObjects);
}

void Describe(Schema<ThunderCloud>& s) {
    s.Field("thunderObject", &ThunderCloud::thunderObject);
    s.Field("lightSkyColor", &ThunderCloud::lightSkyColor);
    s.Field("darkSkyColor", &ThunderCloud::darkSkyColor);
    s.Field("upscaleObjects", &ThunderCloud::upscaleObjects);
}

void RegisterFieldSkillsContent() {
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::content::ComponentRegistry;
        ComponentRegistry::Register<Blackhole>("Blackhole");
        ComponentRegistry::Register<ThunderCloud>("ThunderCloud");
    });
}

}  // namespace Quarlow::TowerDefense
