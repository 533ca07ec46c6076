/*
 * Describes the hero gallery's four components to the content loader, field by field, and
 * registers them under their class names. The strings are the names content uses, so they must
 * change together with it, while the members behind them can be renamed alone.
 */
#include "ui/HeroContent.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "ui/SelectHeroPopup.h"

namespace Quarlow::UI {

using engine::content::Schema;

void Describe(Schema<SelectHeroSkill>& s) {
    s.Field("skillNameText", &SelectHeroSkill::skillNameText);
    s.Field("skillDescText", &SelectHeroSkill::skillDescText);
    s.Field("skillIcon", &SelectHeroSkill::skillIcon);
}

void Describe(Schema<SelectHeroInfo>& s) {
    s.Field("heroNameText", &SelectHeroInfo::heroNameText);
    s.Field("heroDescText", &SelectHeroInfo::heroDescText);
    s.Field("heroIcon", &SelectHeroInfo::heroIcon);
    // This reference and the next are marked required, whereas the texts and the icon above may be
    // left unset.
    s.Field("heroSkillTransfrom", &SelectHeroInfo::heroSkillTransfrom).Required();
    s.Field("heroSkillObject", &SelectHeroInfo::heroSkillObject).Required();
}

// The button must be supplied, but a hero entry without an image is accepted.
void Describe(Schema<SelectHeroButton>& s) {
    s.Field("heroImage", &SelectHeroButton::heroImage);
    s.Field("button", &SelectHeroButton::button).Required();
}

void Describe(Schema<SelectHeroPopup>& s) {
    s.Field("heroButtonTransfrom", &SelectHeroPopup::heroButtonTransfrom).Required();
    s.Field("heroButtonObject", &SelectHeroPopup::heroButtonObject).Required();
    s.Field("heroInfo", &SelectHeroPopup::heroInfo).Required();
    // The play button is the only field of the popup not marked required, so its users have to
    // allow for its absence.
    s.Field("playButton", &SelectHeroPopup::playButton);
}

void RegisterHeroContent() {
    using engine::content::ComponentRegistry;
    ComponentRegistry::Register<SelectHeroSkill>("SelectHeroSkill");
    ComponentRegistry::Register<SelectHeroInfo>("SelectHeroInfo");
    ComponentRegistry::Register<SelectHeroButton>("SelectHeroButton");
    ComponentRegistry::Register<SelectHeroPopup>("SelectHeroPopup");
}

}  // namespace Quarlow::UI
