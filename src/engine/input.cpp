/*
 * Keeps one InputState for the whole program, which the Finger functions write and the getters
 * read. EndFrame must run after game code has read the frame, or presses and button edges would
 * show again in the next one.
 */
#include "engine/input.h"

#include <algorithm>

namespace engine {

InputState& Input::state() {
  static InputState s;
  return s;
}

bool Input::GetKeyDown(KeyCode k) {
  auto& v = state().keysDown;
  return std::find(v.begin(), v.end(), k) != v.end();
}

// A key pressed this frame counts as held even if it was never put in keysHeld.
bool Input::GetKey(KeyCode k) {
  auto& v = state().keysHeld;
  return std::find(v.begin(), v.end(), k) != v.end() || GetKeyDown(k);
}

void Input::EndFrame() {
  auto& s = state();
  s.keysDown.clear();
  s.mouseDown = s.mouseUp = false;
}

void Input::FingerDown(Vector2 at) {
  auto& s = state();
  s.touches.clear();
  s.touches.push_back({0, at, {}, TouchPhase::Began});
  s.mousePosition = at;
  s.mouseDown = s.mouseHeld = true;
}

void Input::FingerMove(Vector2 to) {
  auto& s = state();
  // Read before touches[0] is overwritten, since the delta needs the old position: (100,200) to
  // (110,190) gives (10,-10).
  Vector2 from = s.touches.empty() ? s.mousePosition : s.touches[0].position;
  if (s.touches.empty()) s.touches.push_back({});
  s.touches[0] = {0, to, {to.x - from.x, to.y - from.y}, TouchPhase::Moved};
  s.mousePosition = to;
  s.mouseHeld = true;
}

void Input::FingerUp() {
  auto& s = state();
  Vector2 at = s.touches.empty() ? s.mousePosition : s.touches[0].position;
  if (s.touches.empty()) s.touches.push_back({});
  s.touches[0] = {0, at, {}, TouchPhase::Ended};
  s.mousePosition = at;
  s.mouseHeld = false;
  s.mouseUp = true;
}

}  // namespace engine
