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

bool Input::GetKey(KeyCode k) {
  auto& v = state().keysHeld;
  return std::find(v.begin(), v.end(), k) != v.end() || GetKeyDown(k);
}

void Input::EndFrame() {
  auto& s = state();
  s.keysDown.clear();
  s.mouseDown = s.mouseUp = false;
}

}  // namespace engine
