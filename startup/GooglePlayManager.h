#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

// The start-up sign-in: tries the player's account, falls back to the device's anonymous
// identity, starts the save load and reports ready once that load has completed. On the desktop
// the account is the one of the configured cloud store (CloudServices::RequestAccount); the
// names and the flow are those of the mobile builds, whose account is Google Play Games.
class GooglePlayManager : public engine::Behaviour {
public:
    std::string Token;
    std::string Error;
    // Sign-in has ended and the save load it started has completed.
    bool InitComplete = false;

    // `ready` runs once, when InitComplete becomes true (at once when it is already).
    void OnReady(std::function<void()> ready);
    // How many times this manager has reported ready: never more than once.
    int ReadyReports() const { return readyReports_; }

    void Awake() override;

    void LoginGoogle();
    void AutoSignInGoogle();
    void LoginGooglePlayGames();
    void LoginAfterServerAuth();
    void SignInWithGooglePlayGamesAsync(const std::string& authCode);
    void TrySignInAnonymously();
    void LogoutGoogle();
    void StartSignIn();
    void OnSignedIn();

private:
    // Hands the load to the save coordinator; `afterLoad` runs once it has completed.
    void StartLoad(std::function<void()> afterLoad);
    void ReportReady();

    // Answers of an earlier attempt that arrive after a new one began are dropped.
    unsigned attempt_ = 0;
    bool fellBack_ = false;
    int readyReports_ = 0;
    std::vector<std::function<void()>> ready_;
};
