/*
 * Plays music, effects and the best-score sound by clip name, each through its own AudioSource.
 * Awake builds the name table and reads the two switches; OnEnable then finds the sources, so
 * until it has run the play methods find no player and start nothing. PlayBg picks a run track and
 * hands it to PlayBGAudio, which records the name and loads the clip. The switches are applied to
 * the sources on enabling, on every Update and on each Voluation call.
 */
#include "game/audio/audio_manager.h"
#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "game/save/game_data.h"

ROLLRUN_COMPONENT(AudioManager);

namespace {
// Run tracks that loop at full volume; only three of them are ever asked for.
bool IsLoopedRunTrack(const std::string& name) {
  static const char* const kTracks[] = {"BG02_1", "BG03_1", "BG04_1", "BG05_1", "BG06_1", "BG07_1"};
  for (const char* t : kTracks)
    if (name == t) return true;
  return false;
}
}  // namespace

void AudioManager::Reflect(engine::FieldVisitor& v) {
  v.Field("audioArray", audioArray);
  v.Field("reduce", reduce);
  v.Field("Music", Music);
  v.Field("Sound", Sound);
  v.Field("bgName", bgName);
  v.Field("BgSoundID", BgSoundID);
}

void AudioManager::Awake() {
  GameContext::Of(*this).audio.Bind(this);
  _soundDictionary.clear();
  // Each name maps to itself, so the table serves as the set of playable clips; a duplicate in
  // audioArray is ignored.
  for (const std::string& clip : audioArray) _soundDictionary.emplace(clip, clip);
  // Read here too: other parts may ask for music before this object is enabled.
  Music = GameContext::Of(*this).store().Get(save_keys::Music);
  Sound = GameContext::Of(*this).store().Get(save_keys::Sound);
}

void AudioManager::OnDestroy() {
  GameContext::Of(*this).audio.Unbind(this);
}

void AudioManager::OnEnable() {
  audioSources.clear();
  for (auto& c : gameObject().components())
    if (auto* s = dynamic_cast<engine::AudioSource*>(c.get())) audioSources.emplace_back(s);
  // With fewer than three sources on the object, the missing roles get an empty Ref, which is why
  // every use tests for null first.
  auto source = [&](size_t i) { return i < audioSources.size() ? audioSources[i] : engine::Ref<engine::AudioSource>(); };
  bgAudioSource = source(0);
  audioSourceEffect = source(1);
  audioMaxScore = source(2);
  // The best-score source is left out, so it keeps its own playOnAwake and loop settings.
  for (auto* s : {bgAudioSource.get(), audioSourceEffect.get()}) {
    if (!s) continue;
    s->playOnAwake = false;
    s->loop = false;
  }
  Music = GameContext::Of(*this).store().Get(save_keys::Music);
  Sound = GameContext::Of(*this).store().Get(save_keys::Sound);
  ApplySwitches();
}

void AudioManager::ApplySwitches() {
  if (auto* s = bgAudioSource.get()) s->SetEnabled(Music != 1);
  if (auto* s = audioSourceEffect.get()) s->SetEnabled(Sound != 1);
  if (auto* s = audioMaxScore.get()) s->SetEnabled(Sound != 1);
}

void AudioManager::Update() {
  ApplySwitches();
  if (reduce) {
    // From volume 1 the fade takes 59 updates (58 × 0.017 = 0.986), and its speed follows the
    // frame rate.
    if (auto* s = bgAudioSource.get(); s && s->volume > 0) s->SetVolume(s->volume - 0.017f);
  }
}

const std::string* AudioManager::FindClip(const std::string& name) const {
  auto it = _soundDictionary.find(name);
  return it == _soundDictionary.end() ? nullptr : &it->second;
}

void AudioManager::PlayBGAudio(const std::string& audioName) {
  const std::string* clip = FindClip(audioName);
  if (!clip) {
    engine::Debug::Log("没有该音乐..." + audioName);
    return;
  }
  // Cleared before the early return below, so asking for "Main" again also ends a fade.
  reduce = false;
  // The menu music keeps running when the menu asks for it again.
  if (bgName == "Main" && audioName == "Main") return;
  bgName = audioName;
  engine::AudioSource* s = bgAudioSource.get();
  if (!s) return;
  s->clip = *clip;  // kept while the music is off, for when it is switched on
  if (IsLoopedRunTrack(audioName)) {
    s->SetVolume(1);
    s->loop = true;
    playTime = 0;
    playBg2 = true;
    bg1 = s;
  } else if (audioName == "Main") {
    s->loop = true;
  }
  s->Play();
}

void AudioManager::SoptBGAudio() {
  if (auto* s = bgAudioSource.get()) s->Stop();
}

void AudioManager::BGAudioPause() {
  if (auto* s = bgAudioSource.get()) s->Pause();
}

void AudioManager::BGAudioUnPause() {
  if (auto* s = bgAudioSource.get()) s->UnPause();
}

void AudioManager::PlayBg() {
  BgSoundID = engine::Random::Range(1, 4);  // 1 to 3
  switch (BgSoundID) {
    case 1: PlayBGAudio("BG01_1"); break;
    case 2: PlayBGAudio("BG02_1"); break;
    default: PlayBGAudio("BG07_1"); break;
  }
}

void AudioManager::RangeBg() {
  BgSoundID = engine::Random::Range(1, 6);  // 1 to 5; PlayBg draws again
  PlayBg();
}

void AudioManager::PlayAudioEffect(const std::string& audioEffectName) {
  const std::string* clip = FindClip(audioEffectName);
  engine::AudioSource* s = audioSourceEffect.get();
  // An unknown effect is dropped without a log line, unlike unknown music.
  if (!clip || !s) return;
  s->clip = *clip;
  s->Play();
}

void AudioManager::PlayAudioMaxScore(const std::string& audioMaxScoreName) {
  const std::string* clip = FindClip(audioMaxScoreName);
  // A separate source keeps this sound from replacing the clip of an effect that is still playing.
  engine::AudioSource* s = audioMaxScore.get();
  if (!clip || !s) return;
  s->clip = *clip;
  s->Play();
}

void AudioManager::Voluation(const std::string& name, int num) {
  // Taken before Music changes, so that only a step from off to on restarts the track: 1 to 0
  // does, 0 to 0 does not.
  const bool musicWasOff = Music == 1;
  if (name == "Music") Music = num;
  if (name == "Sound") Sound = num;
  // Must come before the restart below, because a player that is still disabled would not take the
  // Play.
  ApplySwitches();
  // Music switched back on: the track last asked for starts again at once.
  if (musicWasOff && Music != 1)
    if (auto* s = bgAudioSource.get(); s && !s->clip.empty() && !s->playing) s->Play();
}
