// Diamonds: a spinning group of diamonds on a segment. Each laying shows every diamond of
// the group again (the ball hides the ones it picks up) and the group's effect.
#pragma once
#include "engine/component.h"
#include "engine/object.h"

class Diamonds : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Obj;                  // the group; its children are the diamonds
  engine::Ref<engine::GameObject> effect_electric_fan;  // may be empty

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
};
