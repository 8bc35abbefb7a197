// WallTest: a test piece that rises and falls between two heights, logging where it started.
#pragma once
#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

class WallTest : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> ori, des;
  float y = 0;  // world height at start

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
};
