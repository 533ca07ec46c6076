#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Effect.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/LookTable.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

// What the renderer reads of one object's own components, kept while the object's tag and
// component list stay as they are. Thousands of objects are drawn a frame, and a component
// search per question (a dynamic cast per component, a type-name compare across the module's
// boundary) cost more than drawing most of them.
struct DrawRecord {
    std::uint64_t id = 0;
    std::uint32_t changes = 0;
    std::uint32_t frame = 0;
    Figure* figure = nullptr;
    Effect* effect = nullptr;
    CircleCollider* circle = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    ScrollList* list = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    Text* text = nullptr;
    std::vector<BoxCollider*> boxes;
    // The figure's look, for the skins it was found for.
    std::string lookSkin;
    std::vector<std::string> lookSkins;
    bool lookKnown = false;
    const Look* look = nullptr;
    std::string lookName;
    // The look of the object's base name (effects and projectiles), for the name it was found for.
    std::string nameOf;
    std::string baseName;
    const Look* nameLook = nullptr;
    bool nameKnown = false;
    // The colour of the object's tag, when the tag has one.
    bool tagKnown = false;
    bool tagColored = false;
    Color tagColor{};

    BoxCollider* BodyArea() const {
        for (BoxCollider* box : boxes)
            if (box->enabled()) return box;
        return nullptr;
    }
};

class DrawRecords {
public:
    // The record of `object`, read again when its components or tag changed, when one of its
    // components waits to be destroyed, or when the object is a new one at an old address.
    DrawRecord& Of(const GameObject& object) {
        // The objects come in the order of the last frame, mostly: its record is found there
        // before the table is searched.
        DrawRecord* found = nullptr;
        if (cursor_ < last_.size() && last_[cursor_].first == &object)
            found = last_[cursor_].second;
        if (!found) found = &records_[&object];
        ++cursor_;
        order_.emplace_back(&object, found);
        DrawRecord& r = *found;
        r.frame = frame_;
        bool doomed = false;
        for (const auto& c : object.components()) doomed = doomed || c->IsDestroyed();
        if (r.id == object.InstanceId() && r.changes == object.changeCount() && !doomed) return r;
        const std::uint64_t id = object.InstanceId();
        if (r.id != id) r = DrawRecord{};
        r.id = id;
        r.frame = frame_;
        // A record read while a component waits to go is read again next frame.
        r.changes = doomed ? object.changeCount() - 1 : object.changeCount();
        r.figure = object.GetComponent<Figure>();
        r.effect = object.GetComponent<Effect>();
        r.circle = object.GetComponent<CircleCollider>();
        r.rect = object.GetComponent<RectTransform>();
        r.canvas = object.GetComponent<Canvas>();
        r.list = object.GetComponent<ScrollList>();
        r.image = object.GetComponent<Image>();
        r.button = object.GetComponent<Button>();
        r.slider = object.GetComponent<Slider>();
        r.text = object.GetComponent<Text>();
        r.boxes = object.GetComponents<BoxCollider>();
        r.lookKnown = false;
        r.nameKnown = false;
        r.tagKnown = false;
        return r;
    }

    // Starts a frame; records of objects not drawn for a while are dropped.
    void NextFrame() {
        ++frame_;
        last_.swap(order_);
        order_.clear();
        cursor_ = 0;
        if (frame_ % 256 != 0) return;
        // A record dropped below may still be named by the last frame's order.
        last_.clear();
        for (auto it = records_.begin(); it != records_.end();)
            it = frame_ - it->second.frame > 256 ? records_.erase(it) : std::next(it);
    }
    void Clear() {
        records_.clear();
        last_.clear();
        order_.clear();
        cursor_ = 0;
    }

private:
    std::unordered_map<const GameObject*, DrawRecord> records_;
    // The objects asked for this frame and the last, in order, with their records (the table's
    // nodes stay where they are until erased).
    std::vector<std::pair<const GameObject*, DrawRecord*>> order_, last_;
    std::size_t cursor_ = 0;
    std::uint32_t frame_ = 0;
};

}  // namespace engine
