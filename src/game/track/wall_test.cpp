/*
 * Bounces an object between its starting world height and that height plus the distance between
 * two reference points, at 5 units a second.
 */
#include "game/track/wall_test.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"

ROLLRUN_COMPONENT(WallTest);

namespace {
// Rises from 0 to `length` and back, over and over.
float PingPong(float t, float length) {
  if (length <= 0) return 0;
  // With length 4, t = 5 gives m = 5 and a result of 8 - 5 = 3, on the way down.
  float m = std::fmod(t, length * 2);
  return m <= length ? m : length * 2 - m;
}
}  // namespace

void WallTest::Reflect(engine::FieldVisitor& v) {
  v.Field("ori", ori);
  v.Field("des", des);
}

void WallTest::OnEnable() { engine::Debug::LogError(std::to_string(transform().position().y)); }

void WallTest::Start() {
  y = transform().position().y;
  engine::Debug::Log(std::to_string(y));
}

void WallTest::Update() {
  // A missing reference gives length 0, which holds the object at y.
  float length = (ori && des) ? engine::Vector3::Distance(ori->position(), des->position()) : 0;
  engine::Vector3 p = transform().position();
  p.y = y + PingPong(static_cast<float>(engine::Time::time) * 5, length);
  transform().SetPosition(p);
}
