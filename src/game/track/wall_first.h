// WallFirst: a wall that sways up and down around where it started, by a per-frame phase
// step (not scaled by the frame's duration). The sign of the speed chooses the first side.
#pragma once
#include "engine/component.h"
#include "engine/math.h"

class WallFirst : public engine::Behaviour {
 public:
  float radian = 0;
  float speed = 10;
  float distance = 10;  // a tenth of it is the sway's height
  engine::Vector3 oldPos{};

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};
