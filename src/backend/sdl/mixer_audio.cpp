/*
 * Plays sounds through SDL_mixer functions that are looked up at run time. Open must succeed
 * first: it loads the library, opens the device and reads the clip table, and until then the
 * playback calls do nothing to the mixer. Play takes a decoded clip from the cache, starts it on a
 * free channel and records the source's instance id for that channel. The other calls check that
 * record before they touch the channel, because a finished channel can be handed to another
 * source.
 */
#include "backend/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/log.h"

namespace backend {

namespace {
constexpr int kChannels = 32;

// SDL_mixer is opened when the sound is, not when the program starts: it brings some sixty
// libraries of its own (codecs, synthesizers, sound servers) that the first frame does not
// need, and a machine without sound never loads them.
struct Mixer {
  // decltype takes each signature from the SDL_mixer header without calling the function, so the
  // program needs no link to the library.
  decltype(&Mix_Init) Init = nullptr;
  decltype(&Mix_Quit) Quit = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
};

template <typename F>
bool Resolve(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

// The library, loaded once and kept for the rest of the process; null with a message when
// it cannot be.
const Mixer* LoadMixer(std::string& error) {
  // These statics outlive the call, so a failed load is not tried again: later calls return the
  // same stored message.
  static Mixer mixer;
  static std::string loadError;
  static bool tried = false;
  if (!tried) {
    tried = true;
    void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      loadError = std::string("no sound library (") + (why ? why : "libSDL2_mixer-2.0.so.0") + ")";
    } else if (!(Resolve(lib, "Mix_Init", mixer.Init) && Resolve(lib, "Mix_Quit", mixer.Quit) &&
                 Resolve(lib, "Mix_OpenAudio", mixer.OpenAudio) && Resolve(lib, "Mix_CloseAudio", mixer.CloseAudio) &&
                 Resolve(lib, "Mix_AllocateChannels", mixer.AllocateChannels) &&
                 Resolve(lib, "Mix_LoadWAV_RW", mixer.LoadWAV_RW) && Resolve(lib, "Mix_FreeChunk", mixer.FreeChunk) &&
                 Resolve(lib, "Mix_PlayChannelTimed", mixer.PlayChannelTimed) &&
                 Resolve(lib, "Mix_HaltChannel", mixer.HaltChannel) && Resolve(lib, "Mix_Volume", mixer.Volume) &&
                 Resolve(lib, "Mix_Pause", mixer.Pause) && Resolve(lib, "Mix_Resume", mixer.Resume) &&
                 Resolve(lib, "Mix_Playing", mixer.Playing))) {
      loadError = "the sound library lacks a function this game uses";
      // Init is resolved first and may be set although a later name was missing. Clearing the
      // whole table lets the test on Init below stand for "everything resolved".
      mixer = Mixer{};
    }
  }
  if (!mixer.Init) {
    error = loadError;
    return nullptr;
  }
  return &mixer;
}

// Set while the device is open (after a successful LoadMixer).
const Mixer* g_mix = nullptr;
// Maps the source's volume, clamped to 0..1, to SDL_mixer's 0..128: 0.5 gives 64, and 1.7 gives
// 128. Mute wins over any volume.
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
  // A driver chosen by name is taken at its word, even where no hardware shows.
  if (SDL_getenv("SDL_AUDIODRIVER")) return true;
  // With an error code, exists() reports failure as false instead of throwing.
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
  const Mixer* mix = LoadMixer(error);
  if (!mix) return false;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    return false;
  }
  mix->Init(MIX_INIT_OGG);
  if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_mix = mix;
  mix->AllocateChannels(kChannels);
  // Id 0 marks a channel that no source holds.
  owner_.assign(kChannels, 0);
  if (auto text = engine::ReadAssetText("Audio/clips.json")) {
    // Exceptions are off, so malformed JSON gives a discarded value, which is not an object; the
    // table then stays empty and Chunk falls back to the clip name plus ".ogg".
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
  // All channels stop before the chunks are freed, since a playing channel still reads its chunk.
  g_mix->HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) g_mix->FreeChunk(c);
  chunks_.clear();
  g_mix->CloseAudio();
  g_mix->Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

Mix_Chunk* MixerAudio::Chunk(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  auto f = files_.find(clip);
  std::string file = engine::AssetPath("Audio/" + (f != files_.end() ? f->second : clip + ".ogg"));
  // The 1 makes the mixer close the file handle itself.
  Mix_Chunk* c = g_mix->LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
  if (!c) engine::Debug::LogWarning("sound " + clip + " could not be loaded: " + SDL_GetError());
  // A failed load is kept as null too, so a missing clip is warned about once and not read again
  // at every Play.
  chunks_[clip] = c;
  return c;
}

// The id must match as well as the range: if source A's sound ended and B now plays on channel 3,
// A may still hold 3 but no longer owns it.
bool MixerAudio::Owns(const engine::AudioSource& s) const {
  return s.channel >= 0 && s.channel < kChannels && owner_[static_cast<size_t>(s.channel)] == s.GetInstanceID();
}

void MixerAudio::Play(engine::AudioSource& s) {
  if (!open_) return;
  if (Owns(s)) g_mix->HaltChannel(s.channel);
  s.channel = -1;
  Mix_Chunk* c = Chunk(s.clip);
  if (!c) return;
  // The first -1 asks for any free channel, the loop count -1 repeats forever while 0 plays once,
  // and the last -1 sets no time limit. With all channels busy the result is -1 and the source
  // stays silent.
  int ch = g_mix->PlayChannelTimed(-1, c, s.loop ? -1 : 0, -1);
  if (ch < 0 || ch >= kChannels) return;
  g_mix->Volume(ch, MixVolume(s));
  owner_[static_cast<size_t>(ch)] = s.GetInstanceID();
  s.channel = ch;
}

void MixerAudio::Stop(engine::AudioSource& s) {
  if (open_ && Owns(s)) {
    g_mix->HaltChannel(s.channel);
    owner_[static_cast<size_t>(s.channel)] = 0;
  }
  s.channel = -1;
}

void MixerAudio::Pause(engine::AudioSource& s) {
  if (open_ && Owns(s)) g_mix->Pause(s.channel);
}

void MixerAudio::Resume(engine::AudioSource& s) {
  if (open_ && Owns(s)) g_mix->Resume(s.channel);
}

void MixerAudio::SetVolume(engine::AudioSource& s) {
  if (open_ && Owns(s)) g_mix->Volume(s.channel, MixVolume(s));
}

bool MixerAudio::IsPlaying(const engine::AudioSource& s) const {
  // The mixer counts a paused channel as playing, so the source's own flag is checked too.
  return s.playing && open_ && Owns(s) && g_mix->Playing(s.channel) != 0;
}

}  // namespace backend
