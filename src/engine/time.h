// Frame time, as game code reads it. The frame loop (Scene::Frame) writes these; game code
// may set timeScale and targetFrameRate. Per-frame amounts in the game are written for
// 60 frames per second.
#pragma once

namespace engine {

struct Time {
  static inline float deltaTime = 0;           // seconds this frame, scaled by timeScale
  static inline float unscaledDeltaTime = 0;   // seconds this frame, ignoring timeScale
  static inline float timeScale = 1;           // 0 freezes game time (pause, video, exit panel)
  static inline double time = 0;               // game seconds since start (frozen at scale 0)
  static inline double unscaledTime = 0;       // seconds since start, ignoring timeScale
  static inline double realtimeSinceStartup = 0;
  static inline int frameCount = 0;
  static inline int targetFrameRate = 60;
  static void Reset() {
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    time = unscaledTime = realtimeSinceStartup = 0;
    frameCount = 0;
    targetFrameRate = 60;
  }
};

}  // namespace engine
