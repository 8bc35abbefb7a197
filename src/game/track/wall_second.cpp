/*
 * Sways a wall's local height around the height that Start recorded, pausing whenever the time
 * scale is not exactly 1.
 */
#include "game/track/wall_second.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/time.h"

ROLLRUN_COMPONENT(WallSecond);

void WallSecond::Reflect(engine::FieldVisitor& v) {
  v.Field("radian", radian);
  v.Field("speed", speed);
  v.Field("distance", distance);
}

void WallSecond::Start() { oldPos = transform().localPosition(); }

void WallSecond::Update() {
  if (engine::Time::timeScale != 1) return;
  // A speed of 10 adds 0.1 radian a frame, so a full sway takes about 63 frames.
  radian += speed / 100;
  float a = std::cos(radian) * distance * 0.1f;
  engine::Vector3 p = transform().localPosition();
  p.y = speed > 0 ? oldPos.y + a : oldPos.y - a;
  transform().SetLocalPosition(p);
}
