// PlayerCollision: the contact handler on the player's visible ball. What the ball
// touches is told apart by the physics layer of the touched volume: jump pads, obstacles,
// diamonds, boosts, the level's end line, coins and pigs.
#pragma once
#include "engine/component.h"

class PlayerCollision : public engine::Behaviour {
 public:
  // Clears the obstacles near the ball on every laid segment and revives it in place
  // (after the revive offer's video).
  void Hide();

  void OnTriggerEnter(engine::Collider& other) override;
  void Reflect(engine::FieldVisitor&) override {}
};
