#pragma once

// Objects of the main menu by their path of names under its canvas ("Pages/Battle/Modes"), one
// level a name, as scenario tests on the real menu reach them.

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"

namespace menu_path {

inline engine::GameObject* Find(engine::World& world, const std::string& path,
                                const std::string& root = "Menu") {
    engine::GameObject* at = world.activeScene().Find(root);
    std::size_t from = 0;
    while (at && from <= path.size()) {
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, to - from);
        engine::GameObject* next = nullptr;
        for (int i = 0; i < at->transform().childCount() && !next; ++i)
            if (at->transform().GetChild(i)->gameObject()->name() == name)
                next = at->transform().GetChild(i)->gameObject();
        at = next;
        from = to + 1;
    }
    return at;
}

inline std::string TextOf(engine::World& world, const std::string& path) {
    engine::GameObject* obj = Find(world, path);
    auto* text = obj ? obj->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<no text at " + path + ">";
}

inline bool Press(engine::World& world, const std::string& path) {
    engine::GameObject* obj = Find(world, path);
    auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
    return button && button->Press();
}

}  // namespace menu_path
