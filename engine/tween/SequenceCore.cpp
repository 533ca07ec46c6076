#include "engine/tween/SequenceCore.h"

#include <algorithm>

namespace engine::detail {

bool SequenceCore::AnyTargetLost() const {
    if (TargetLost()) return true;
    for (const Item& item : items_)
        if (item.tween && item.tween->AnyTargetLost()) return true;
    return false;
}

bool SequenceCore::RefersTo(const Object* o) const {
    if (TweenCore::RefersTo(o)) return true;
    for (const Item& item : items_)
        if (item.tween && item.tween->RefersTo(o)) return true;
    return false;
}

void SequenceCore::Insert(double at, std::shared_ptr<TweenCore> tween) {
    at = std::max(0.0, at);
    const double end = at + tween->TotalDuration();
    items_.push_back({at, std::move(tween), {}});
    lastStart_ = at;
    duration_ = std::max(duration_, end);
}

void SequenceCore::InsertCallback(double at, std::function<void()> callback) {
    at = std::max(0.0, at);
    items_.push_back({at, nullptr, std::move(callback)});
    duration_ = std::max(duration_, at);
}

void SequenceCore::ApplyLoopTime(double local) {
    // Every start, end and callback strictly between the last applied point and `local` is
    // visited in order, so callbacks and completions keep their order within one long frame.
    std::vector<double> marks;
    for (const Item& item : items_) {
        auto consider = [&](double m) {
            if (m > lastLocal_ + EPS && m < local - EPS) marks.push_back(m);
        };
        consider(item.at);
        if (item.tween) consider(item.at + item.tween->TotalDuration());
    }
    std::sort(marks.begin(), marks.end());
    marks.push_back(local);
    for (double m : marks) {
        StepTo(m);
        if (Dead()) return;
    }
}

void SequenceCore::StepTo(double local) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.tween) {
            const double childLocal = local - item.at;
            if (childLocal + EPS < 0 || !item.tween->Alive()) continue;
            std::shared_ptr<TweenCore> child = item.tween;
            child->GotoElapsed(std::min(childLocal, child->TotalDuration()));
        } else if (item.at > lastLocal_ + EPS && item.at <= local + EPS) {
            if (!Fire(item.callback)) return;
        }
        if (Dead()) return;
    }
    lastLocal_ = std::max(lastLocal_, local);
}

void SequenceCore::OnLoopRestart() {
    // Undo the loop from its end back to its start so that every value returns to where the
    // loop began.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->tween) it->tween->Rewind();
    lastLocal_ = -1;
}

void SequenceCore::Rewind() {
    elapsed = 0;
    completedLoops = 0;
    complete = false;
    OnLoopRestart();
}

}  // namespace engine::detail
