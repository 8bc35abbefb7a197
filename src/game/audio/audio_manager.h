// AudioManager: the game's music and sound effects, played by clip name.
//
// The object carries three AudioSources, in order: music, effects, best-score sound. The
// settings switches "Music" and "Sound" (1 means off) are read from the save store when the
// manager wakes and is enabled, and kept current by Voluation. A switch acts at once: a
// player switched off drops what it was playing and takes no request until it is switched
// on again (the music then starts again with the track last asked for); every frame the
// players are also enabled or disabled to match.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/object.h"
#include "game/context/services.h"

class AudioManager : public engine::Behaviour, public GameAudio {
 public:
  std::vector<std::string> audioArray;  // every clip the game can play (scene data)
  std::vector<engine::Ref<engine::AudioSource>> audioSources;
  engine::Ref<engine::AudioSource> bgAudioSource;
  engine::Ref<engine::AudioSource> audioSourceEffect;
  engine::Ref<engine::AudioSource> audioMaxScore;
  // Set when a run track starts; nothing reads them back.
  bool playBg2 = false;
  engine::Ref<engine::AudioSource> bg1;
  float playTime = 0;
  bool reduce = false;  // while set the music fades out (nothing in the game sets it)
  int Music = 0;        // 1: music off
  int Sound = 0;        // 1: effects off
  std::string bgName;   // the music last started
  int BgSoundID = 1;    // the run track last drawn, 1 to 3

  void PlayBGAudio(const std::string& audioName) override;
  void SoptBGAudio() override;
  void BGAudioPause() override;
  void BGAudioUnPause() override;
  void PlayBg() override;
  void RangeBg() override;
  void PlayAudioEffect(const std::string& audioEffectName) override;
  void PlayAudioMaxScore(const std::string& audioMaxScoreName) override;
  void Voluation(const std::string& name, int num) override;
  // Enables or disables the three players to match `Music` and `Sound`.
  void ApplySwitches();
  // The clip registered under `name`, or null.
  const std::string* FindClip(const std::string& name) const;
  bool HasClip(const std::string& name) const override { return FindClip(name) != nullptr; }
  bool SoundOff() const override { return Sound == 1; }

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::map<std::string, std::string> _soundDictionary;
};
