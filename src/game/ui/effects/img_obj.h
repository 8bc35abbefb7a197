// ImgObj: one diamond picture that flies along an arc to the diamond counter in 0.2 s,
// lands once it is within 3 canvas units (placed exactly on the end), plays its landing
// clip and goes back to its pool. It only shows a pickup; the diamonds were credited when
// they were picked up.
#pragma once
#include "engine/animation.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/foundation/pool.h"

class ImgObj : public Pooled_BehaviorUnit {
 public:
  engine::Vector3 start_V3{}, end_V3{};
  float time = 0;
  engine::Ref<engine::Animation> anin;  // clip "ImgObjAnim"
  bool moveBool1 = false;
  engine::Vector3 start{}, end{}, slerpV3{};
  float ds = 10;

  void Info(engine::Vector3 v1, engine::Vector3 v2, engine::Vector3 vTop);
  // The arc's point at `t` (0..1) from `a` to `b`, about the point 1 unit below their middle.
  static engine::Vector3 ArcPoint(engine::Vector3 a, engine::Vector3 b, float t);
  // Advances the flight by `dt` seconds.
  void Step(float dt);

  void Reflect(engine::FieldVisitor& v) override;

 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override;

 private:
  engine::Routine Land();
};
