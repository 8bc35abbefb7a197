// The run's tuning numbers, declared once. tools/gen_track.py reads the `inline constexpr`
// lines of this file (name = value) for what it writes into the scene and the segments, so
// a number changed here reaches the content at the next generation. Units are given on
// each line; "per frame" amounts assume the game's 60 frames per second.
#pragma once

namespace run_tunables {

// The ball's speed at a run's start, and a segment's rival base speed; units per second.
inline constexpr float kStartSpeed = 26;
// Added to the ball's speed by a boost pickup (PlayerControl.IncreaseNum); units per second.
inline constexpr int kBoostAdd = 40;
// The most a boost takes the ball to; units per second.
inline constexpr float kBoostCap = 50;
// Lost while a boost wears off (PlayerControl.DecelerationNum); units per second, per frame.
inline constexpr float kBoostDecayPerFrame = 0.02f;
// What the speed drops to when a boost has worn off; units per second.
inline constexpr float kBoostEndSpeed = 15;
// Gained toward the step's target at each regular speed call; units per second.
inline constexpr float kStepApproach = 0.25f;
// Running frames between two regular speed calls; frames.
inline constexpr int kSpeedCallEvery = 6;
// Running frames between two checks of the tutorial flag; frames.
inline constexpr int kTeachingCheckEvery = 60;
// The sideways limit of the ball's local x; units.
inline constexpr float kBorder = 2;
// Sideways move per pixel of drag; units per pixel.
inline constexpr float kDragScale = 0.01f;

}  // namespace run_tunables
