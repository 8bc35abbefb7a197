/*
 * Places its object on a height wave computed from the engine's time, not from frame steps, so
 * frames passed over lose nothing. Update either notes the time and waits or calls MoveFor, and
 * CatchUp calls MoveFor for the last noted time. Start has to record the base height y first,
 * because the wave is added to it.
 */
#include "game/track/riser.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(WallTest);

namespace {
// Rises from 0 to `length` and back, over and over.
float PingPong(float t, float length) {
  // Length gives 0 when a mark is missing, and fmod by 0 would give NaN.
  if (length <= 0) return 0;
  float m = std::fmod(t, length * 2);
  // With length 3, t 2 gives 2 and t 5 gives 1.
  return m <= length ? m : length * 2 - m;
}
}  // namespace

void WallTest::Reflect(engine::FieldVisitor& v) {
  v.Field("ori", ori);
  v.Field("des", des);
}

void WallTest::OnEnable() {
  CatchUp();  // the height it had when it was last shown
  engine::Debug::LogDetail(engine::LogLevel::Error, std::to_string(transform().position().y));
}

void WallTest::Start() {
  y = transform().position().y;
  seen_ = true;
  engine::Debug::LogDetail(engine::LogLevel::Info, std::to_string(y));
}

float WallTest::Length() const { return (ori && des) ? engine::Vector3::Distance(ori->position(), des->position()) : 0; }

void WallTest::Update() {
  if (GameContext::Of(*this).run().MayWait(*this)) {
    waiting_ = true;
    waitedTime_ = engine::Time::time;
    return;
  }
  waiting_ = false;
  MoveFor(engine::Time::time);
}

void WallTest::CatchUp() {
  if (!waiting_) return;
  waiting_ = false;
  MoveFor(waitedTime_);
}

void WallTest::MoveFor(double time) {
  float length = Length();
  engine::Vector3 p = transform().position();
  p.y = y + PingPong(static_cast<float>(time) * 5, length);
  transform().SetPosition(p);
}

bool WallTest::Moves(const engine::Transform& piece) const { return HazardWithin(&piece, &transform()); }

HazardBox WallTest::Reach(const engine::Transform&, const HazardBox& now, float, float, float, float) const {
  // From its starting height up by the marks' distance.
  HazardBox box = now;
  float cur = transform().position().y;
  float from = seen_ ? y : cur;
  // Starting at 1, now at 2, with marks 3 apart, the box grows down by 1 and up by 2.
  box.y0 -= cur - from;
  box.y1 += from + Length() - cur;
  return box;
}
