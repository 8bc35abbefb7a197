/*
 * Moves a wall's local height along a cosine each frame, and holds it still unless the time scale
 * is exactly 1.
 */
#include "game/track/wall_first.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/time.h"

ROLLRUN_COMPONENT(WallFirst);

void WallFirst::Reflect(engine::FieldVisitor& v) {
  v.Field("radian", radian);
  v.Field("speed", speed);
  v.Field("distance", distance);
}

void WallFirst::Start() { oldPos = transform().localPosition(); }

void WallFirst::Update() {
  if (engine::Time::timeScale != 1) return;
  radian += speed * 0.01f;
  float a = std::cos(radian) * distance * 0.1f;
  engine::Vector3 p = transform().localPosition();
  // Cosine is even, so a negative speed needs this flipped sign to mirror the sway.
  p.y = speed > 0 ? oldPos.y + a : oldPos.y - a;
  transform().SetLocalPosition(p);
}
