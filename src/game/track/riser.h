// WallTest: the riser. A piece that rises from where it started by the distance between
// its two marks `ori` and `des` and falls back, over and over (5 units per second). It
// notes its starting height in the log when it is shown (an error-level line, kept in the
// log record; it reaches the terminal only with verbose output).
#pragma once
#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "game/track/hazard.h"

class WallTest : public engine::Behaviour, public Hazard {
 public:
  engine::Ref<engine::Transform> ori, des;
  float y = 0;  // world height at start

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  bool Moves(const engine::Transform& piece) const override;
  HazardBox Reach(const engine::Transform& piece, const HazardBox& now, float t0, float t1, float ballZ,
                  float speed) const override;
  void CatchUp() override;
  bool waiting() const { return waiting_; }

 private:
  bool seen_ = false;  // Start has taken the starting height (which may well be zero)
  float Length() const;
  void MoveFor(double time);
  // Out of every body's reach in a headless game the riser waits: it notes the time of the
  // frame it let pass and takes its height for that time when reached or read.
  bool waiting_ = false;
  double waitedTime_ = 0;
};
