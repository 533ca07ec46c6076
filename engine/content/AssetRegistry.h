#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/Schema.h"

namespace engine::content {

// When a load that reads on demand reads the files of an asset type.
enum class AssetRead {
    AtLoad,
    // When the type is first asked for: a type only some runs read (the window's sound recipes)
    // costs the others nothing. A load of everything still reads and checks it up front.
    OnFirstUse,
};

// How content makes and fills one registered data asset type.
struct AssetType {
    std::string name;
    AssetRead read = AssetRead::AtLoad;
    std::type_index type = typeid(void);
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    bool (*apply)(void*, const Json&, ReadContext&, const std::string& ptr) = nullptr;
};

// Data asset types that asset files may name, process-wide. Register before loading content.
class AssetRegistry {
public:
    template <class T>
    static void Register(const std::string& name, AssetRead read = AssetRead::AtLoad) {
        static_assert(std::is_default_constructible_v<T>);
        static_assert(Described<T>, "an asset type needs a Describe(Schema<T>&)");
        AssetType t;
        t.name = name;
        t.read = read;
        t.type = typeid(T);
        t.create = []() -> void* { return new T(); };
        t.destroy = [](void* p) { delete static_cast<T*>(p); };
        t.apply = [](void* p, const Json& j, ReadContext& ctx, const std::string& ptr) {
            return SchemaOf<T>().Apply(j, *static_cast<T*>(p), ctx, ptr);
        };
        Add(std::move(t));
    }

    static const AssetType* Find(std::string_view name);
    static const AssetType* Find(std::type_index type);
    static std::vector<std::string> Names();

private:
    static void Add(AssetType type);
};

}  // namespace engine::content
