#pragma once

#include <memory>
#include <type_traits>

#include "engine/Object.h"

namespace engine {

// A non-owning reference that reads as absent once its target is destroyed. T may be any type
// that an engine Object derives from (a component class or an interface it implements).
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target) : ptr_(target) {
        if (!target) return;
        const Object* obj;
        if constexpr (std::is_base_of_v<Object, T>) {
            obj = static_cast<const Object*>(target);
        } else {
            obj = dynamic_cast<const Object*>(target);
        }
        if (obj && !obj->IsDestroyed()) {
            handle_ = obj->Handle();
        } else {
            ptr_ = nullptr;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(const WeakRef<U>& other) : ptr_(other.Get()), handle_(other.RawHandle()) {
        if (!ptr_) handle_.reset();
    }

    T* Get() const { return (handle_ && handle_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        handle_.reset();
    }

    // Identity comparison; two references to destroyed objects compare equal (both absent).
    bool operator==(const WeakRef& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    // Compares the remembered target even after it died, for removing stale entries from lists.
    // Only the very object counts: once the target is freed, a new object may be built at its
    // address, and matching that one would make the match depend on the heap's layout.
    bool RefersTo(const T* p) const {
        if (!p || ptr_ != p) return false;
        if (!handle_ || handle_->alive) return true;
        const Object* obj;
        if constexpr (std::is_base_of_v<Object, T>) {
            obj = static_cast<const Object*>(p);
        } else {
            obj = dynamic_cast<const Object*>(p);
        }
        return obj && obj->Handle() == handle_;
    }

    const std::shared_ptr<ObjectHandle>& RawHandle() const { return handle_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace engine
