// ShowFPS: the frame-rate label. It measures over half a second or more of wall-clock
// time (the game's own clocks advance by a fixed step, so they would always read 60) and
// shows the rate with two decimals, whether or not the label is visible.
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/ui.h"

class ShowFPS : public engine::Behaviour {
 public:
  float UpdateInterval = 0.5f;
  float _lastInterval = 0;
  int _frames = 0;
  float _fps = 0;
  engine::Ref<engine::Text> FPS;

  // Seconds since start-up by the wall clock; tests replace it.
  using ClockFn = double (*)();
  static void SetClock(ClockFn clock);
  static double Now();

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  // The rate as last written out: it changes twice a second, the label is set every frame.
  float _shownFps = 0;
  std::string _shown;
};
