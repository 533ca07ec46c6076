#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/content/ValueReader.h"

namespace engine::content {

// Records of recursive types cannot nest deeper than this in one document.
inline constexpr int MAX_RECORD_DEPTH = 64;

// One authored field of T: how to read it and the rules it must keep.
template <class T>
class FieldBase {
public:
    explicit FieldBase(std::string name) : name_(std::move(name)) {}
    virtual ~FieldBase() = default;

    const std::string& name() const { return name_; }
    const FieldRules& rules() const { return rules_; }

    virtual bool Read(const Json& j, T& target, ReadContext& ctx, const Pointer& ptr) const = 0;
    // Reads into a scratch value: checks the content without an instance of T.
    virtual bool Check(const Json& j, ReadContext& ctx, const Pointer& ptr) const = 0;
    virtual void ApplyDefault(T& /*target*/) const {}
    // Gives `to` the value this field has in `from`, when CanCopy.
    virtual bool CanCopy() const = 0;
    virtual void Copy(const T& from, T& to) const = 0;

protected:
    std::string name_;
    FieldRules rules_;
};

template <class T, class V>
class FieldSpec final : public FieldBase<T> {
public:
    FieldSpec(std::string name, V T::*member) : FieldBase<T>(std::move(name)), member_(member) {}

    // Content must give the field.
    FieldSpec& Required() {
        this->rules_.required = true;
        return *this;
    }
    // A string or list that must not be empty.
    FieldSpec& NonEmpty() {
        this->rules_.nonEmpty = true;
        return *this;
    }
    // A string (or list of strings) naming pictures; "" is none.
    FieldSpec& Picture() {
        static_assert(std::is_same_v<V, std::string> || std::is_same_v<V, std::vector<std::string>>,
                      "pictures are named by strings");
        this->rules_.picture = true;
        return *this;
    }
    // Bounds of a number (or of each number of a list).
    FieldSpec& Min(double v) {
        this->rules_.min = v;
        return *this;
    }
    FieldSpec& Max(double v) {
        this->rules_.max = v;
        return *this;
    }
    // The value when content does not give the field (otherwise the C++ default stays).
    FieldSpec& Default(V v) {
        default_ = std::make_unique<V>(std::move(v));
        return *this;
    }

    bool Read(const Json& j, T& target, ReadContext& ctx, const Pointer& ptr) const override {
        return ReadValue(j, target.*member_, ctx, ptr, this->rules_);
    }
    bool Check(const Json& j, ReadContext& ctx, const Pointer& ptr) const override {
        V scratch{};
        return ReadValue(j, scratch, ctx, ptr, this->rules_);
    }
    void ApplyDefault(T& target) const override {
        if (default_) target.*member_ = *default_;
    }
    bool CanCopy() const override { return std::is_copy_assignable_v<V>; }
    void Copy(const T& from, T& to) const override {
        if constexpr (std::is_copy_assignable_v<V>) to.*member_ = from.*member_;
    }

private:
    V T::*member_;
    std::unique_ptr<V> default_;
};

// A field of a described base class, seen as a field of T.
template <class T, class B>
class InheritedField final : public FieldBase<T> {
public:
    explicit InheritedField(const FieldBase<B>* base) : FieldBase<T>(base->name()), base_(base) {
        this->rules_ = base->rules();
    }
    bool Read(const Json& j, T& target, ReadContext& ctx, const Pointer& ptr) const override {
        return base_->Read(j, static_cast<B&>(target), ctx, ptr);
    }
    bool Check(const Json& j, ReadContext& ctx, const Pointer& ptr) const override {
        return base_->Check(j, ctx, ptr);
    }
    void ApplyDefault(T& target) const override { base_->ApplyDefault(static_cast<B&>(target)); }
    bool CanCopy() const override { return base_->CanCopy(); }
    void Copy(const T& from, T& to) const override {
        base_->Copy(static_cast<const B&>(from), static_cast<B&>(to));
    }

private:
    const FieldBase<B>* base_;
};

// The authored fields of T, declared once in T's Describe and used both to load and to check.
template <class T>
class Schema {
public:
    Schema() = default;
    Schema(Schema&&) noexcept = default;
    Schema& operator=(Schema&&) noexcept = default;

    // `member` may belong to a base class of T.
    template <class V, class C>
    FieldSpec<T, V>& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the described type");
        auto field =
            std::make_unique<FieldSpec<T, V>>(std::move(name), static_cast<V T::*>(member));
        FieldSpec<T, V>& ref = *field;
        fields_.push_back(std::move(field));
        return ref;
    }

    // Takes over every field that B (a described base class of T) declares.
    template <class B>
    void Inherit() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        for (const auto& f : SchemaOf<B>().fields())
            fields_.push_back(std::make_unique<InheritedField<T, B>>(f.get()));
    }

    // A rule over the whole record, run once its fields are read (`j` is the record's own
    // object); a check without an instance has no values to judge, so it skips the rules.
    using RecordRule = std::function<bool(const T& record, const Json& j, ReadContext& ctx,
                                          const std::string& ptr)>;
    void Rule(RecordRule rule) { rules_.push_back(std::move(rule)); }

    const FieldBase<T>* Find(std::string_view name) const {
        for (const auto& f : fields_)
            if (f->name() == name) return f.get();
        return nullptr;
    }
    const std::vector<std::unique_ptr<FieldBase<T>>>& fields() const { return fields_; }
    // Sorts the field names for the lookup of each member read: called once every field is
    // declared (a field declared later turns the lookup back into a scan).
    void IndexNames() {
        byName_.resize(fields_.size());
        for (std::size_t i = 0; i < byName_.size(); ++i) byName_[i] = i;
        std::stable_sort(byName_.begin(), byName_.end(), [this](std::size_t a, std::size_t b) {
            return fields_[a]->name() < fields_[b]->name();
        });
    }
    std::size_t IndexOf(const FieldBase<T>* field) const {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].get() == field) return i;
        return fields_.size();
    }

    // Reads an object into `target`; members listed in `reserved` belong to the caller.
    bool Apply(const Json& j, T& target, ReadContext& ctx, const Pointer& ptr,
               std::initializer_list<std::string_view> reserved = {}) const {
        return Walk(j, &target, ctx, ptr, reserved);
    }
    bool Check(const Json& j, ReadContext& ctx, const Pointer& ptr,
               std::initializer_list<std::string_view> reserved = {}) const {
        return Walk(j, nullptr, ctx, ptr, reserved);
    }

private:
    bool Walk(const Json& j, T* target, ReadContext& ctx, const Pointer& ptr,
              std::initializer_list<std::string_view> reserved) const {
        if (!j.is_object()) return ctx.Fail(ptr, "expected an object");
        if (ctx.depth >= MAX_RECORD_DEPTH) return ctx.Fail(ptr, "nesting too deep");
        ++ctx.depth;
        bool ok = true;
        // The fields that `j` names (the first 64; the rest are looked up again below), so the
        // pass over absent fields needs no second search of the object.
        std::uint64_t given = 0;
        const bool indexed = byName_.size() == fields_.size();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const FieldBase<T>* f = nullptr;
            if (indexed) {
                auto at = std::lower_bound(
                    byName_.begin(), byName_.end(), key,
                    [this](std::size_t i, const std::string& k) { return fields_[i]->name() < k; });
                for (; at != byName_.end() && fields_[*at]->name() == key; ++at) {
                    if (!f) f = fields_[*at].get();
                    if (*at < 64) given |= std::uint64_t{1} << *at;
                }
            } else {
                for (std::size_t i = 0; i < fields_.size(); ++i)
                    if (fields_[i]->name() == key) {
                        if (!f) f = fields_[i].get();
                        if (i < 64) given |= std::uint64_t{1} << i;
                    }
            }
            if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
            const Pointer at(ptr, key);
            if (!f) {
                ok = ctx.Fail(at, "unknown field '" + key + "'");
                continue;
            }
            if (ctx.fieldLog && ctx.depth == 1) {
                const int paths = ctx.objectPaths;
                ok = (target ? f->Read(*it, *target, ctx, at) : f->Check(*it, ctx, at)) && ok;
                ctx.fieldLog->push_back({IndexOf(f), &*it, &key, ctx.objectPaths != paths});
                continue;
            }
            ok = (target ? f->Read(*it, *target, ctx, at) : f->Check(*it, ctx, at)) && ok;
        }
        if (ctx.firstLayer) {
            for (std::size_t i = 0; i < fields_.size(); ++i) {
                const auto& f = fields_[i];
                if (i < 64 ? (given >> i & 1) != 0 : j.contains(f->name())) continue;
                if (f->rules().required) {
                    ok = ctx.Fail(ptr, "missing required field '" + f->name() + "'");
                } else if (target) {
                    f->ApplyDefault(*target);
                    if (ctx.fieldLog && ctx.depth == 1) ctx.fieldLog->push_back({i});
                }
            }
            if (target && !rules_.empty()) {
                ctx.ranRule = true;
                const std::string text = ptr.str();
                for (const auto& rule : rules_) ok = rule(*target, j, ctx, text) && ok;
            }
        }
        --ctx.depth;
        return ok;
    }

    std::vector<std::unique_ptr<FieldBase<T>>> fields_;
    std::vector<RecordRule> rules_;
    // The fields' indices by name, then by index (so a name's first field comes first); made
    // once the schema is complete, and used while it still matches the fields.
    std::vector<std::size_t> byName_;
};

// The schema of T, built once from its Describe.
template <class T>
const Schema<T>& SchemaOf() {
    static_assert(Described<T>, "T needs a Describe(Schema<T>&)");
    static const Schema<T> schema = [] {
        Schema<T> s;
        if constexpr (HasMemberDescribe<T>) {
            T::Describe(s);
        } else {
            Describe(s);
        }
        s.IndexNames();
        return s;
    }();
    return schema;
}

}  // namespace engine::content
