/*
 * Gives the analytics code one shared spelling for event names and parts, as compile-time text
 * that needs no set-up. The manager turns them into strings and joins them into events.
 */
#pragma once

#include <string_view>

// Names of analytics events and of their parts. Several are kept although nothing sends them, so
// that dashboards built on the catalogue keep one spelling.
struct GAME_ANALYTIC_VALUE {
    GAME_ANALYTIC_VALUE() = delete;

    // These views point at string literals, which live as long as the program, so keeping one is
    // fine. Static constexpr members are implicitly inline, so the header can be included in many
    // source files.
    static constexpr std::string_view GAME_LOADING = "game_loading";
    static constexpr std::string_view GAME_WIN = "game_win";
    static constexpr std::string_view GAME_LOSE = "game_lose";
    static constexpr std::string_view ENDLESS = "endless";
    static constexpr std::string_view TIME_PLAY = "time_play";
    static constexpr std::string_view GOLD_COLLECT = "gold_collect";
    static constexpr std::string_view DAILY_SESSION = "daily_session";
    static constexpr std::string_view FIRST_TIME = "first_time";
    static constexpr std::string_view WIN = "win";
    static constexpr std::string_view LOSE = "lose";
    static constexpr std::string_view MAP_ID = "map_id";
    static constexpr std::string_view USER_LEVEL = "user_level";
    // The manager sends this with PLAYTIME when it is disabled at the end of the run, not at its
    // start.
    static constexpr std::string_view GAME_START = "game_start";
    static constexpr std::string_view DAY = "day";
    static constexpr std::string_view TOTAL = "total";
    static constexpr std::string_view PLAYTIME = "playtime";
    // Sent twice on each return of focus: with TOTAL for the focus losses so far and with PLAYTIME
    // for the hours.
    static constexpr std::string_view GAME_BACK = "game_back";
    static constexpr std::string_view USER_COLLECT_CASH = "user_collect_cash";
    static constexpr std::string_view VALUE = "value";
    static constexpr std::string_view PRICE = "price";
    static constexpr std::string_view SHOP = "shop";
    static constexpr std::string_view GEM = "gem";
    static constexpr std::string_view COIN = "coin";
    static constexpr std::string_view STAMINA = "stamina";
    static constexpr std::string_view PACK = "pack";
    static constexpr std::string_view FAIL = "fail";
    static constexpr std::string_view CLAIM = "claim";
    static constexpr std::string_view OUT_OF_STUFF = "out_of_stuff";
    static constexpr std::string_view FREE = "free";
    static constexpr std::string_view INGAME = "ingame";
};
