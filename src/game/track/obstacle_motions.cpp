/*
 * Drives up to four independent kinds of motion from one component and predicts where they can
 * carry a piece. Start copies the authored distances and poses, OnEnable puts those copies back
 * and disarms everything at a new laying, and Update arms and advances the motions each frame.
 * Reach answers for the same motions without moving anything: PartOf finds the motion that carries
 * the piece, and the box is widened from the saved poses and the armed flags.
 */
#include "game/track/obstacle_motions.h"
#include "game/context/game_context.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "game/config/config_list.h"
#include "game/config/table_numbers.h"
#include "game/save/user_data.h"

ROLLRUN_COMPONENT(Obstacles);

using engine::Vector3;

void Unilateral::Reflect(engine::FieldVisitor& v) {
  v.Field("obj", obj);
  v.Field("HorizontalBool", HorizontalBool);
  v.Field("VerticalBool", VerticalBool);
  v.Field("notLoopBool", notLoopBool);
  v.Field("speed", speed);
  v.Field("distance", distance);
  v.Field("triggerDistance", triggerDistance);
}

void OneMove::Reflect(engine::FieldVisitor& v) {
  v.Field("obj", obj);
  v.Field("oneMoveBool", oneMoveBool);
  v.Field("distance", distance);
  v.Field("speed", speed);
  v.Field("endV3", endV3);
}

void Obstacles::Reflect(engine::FieldVisitor& v) {
  v.Field("obj", obj);
  v.Field("speed", speed);
  v.Field("moveUpOrDown", moveUpOrDown);
  v.Field("disUpOrDown", disUpOrDown);
  v.Field("UpOrDownUseFlag", UpOrDownUseFlag);
  v.Field("moveOpen", moveOpen);
  v.Field("openObjList", openObjList);
  v.Field("distance", distance);
  v.Field("unilateral", unilateral);
  v.Field("OneMove", OneMove);
}

// Compares world z only, so height and sideways offset do not count, and a ball that has passed is
// as near as one still coming. Without a ball nothing is in range.
bool Obstacles::Within(float d) const {
  engine::GameObject* ball = GameContext::Of(*this).run().Ball();
  if (!ball) return false;
  return std::fabs(transform().position().z - ball->transform().position().z) <= d;
}

void Obstacles::Start() {
  if (ConfigList* list = GameContext::Of(*this).config()) IncreaseSpeedData = list->IncreaseSpeedConfig();
  distance2 = distance;
  distance3 = unilateral.triggerDistance;
  distance4 = OneMove.distance;
  // The present target counts as already handled, so Update widens the distances only when it next
  // changes.
  if (GameContext::Of(*this).run().BallExists()) _increaseNum4 = GameContext::Of(*this).run().SpeedStepTarget();
  if (obj) objV3 = obj->localPosition();
  if (openObjList.size() >= 2 && openObjList[0] && openObjList[1]) {
    open0 = openObjList[0]->localPosition();
    open1 = openObjList[1]->localPosition();
  }
  if (unilateral.obj) unilateralV3 = unilateral.obj->localScale();
  if (OneMove.obj) oneMoveV3 = OneMove.obj->localPosition();
  seen_ = true;
}

void Obstacles::OnEnable() {
  // Before Start the copies are still zero. Zero is taken as nothing saved, here and for the poses
  // below, so the authored values are not overwritten.
  if (distance2 != 0) distance = distance2;
  if (distance3 != 0) unilateral.triggerDistance = distance3;
  if (distance4 != 0) OneMove.distance = distance4;
  UpOrDownUse = false;
  _moveOpen = false;
  unilateralBool = false;
  unilateralBool2 = false;
  oneMoveOpen = false;
  unilateral_d2 = 0;
  if (obj && objV3 != Vector3::zero()) obj->SetLocalPosition(objV3);
  if (openObjList.size() >= 2 && open0 != Vector3::zero()) {
    if (openObjList[0]) openObjList[0]->SetLocalPosition(open0);
    if (openObjList[1]) openObjList[1]->SetLocalPosition(open1);
  }
  if (unilateral.obj && unilateralV3 != Vector3::zero()) unilateral.obj->SetLocalScale(unilateralV3);
  if (OneMove.obj && oneMoveV3 != Vector3::zero()) OneMove.obj->SetLocalPosition(oneMoveV3);
}

void Obstacles::Update() {
  // At any other time scale everything here stands still, arming included.
  if (engine::Time::timeScale != 1) return;
  float dt = engine::Time::deltaTime;
  RunQueries& run = GameContext::Of(*this).run();
  const bool player = run.BallExists();

  // 1. The current speed step widens the trigger distances.
  if (player) {
    if (const IncreaseSpeedInfo* step = GameContext::Of(*this).tables().SpeedStep(run.SpeedStep())) {
      // The text is parsed only when it differs from the last one, not every frame. triggerRead_
      // forces the first read even when the text is empty and so equals the initial triggerText_.
      if (!triggerRead_ || step->TriggerDistance != triggerText_) {
        triggerText_ = step->TriggerDistance;
        triggerValue_ = ParseWhole(triggerText_, 0);
        triggerRead_ = true;
      }
      TriggerDistance = triggerValue_;
    }
    if (run.SpeedStepTarget() != _increaseNum4) {
      // Going back to the authored distances first makes a new widening replace the last one
      // instead of adding to it: an authored 20 with steps of 5 and then 8 becomes 25 and then 28.
      distance = distance2;
      unilateral.triggerDistance = distance3;
      OneMove.distance = distance4;
      _increaseNum4 = run.SpeedStepTarget();
      distance += static_cast<float>(TriggerDistance);
      unilateral.triggerDistance += static_cast<float>(TriggerDistance);
      OneMove.distance += static_cast<float>(TriggerDistance);
    }
  }

  // 2. Up and down.
  if (engine::Transform* o = obj.get(); o && moveUpOrDown) {
    // A distance of zero bobs at once, with or without a ball. Otherwise one frame in range is
    // enough, as the flag stays set until OnEnable.
    if (distance == 0 || Within(distance)) UpOrDownUse = true;
    if (UpOrDownUse) {
      float y0 = objV3.y, d = disUpOrDown, y = o->localPosition().y;
      // The flag is multiplied by speed, so a negative speed needs the opposite flag to turn back.
      // With y0 at 1, d 1.1 and speed 3, a height above 2.1 sets -1 and this same frame already
      // moves by -3 units per second.
      if (speed >= 0) {
        if (y > y0 + d) UpOrDownUseFlag = -1;
        if (y < y0 - d) UpOrDownUseFlag = 1;
      } else {
        if (y > y0 + d) UpOrDownUseFlag = 1;
        if (y < y0 - d) UpOrDownUseFlag = -1;
      }
      o->Translate({0, static_cast<float>(UpOrDownUseFlag * speed) * dt, 0});
    }
  }

  // 3. Sliding apart.
  if (moveOpen && openObjList.size() >= 2) {
    // Moving comes before the range check, so the halves start one frame after the ball comes into
    // range.
    if (_moveOpen) {
      float step = static_cast<float>(speed) * dt;
      if (engine::Transform* a = openObjList[0].get())
        a->SetLocalPosition(Vector3::MoveTowards(a->localPosition(), {3, 0.3f, 0}, step));
      if (engine::Transform* b = openObjList[1].get())
        b->SetLocalPosition(Vector3::MoveTowards(b->localPosition(), {-3, 0.3f, 0}, step));
    }
    if (player && Within(distance)) _moveOpen = true;
  }

  // 4. One-sided growth.
  if (engine::Transform* u = unilateral.obj.get()) {
    float D = unilateral.distance;
    Vector3 s = u->localScale();
    // The absolute sine swings the growth between 0 and the size of D. It follows the engine's
    // time, not the time since laying, so bars with equal settings move in step.
    float o = std::fabs(D * std::sin(static_cast<float>(engine::Time::time) * unilateral.speed));
    if (unilateral.HorizontalBool) u->SetLocalScale(s = {unilateralV3.x + o, s.y, s.z});
    // Uses the s just assigned above, so a bar set to both directions keeps its new x.
    if (unilateral.VerticalBool) u->SetLocalScale(s = {s.x, unilateralV3.y + o, s.z});
    if (unilateral.notLoopBool && !unilateralBool2) {
      if (Within(unilateral.triggerDistance)) unilateralBool = true;
      if (unilateralBool) {
        // Each frame adds roughly D * speed * dt: with D 4, speed 1 and 60 frames a second that is
        // about 0.067, and the growth ends after about 57 frames, 0.2 short of D.
        unilateral_d2 += std::fabs(D * std::sin(dt * unilateral.speed));
        bool finished;
        if (unilateral.speed >= 0) {
          u->SetLocalScale({unilateralV3.x + unilateral_d2, s.y, s.z});
          finished = unilateralV3.x + unilateral_d2 >= unilateralV3.x + D - 0.2f;
        } else {
          u->SetLocalScale({unilateralV3.x - unilateral_d2, s.y, s.z});
          finished = unilateralV3.x - unilateral_d2 <= unilateralV3.x - D + 0.2f;
        }
        if (finished) {
          unilateralBool = false;
          // Keeps the bar from growing again while the ball is still in range; OnEnable clears it.
          unilateralBool2 = true;
          // The collider is looked up on this component's own object, which need not be the bar's.
          if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) box->center = {-0.5f, 0.5f, 0};
        }
      }
    }
  }

  // 5. Single move.
  if (engine::Transform* m = OneMove.obj.get(); m && OneMove.oneMoveBool) {
    if (Within(OneMove.distance)) oneMoveOpen = true;
    if (oneMoveOpen) {
      m->SetLocalPosition(Vector3::MoveTowards(m->localPosition(), OneMove.endV3, OneMove.speed * dt));
      // The exact comparison relies on MoveTowards ending on the target itself. If the ball is
      // still in range the move arms again next frame, but with no distance left the piece stays.
      if (m->localPosition() == OneMove.endV3) oneMoveOpen = false;
    }
  }
}

// ---- as a hazard ---------------------------------------------------------------------

Obstacles::Part Obstacles::PartOf(const engine::Transform& piece) const {
  // The first match wins, so a piece below several moving objects is counted to one motion only.
  if (moveUpOrDown && obj && HazardWithin(&piece, obj.get())) return Part::UpDown;
  if (moveOpen)
    for (size_t k = 0; k < 2 && k < openObjList.size(); ++k)
      if (openObjList[k] && HazardWithin(&piece, openObjList[k].get())) return k == 0 ? Part::Gate0 : Part::Gate1;
  if (unilateral.obj && HazardWithin(&piece, unilateral.obj.get()))
    return unilateral.VerticalBool ? Part::BarVertical : (unilateral.HorizontalBool ? Part::Bar : Part::GrowOnce);
  if (OneMove.oneMoveBool && OneMove.obj && HazardWithin(&piece, OneMove.obj.get())) return Part::Slide;
  return Part::None;
}

bool Obstacles::Moves(const engine::Transform& piece) const { return PartOf(piece) != Part::None; }

// Only the gate halves use the times, the ball's place and its speed; every other part gets its
// whole range whatever the time span.
HazardBox Obstacles::Reach(const engine::Transform& piece, const HazardBox& now, float t0, float t1, float ballZ,
                           float v) const {
  HazardBox box = now;
  const float dt = 1.0f / 60;
  switch (Part part = PartOf(piece)) {
    case Part::None:
      break;
    case Part::UpDown: {
      // Anywhere between the two turning heights, overshooting by a frame's step.
      float cur = obj->localPosition().y;
      // Until Start has saved the pose, the present height stands in for the centre.
      float centre = seen_ ? objV3.y : cur;
      float step = std::fabs(static_cast<float>(speed)) * dt;
      // With centre 1, disUpOrDown 1.1, speed 3 and the piece at 1.5, step is 0.05, so the box
      // grows down by 1.65 and up by 0.65.
      box.y0 -= cur - (centre - disUpOrDown - step);
      box.y1 += (centre + disUpOrDown + step) - cur;
      break;
    }
    case Part::Gate0:
    case Part::Gate1: {
      // A half slides toward x +3 or -3 once armed; before that it stays.
      engine::Transform* half = openObjList[part == Part::Gate0 ? 0 : 1].get();
      float cur = half->localPosition().x;
      float target = part == Part::Gate0 ? 3.0f : -3.0f;
      float dir = target > cur ? 1.0f : -1.0f;
      float maxShift = std::fabs(target - cur);
      float dz = std::fabs(transform().position().z - ballZ);
      // Seconds until the ball arms the gate: 50 away with distance 20 and speed 10 gives 3. The
      // floor of 1 on the speed avoids dividing by zero for a ball at rest.
      float tArm = _moveOpen ? 0 : std::max(0.0f, (dz - distance) / std::max(v, 1.0f));
      auto shift = [&](float t) { return dir * std::min(maxShift, static_cast<float>(speed) * std::max(0.0f, t - tArm)); };
      // With a speed of zero or more the shift never turns back, so its values at the two times
      // bound all between. Armed at 3 seconds with speed 3, a half with room to move is shifted 0
      // at 2 seconds and 1.5 at 3.5.
      float s0 = shift(t0), s1 = shift(t1);
      box.x0 = now.x0 + std::min(s0, s1);
      box.x1 = now.x1 + std::max(s0, s1);
      break;
    }
    case Part::Bar:
    case Part::GrowOnce:
    case Part::BarVertical: {
      // From its pivot out to its longest.
      engine::Transform* t = unilateral.obj.get();
      Vector3 base = seen_ ? unilateralV3 : t->localScale();
      Vector3 pivot = t->position();
      float D = unilateral.distance;
      if (part == Part::BarVertical) {
        // The scale is taken as the length, which holds for a shape one unit long at scale 1.
        float len = base.y + std::fabs(D);
        float dirY = t->up().y >= 0 ? 1.0f : -1.0f;
        box.y0 = std::min(pivot.y, pivot.y + dirY * len);
        box.y1 = std::max(pivot.y, pivot.y + dirY * len);
      } else {
        float len = t->localScale().x;
        if (part == Part::Bar) len = base.x + std::fabs(D);
        // A single growth that is still to come or under way counts at full length; a finished
        // one, or one with negative speed, at its present length.
        if (part == Part::GrowOnce && unilateral.speed >= 0 && !unilateralBool2) len = base.x + std::fabs(D);
        float dirX = t->right().x >= 0 ? -1.0f : 1.0f;  // the bar reaches along its local -x
        box.x0 = std::min(pivot.x, pivot.x + dirX * len);
        box.x1 = std::max(pivot.x, pivot.x + dirX * len);
      }
      break;
    }
    case Part::Slide: {
      // Anywhere from here to its end place.
      Vector3 shift = OneMove.endV3 - OneMove.obj->localPosition();
      HazardBox moved{now.x0 + shift.x, now.x1 + shift.x, now.y0 + shift.y,
                      now.y1 + shift.y, now.z0 + shift.z, now.z1 + shift.z};
      box = now.Union(moved);
      break;
    }
  }
  return box;
}
