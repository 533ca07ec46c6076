/*
 * Builds the hero gallery and brings it up to date from a downloadable list. Start shows the
 * authored heroes and asks for the download size; with nothing to fetch it reads the cached text,
 * otherwise it downloads, and DownloadComplete and Handle_Completed load and parse the result. An
 * accepted list replaces heroDataList, and Initialization rebuilds the buttons and selects the
 * first hero. A tap travels from SelectHeroButton through the popup to SelectHeroInfo, which
 * rebuilds the skill rows. The service callbacks hold the popup weakly, because it can be
 * destroyed before they run.
 */
#include "ui/SelectHeroPopup.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "battle/SkillData.h"
#include "core/StaticValue.h"
#include "core/TagValue.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "services/AssetDownloadService.h"

namespace Quarlow::UI {

using TowerDefense::HeroData;
using TowerDefense::HeroDataList;
using TowerDefense::SkillData;

namespace {

void SetText(const engine::WeakRef<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->text = value;
}

void DestroyChildren(engine::GameObject* parent) {
    if (!parent) return;
    for (const auto& child : parent->children()) engine::Destroy(child.get());
}

const std::string HERO_LABEL(TowerDefense::TAG_VALUE::ASSET_HERO_TAG);

}  // namespace

void SelectHeroSkill::Initialization(const SkillData* skillData) {
    if (!skillData) return;
    SetText(skillNameText, skillData->SkillName);
    SetText(skillDescText, skillData->SkillDesc);
    if (engine::Image* image = skillIcon.Get()) image->sprite = skillData->SkillIcon;
}

void SelectHeroInfo::Initialization(const HeroData* heroData) {
    currentHero = heroData;
    engine::GameObject* parent = heroSkillTransfrom.Get();
    // Cleared before the null check, so a null hero leaves no skill rows behind, while the name,
    // description and picture keep their last values.
    DestroyChildren(parent);
    if (!heroData) return;
    SetText(heroNameText, heroData->HeroName);
    SetText(heroDescText, heroData->HeroDesc);
    if (engine::Image* image = heroIcon.Get()) image->sprite = heroData->HeroIcon;
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    // A hero without skills returns before the template is looked at, so it logs no warning.
    if (heroData->HeroSkills.empty()) return;
    if (!db || !parent || heroSkillObject.empty()) {
        engine::Log::Warning(gameObject()->name() + " has no skill row template; no skills shown");
        return;
    }
    for (const SkillData* skill : heroData->HeroSkills) {
        engine::GameObject* row = db->Instantiate(heroSkillObject.id, parent);
        auto* ui = row ? row->GetComponent<SelectHeroSkill>() : nullptr;
        // Each row comes from the same template, so one failure would repeat for the rest: the
        // made object is removed and the loop ends after a single warning.
        if (!ui) {
            engine::Log::Warning(gameObject()->name() + ": the skill row has no SelectHeroSkill");
            if (row) engine::Destroy(row);
            return;
        }
        ui->Initialization(skill);
    }
}

void SelectHeroButton::Awake() {
    if (engine::Button* b = button.Get())
        listener_ = b->onClick.AddListener([this] { SelectHero(); });
}

void SelectHeroButton::OnDestroy() {
    // A listener_ of 0 means that Awake found no button to listen to.
    if (engine::Button* b = button.Get(); b && listener_) b->onClick.RemoveListener(listener_);
    listener_ = 0;
}

void SelectHeroButton::Initialization(const HeroData* heroData, SelectHeroPopup* selectHeroPopup) {
    data = heroData;
    // Held weakly, so a tap after the popup is gone does nothing.
    heroPopup = selectHeroPopup;
    if (engine::Image* image = heroImage.Get(); image && heroData)
        image->sprite = heroData->HeroIcon;
}

void SelectHeroButton::SelectHero() {
    if (SelectHeroPopup* popup = heroPopup.Get()) popup->SelectHero(data);
}

void SelectHeroPopup::Awake() {
    if (engine::Button* b = playButton.Get())
        playListener_ = b->onClick.AddListener([this] { OpenGameplayScene(); });
}

void SelectHeroPopup::OnDestroy() {
    if (engine::Button* b = playButton.Get(); b && playListener_)
        b->onClick.RemoveListener(playListener_);
    playListener_ = 0;
}

void SelectHeroPopup::Start() {
    // Authored heroes show until a download brings the list.
    if (!heroDataList.Heros.empty()) Initialization();
    auto& service = engine::World::Current().System<AssetDownloadService>();
    engine::WeakRef<SelectHeroPopup> self(this);
    service.GetDownloadSize(HERO_LABEL, [self, &service](long long size) {
        engine::Log::Info("DOWNLOAD SIZE: " + std::to_string(size));
        SelectHeroPopup* popup = self.Get();
        if (!popup) return;
        // Zero and negative sizes both go this way.
        if (size < 1) {
            // Nothing to fetch: a sound copy from an earlier visit still fills the list, so a
            // second visit of the menu does not come back empty.
            service.LoadText(HERO_LABEL, [self](bool ok, const std::string& text) {
                SelectHeroPopup* p = self.Get();
                HeroDataList cached;
                // A cached text that is missing or not valid is passed over without a log line,
                // and the heroes already shown stay.
                if (p && ok && ParseHeroList(text, cached, nullptr)) {
                    p->heroDataList = std::move(cached);
                    p->Initialization();
                }
            });
            return;
        }
        popup->downloadDependencies = service.DownloadDependencies(
            HERO_LABEL, [self, &service](const AssetDownloadService::DownloadResult& r) {
                // With the popup gone, DownloadComplete cannot run and release the handle, so the
                // callback does it here.
                if (SelectHeroPopup* p = self.Get())
                    p->DownloadComplete(r.handle, r.succeeded);
                else
                    service.Release(r.handle);
            });
    });
}

void SelectHeroPopup::DownloadComplete(int handle, bool succeeded) {
    if (!succeeded) {
        engine::Log::Error("DownloadComplete failed to load.");
        return;
    }
    auto& service = engine::World::Current().System<AssetDownloadService>();
    // The handle can go before the text is read, because LoadText asks by label and not by handle.
    service.Release(handle);
    // Compared first, so that the field is not cleared if it holds the handle of another download.
    if (downloadDependencies == handle) downloadDependencies = 0;
    engine::WeakRef<SelectHeroPopup> self(this);
    service.LoadText(HERO_LABEL, [self](bool ok, const std::string& text) {
        if (SelectHeroPopup* p = self.Get()) p->Handle_Completed(ok, text);
    });
}

void SelectHeroPopup::Handle_Completed(bool succeeded, const std::string& text) {
    HeroDataList loaded;
    std::string why;
    if (!succeeded || !ParseHeroList(text, loaded, &why)) {
        // The reason stays empty when the load itself failed, since parsing is then skipped and
        // just the general error is logged.
        if (!why.empty()) engine::Log::Warning("Hero list: " + why);
        engine::Log::Error("Handle_Completed failed to load.");
        return;
    }
    heroDataList = std::move(loaded);
    Initialization();
}

// All or nothing: out is assigned after the last id has resolved, so a failure leaves it as it
// was. With the text {"Heros": ["a", "b"]} and b not installed, the call fails although a was
// found. The ids keep their order from the text, and a repeated id gives a repeated entry.
bool SelectHeroPopup::ParseHeroList(const std::string& text, HeroDataList& out,
                                    std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (!db) return fail("no content loaded");
    // The false argument turns parse exceptions off; malformed text gives a discarded value
    // instead, which the next line tests.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto heroes = j.find("Heros");
    // An empty list is refused as well, so a download cannot empty the gallery.
    if (heroes == j.end() || !heroes->is_array() || heroes->empty())
        return fail("no list of heroes");
    HeroDataList list;
    for (const auto& id : *heroes) {
        if (!id.is_string()) return fail("a hero is not named by its id");
        const HeroData* hero = db->Get<HeroData>(id.get<std::string>());
        if (!hero) return fail("no installed hero " + id.get<std::string>());
        list.Heros.push_back(hero);
    }
    out = std::move(list);
    return true;
}

void SelectHeroPopup::Initialization() {
    engine::GameObject* parent = heroButtonTransfrom.Get();
    DestroyChildren(parent);
    std::vector<const HeroData*> heroes;
    // Null entries are dropped here because the sort and the selection below read through the
    // pointers.
    for (const HeroData* h : heroDataList.Heros)
        if (h) heroes.push_back(h);
    // Ids 3, 1, 2 are shown as 1, 2, 3; heroes with equal ids keep their order from the list. The
    // sort works on a local copy, so heroDataList keeps its own order.
    std::stable_sort(heroes.begin(), heroes.end(),
                     [](const HeroData* a, const HeroData* b) { return a->HeroId < b->HeroId; });
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (db && parent && !heroButtonObject.empty()) {
        for (const HeroData* hero : heroes) {
            engine::GameObject* made = db->Instantiate(heroButtonObject.id, parent);
            auto* b = made ? made->GetComponent<SelectHeroButton>() : nullptr;
            // The loop is left with a break and not a return, so the first hero is still selected
            // below.
            if (!b) {
                engine::Log::Warning(gameObject()->name() +
                                     ": the hero button has no SelectHeroButton");
                if (made) engine::Destroy(made);
                break;
            }
            b->Initialization(hero, this);
        }
    } else {
        engine::Log::Warning(gameObject()->name() + " has no hero button template; no buttons");
    }
    // Runs even when no button could be made, so the panel still gets the hero with the lowest id.
    // With no heroes the panel keeps what it showed.
    if (!heroes.empty()) SelectHero(heroes.front());
}

void SelectHeroPopup::SelectHero(const HeroData* heroData) {
    if (SelectHeroInfo* info = heroInfo.Get()) info->Initialization(heroData);
}

void SelectHeroPopup::OpenGameplayScene() {
    engine::World::Current().scenes().LoadSceneAsync(
        std::string(TowerDefense::STATIC_VALUE::GAMEPLAY_SCENE));
}

}  // namespace Quarlow::UI
