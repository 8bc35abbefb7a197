/*
 * Geometry helpers for moving obstacles: joining boxes, testing ancestry and stretching a box over
 * a sway.
 */
#include "game/track/hazard.h"

#include <algorithm>
#include <cmath>

#include "engine/transform.h"

HazardBox HazardBox::Union(const HazardBox& o) const {
  return {std::min(x0, o.x0), std::max(x1, o.x1), std::min(y0, o.y0),
          std::max(y1, o.y1), std::min(z0, o.z0), std::max(z1, o.z1)};
}

bool HazardWithin(const engine::Transform* t, const engine::Transform* a) {
  for (; t; t = t->parent())
    if (t == a) return true;
  return false;
}

// With current 2, rest 1 and distance 10, the box grows down by 2 and up by 0.
HazardBox SwayReach(const HazardBox& now, float current, float rest, float distance) {
  HazardBox box = now;
  float a = std::fabs(distance) * 0.1f;
  box.y0 -= current - (rest - a);
  box.y1 += (rest + a) - current;
  return box;
}
