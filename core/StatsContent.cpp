/*
 * Binds the content names of a stat block to the members of Stats and sets lower limits on some of
 * them.
 */
#include "core/StatsContent.h"

namespace Quarlow::TowerDefense {

// A new member of Stats needs its own line here to become an authored field.
void Describe(engine::content::Schema<Stats>& s) {
    s.Field("MaxHealth", &Stats::MaxHealth).Min(0);
    s.Field("Health", &Stats::Health).Min(0);
    s.Field("AutoRecoverHealth", &Stats::AutoRecoverHealth);
    s.Field("Attack", &Stats::Attack).Min(0);
    // Negative values are accepted down to -0.99, which keeps 1 + AttackSpeed at 0.01 or more.
    s.Field("AttackSpeed", &Stats::AttackSpeed).Min(-0.99);
    s.Field("AttackRange", &Stats::AttackRange);
    s.Field("BulletAmount", &Stats::BulletAmount).Min(0);
    s.Field("MoveSpeed", &Stats::MoveSpeed);
    s.Field("EXPDrop", &Stats::EXPDrop);
    s.Field("GoldDrop", &Stats::GoldDrop);
    s.Field("CooldownReduction", &Stats::CooldownReduction);
    s.Field("ExtraEXP", &Stats::ExtraEXP);
    s.Field("CanBeTargeted", &Stats::CanBeTargeted);
    s.Field("DetectRange", &Stats::DetectRange);
    s.Field("IsOneTimeExplosion", &Stats::IsOneTimeExplosion);
    s.Field("Duration", &Stats::Duration);
    s.Field("AOERadius", &Stats::AOERadius);
    s.Field("ExtraObjectScale", &Stats::ExtraObjectScale);
}

}  // namespace Quarlow::TowerDefense
