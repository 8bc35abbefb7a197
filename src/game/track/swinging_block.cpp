/*
 * Swings obj along x between two limits around its recorded pose. Start records the pose, OnEnable
 * puts the piece back and disarms it, and Update arms it by the ball's distance and then moves it.
 * Moves and Reach describe the swing to the hazard code.
 */
#include "game/track/swinging_block.h"
#include "game/context/game_context.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/time.h"

ROLLRUN_COMPONENT(Obstacles2);

void Obstacles2::Reflect(engine::FieldVisitor& v) {
  v.Field("obj", obj);
  v.Field("speed", speed);
  v.Field("moveLeftOrRight", moveLeftOrRight);
  v.Field("distance", distance);
  v.Field("UpOrDownUseFlag", UpOrDownUseFlag);
}

void Obstacles2::Start() {
  if (obj) objV3 = obj->localPosition();
  seen_ = true;
}

void Obstacles2::OnEnable() {
  // Without the objV3 test, an enable before Start would throw the piece to its parent's origin.
  if (obj && objV3 != engine::Vector3::zero()) {
    leftOrRightUse2 = false;
    obj->SetLocalPosition(objV3);
  }
}

// Unlike the other obstacles this one is not held by a paused game; with a time scale of 0
// its step is 0 anyway.
void Obstacles2::Update() {
  engine::Transform* o = obj.get();
  if (!o || !moveLeftOrRight) return;
  if (distance == 0) {
    leftOrRightUse2 = true;
  } else if (engine::GameObject* ball = GameContext::Of(*this).run().Ball()) {
    // Once armed, the piece keeps swinging after the ball has gone, until the next enable.
    if (std::fabs(transform().position().z - ball->transform().position().z) <= distance)
      leftOrRightUse2 = true;
  }
  if (!leftOrRightUse2) return;
  float x0 = objV3.x, x = o->localPosition().x;
  // The step is flag times speed, so a negative speed needs the opposite flags: past the right
  // limit, speed 3 takes -1 and speed -3 takes 1, both giving -3.
  if (speed >= 1) {
    if (x > x0 + 2) UpOrDownUseFlag = -1;
    if (x < x0 - 2) UpOrDownUseFlag = 1;
  } else if (speed <= 0) {
    if (x > x0 + 2) UpOrDownUseFlag = 1;
    if (x < x0 - 2) UpOrDownUseFlag = -1;
  }
  o->Translate({static_cast<float>(UpOrDownUseFlag * speed) * engine::Time::deltaTime, 0, 0});
}

bool Obstacles2::Moves(const engine::Transform& piece) const {
  return moveLeftOrRight && obj && HazardWithin(&piece, obj.get());
}

HazardBox Obstacles2::Reach(const engine::Transform&, const HazardBox& now, float, float, float, float) const {
  // Anywhere within 2 of where it was first seen, overshooting by a frame's step.
  HazardBox box = now;
  // Needs obj, without which Moves answers false. With speed 3, centre 0 and cur 1, step is 0.05:
  // x0 drops by 3.05 and x1 grows by 1.05.
  float cur = obj->localPosition().x;
  float centre = seen_ ? objV3.x : cur;
  float step = std::fabs(static_cast<float>(speed)) / 60;
  box.x0 -= cur - (centre - 2 - step);
  box.x1 += (centre + 2 + step) - cur;
  return box;
}
