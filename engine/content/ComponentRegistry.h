#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/content/Schema.h"

namespace engine::content {

// How content makes and fills one registered component type.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::unique_ptr<Component> (*create)() = nullptr;
    bool (*apply)(Component&, const Json&, ReadContext&, const Pointer& ptr) = nullptr;
    bool (*check)(const Json&, ReadContext&, const Pointer& ptr) = nullptr;
    // One field of the schema (by its index there), read from content or copied from another
    // component of the type (when its value can be copied).
    bool (*readField)(Component&, std::size_t field, const Json&, ReadContext&,
                      const Pointer& ptr) = nullptr;
    bool (*canCopyField)(std::size_t field) = nullptr;
    void (*copyField)(const Component& from, Component& to, std::size_t field) = nullptr;
    bool isBehaviour = false;
};

// Component types that templates may name, process-wide. Register before loading content.
class ComponentRegistry {
public:
    template <class T>
    static void Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        static_assert(std::is_default_constructible_v<T>);
        static_assert(Described<T>, "a component type needs a Describe(Schema<T>&)");
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.create = [] { return std::unique_ptr<Component>(new T()); };
        // "type" and "enabled" belong to the component entry, not to the component's fields.
        t.apply = [](Component& c, const Json& j, ReadContext& ctx, const Pointer& ptr) {
            return SchemaOf<T>().Apply(j, static_cast<T&>(c), ctx, ptr, {"type", "enabled"});
        };
        t.check = [](const Json& j, ReadContext& ctx, const Pointer& ptr) {
            return SchemaOf<T>().Check(j, ctx, ptr, {"type", "enabled"});
        };
        t.readField = [](Component& c, std::size_t field, const Json& j, ReadContext& ctx,
                         const Pointer& ptr) {
            return SchemaOf<T>().fields()[field]->Read(j, static_cast<T&>(c), ctx, ptr);
        };
        t.canCopyField = [](std::size_t field) { return SchemaOf<T>().fields()[field]->CanCopy(); };
        t.copyField = [](const Component& from, Component& to, std::size_t field) {
            SchemaOf<T>().fields()[field]->Copy(static_cast<const T&>(from), static_cast<T&>(to));
        };
        t.isBehaviour = std::is_base_of_v<Behaviour, T>;
        Add(std::move(t));
    }

    // Null when no type has this name.
    static const ComponentType* Find(std::string_view name);
    // The registered name of a C++ type, or "" when it has none.
    static std::string NameOf(std::type_index type);
    static std::vector<std::string> Names();

private:
    // A second registration of a name for another type is an error and is ignored.
    static void Add(ComponentType type);
};

}  // namespace engine::content
