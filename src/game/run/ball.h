// Ball: the contact handler on a rival's visible ball; it passes what the ball touches on
// to its rival.
#pragma once
#include "engine/component.h"
#include "engine/object.h"

class BasePlayer;

class Ball : public engine::Behaviour {
 public:
  engine::Ref<BasePlayer> player;  // the rival this ball belongs to (found above when unset)

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
};
