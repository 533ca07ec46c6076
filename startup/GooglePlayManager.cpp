/*
 * Runs the sign-in as a chain of callbacks: Awake asks for the account, a usable answer signs in
 * with it, and a failure turns to the anonymous identity. Both ways end in StartLoad, whose
 * completion leads to ReportReady. Callbacks hold the manager weakly, since it may be gone when
 * they run, and the answers of the start-up chain also carry their attempt number. StartSignIn
 * stands apart from this chain.
 */
#include "startup/GooglePlayManager.h"

#include "core/Events.h"
#include "core/GameData.h"
#include "engine/Log.h"
#include "engine/WeakRef.h"
#include "engine/World.h"
#include "progress/SaveGameManager.h"
#include "services/CloudServices.h"

using Quarlow::TowerDefense::GameData;

namespace {
void MarkLoggedIn() {
    if (GameData* game = GameData::Instance.Get()) game->PlayerLoginWithAccount = true;
}
}  // namespace

void GooglePlayManager::Awake() {
    LoginGoogle();
}

void GooglePlayManager::OnReady(std::function<void()> ready) {
    if (!ready) return;
    // Ready has been reported already and will not be again, so a stored callback would never run.
    if (InitComplete) return ready();
    ready_.push_back(std::move(ready));
}

void GooglePlayManager::ReportReady() {
    if (InitComplete) return;
    InitComplete = true;
    ++readyReports_;
    // The list is moved out first, so the loop walks a local copy. A callback that calls OnReady
    // again finds InitComplete true and is run at once.
    auto callbacks = std::move(ready_);
    ready_.clear();
    for (auto& callback : callbacks) callback();
}

void GooglePlayManager::AutoSignInGoogle() {
    LoginGoogle();
}

void GooglePlayManager::LoginGoogle() {
    // A new number makes the answers still under way stale: after a second call attempt_ is 2, and
    // an answer that captured 1 is dropped. The fallback is allowed again for the new attempt.
    ++attempt_;
    fellBack_ = false;
    try {
        // The desktop's services need no start: CloudServices is part of the world.
        LoginGooglePlayGames();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Sign-in could not start: ") + e.what());
        TrySignInAnonymously();
    }
}

void GooglePlayManager::LoginGooglePlayGames() {
    engine::WeakRef<GooglePlayManager> self(this);
    const unsigned attempt = attempt_;
    world().System<CloudServices>().RequestAccount(
        [self, attempt](bool ok, const std::string& identityOrError) {
            GooglePlayManager* m = self.Get();
            if (!m || attempt != m->attempt_) return;
            if (!ok) {
                m->Error = "Failed to retrieve Google play games authorization code";
                engine::Log::Info("Account sign-in failed: " + identityOrError);
                m->TrySignInAnonymously();
                return;
            }
            m->Token = identityOrError;
            m->LoginAfterServerAuth();
        });
}

void GooglePlayManager::LoginAfterServerAuth() {
    SignInWithGooglePlayGamesAsync(Token);
}

void GooglePlayManager::SignInWithGooglePlayGamesAsync(const std::string& authCode) {
    // An account can answer ok and still give an empty code; that counts as a failure and takes
    // the fallback.
    if (authCode.empty()) {
        engine::Log::Error("AuthenticationException: the account gave no authorization code");
        TrySignInAnonymously();
        return;
    }
    // The store has verified the account already; its identity is the code. The account has no
    // display name of its own, so there is no player name to send.
    world().System<CloudServices>().SignIn(authCode);
    engine::WeakRef<GooglePlayManager> self(this);
    StartLoad([self] {
        if (GooglePlayManager* m = self.Get()) m->ReportReady();
    });
    LoginEvent::Trigger(true);
    MarkLoggedIn();
}

void GooglePlayManager::TrySignInAnonymously() {
    // One fallback per attempt, however many of its steps fail.
    if (fellBack_) return;
    fellBack_ = true;
    MarkLoggedIn();
    engine::WeakRef<GooglePlayManager> self(this);
    const unsigned attempt = attempt_;
    world().System<CloudServices>().SignInAnonymously(
        [self, attempt](bool ok, const std::string& error) {
            GooglePlayManager* m = self.Get();
            if (!m || attempt != m->attempt_) return;
            if (!ok) engine::Log::Info("Anonymous sign-in failed: " + error);
            // The load starts even when the anonymous sign-in failed, because start-up waits for
            // the ready report that follows it.
            m->StartLoad([self] {
                if (GooglePlayManager* again = self.Get()) again->ReportReady();
            });
        });
}

void GooglePlayManager::StartLoad(std::function<void()> afterLoad) {
    GameSave::SaveGameManager* saves = GameSave::SaveGameManager::instance.Get();
    if (!saves) {
        // Start-up must not wait for a load nobody can make.
        engine::Log::Error("No save coordinator to load the save; starting without it");
        // Called directly, so here ReportReady runs before StartLoad returns, and in the account
        // flow before LoginEvent is triggered.
        afterLoad();
        return;
    }
    saves->CollectAndLoad(std::move(afterLoad));
}

void GooglePlayManager::LogoutGoogle() {
    LoginEvent::Trigger(false);
}

// A sign-in outside the start-up chain: a failure is only logged, with no anonymous fallback, and
// success starts no load and reports nothing ready. It leaves attempt_ alone, so a start-up
// attempt under way stays valid.
void GooglePlayManager::StartSignIn() {
    engine::WeakRef<GooglePlayManager> self(this);
    world().System<CloudServices>().RequestAccount(
        [self](bool ok, const std::string& identityOrError) {
            GooglePlayManager* m = self.Get();
            if (!m) return;
            if (!ok) {
                engine::Log::Error("Sign-in failed: " + identityOrError);
                return;
            }
            m->Token = identityOrError;
            m->OnSignedIn();
        });
}

void GooglePlayManager::OnSignedIn() {
    if (!Token.empty()) world().System<CloudServices>().SignIn(Token);
}
