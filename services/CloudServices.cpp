/*
 * Carries cloud requests from the game's thread to one worker thread and their answers back. Run
 * wraps a backend call as a job, the worker carries jobs out in the order they were queued, and
 * each answer is posted to the main-thread queue's inbox, from which the caller's callback runs.
 * mutex_ guards the job list and the stopping and busy flags.
 */
#include "services/CloudServices.h"

#include "engine/Storage.h"
#include "services/LocalCloudBackend.h"
#include "services/MainThreadQueue.h"

namespace {
const char* OFFLINE_ERROR = "cloud store unreachable: the network is offline";
const char* REFUSED_ERROR = "cloud store refused the request";
const char* SIGNED_OUT_ERROR = "no player is signed in";
}  // namespace

CloudServices::CloudServices(engine::World& world) : world_(world) {}

CloudServices::~CloudServices() {
    {
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Requests already made (a shut-down save) are carried out before the game ends.
    if (worker_.joinable()) worker_.join();
}

void CloudServices::SetBackend(std::unique_ptr<CloudKeyValueBackend> backend) {
    // Queued jobs finish on the old backend first. Setting a null one makes Backend create the
    // local store at the next request.
    WaitIdle();
    backend_ = std::move(backend);
}

CloudKeyValueBackend& CloudServices::Backend() {
    if (!backend_) {
        std::string root = world_.persistentDataPath();
        if (root.empty()) root = engine::Storage::PersistentDataPath();
        backend_ = std::make_shared<LocalCloudBackend>(engine::Storage::Join(root, "cloud"));
    }
    return *backend_;
}

void CloudServices::Enqueue(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
    }
    wake_.notify_one();
}

void CloudServices::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Reached with no jobs only when stopping. With two jobs left at shutdown, both run before
        // the loop ends here.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked while the job runs, so a blocking backend does not hold up Enqueue.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void CloudServices::WaitIdle() {
    std::unique_lock lock(mutex_);
    // busy_ covers the job already taken off the list. This waits for the work, not for delivery
    // of the answers, and must not be called from a job, which would wait for itself.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void CloudServices::Run(std::function<CloudAnswer(CloudKeyValueBackend&)> work, AnswerDone done) {
    auto& queue = world_.System<MainThreadQueue>();
    // Counted from the request, so the backend's own time is part of the delay, not added to it.
    const double due = queue.Now() + faults_.delaySeconds;
    auto inbox = queue.inbox();
    auto deliver = [inbox, due, done](CloudAnswer answer) {
        inbox->Post(due, [done, answer = std::move(answer)] { done(answer); });
    };
    // Simulated faults also answer through the inbox, so done is not called from inside Run.
    // Offline wins if both are set.
    if (faults_.offline) return deliver(CloudAnswer::Failure(OFFLINE_ERROR));
    if (faults_.failing) return deliver(CloudAnswer::Failure(REFUSED_ERROR));
    Backend();
    // The job shares ownership, so its backend outlives a later replacement.
    std::shared_ptr<CloudKeyValueBackend> backend = backend_;
    Enqueue([backend, work = std::move(work), deliver] { deliver(work(*backend)); });
}

void CloudServices::LoadValues(std::vector<std::string> keys, AnswerDone done) {
    // When offline, a signed-out player goes on to Run and gets the offline error there, before
    // any backend is asked.
    if (!IsSignedIn() && !faults_.offline) {
        auto& queue = world_.System<MainThreadQueue>();
        queue.Post([done] { done(CloudAnswer::Failure(SIGNED_OUT_ERROR)); }, faults_.delaySeconds);
        return;
    }
    Run([player = playerId_,
         keys = std::move(keys)](CloudKeyValueBackend& b) { return b.Load(player, keys); },
        std::move(done));
}

void CloudServices::SaveValues(std::map<std::string, std::string> values, AnswerDone done) {
    if (!IsSignedIn() && !faults_.offline) {
        auto& queue = world_.System<MainThreadQueue>();
        queue.Post([done] { done(CloudAnswer::Failure(SIGNED_OUT_ERROR)); }, faults_.delaySeconds);
        return;
    }
    Run([player = playerId_,
         values = std::move(values)](CloudKeyValueBackend& b) { return b.Save(player, values); },
        std::move(done));
}

void CloudServices::SignInAnonymously(SignInDone done) {
    // The identity is taken over on the game's thread, when the answer arrives.
    Run([](CloudKeyValueBackend& b) { return b.AnonymousPlayerId(); },
        [this, done](const CloudAnswer& answer) {
            if (answer.ok) playerId_ = answer.values.at("playerId");
            if (done) done(answer.ok, answer.error);
        });
}

// Leaves playerId_ alone. The callback's text is the identity on success and the reason on
// failure.
void CloudServices::RequestAccount(AccountDone done) {
    Run([](CloudKeyValueBackend& b) { return b.AccountPlayerId(); },
        [done](const CloudAnswer& answer) {
            if (!done) return;
            auto id = answer.values.find("playerId");
            if (answer.ok && id != answer.values.end() && !id->second.empty())
                done(true, id->second);
            else
                done(false, answer.ok ? "the store gave no identity" : answer.error);
        });
}
