/*
 * Runs each Apple operation through the platform's service, or through a made-up failure when
 * there is none, and turns the answer into a log entry and, for expected failures, the Error text.
 * Sign-in, link and unlink share Handle for this.
 */
#include "startup/AppleManager.h"

#include <stdexcept>

#include "engine/Log.h"

namespace {
// RequestFailed makes Handle log and return false; OtherError would make it throw.
AppleAuthResult NoService() {
    return {AppleAuthResult::Kind::RequestFailed, 0,
            "Sign in with Apple is not available on this platform"};
}
}  // namespace

bool AppleManager::Handle(const AppleAuthResult& result) {
    switch (result.kind) {
        case AppleAuthResult::Kind::Ok:
            return true;
        case AppleAuthResult::Kind::AuthenticationError:
            Error = result.text;
            engine::Log::Error("AuthenticationException: " + result.text);
            return false;
        case AppleAuthResult::Kind::RequestFailed:
            Error = result.text;
            engine::Log::Error("RequestFailedException+ " + result.text);
            return false;
        case AppleAuthResult::Kind::OtherError:
            break;
    }
    // Reached by OtherError: neither Error nor the log is touched, and the exception leaves the
    // public method, so its caller has to be ready for it.
    throw std::runtime_error(result.text);
}

void AppleManager::SignInWithAppleAsync(const std::string& idToken) {
    if (Handle(service_ ? service_->SignIn(idToken) : NoService()))
        engine::Log::Info("SignIn is successful.");
}

void AppleManager::LinkWithAppleAsync(const std::string& idToken) {
    const AppleAuthResult result = service_ ? service_->Link(idToken) : NoService();
    // Tested before Handle, which would log only the service's text instead of the advice to log
    // in.
    if (result.kind == AppleAuthResult::Kind::AuthenticationError &&
        result.code == AppleAuthService::ACCOUNT_ALREADY_LINKED) {
        Error = result.text;
        engine::Log::Error("This user is already linked with another account. Log in instead.");
        return;
    }
    if (Handle(result)) engine::Log::Info("Link is successful.");
}

void AppleManager::UnlinkAppleAsync(const std::string& /*idToken*/) {
    if (Handle(service_ ? service_->Unlink() : NoService()))
        engine::Log::Info("Unlink is successful.");
}
