// Arrow: a warning arrow that appears once the ball comes within its distance.
#pragma once
#include "engine/component.h"
#include "engine/object.h"

class Arrow : public engine::Behaviour {
 public:
  int distance = 30;
  engine::Ref<engine::GameObject> arrow;

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
};
