/*
 * Fetches a small text file over HTTP, reads it as a number and compares it with the running
 * version. Start settles the running version first, because Evaluate needs it when the answer
 * arrives through the callback. A newer version sets offerPending_, and Update then retries the
 * offer each frame until the installed opener accepts it. A failed request or an unreadable answer
 * ends the check with a warning and no retry.
 */
#include "startup/VersionChecker.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "services/Analytics.h"
#include "services/AssetDownloadService.h"
#include "services/BuildSettings.h"
#include "startup/UpdateOffer.h"

using Quarlow::TowerDefense::STATIC_VALUE;

thread_local std::function<bool()> UpdateOffer::Open;

namespace {

// Ticks from the start of year 1 to 1970-01-01.
constexpr long long UNIX_EPOCH_TICKS = 621355968000000000LL;

// Gives the fewest digits that read back as the same float: 1.3f becomes "1.3", where
// std::to_string would give "1.300000".
std::string Shortest(float value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::to_string(value);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

void VersionChecker::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

void VersionChecker::Start() {
    // A version set beforehand is kept. If the build's text does not parse, the value stays 0,
    // which is below every positive answer.
    if (gameVersion == 0) {
        const auto parsed = ParseVersion(BuildSettings::Current()->GameVersion);
        gameVersion = parsed ? static_cast<float>(*parsed) : 0.0f;
    }
    Check(VersionFileAddress());
}

std::string VersionChecker::VersionFileAddress() {
    std::string base;
    // A variable that is set but empty counts as unset, and the next source is tried.
    if (const char* env = std::getenv("BRINDLE_UPDATE_BASE"); env && *env)
        base = env;
    else if (const auto& configured = BuildSettings::Current()->WEB_HOMEPAGE_ADDRESS;
             !configured.empty())
        base = configured;
    else
        base = STATIC_VALUE::WEB_HOMEPAGE_ADDRESS();
    // Every platform reads the Android file.
    return base + std::string(STATIC_VALUE::WEB_GAME_ADDRESS_VERSION) +
           std::string(STATIC_VALUE::WEB_GAME_ANDROID) + std::string(STATIC_VALUE::VERSION_NAME);
}

std::optional<double> VersionChecker::ParseVersion(std::string_view body) {
    while (!body.empty() && IsSpace(body.front())) body.remove_prefix(1);
    while (!body.empty() && IsSpace(body.back())) body.remove_suffix(1);
    if (body.empty()) return std::nullopt;
    std::string text(body);
    for (char& c : text)
        if (c == ',') c = '.';
    double value = 0;
    // Parsing must use up the whole text: " 1,25\n" gives 1.25, but "1.2.3" stops at the second
    // point and is refused. The fixed format also refuses exponents such as "1e3". The finite test
    // is needed because from_chars accepts "inf" and "nan".
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

long long VersionChecker::LocalTicks() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    // One tick is 100 ns, hence the division by 100 and the 10000000 ticks per second of zone
    // offset. One second after the Unix epoch in a zone one hour ahead gives 621355968000000000 +
    // 10000000 + 36000000000.
    return UNIX_EPOCH_TICKS + sinceEpoch / 100 +
           static_cast<long long>(local.tm_gmtoff) * 10000000LL;
}

void VersionChecker::Check(const std::string& address) {
    // Every request starts with no cookies and no cached answer; downloaded content is fetched
    // afresh in each run.
    engine::World::Current().System<AssetDownloadService>().ClearCache();
    const auto settings = BuildSettings::Current();
    engine::http::HttpRequest request;
    // The changing tick value gives requests different addresses, so a cache keyed by address does
    // not answer with an older file.
    request.url = address + "?t=" + std::to_string(LocalTicks());
    request.headers = {{"Cache-Control", "max-age=0, no-cache, no-store"}, {"Pragma", "no-cache"}};
    request.connectTimeoutSeconds = settings->VersionConnectTimeoutSeconds;
    request.totalTimeoutSeconds = settings->VersionRequestTimeoutSeconds;
    // The answer may arrive after this component is gone; the weak reference then drops it.
    engine::WeakRef<VersionChecker> self(this);
    engine::World::Current().System<engine::http::HttpClient>().Send(
        std::move(request), [self](const engine::http::HttpResponse& response) {
            if (VersionChecker* me = self.Get()) me->Evaluate(response);
        });
}

void VersionChecker::Evaluate(const engine::http::HttpResponse& response) {
    // Set before any test, so a failed check also counts as answered.
    answered_ = true;
    if (!response.ok) {
        engine::Log::Warning("Version check failed: " + response.error);
        return;
    }
    const auto server = ParseVersion(response.body);
    if (!server) {
        engine::Log::Warning("Version check failed: the answer is not a version number");
        return;
    }
    // Narrowed to float to match gameVersion. Compared as a double, 1.3 would exceed the float
    // 1.3, which is about 1.29999995, and the same version would look newer.
    const float newest = static_cast<float>(*server);
    if (!(newest > gameVersion)) return;
    Analytics::Sink().DesignEvent(Analytics::Join(
        {"version_update", "version_number", Shortest(newest) + "-" + Shortest(gameVersion)}));
    engine::Log::Info("NEW VERSION: " + response.body);
    if (PlayerResources* player = PlayerResources::Instance.Get())
        player->GameVersion = response.body;
    // The flag must be set before the direct Update call, which tries the offer at once instead of
    // on the next frame.
    offerPending_ = true;
    Update();
}

void VersionChecker::Update() {
    // Calling an empty std::function throws, so the opener is tested first. The flag clears only
    // when the opener returns true.
    if (offerPending_ && UpdateOffer::Open && UpdateOffer::Open()) offerPending_ = false;
}
