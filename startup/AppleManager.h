#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"

// What an Apple identity service answers.
struct AppleAuthResult {
    enum class Kind { Ok, AuthenticationError, RequestFailed, OtherError };
    Kind kind = Kind::Ok;
    // For authentication errors: the service's code.
    int code = 0;
    std::string text;
};

// The authentication service's Apple operations; a build for a platform with Sign in with Apple
// provides one. The desktop has none.
class AppleAuthService {
public:
    static constexpr int ACCOUNT_ALREADY_LINKED = 10003;
    virtual ~AppleAuthService() = default;
    virtual AppleAuthResult SignIn(const std::string& idToken) = 0;
    virtual AppleAuthResult Link(const std::string& idToken) = 0;
    virtual AppleAuthResult Unlink() = 0;
};

// Sign in with Apple: sign in, link and unlink with an Apple identity token. Nothing in the game
// starts these; without a service each one ends as a failed request.
class AppleManager : public engine::Behaviour {
public:
    std::string Token;
    std::string Error;

    void SetService(std::shared_ptr<AppleAuthService> service) { service_ = std::move(service); }

    void SignInWithAppleAsync(const std::string& idToken);
    void LinkWithAppleAsync(const std::string& idToken);
    void UnlinkAppleAsync(const std::string& idToken);
    void WaitForAppleLink() { LinkWithAppleAsync(Token); }

    // The platform's entry points; there is no Sign in with Apple on the desktop.
    void Initialize() {}
    void AppleLogin() {}
    void LoginToApple() {}

private:
    // Logs what failed; true when the operation succeeded. Errors of another kind are passed on.
    bool Handle(const AppleAuthResult& result);

    std::shared_ptr<AppleAuthService> service_;
};
