/*
 * Counts frames and, once more than UpdateInterval seconds of Now() have passed, divides the count
 * by the time elapsed and writes the quotient to the label.
 */
#include "game/ui/show_fps.h"

#include <chrono>
#include <cstdio>

#include "engine/reflect.h"
#include "engine/time.h"

ROLLRUN_COMPONENT(ShowFPS);

namespace {
double WallClock() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
ShowFPS::ClockFn g_clock = &WallClock;
}  // namespace

void ShowFPS::SetClock(ClockFn clock) { g_clock = clock ? clock : &WallClock; }
double ShowFPS::Now() { return g_clock(); }

void ShowFPS::Reflect(engine::FieldVisitor& v) {
  v.Field("UpdateInterval", UpdateInterval);
  v.Field("FPS", FPS);
}

void ShowFPS::Start() {
  engine::Time::targetFrameRate = 60;
  _frames = 0;
}

void ShowFPS::Update() {
  ++_frames;
  float now = static_cast<float>(Now());
  // The division uses the real gap, not the nominal interval: with a last reading at 10.0, 31
  // frames counted by 10.52 give 31 / 0.52, shown as 59.62.
  if (now > _lastInterval + UpdateInterval) {
    _fps = static_cast<float>(_frames) / (now - _lastInterval);
    _frames = 0;
    _lastInterval = now;
  }
  if (auto* label = FPS.get()) {
    if (_shown.empty() || _fps != _shownFps) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(_fps));
      _shown = buf;
      _shownFps = _fps;
    }
    if (label->text != _shown) label->text = _shown;
  }
}
