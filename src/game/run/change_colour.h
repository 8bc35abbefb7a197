// ChangeColour: the timing of a colour cycle (60 frames make a tick; a change every
// ChangeTime3 ticks) and the colour pairs the ball controller puts on its two materials.
#pragma once
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

struct ChangeColour {
  int ChangeTime1 = 0;   // frames toward the next tick
  int ChangeTime2 = 0;   // ticks since the last change
  int ChangeTime3 = 20;  // ticks between changes; replaced at each change
  std::vector<engine::Color> ColorNum1, ColorNum2;                  // 4 pairs
  std::vector<std::shared_ptr<engine::Material>> MaterialTwo;       // the 2 materials they colour
  void Reflect(engine::FieldVisitor& v);

  // Counts one running frame; true when this frame is a colour change.
  bool Tick();
};

// One fade step toward `target`: each of red, green and blue moves by 0.001; the alpha of
// `current` is kept.
engine::Color FadeStep(engine::Color current, engine::Color target);
// The engine's colour comparison: colours within a tiny distance count as equal.
bool SameColour(engine::Color a, engine::Color b);
