#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"

namespace engine::content {
template <class T>
class Schema;
}  // namespace engine::content

namespace Quarlow::UI {

// One of the victory popup's three stars: dark, or lit when earned.
class VictoryStar : public engine::Behaviour {
public:
    engine::WeakRef<engine::GameObject> blackStar;
    engine::WeakRef<engine::GameObject> yellowStar;

    static void Describe(engine::content::Schema<VictoryStar>& s);

    void Initialization(bool isDisplay);
    bool IsLit() const;
};

}  // namespace Quarlow::UI
