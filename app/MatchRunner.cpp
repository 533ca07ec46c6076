#include "app/MatchRunner.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameSession.h"
#include "app/MatchWatch.h"
#include "app/PlayerProfile.h"
#include "app/SimPolicy.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/StageData.h"
#include "core/StaticValue.h"
#include "engine/content/ContentDatabase.h"
#include "progress/SaveGameManager.h"
#include "services/GameAnalyticsManager.h"

namespace brindle_app {

using namespace Quarlow::TowerDefense;

namespace {

constexpr const char* CAMPAIGN_ID = "stages/campaign";
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

std::string FormatSeconds(double seconds) {
    return Fixed(seconds, 2);
}

std::string MatchRunner::LevelName() const {
    switch (options_.mode) {
        case SimOptions::Mode::Endless:
            return "endless";
        case SimOptions::Mode::Tutorial:
            return "tutorial";
        case SimOptions::Mode::Campaign:
            break;
    }
    return std::to_string(options_.level);
}

std::string ContentProblemsError(const engine::content::ContentDatabase& db) {
    const auto& problems = db.problems();
    if (problems.empty()) return "the content did not load";
    return "the content has " + std::to_string(problems.size()) +
           (problems.size() == 1 ? " problem" : " problems") +
           " (the first: " + problems.front().ToString() + "); brindle data check lists them all";
}

bool MatchRunner::Run(SimResult& result, std::string& error) {
    auto owned = std::make_unique<GameSession>(
        SessionOptions{options_.seed, options_.saveDir, options_.content});
    GameSession& session = *owned;
    // A sim builds one match: the templates and scenes it does not use are never read.
    using engine::content::LoadMode;
    bool loaded = true;
    if (!options_.content && options_.contentFiles) {
        loaded = session.LoadContent(*options_.contentFiles, LoadMode::OnDemand);
    } else if (!options_.content) {
        loaded = session.LoadContent(options_.dataDir, LoadMode::OnDemand);
    }
    // A match of content that did not load as written is not the designed match: its result
    // would pass for one.
    if (!loaded) {
        error = ContentProblemsError(session.content());
        return false;
    }
    std::optional<SimPolicy> policy;
    if (!Prepare(session, result, policy, error)) return false;
    MatchWatch watch(session.world(), &*policy, options_);
    watch.Play(MaxSeconds(), result);
    session.Quit();
    if (GameSave::SaveGameManager* saves = session.saves())
        result.saveError = saves->LastSaveError();
    // Freeing the world and the content object by object is a good share of a short sim; the
    // process ends next, and with no save or analytics file open there is nothing left to write.
    // Kept where a leak checker still reaches it: left on purpose, not lost.
    [[maybe_unused]] static GameSession* leftAtExit = nullptr;
    if (options_.leaveAtExit && !session.saves() && !GameAnalyticsManager::Instance)
        leftAtExit = owned.release();
    return true;
}

double MatchRunner::MaxSeconds() const {
    return options_.maxSeconds > 0                      ? options_.maxSeconds
           : options_.mode == SimOptions::Mode::Endless ? ENDLESS_MAX_SECONDS
                                                        : CAMPAIGN_MAX_SECONDS;
}

bool MatchRunner::Prepare(GameSession& session, SimResult& result, std::optional<SimPolicy>& policy,
                          std::string& error, const std::function<void()>& beforeMatch) {
    engine::content::ContentDatabase& db = session.content();

    const bool tutorial = options_.mode == SimOptions::Mode::Tutorial;
    const bool endless = options_.mode == SimOptions::Mode::Endless;
    MatchChoice choice;
    choice.mode = endless ? GameMode::Endless : GameMode::Campaign;
    if (tutorial) choice.scene = STATIC_VALUE::TUTORIAL_SCENE;
    // Without a save, the player has just reached the level played (endless: the whole campaign),
    // so that the skills unlocked by then are on offer.
    int reachedLevelId = 0;
    if (endless) {
        if (const StageData* campaign = db.Get<StageData>(CAMPAIGN_ID)) {
            for (const StageInfo& s : campaign->StageInfos)
                for (const LevelInfo& l : s.LevelsInStage)
                    reachedLevelId = std::max(reachedLevelId, l.LevelId);
        }
    }
    if (options_.mode == SimOptions::Mode::Campaign) {
        StageData* campaign = db.Get<StageData>(CAMPAIGN_ID);
        if (!campaign) {
            error = std::string("the content has no campaign (") + CAMPAIGN_ID + ")";
            return false;
        }
        int total = 0;
        for (const StageInfo& s : campaign->StageInfos)
            total += static_cast<int>(s.LevelsInStage.size());
        choice.stage = (options_.level - 1) / StageData::LEVELS_PER_STAGE;
        choice.level = (options_.level - 1) % StageData::LEVELS_PER_STAGE;
        LevelInfo* info =
            options_.level >= 1 ? campaign->Find(choice.stage, choice.level) : nullptr;
        if (!info || !info->Level) {
            error = "no campaign level " + std::to_string(options_.level) + " (the campaign has " +
                    std::to_string(total) + ")";
            return false;
        }
        reachedLevelId = info->LevelId - 1;
    }
    std::string policyError;
    // A replay plays its inputs: its policy is a name only ("player" for a window's player).
    policy =
        SimPolicy::Parse(options_.replay ? "first" : options_.policy, options_.seed, &policyError);
    if (!policy || !policy->KnowsItsSkills(db, &policyError)) {
        error = policyError;
        return false;
    }

    std::optional<PlayerProfile> profile;
    if (!options_.profileText.empty()) {
        profile = PlayerProfile::Parse(options_.profileText, "the replay's profile", error);
        if (!profile) return false;
    } else if (!options_.profile.empty()) {
        profile = PlayerProfile::Load(options_.profile, options_.dataDir, error);
        if (!profile) return false;
    }

    if (error = session.MakeGameWideState(); !error.empty()) return false;
    session.player()->HighestLevelId =
        options_.reachedLevelId >= 0 ? options_.reachedLevelId : reachedLevelId;
    // Without a save directory the player is a fresh one in memory and nothing is written.
    if (!options_.saveDir.empty()) {
        if (error = session.OpenSaves(); !error.empty()) return false;
    }
    if (profile) {
        if (error = profile->CheckAgainst(session.gameData()->AbilityTreeList); !error.empty())
            return false;
        profile->ApplyTo(*session.player());
        session.MakeAbilityTree();
        result.profileJson = profile->ToJson();
    }
    // As a player does: the menu first, where the entries that act there (the percentage boosts,
    // the stone tower) take effect, then the match.
    result.viaMenu = options_.viaMenu.value_or(profile.has_value());
    if (result.viaMenu) {
        if (db.HasScene(STATIC_VALUE::MAINMENU_SCENE)) {
            if (error = session.OpenMainMenu(); !error.empty()) return false;
            // The menu's own start (the mode tabs choose the campaign) runs on its first full
            // frame; a match chosen before it would be switched back to the campaign.
            session.world().Frame(GameSession::FRAME_TIME);
        } else {
            session.world().Frame(GameSession::FRAME_TIME);
        }
    }
    result.reachedLevelId = session.player()->HighestLevelId;
    if (beforeMatch) beforeMatch();
    if (options_.startClock) session.PlayNextMatchFrom(options_.seed, *options_.startClock);
    if (error = session.StartMatch(choice); !error.empty()) {
        session.Quit();
        return false;
    }

    result.matchSeed = session.matchSeed();
    result.matchClock = session.matchClock();
    return true;
}

std::string MatchRunner::FormatText(const SimResult& r) const {
    std::ostringstream out;
    out << "level: " << LevelName() << "\n";
    out << "seed: " << options_.seed << "\n";
    out << "policy: " << options_.policy << "\n";
    out << "speed: x" << options_.speed << "\n";
    out << "result: " << r.outcome << "\n";
    out << "stars: " << r.stars << "\n";
    out << "match seconds: " << FormatSeconds(r.matchSeconds) << "\n";
    out << "gold: " << r.gold << "\n";
    out << "tower level: " << r.towerLevel << "\n";
    out << "tower health: " << r.towerHealth << "/" << r.towerMaxHealth << "\n";
    out << "kills: " << r.kills << "\n";
    if (options_.mode == SimOptions::Mode::Endless) out << "passes: " << r.passes << "\n";
    out << "picks:";
    if (r.picks.empty()) out << " none";
    out << "\n";
    for (std::size_t i = 0; i < r.picks.size(); ++i) {
        const SimPick& p = r.picks[i];
        out << "  " << (i + 1) << ". " << FormatSeconds(p.time) << " s, tower level "
            << p.towerLevel << ": ";
        if (!p.taken) {
            out << "no offer";
        } else if (p.skillId == 0) {
            out << p.skillName;
        } else {
            out << p.skillName << " (" << p.skillId << ")";
        }
        if (!p.offered.empty()) {
            out << " of [";
            for (std::size_t k = 0; k < p.offered.size(); ++k)
                out << (k ? ", " : "") << p.offered[k];
            out << "]";
        }
        out << "\n";
    }
    out << "damage by source:";
    if (r.damage.empty()) out << " none";
    out << "\n";
    for (const SimDamage& d : r.damage) {
        out << "  " << d.name;
        if (d.source != 0) out << " (" << d.source << ")";
        out << ": " << d.damage << " damage, " << d.hits << " hits, " << d.kills << " kills\n";
    }
    return out.str();
}

std::string MatchRunner::FormatJson(const SimResult& r) const {
    nlohmann::ordered_json j;
    j["level"] = LevelName();
    j["seed"] = options_.seed;
    j["policy"] = options_.policy;
    j["speed"] = options_.speed;
    j["result"] = r.outcome;
    j["won"] = r.outcome == "won";
    j["stars"] = r.stars;
    // Fixed decimals keep the text the same on every machine.
    j["match_seconds"] = nlohmann::ordered_json::parse(FormatSeconds(r.matchSeconds));
    j["gold"] = r.gold;
    j["tower_level"] = r.towerLevel;
    j["tower_health"] = r.towerHealth;
    j["tower_max_health"] = r.towerMaxHealth;
    j["kills"] = r.kills;
    if (options_.mode == SimOptions::Mode::Endless) j["passes"] = r.passes;
    nlohmann::ordered_json picks = nlohmann::ordered_json::array();
    for (const SimPick& p : r.picks) {
        nlohmann::ordered_json e;
        e["time"] = nlohmann::ordered_json::parse(FormatSeconds(p.time));
        e["tower_level"] = p.towerLevel;
        e["offered"] = p.offered;
        if (!p.taken) {
            e["skill_id"] = nullptr;
            e["skill"] = "no offer";
        } else if (p.skillId == 0) {
            e["skill_id"] = nullptr;
            e["skill"] = p.skillName;
        } else {
            e["skill_id"] = p.skillId;
            e["skill"] = p.skillName;
        }
        picks.push_back(std::move(e));
    }
    j["picks"] = std::move(picks);
    nlohmann::ordered_json damage = nlohmann::ordered_json::array();
    for (const SimDamage& d : r.damage) {
        nlohmann::ordered_json e;
        e["source"] = d.source;
        e["name"] = d.name;
        e["damage"] = d.damage;
        e["hits"] = d.hits;
        e["kills"] = d.kills;
        damage.push_back(std::move(e));
    }
    j["damage"] = std::move(damage);
    return j.dump() + "\n";
}

}  // namespace brindle_app
