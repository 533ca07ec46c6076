#pragma once

#include <string>
#include <string_view>

namespace Quarlow::TowerDefense {

// Server path pieces, store identifiers and scene names.
struct STATIC_VALUE {
    STATIC_VALUE() = delete;

    // The update server's base address, ending in "/". A setting of the build: the environment
    // variable BRINDLE_UPDATE_BASE when it is set and not empty, otherwise DEFAULT_UPDATE_BASE.
    static std::string WEB_HOMEPAGE_ADDRESS();
    static constexpr std::string_view DEFAULT_UPDATE_BASE = "https://updates.brindle.example/";

    static constexpr std::string_view WEB_GAME_ADDRESS_VERSION = "version/brindle/";
    static constexpr std::string_view WEB_GAME_ANDROID = "android/";
    static constexpr std::string_view WEB_GAME_IOS = "ios/";
    static constexpr std::string_view VERSION_NAME = "version.txt";
    static constexpr std::string_view ANDROID_APP_ID = "com.quarlow.brindle";
    static constexpr std::string_view IOS_APP_ID = "com.quarlow.brindle";
    static constexpr std::string_view GAMEPLAY_SCENE = "Gameplay";
    static constexpr std::string_view MAINMENU_SCENE = "MainMenu";
    static constexpr std::string_view TUTORIAL_SCENE = "TutorialGameplay";
};

}  // namespace Quarlow::TowerDefense
