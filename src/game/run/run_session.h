// RunSession: how a run ends and starts again. Death (best score, the death burst, the
// hand-over to the revive offer or the result screen 1.5 s later), the level pass and the
// coast to a stop after the end line, the full reset of a run start (Revive, ReviveBack),
// the revive in place, the best-score upload and the tutorial flag. It raises RunReset and
// RunEnded.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "game/run/run_tunables.h"

namespace engine {
class FieldVisitor;
class GameObject;
}  // namespace engine
class PlayerControl;

class RunSession {
 public:
  explicit RunSession(PlayerControl& ball) : ball_(ball) {}

  bool coasting = false;  // YesCheckpoint: the level's end was crossed, the ball coasts to a stop
  int teachingCheckEvery = run_tunables::kTeachingCheckEvery;  // frames

  void Reflect(engine::FieldVisitor& v);
  // One running frame: the coast (may end the run) and the tutorial check on its cadence.
  void Coast();
  void RunFrame();
  // After the frame's run step: the run's two numbers.
  void CountScore();

  void Death();
  void Revive();
  void ReviveBack();
  void InSituRevive();
  void PassCheckpoint();
  void CheckTeaching();
  void UploadScore();
  // Leaving the run: a death's pending hand-over (revive offer or result) is dropped.
  void CancelHandOver();
  // The ball was steered by `step` units: a first run's help leaves once the player has
  // steered a little.
  void Steered(float step);

 private:
  engine::Routine HandOver();
  PlayerControl& ball_;
  engine::CoroutineId handOver_ = 0;  // the death's pending hand-over
  long frames_ = 0;
  bool helpOffered_ = false;  // the first-run help was shown in this game scene
  float steered_ = -1;        // units steered in the first run; below 0 once it no longer matters
  int helpWait_ = -1;         // running frames before the help shows; 0 while it is up
};
