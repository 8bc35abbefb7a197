// WallFirst and WallSecond: walls that sway up and down around where they started, by a
// per-frame phase step (not scaled by the frame's duration). The sign of the speed
// chooses the first side. The two behave alike (the game has both names in its
// segments); they differ only in how the phase step is written. Out of every body's reach
// in a headless game a wall only counts its steps and makes them up when reached or read.
#pragma once
#include "engine/component.h"
#include "engine/math.h"
#include "game/track/hazard.h"

class SwayingWall : public engine::Behaviour, public Hazard {
 public:
  float radian = 0;
  float speed = 10;
  float distance = 10;  // a tenth of it is the sway's height
  engine::Vector3 oldPos{};

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  bool Moves(const engine::Transform& piece) const override;
  HazardBox Reach(const engine::Transform& piece, const HazardBox& now, float t0, float t1, float ballZ,
                  float speed) const override;
  void CatchUp() override;
  int owedSteps() const { return owedSteps_; }

 protected:
  virtual float PhaseStep() const = 0;

 private:
  bool seen_ = false;  // Start has taken the authored pose (which may well be zero)
  int owedSteps_ = 0;  // frames it waited out of every body's reach
};

class WallFirst : public SwayingWall {
 protected:
  float PhaseStep() const override { return speed * 0.01f; }
};

class WallSecond : public SwayingWall {
 protected:
  float PhaseStep() const override { return speed / 100; }
};
