/*
 * Moves a wall along a cosine around its starting height. Update counts one owed step per frame at
 * normal time scale, and CatchUp turns the count into phase and height, at once or later.
 */
#include "game/track/swaying_wall.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(WallFirst);
ROLLRUN_COMPONENT(WallSecond);

void SwayingWall::Reflect(engine::FieldVisitor& v) {
  v.Field("radian", radian);
  v.Field("speed", speed);
  v.Field("distance", distance);
}

void SwayingWall::Start() {
  oldPos = transform().localPosition();
  seen_ = true;
}

void SwayingWall::Update() {
  if (engine::Time::timeScale != 1) return;
  ++owedSteps_;
  if (!GameContext::Of(*this).run().MayWait(*this)) CatchUp();
}

void SwayingWall::CatchUp() {
  if (owedSteps_ == 0) return;
  // Every step of the phase as a frame makes it; the height depends on the last one only.
  for (; owedSteps_ > 0; --owedSteps_) radian += PhaseStep();
  // With distance 10 the offset runs between -1 and 1.
  float a = std::cos(radian) * distance * 0.1f;
  engine::Vector3 p = transform().localPosition();
  p.y = speed > 0 ? oldPos.y + a : oldPos.y - a;
  transform().SetLocalPosition(p);
}

bool SwayingWall::Moves(const engine::Transform& piece) const { return HazardWithin(&piece, &transform()); }

HazardBox SwayingWall::Reach(const engine::Transform&, const HazardBox& now, float, float, float, float) const {
  // Before Start oldPos is still zero, so the present height stands in for the rest height.
  float rest = seen_ ? oldPos.y : transform().localPosition().y;
  return SwayReach(now, transform().localPosition().y, rest, distance);
}
