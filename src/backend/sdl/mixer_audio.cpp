#include "backend/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/log.h"

namespace backend {

namespace {
constexpr int kChannels = 32;
int MixVolume(const engine::AudioSource& s) {
  if (s.mute) return 0;
  float v = s.volume < 0 ? 0 : (s.volume > 1 ? 1 : s.volume);
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}
}  // namespace

MixerAudio::~MixerAudio() { Close(); }

namespace {
// Without a sound card or a sound server, opening the device only fills the terminal with
// the sound library's complaints: say so once instead.
bool SoundHardwareLikely() {
  if (SDL_getenv("SDL_AUDIODRIVER")) return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  if (SDL_getenv("PULSE_SERVER")) return true;
  if (runtime && (std::filesystem::exists(std::string(runtime) + "/pulse/native", ec) ||
                  std::filesystem::exists(std::string(runtime) + "/pipewire-0", ec)))
    return true;
  return false;
}
}  // namespace

bool MixerAudio::Open(std::string& error) {
  if (!SoundHardwareLikely()) {
    error = "no sound card or sound server";
    return false;
  }
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("no sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  owner_.assign(kChannels, 0);
  if (auto text = engine::ReadAssetText("Audio/clips.json")) {
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object())
      for (auto& [name, info] : j.items())
        if (info.is_object()) files_[name] = info.value("file", name + ".ogg");
  }
  open_ = true;
  return true;
}

void MixerAudio::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

Mix_Chunk* MixerAudio::Chunk(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  auto f = files_.find(clip);
  std::string file = engine::AssetPath("Audio/" + (f != files_.end() ? f->second : clip + ".ogg"));
  Mix_Chunk* c = Mix_LoadWAV(file.c_str());
  if (!c) engine::Debug::LogWarning("sound " + clip + " could not be loaded: " + Mix_GetError());
  chunks_[clip] = c;
  return c;
}

bool MixerAudio::Owns(const engine::AudioSource& s) const {
  return s.channel >= 0 && s.channel < kChannels && owner_[static_cast<size_t>(s.channel)] == s.GetInstanceID();
}

void MixerAudio::Play(engine::AudioSource& s) {
  if (!open_) return;
  if (Owns(s)) Mix_HaltChannel(s.channel);
  s.channel = -1;
  Mix_Chunk* c = Chunk(s.clip);
  if (!c) return;
  int ch = Mix_PlayChannel(-1, c, s.loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return;
  Mix_Volume(ch, MixVolume(s));
  owner_[static_cast<size_t>(ch)] = s.GetInstanceID();
  s.channel = ch;
}

void MixerAudio::Stop(engine::AudioSource& s) {
  if (open_ && Owns(s)) {
    Mix_HaltChannel(s.channel);
    owner_[static_cast<size_t>(s.channel)] = 0;
  }
  s.channel = -1;
}

void MixerAudio::Pause(engine::AudioSource& s) {
  if (open_ && Owns(s)) Mix_Pause(s.channel);
}

void MixerAudio::Resume(engine::AudioSource& s) {
  if (open_ && Owns(s)) Mix_Resume(s.channel);
}

void MixerAudio::SetVolume(engine::AudioSource& s) {
  if (open_ && Owns(s)) Mix_Volume(s.channel, MixVolume(s));
}

bool MixerAudio::IsPlaying(const engine::AudioSource& s) const {
  return s.playing && open_ && Owns(s) && Mix_Playing(s.channel) != 0;
}

}  // namespace backend
