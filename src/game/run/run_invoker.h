// RunInvoker: calls the ball's entry points that the game leaves to the scene, at a set
// number of running frames (the ball alive and the game not paused):
//   IncreaseSpeed every 6 frames: each call moves the speed 0.25 toward the step's
//     target, so a step of 4 units is climbed in about 1.6 s and a new step's jump
//     settings apply within a tenth of a second;
//   CheckTeaching every 60 frames: the tutorial flag only needs to notice a score of 250
//     once, a second is soon enough;
//   Change2 every frame once the ball has picked its first sky colour: the fade is a
//     per-frame step, and before the first pick its target is an empty colour that would
//     blank the sky.
#pragma once
#include "engine/component.h"

class RunInvoker : public engine::Behaviour {
 public:
  int increaseSpeedEvery = 6;
  int checkTeachingEvery = 60;
  int change2Every = 1;

  void Reflect(engine::FieldVisitor& v) override;
  void Update() override;

 private:
  long frames_ = 0;
};
