// Audio players. An AudioSource plays one clip (by name, "Jump") at a time; the platform's
// audio device makes the sound. Without a device (headless) clips "play" for their length
// from assets/Audio/clips.json, and every request is recorded so tests can check it.
#pragma once
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class AudioSource;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void Play(AudioSource& source) = 0;
  virtual void Stop(AudioSource& source) = 0;
  virtual void Pause(AudioSource& source) = 0;
  virtual void Resume(AudioSource& source) = 0;
  virtual void SetVolume(AudioSource& source) = 0;  // volume or mute changed
  virtual bool IsPlaying(const AudioSource& source) const = 0;
};

struct AudioEvent {
  int frame;
  std::string source;  // object path
  std::string action;  // "play", "stop", "pause", "resume"
  std::string clip;
  float volume;
  bool loop;
};

struct Audio {
  static void SetDevice(AudioDevice* device);  // null: the recording stand-in
  static AudioDevice& device();
  static const std::vector<AudioEvent>& Events();  // the most recent requests (bounded)
  static void ClearEvents();
  static float ClipLength(const std::string& clip);  // seconds; 1 when unknown
  static bool ClipExists(const std::string& clip);
};

class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  bool enabled = true;

  void Play();
  void PlayOneShot(const std::string& clip, float volumeScale = 1);
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  void SetVolume(float v);
  void SetMute(bool m);
  void SetEnabled(bool e);
  void Reflect(FieldVisitor& v) override;

  // For devices: when the current clip started (game-independent seconds) and its state.
  double startedAt = 0;
  double pausedAt = 0;
  bool playing = false;
  int channel = -1;  // device's own handle

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override;

 private:
  bool paused_ = false;
};

}  // namespace engine
