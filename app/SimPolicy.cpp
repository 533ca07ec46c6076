/*
 * Makes the level-up choices of a headless match. Parse turns the policy text into a policy,
 * KnowsItsSkills checks a script's ids against the loaded content, and Choose returns an index
 * into the offers. The greedy scoring also serves a script when none of its skills is on offer.
 * Scores are rough weights on one scale, meant only to be compared with each other, and depend on
 * the tower's health and level and on the picks so far.
 */
#include "app/SimPolicy.h"

#include <algorithm>
#include <charconv>

#include "battle/SkillData.h"
#include "engine/content/ContentDatabase.h"

namespace brindle_app {

using Quarlow::TowerDefense::CharacterStats;
using Quarlow::TowerDefense::SkillData;
using Quarlow::TowerDefense::SkillType;

namespace {

constexpr int MAX_SKILL_LEVEL = 5;
// Up to this tower level damage compounds over the rest of the match, so it weighs more.
constexpr int EARLY_TOWER_LEVEL = 6;

// A skill's level is taken to be the number of times it was picked. Skills are matched by id, and
// a null pick counts for none.
int TimesPicked(const SimPickContext& context, int skillId) {
    return static_cast<int>(
        std::count_if(context.picked.begin(), context.picked.end(),
                      [&](const SkillData* s) { return s && s->SkillId == skillId; }));
}

// Distinct slot skills taken: what the tower's skill bag holds.
int OwnedSlotSkills(const SimPickContext& context) {
    // Repeated picks count once: ids 7, 3, 7 sort to 3, 7, 7 and unique leaves two. The sort is
    // needed because unique drops only neighbouring repeats.
    std::vector<int> ids;
    for (const SkillData* s : context.picked)
        if (s && s->SkillType == SkillType::AutoActive && s->IsUseSlot) ids.push_back(s->SkillId);
    std::sort(ids.begin(), ids.end());
    return static_cast<int>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

double StatValue(CharacterStats stat, const SimPickContext& c, int ownedSlotSkills) {
    const float hp = c.towerHealthFraction;
    const bool early = c.towerLevel <= EARLY_TOWER_LEVEL;
    switch (stat) {
        case CharacterStats::BulletAmount:
            return 55 + (early ? 10 : 0);
        case CharacterStats::Attack:
            return 50 + (early ? 10 : 0);
        case CharacterStats::AttackSpeed:
            return 48 + (early ? 10 : 0);
        case CharacterStats::MaxHealth:
            return hp < 0.4f ? 60 : 25;
        // A heal on a healthy tower is wasted.
        case CharacterStats::Health:
            // At 40% health this gives 90, above the 65 of an early BulletAmount; at 60% it gives
            // 20; from 80% up the -5 ranks it below an offer whose skill is unknown, which scores
            // 0.
            return hp < 0.5f ? 90 : (hp < 0.8f ? 20 : -5);
        case CharacterStats::AutoRecoverHealth:
            return hp < 0.5f ? 40 : 20;
        case CharacterStats::AttackRange:
            return 22;
        case CharacterStats::Cooldown:
            // Worth more with each slot skill owned: -1 with none, 16 with one, 28 with three.
            return ownedSlotSkills == 0 ? -1 : 10 + 6 * ownedSlotSkills;
        case CharacterStats::ExtraEXP:
            return c.towerLevel <= 3 ? 35 : 12;
        case CharacterStats::MoveSpeed:
        case CharacterStats::EXP:
        case CharacterStats::Gold:
            return -1;
    }
    return 0;
}

}  // namespace

std::optional<SimPolicy> SimPolicy::Parse(const std::string& text, std::uint64_t seed,
                                          std::string* error) {
    if (text == "first") return SimPolicy(Kind::First, text, seed);
    if (text == "random") return SimPolicy(Kind::Random, text, seed);
    if (text == "greedy") return SimPolicy(Kind::Greedy, text, seed);
    const std::string prefix = "script:";
    if (text.rfind(prefix, 0) == 0) {
        SimPolicy policy(Kind::Script, text, seed);
        std::string_view rest(text);
        rest.remove_prefix(prefix.size());
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            std::string_view item = rest.substr(0, comma);
            int id = 0;
            auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), id);
            // An empty item is refused, so "script:3,,7" fails, while "script:3,7," passes: after
            // the last comma nothing is left and the loop ends.
            if (item.empty() || ec != std::errc() || end != item.data() + item.size()) {
                if (error) *error = "not a skill id in the script: '" + std::string(item) + "'";
                return std::nullopt;
            }
            policy.script_.push_back(id);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (policy.script_.empty()) {
            if (error) *error = "the script names no skill id";
            return std::nullopt;
        }
        return policy;
    }
    if (error) *error = "unknown policy '" + text + "' (first, random, greedy or script:ID,...)";
    return std::nullopt;
}

bool SimPolicy::KnowsItsSkills(const engine::content::ContentDatabase& db,
                               std::string* error) const {
    const auto catalogue = db.All<SkillData>();
    // Policies other than a script have an empty list and pass at once.
    for (const int id : script_) {
        const bool known = std::any_of(catalogue.begin(), catalogue.end(),
                                       [id](const SkillData* s) { return s->SkillId == id; });
        if (!known) {
            if (error)
                *error = "the script names skill " + std::to_string(id) +
                         ", which the content does not have";
            return false;
        }
    }
    return true;
}

double SimPolicy::GreedyScore(const SimOffer& offer, const SimPickContext& context) {
    const SkillData* skill = offer.skill;
    if (!skill) return 0;
    const int owned = TimesPicked(context, skill->SkillId);
    const int ownedSlotSkills = OwnedSlotSkills(context);
    if (skill->IsUsingModifyStatsSkill) {
        // At five picks a slot boost counts as full, and -10 ranks it below even a wasted heal.
        if (skill->IsUseSlot && owned >= MAX_SKILL_LEVEL) return -10;
        double value = 0;
        // The changes of one skill add up: attack and attack range at tower level 7 give 50 + 22 =
        // 72, and 70 as a one-time pick.
        for (const auto& change : skill->SkillModifyStatsDatas)
            value += StatValue(change.ModifyStats, context, ownedSlotSkills);
        // A one-time pick applies once; a boost in a slot keeps growing with later picks.
        return skill->IsUseSlot ? value : value - 2;
    }
    if (skill->SkillType == SkillType::AutoActive) {
        // An AutoActive skill scores 40 when new, 48 after one pick, 57 after four and 70 after
        // five, so a skill already begun is preferred to a new one.
        if (owned == MAX_SKILL_LEVEL) return 70;  // the combination
        if (owned > 0) return 45 + 3 * owned;
        return 40;
    }
    return 0;
}

std::size_t SimPolicy::GreedyPick(const std::vector<SimOffer>& offers,
                                  const SimPickContext& context) {
    // Reads offers[0] without a test, so the list must not be empty; Choose sees to that. Only a
    // strictly higher score replaces the best, so a tie goes to the earlier button.
    std::size_t best = 0;
    double bestScore = GreedyScore(offers[0], context);
    for (std::size_t i = 1; i < offers.size(); ++i) {
        const double s = GreedyScore(offers[i], context);
        if (s > bestScore) {
            best = i;
            bestScore = s;
        }
    }
    return best;
}

std::size_t SimPolicy::Choose(const std::vector<SimOffer>& offers, const SimPickContext& context) {
    ++picks_;
    // With a single offer the random policy makes no draw, so its generator moves only on real
    // choices.
    if (offers.size() <= 1) return 0;
    switch (kind_) {
        case Kind::First:
            return 0;
        case Kind::Random:
            return static_cast<std::size_t>(rng_.Range(0, static_cast<int>(offers.size())));
        case Kind::Greedy:
            return GreedyPick(offers, context);
        // The order of the script outranks the order of the buttons: with script 7,3 and offers 3,
        // 7 the second button is taken. Ids are not used up, so one may win again at a later
        // choice.
        case Kind::Script: {
            // The earliest listed skill on offer wins; with none of them on offer, play greedy.
            for (const int wanted : script_)
                for (std::size_t i = 0; i < offers.size(); ++i)
                    if (offers[i].skill && offers[i].skill->SkillId == wanted) return i;
            return GreedyPick(offers, context);
        }
    }
    return 0;
}

}  // namespace brindle_app
