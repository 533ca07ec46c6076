#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "services/CloudKeyValueBackend.h"

// How the cloud misbehaves; tests switch these to exercise every fallback.
struct CloudFaults {
    // Every request fails as an unreachable network does, sign-in included.
    bool offline = false;
    // Requests reach the store and are refused.
    bool failing = false;
    // Answers arrive no sooner than this many real seconds after the request.
    double delaySeconds = 0;
};

// The signed-in player's identity and cloud key-value store, as the game sees the remote service:
// calls answer asynchronously on the game's thread (during a later frame), fail when no player is
// signed in, and fail when the store cannot be reached. The storage behind it is the embedded
// local store unless another backend is installed.
class CloudServices : public engine::WorldSystem {
public:
    using SignInDone = std::function<void(bool ok, const std::string& error)>;
    using AnswerDone = std::function<void(const CloudAnswer& answer)>;

    explicit CloudServices(engine::World& world);
    ~CloudServices() override;

    bool IsSignedIn() const { return !playerId_.empty(); }
    const std::string& PlayerId() const { return playerId_; }
    // For identity providers that have verified the player themselves.
    void SignIn(const std::string& playerId) { playerId_ = playerId; }
    void SignOut() { playerId_.clear(); }
    // Signs in with the lasting anonymous identity of this device.
    void SignInAnonymously(SignInDone done);
    // Asks the store to accept the player's own account, without signing in: `done` gets the
    // account's identity (for SignIn) or why it was refused.
    using AccountDone = std::function<void(bool ok, const std::string& identityOrError)>;
    void RequestAccount(AccountDone done);

    void LoadValues(std::vector<std::string> keys, AnswerDone done);
    // Replaces the stored values of the given keys. A store that tracks versions refuses (answer
    // `conflict`) when another device has written since this one last loaded them.
    void SaveValues(std::map<std::string, std::string> values, AnswerDone done);

    void SetFaults(const CloudFaults& faults) { faults_ = faults; }
    const CloudFaults& faults() const { return faults_; }
    void SetBackend(std::unique_ptr<CloudKeyValueBackend> backend);
    // Blocks until every request already made has been carried out (its answer is then delivered
    // by the next frame, or later when delayed).
    void WaitIdle();

private:
    using Job = std::function<void()>;
    CloudKeyValueBackend& Backend();
    void Run(std::function<CloudAnswer(CloudKeyValueBackend&)> work, AnswerDone done);
    void Enqueue(Job job);
    void WorkerLoop();

    engine::World& world_;
    std::string playerId_;
    CloudFaults faults_;
    std::shared_ptr<CloudKeyValueBackend> backend_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};
