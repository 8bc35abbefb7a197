// Touch, mouse and keyboard state for the current frame. The platform writes it before the
// frame (real events, or a script's drags and keys in the headless build); game code reads.
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{};       // pixels, origin bottom-left
  Vector2 deltaPosition{};  // pixels moved since the last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode { None, W, A, S, D, Space, Escape, Back, F11, Return };

struct InputState {
  std::vector<Touch> touches;
  std::vector<KeyCode> keysDown;  // pressed this frame
  std::vector<KeyCode> keysHeld;
  bool mouseHeld = false;
  bool mouseDown = false;  // pressed this frame
  bool mouseUp = false;    // released this frame
  Vector2 mousePosition{};
};

struct Input {
  static int touchCount() { return static_cast<int>(state().touches.size()); }
  static Touch GetTouch(int i) { return state().touches.at(static_cast<size_t>(i)); }
  static bool GetKeyDown(KeyCode k);
  static bool GetKey(KeyCode k);
  static bool GetMouseButton(int button) { return button == 0 && state().mouseHeld; }
  static bool GetMouseButtonDown(int button) { return button == 0 && state().mouseDown; }
  static bool GetMouseButtonUp(int button) { return button == 0 && state().mouseUp; }
  static Vector2 mousePosition() { return state().mousePosition; }
  static InputState& state();
  // Clears the per-frame parts (keys pressed, button edges) after a frame.
  static void EndFrame();
  // One finger, as a phone reports it: touch 0 and the pointer the interface reads move
  // together (down, moved to a point, up). For scripted input; call once per frame.
  static void FingerDown(Vector2 at);
  static void FingerMove(Vector2 to);
  static void FingerUp();
};

// Screen size in pixels (the window, or the headless frame size).
struct Screen {
  static inline int width = 540;
  static inline int height = 960;
};

}  // namespace engine
