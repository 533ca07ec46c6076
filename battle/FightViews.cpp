/*
 * Defines the slots through which the fight reaches the HUD; they are weak and thread-local, so a
 * thread sees only the views registered on it.
 */
#include "battle/FightViews.h"

namespace Quarlow::TowerDefense {

thread_local engine::WeakRef<MonsterHealthBars> MonsterHealthBars::Current;
thread_local engine::WeakRef<PlayerHealthBars> PlayerHealthBars::Current;
thread_local engine::WeakRef<DamageNumbers> DamageNumbers::Current;
thread_local engine::WeakRef<MatchGoldView> MatchGoldView::Current;
thread_local engine::WeakRef<MatchPopups> MatchPopups::Current;

}  // namespace Quarlow::TowerDefense
