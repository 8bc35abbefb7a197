/*
 * Counts frames into the ticks that time a colour cycle, and provides the fade step and the
 * comparison a caller uses to move one colour toward another.
 */
#include "game/run/change_colour.h"

#include "engine/reflect.h"

void ChangeColour::Reflect(engine::FieldVisitor& v) {
  v.Field("ChangeTime1", ChangeTime1);
  v.Field("ChangeTime2", ChangeTime2);
  v.Field("ChangeTime3", ChangeTime3);
  v.Field("ColorNum1", ColorNum1);
  v.Field("ColorNum2", ColorNum2);
  v.Field("MaterialTwo", MaterialTwo);
}

bool ChangeColour::Tick() {
  ChangeTime1 += 1;
  if (ChangeTime1 % 60 != 0) return false;
  ChangeTime1 = 0;
  ChangeTime2 += 1;
  // The zero test comes first because a remainder by 0 is undefined.
  return ChangeTime3 != 0 && ChangeTime2 % ChangeTime3 == 0;
}

namespace {
float Channel(float c, float t) {
  if (c < t) return c + 0.001f;
  if (c > t) return c - 0.001f;
  return t;
}
}  // namespace

engine::Color FadeStep(engine::Color current, engine::Color target) {
  return {Channel(current.r, target.r), Channel(current.g, target.g), Channel(current.b, target.b), current.a};
}

bool SameColour(engine::Color a, engine::Color b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  // This compares the squared distance, so colours match within about 0.00001.
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}
