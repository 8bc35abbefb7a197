// Hazard: what a moving obstacle tells about itself, for anyone who must plan around it
// (the autopilot). Every obstacle kind that moves a deadly piece implements it; a piece
// under no Hazard stands still.
#pragma once
#include "engine/physics.h"

namespace engine {
class Transform;
}

// The world box a piece covers. `gate` pieces also say how they slide (for drawing or
// diagnostics; Reach already applies it).
struct HazardBox {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
  static HazardBox Of(const engine::Bounds& b) { return {b.min.x, b.max.x, b.min.y, b.max.y, b.min.z, b.max.z}; }
  // The smallest box holding this one and `o`.
  HazardBox Union(const HazardBox& o) const;
};

class Hazard {
 public:
  virtual ~Hazard() = default;
  // Whether this obstacle moves `piece` (a deadly collider's object, this obstacle's own
  // or one below it).
  virtual bool Moves(const engine::Transform& piece) const = 0;
  // Where `piece`, whose collider covers `now` at this moment, can be at some time from
  // `t0` to `t1` seconds from now, with the ball at world z `ballZ` coming at `speed`
  // units per second (obstacles that arm by distance start when it gets near).
  virtual HazardBox Reach(const engine::Transform& piece, const HazardBox& now, float t0, float t1, float ballZ,
                          float speed) const = 0;
  // Brings an obstacle that waited out of every body's reach (a headless game's frames) up to
  // now, as if it had moved every frame; for anyone about to read where its pieces are.
  virtual void CatchUp() {}
};

// A wall swaying up and down by a tenth of `distance` around `rest` (local y), now at
// local y `current`.
HazardBox SwayReach(const HazardBox& now, float current, float rest, float distance);

// Whether `t` is `a` or lies below it.
bool HazardWithin(const engine::Transform* t, const engine::Transform* a);
