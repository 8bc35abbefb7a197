// SpeedProgression: the ball's forward speed. It climbs in steps of the speed table as the
// player overtakes rivals (a regular call every few running frames moves it 0.25 toward the
// step's target and sets the jump settings of the step), a boost pickup lifts it to at most
// 50, and a boost then wears off by 0.02 a frame until the step's target, where the speed
// drops to 15 and climbs back to the target like any step. While a boost wears off the
// regular calls do not end it; they keep choosing the step. Also the speed lines: their particle speed and the three animators by band.
#pragma once
#include <vector>

#include "engine/object.h"
#include "game/run/run_tunables.h"

namespace engine {
class Animator;
class FieldVisitor;
class ParticleSystem;
}  // namespace engine
class PlayerControl;

class SpeedProgression {
 public:
  explicit SpeedProgression(PlayerControl& ball) : ball_(ball) {}

  // Tuning (scene values).
  int boostAdd = run_tunables::kBoostAdd;                   // IncreaseNum
  float decayPerFrame = run_tunables::kBoostDecayPerFrame;  // DecelerationNum
  int callEvery = run_tunables::kSpeedCallEvery;            // frames between regular calls

  // State.
  bool changing = false;                          // sp3: a step is being approached or a boost wears off
  float approached = run_tunables::kStartSpeed;   // increaseNum3: the speed being approached
  int stepTarget = static_cast<int>(run_tunables::kStartSpeed);  // increaseNum4: the step's target
  int lineSpeed = 12;                             // increaseNum5: particle speed of the speed lines
  int step = 0;                                   // increaseId: the current step
  bool boosting = false;                          // a boost is wearing off

  std::vector<engine::Ref<engine::ParticleSystem>> lines;  // suDuXian
  std::vector<engine::Ref<engine::Animator>> bandAnimators;  // xianlist

  void Reflect(engine::FieldVisitor& v);
  // One running frame: the boost decay, and the regular call on its cadence.
  void RunFrame();
  // The speed bands on the current speed (the animators of the speed lines).
  void Bands();
  // IncreaseSpeed: one regular call.
  void Regular();
  // IncreaseSpeed2: a boost.
  void Boost();
  // Deceleration: one frame of a boost wearing off.
  void Decay();
  // The run went back to its start (ReviveBack): the speed and the approach restart.
  void ResetForRun(float startSpeed);
  // The ball died: the approach is zeroed (Death).
  void OnDeath() { approached = 0; }
  // A revive in place: the approach goes on from the speed the ball had.
  void OnRevive(float speed) { approached = speed; }

 private:
  PlayerControl& ball_;
  long frames_ = 0;
};
