#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/http/HttpClient.h"

// Asks the update server for the newest version once per creation, and when it names a newer one
// than the running game, notes it for the player, reports it and offers the update. It outlives
// the start scene, so that a slow answer still reaches the player in the scene that follows.
class VersionChecker : public engine::Behaviour {
public:
    // The running version as a number; 0 reads it from the build's settings.
    float gameVersion = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The request and its evaluation.
    void Check(const std::string& address);
    // The version file's address: the update server's base address (BRINDLE_UPDATE_BASE, else
    // the build setting, else the built-in one) and the version file's path.
    static std::string VersionFileAddress();
    // The version file's body as a number: a point or a comma as the decimal separator, white
    // space around it allowed, nothing else.
    static std::optional<double> ParseVersion(std::string_view body);
    // 100-nanosecond units since the start of year 1, in local time.
    static long long LocalTicks();

    bool answered() const { return answered_; }
    bool offerPending() const { return offerPending_; }

private:
    void Evaluate(const engine::http::HttpResponse& response);

    bool answered_ = false;
    bool offerPending_ = false;
};
