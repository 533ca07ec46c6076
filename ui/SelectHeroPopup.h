#pragma once

#include <string>
#include <vector>

#include "battle/HeroData.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
struct SkillData;
}

namespace Quarlow::UI {

class SelectHeroPopup;

// One skill row of the hero panel.
class SelectHeroSkill : public engine::Behaviour {
public:
    engine::WeakRef<engine::Text> skillNameText;
    engine::WeakRef<engine::Text> skillDescText;
    engine::WeakRef<engine::Image> skillIcon;

    void Initialization(const TowerDefense::SkillData* skillData);
};

// The chosen hero's name, description, picture and skills.
class SelectHeroInfo : public engine::Behaviour {
public:
    engine::WeakRef<engine::Text> heroNameText;
    engine::WeakRef<engine::Text> heroDescText;
    engine::WeakRef<engine::Image> heroIcon;
    engine::WeakRef<engine::GameObject> heroSkillTransfrom;
    engine::content::TemplateRef heroSkillObject;
    const TowerDefense::HeroData* currentHero = nullptr;

    void Initialization(const TowerDefense::HeroData* heroData);
};

// One hero of the list; a tap shows it in the panel.
class SelectHeroButton : public engine::Behaviour {
public:
    engine::WeakRef<engine::Image> heroImage;
    engine::WeakRef<SelectHeroPopup> heroPopup;
    const TowerDefense::HeroData* data = nullptr;
    // The button's own tap.
    engine::WeakRef<engine::Button> button;

    void Awake() override;
    void OnDestroy() override;
    void Initialization(const TowerDefense::HeroData* heroData, SelectHeroPopup* selectHeroPopup);
    void SelectHero();

private:
    int listener_ = 0;
};

// The hero gallery. Its list is the downloadable group "herodatalist", fetched on the popup's
// first frame; until a download completes it shows what it was authored with.
class SelectHeroPopup : public engine::Behaviour {
public:
    TowerDefense::HeroDataList heroDataList;
    engine::WeakRef<engine::GameObject> heroButtonTransfrom;
    engine::content::TemplateRef heroButtonObject;
    engine::WeakRef<SelectHeroInfo> heroInfo;
    // 0 while no download runs.
    int downloadDependencies = 0;
    engine::WeakRef<engine::Button> playButton;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Initialization();
    void SelectHero(const TowerDefense::HeroData* heroData);
    void OpenGameplayScene();

    void DownloadComplete(int handle, bool succeeded);
    void Handle_Completed(bool succeeded, const std::string& text);

    // The hero ids of the downloaded list, resolved against the installed heroes; false when the
    // text is not such a list or names a hero that is not installed.
    static bool ParseHeroList(const std::string& text, TowerDefense::HeroDataList& out,
                              std::string* error);

private:
    int playListener_ = 0;
};

}  // namespace Quarlow::UI
