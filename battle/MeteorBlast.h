#pragma once

namespace engine {
class Behaviour;
class Effect;
class GameObject;
}  // namespace engine

namespace Quarlow::TowerDefense {

// The end of a falling meteor's explosion, the player's and the monsters' alike, once its hits
// are dealt: the rock hidden, the meteor sound, the effect shown (the hit's or the miss's), and
// the meteor removed when that effect has played ("DestroyThis").
void FinishMeteorBlast(engine::Behaviour& meteor, engine::GameObject* rock, engine::Effect* shown);

}  // namespace Quarlow::TowerDefense
