/*
 * Flies a pooled picture between two local points. Info arms the flight, OnUpdate advances it
 * through Step, and on arrival Land waits for the clip before restore hands the unit back.
 */
#include "game/ui/effects/img_obj.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/transform.h"

ROLLRUN_COMPONENT(ImgObj);

void ImgObj::Reflect(engine::FieldVisitor& v) {
  v.Field("anin", anin);
  v.Field("time", time);
  v.Field("ds", ds);
}

// Resets what an earlier flight left in a reused unit. The third point plays no part in the path.
void ImgObj::Info(engine::Vector3 v1, engine::Vector3 v2, engine::Vector3) {
  time = 0;
  start_V3 = v1;
  end_V3 = v2;
  moveBool1 = true;
  ds = 10;
}

engine::Vector3 ImgObj::ArcPoint(engine::Vector3 a, engine::Vector3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // From (-100, 0) to (100, 0) the arms are nearly opposite and about 100 long, so the path is
  // almost a half circle, peaking about 99 above the line.
  engine::Vector3 centre = (a + b) * 0.5f - engine::Vector3{0, 1, 0};
  engine::Vector3 s = a - centre, e = b - centre;
  // Spherical interpolation: the direction turns at an even rate, the length blends.
  float ls = s.magnitude(), le = e.magnitude();
  if (ls < 1e-5f || le < 1e-5f) return a + (b - a) * t;
  engine::Vector3 ns = s * (1 / ls), ne = e * (1 / le);
  float c = std::clamp(ns.x * ne.x + ns.y * ne.y + ns.z * ne.z, -1.0f, 1.0f);
  float angle = std::acos(c);
  engine::Vector3 dir;
  // Parallel arms have a sine near 0, which must not become the divisor below.
  if (angle < 1e-4f) {
    dir = ns;
  } else {
    float k = std::sin(angle);
    dir = ns * (std::sin((1 - t) * angle) / k) + ne * (std::sin(t * angle) / k);
  }
  return dir * (ls + (le - ls) * t) + centre;
}

void ImgObj::Step(float dt) {
  if (!moveBool1) return;
  time += dt;
  engine::Vector3 centre = (start_V3 + end_V3) * 0.5f - engine::Vector3{0, 1, 0};
  start = start_V3 - centre;
  end = end_V3 - centre;
  engine::Vector3 p = ArcPoint(start_V3, end_V3, time * 5);
  slerpV3 = p - centre;
  transform().SetLocalPosition(p);
  ds = engine::Vector3::Distance(p, end_V3);
  if (ds <= 3) {
    // Cleared before the routine starts, so Land is started once per flight.
    moveBool1 = false;
    transform().SetLocalPosition(end_V3);
    if (engine::Animation* a = anin.get()) a->Play("ImgObjAnim");
    StartCoroutine(Land());
  }
}

void ImgObj::OnUpdate() { Step(engine::Time::deltaTime); }

engine::Routine ImgObj::Land() {
  while (anin && anin->IsPlaying("ImgObjAnim")) co_await engine::NextFrame{};
  restore();
}
