/*
 * Runs one spawn group from its first release to its removal. Initialization must come first: it
 * copies the entry, fills the pool with inactive monsters and starts the releases. SpawnMonster
 * then reuses an idle object or grows the pool. CancelSpawn ends the releases and lists the
 * monsters still active; kill events shorten that list, and the group destroys itself when it is
 * empty. A boss kill in a campaign skips the waiting.
 */
#include "match/SubSpawner.h"

#include <algorithm>
#include <string>

#include "battle/Monster.h"
#include "battle/Tower.h"
#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/content/ContentDatabase.h"
#include "match/DataClone.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

namespace {

// Without a GameData instance the match counts as a campaign, so a boss kill still ends the
// groups.
bool IsCampaign() {
    GameData* data = GameData::Instance.Get();
    return !data || data->SelectedMode == GameMode::Campaign;
}

}  // namespace

// Each EventStart here needs its EventStop in OnDisable; a newly handled event must be added to
// both.
void SubSpawner::OnEnable() {
    EventRegister::EventStart<MonsterKilledEvent>(this);
    EventRegister::EventStart<BossKilledEvent>(this);
}

void SubSpawner::OnDisable() {
    EventRegister::EventStop<MonsterKilledEvent>(this);
    EventRegister::EventStop<BossKilledEvent>(this);
}

void SubSpawner::Initialization(const WaveMonsterData& data, engine::Transform* parent,
                                float modifier, Tower* target, bool isBoss) {
    targetTower = target;
    parentTransform = parent;
    waveData = CloneWaveMonsterData(data, modifier);
    // Taken from the entry as passed in, not from the clone scaled by the modifier.
    spawnNeeded = data.SpawnAmount;
    isBossSpawn = isBoss;
    if (!waveData.MonsterObjectData) {
        engine::Log::Warning("Spawn group '" + gameObject()->name() +
                             "' has no monster data; it spawns nothing");
        return;
    }
    for (int i = 0; i < POOL_START_SIZE; ++i) {
        // One failure sets templateMissing_, so further tries would fail as well.
        if (!CreatePoolObject()) break;
    }
    if (isBossSpawn) AudioManager::Instance()->PlayEffectSound("boss_fight");
    // Without a positive interval exactly one monster comes, whatever SpawnAmount says. Otherwise
    // the first is due after a delay of 0: amount 3 at interval 2 gives releases at about 0, 2 and
    // 4.
    if (waveData.SpawnIterationTime <= 0) {
        SpawnMonster();
    } else {
        InvokeRepeating(std::string(SPAWN_ACTION), 0, waveData.SpawnIterationTime,
                        [this] { SpawnMonster(); });
    }
}

engine::GameObject* SubSpawner::CreatePoolObject() {
    // The flag is never cleared, so a broken template is logged once per group and not at every
    // release.
    if (templateMissing_) return nullptr;
    const std::string& id = waveData.MonsterObjectData->MonsterObject.id;
    engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    engine::GameObject* obj = db && !id.empty() ? db->Instantiate(id, gameObject()) : nullptr;
    if (!obj) {
        templateMissing_ = true;
        CancelInvoke(std::string(SPAWN_ACTION));
        engine::Log::Error("Spawn group '" + gameObject()->name() +
                           "' cannot make its monster from template '" + id + "'");
        return nullptr;
    }
    // Inactive means idle in this pool; an object left active here would never be picked by
    // SpawnMonster's search.
    obj->SetActive(false);
    obj->SetName(std::to_string(poolObjects.size()));
    if (waveData.HasNewMonsterSize()) obj->transform().SetLocalScale(waveData.NewMonsterSize);
    poolObjects.emplace_back(obj);
    return obj;
}

void SubSpawner::SpawnMonster() {
    // This also stops direct calls, such as those of StressSpawn, which CancelInvoke does not
    // reach.
    if (isCancelSpawn || !waveData.MonsterObjectData) return;
    engine::GameObject* obj = nullptr;
    // Objects destroyed by someone else are gone for good; the pool forgets them.
    std::erase_if(poolObjects, [](const auto& ref) { return !ref; });
    // Every reference left is live after the erase, so it can be followed unchecked. If all ten
    // starting monsters are active, the search finds none and an eleventh is made.
    for (const auto& ref : poolObjects) {
        if (!ref->activeSelf()) {
            obj = ref.Get();
            break;
        }
    }
    if (!obj) obj = CreatePoolObject();
    if (!obj) return;

    Monster* monster = obj->GetComponent<Monster>();
    if (!monster) {
        engine::Log::Error("Monster template '" + waveData.MonsterObjectData->MonsterObject.id +
                           "' has no Monster component");
        CancelInvoke(std::string(SPAWN_ACTION));
        return;
    }
    // Runs at every release, for reused and new objects alike, and before SetActive, so the
    // monster enters the field already set up.
    monster->Initialization(waveData.MonsterObjectData, targetTower.Get(), isBossSpawn);

    engine::Vec3 local{0, 0, 0};
    // Ground monsters stay at height 0 and a flying boss at -0.5. Only other flyers draw from the
    // simulation's random stream, so an added or dropped draw would shift the later ones.
    if (waveData.MonsterObjectData->IsFly())
        local.y = isBossSpawn ? -0.5f : engine::Random::Sim().Range(-1.0f, 1.0f);
    obj->transform().SetLocalPosition(local);
    obj->SetActive(true);

    // Counts releases, not living monsters; deaths never lower it.
    totalSpawn += 1;
    if (totalSpawn >= spawnNeeded) CancelInvoke(std::string(SPAWN_ACTION));
}

void SubSpawner::CancelSpawn(bool isForce) {
    CancelInvoke(std::string(SPAWN_ACTION));
    isCancelSpawn = true;
    for (const auto& ref : poolObjects) {
        engine::GameObject* obj = ref.Get();
        if (!obj || !obj->activeSelf()) continue;
        // CancelSpawn may run twice on one group, and a survivor listed twice would outlast the
        // single erase at its death.
        const bool listed = std::any_of(stillActiveObject.begin(), stillActiveObject.end(),
                                        [obj](const auto& s) { return s.RefersTo(obj); });
        if (!listed) stillActiveObject.emplace_back(obj);
    }
    if (stillActiveObject.empty() || isForce) engine::Destroy(gameObject());
}

void SubSpawner::DropGoneSurvivors() {
    // A survivor that vanished or went back to the pool without a kill notice is no longer on
    // the field either.
    std::erase_if(stillActiveObject, [](const auto& ref) { return !ref || !ref->activeSelf(); });
}

void SubSpawner::OnEvent(MonsterKilledEvent eventType) {
    // Before the stop a death needs no bookkeeping here: the object becomes reusable once it is
    // inactive.
    if (!isCancelSpawn || IsDestroyed()) return;
    if (Monster* killed = eventType.killedCharacter) {
        engine::GameObject* obj = killed->gameObject();
        // The killed monster is removed by identity because it may still be active at this moment,
        // and the sweep below drops only gone or inactive ones.
        auto it = std::find_if(stillActiveObject.begin(), stillActiveObject.end(),
                               [obj](const auto& ref) { return ref.RefersTo(obj); });
        if (it != stillActiveObject.end()) stillActiveObject.erase(it);
    }
    // Runs even when the killed monster belongs to another group, so a survivor lost without
    // notice is found at the next kill.
    DropGoneSurvivors();
    if (stillActiveObject.empty()) engine::Destroy(gameObject());
}

void SubSpawner::OnEvent(BossKilledEvent) {
    // In endless mode a boss kill leaves the group running.
    if (!IsCampaign() || IsDestroyed()) return;
    isCancelSpawn = true;
    CancelSpawn(true);
}

// Dying monsters count here while they stay active, unlike in StressSpawn::Alive.
int SubSpawner::ActiveCount() const {
    int n = 0;
    for (const auto& ref : poolObjects)
        if (ref && ref->activeSelf()) ++n;
    return n;
}

}  // namespace Quarlow::TowerDefense
