/*
 * Gives each popup a fixed number and lists the same names as text for the engine's content code.
 * PopupManager compares these numbers when a button opens a popup, so a value must not change once
 * buttons use it. A new popup needs both an enumerator and a row in the table.
 */
#pragma once

#include "engine/content/EnumInfo.h"

namespace Quarlow::UI {

// The numbers are fixed: buttons open popups by number. There is no 12.
enum class PopupType : int {
    Lose = 0,
    Victory = 1,
    Setting = 2,
    RestartConfirm = 3,
    Shop = 4,
    ItemGained = 5,
    Offline = 6,
    NewVersion = 7,
    // The level-up choice, the one type that PopupManager makes wait instead of dropping.
    WaveClear = 8,
    SelectHero = 9,
    SelectCampaign = 10,
    OutOfStuff = 11,
    // Written out because counting on from 11 would give 12.
    NewSkill = 13,
    EndlessMode = 14,
    MatchStats = 15,
};

// The unnamed parameter only selects this overload by its type; the table is built on the first
// call and shared afterwards.
inline const engine::content::EnumInfo<PopupType>& DescribeEnum(PopupType) {
    static const engine::content::EnumInfo<PopupType> info{
        "PopupType",
        {{"Lose", PopupType::Lose},
         {"Victory", PopupType::Victory},
         {"Setting", PopupType::Setting},
         {"RestartConfirm", PopupType::RestartConfirm},
         {"Shop", PopupType::Shop},
         {"ItemGained", PopupType::ItemGained},
         {"Offline", PopupType::Offline},
         {"NewVersion", PopupType::NewVersion},
         {"WaveClear", PopupType::WaveClear},
         {"SelectHero", PopupType::SelectHero},
         {"SelectCampaign", PopupType::SelectCampaign},
         {"OutOfStuff", PopupType::OutOfStuff},
         {"NewSkill", PopupType::NewSkill},
         {"EndlessMode", PopupType::EndlessMode},
         {"MatchStats", PopupType::MatchStats}}};
    return info;
}

}  // namespace Quarlow::UI
