/*
 * Copies a skill's icon onto the image, leaving the image as it was when either is absent.
 */
#include "ui/WaveClearCombineIcon.h"

#include "battle/SkillData.h"

namespace Quarlow::UI {

void WaveClearCombineIcon::Initialization(const TowerDefense::SkillData* skill) {
    if (engine::Image* image = skillIcon.Get(); image && skill) image->sprite = skill->SkillIcon;
}

}  // namespace Quarlow::UI
