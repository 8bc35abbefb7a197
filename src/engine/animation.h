// Animation clips and animators, as far as game logic drives them: a legacy-style clip
// player (play a clip by name, stop, ask whether it is playing) whose clips run for their
// length on game or unscaled time, and an animator with a playback speed and triggers.
// What a clip moves on screen (keyframed position, scale, colour) is the renderer's and
// the UI's business; the logic only ever waits for a clip to end or restarts it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

class Animation : public Behaviour {
 public:
  struct Clip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    void Reflect(FieldVisitor& v);
  };
  std::vector<Clip> clips;
  bool playAutomatically = false;  // plays the first clip each time it is enabled
  bool unscaledTime = false;       // runs while the time scale is 0 (pause count-downs)

  // Starts `name` from its beginning; false (and nothing changes) when there is no such clip.
  bool Play(std::string_view name);
  bool Play();  // the first clip
  void Stop();
  bool isPlaying() const { return playing_ >= 0; }
  bool IsPlaying(std::string_view name) const;
  // The clip playing, or empty.
  std::string_view playingClip() const;
  float time() const { return time_; }  // seconds into the clip playing

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int playing_ = -1;
  float time_ = 0;
};

class Animator : public Component {
 public:
  float speed = 1;
  bool enabled = true;
  void SetTrigger(std::string_view name);
  // The last trigger set and how many were set, for tests and dumps.
  const std::string& lastTrigger() const { return lastTrigger_; }
  int triggerCount() const { return triggerCount_; }
  void Reflect(FieldVisitor& v) override;

 private:
  std::string lastTrigger_;
  int triggerCount_ = 0;
};

}  // namespace engine
