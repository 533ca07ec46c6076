#pragma once

#include <string>

namespace engine::content {

// A field naming an object template by id ("monsters/goblin"); loading checks that it exists.
struct TemplateRef {
    std::string id;

    bool empty() const { return id.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// A field naming a data asset of type T by id. Loading checks the id and resolves the pointer once
// every asset is loaded. A raw `const T*` field works the same way when the id is not needed.
template <class T>
struct AssetRef {
    std::string id;
    T* ptr = nullptr;

    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }
};

}  // namespace engine::content
