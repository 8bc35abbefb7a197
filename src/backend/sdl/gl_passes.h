// What the renderer's passes share: the sky's colours and the sun.
#pragma once
#include "engine/math.h"

namespace backend {

inline engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The sky's horizon colour; fog fades into the same colour so far things melt into the sky.
inline engine::Color Horizon(engine::Color base) { return Mix(base, engine::Color::white(), 0.42f); }

// The sun: high, to the upper left and a little behind the camera, so balls show a soft
// terminator on their lower right and the track's walls differ in shade.
inline const engine::Vector3 kLightDir = engine::Vector3{-0.45f, 0.8f, -0.4f}.normalized();

}  // namespace backend
