// Sound through SDL_mixer: every AudioSource gets a mixer channel while it plays. Clips are
// decoded once from assets/Audio (the file named in clips.json) and kept; music is short
// enough to live in memory like the effects, so several players can each hold a track.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace backend {

class MixerAudio final : public engine::AudioDevice {
 public:
  ~MixerAudio() override;
  // Opens the sound device; false with a message when there is none.
  bool Open(std::string& error);
  void Close();

  void Play(engine::AudioSource& source) override;
  void Stop(engine::AudioSource& source) override;
  void Pause(engine::AudioSource& source) override;
  void Resume(engine::AudioSource& source) override;
  void SetVolume(engine::AudioSource& source) override;
  bool IsPlaying(const engine::AudioSource& source) const override;

 private:
  Mix_Chunk* Chunk(const std::string& clip);
  bool Owns(const engine::AudioSource& s) const;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, std::string> files_;  // clip name -> file under Audio/
  std::vector<int> owner_;                    // channel -> instance id of the source on it
};

}  // namespace backend
