// Obstacles2: a piece that swings left and right, 2 units either side of where it was
// first seen, once the ball comes within its trigger distance (at once when that is 0).
#pragma once
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "game/track/hazard.h"

class Obstacles2 : public engine::Behaviour, public Hazard {
 public:
  engine::Ref<engine::Transform> obj;
  int speed = 3;
  bool moveLeftOrRight = false;
  engine::Vector3 objV3{};
  bool leftOrRightUse2 = false;  // armed
  float distance = 20;
  int UpOrDownUseFlag = 1;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  bool Moves(const engine::Transform& piece) const override;
  HazardBox Reach(const engine::Transform& piece, const HazardBox& now, float t0, float t1, float ballZ,
                  float speed) const override;

 private:
  bool seen_ = false;  // Start has taken the authored pose (which may well be zero)
};
