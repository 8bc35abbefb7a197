#include "engine/audio.h"

#include <deque>
#include <map>

#include "engine/assets.h"
#include "engine/game_object.h"
#include "engine/json_fields.h"
#include "engine/reflect.h"
#include "engine/time.h"

namespace engine {

ROLLRUN_COMPONENT(AudioSource);

namespace {
std::deque<AudioEvent>& EventLog() {
  static std::deque<AudioEvent> log;
  return log;
}
constexpr size_t kMaxEvents = 500;

void Record(AudioSource& s, const char* action) {
  auto& log = EventLog();
  if (log.size() >= kMaxEvents) log.pop_front();
  log.push_back({Time::frameCount, s.gameObject().Path(), action, s.clip, s.volume, s.loop});
}

struct ClipTable {
  std::map<std::string, float, std::less<>> seconds;
  ClipTable() {
    auto text = ReadAssetText("Audio/clips.json");
    if (!text) return;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return;
    for (auto& [name, info] : j.items())
      if (info.is_object()) seconds[name] = info.value("seconds", 1.0f);
  }
};
const ClipTable& Clips() {
  static ClipTable t;
  return t;
}

// Without a sound device a clip counts as playing for its length in real time.
class SilentDevice final : public AudioDevice {
 public:
  void Play(AudioSource&) override {}
  void Stop(AudioSource&) override {}
  void Pause(AudioSource&) override {}
  void Resume(AudioSource&) override {}
  void SetVolume(AudioSource&) override {}
  bool IsPlaying(const AudioSource& s) const override {
    if (!s.playing) return false;
    if (s.loop || s.isPaused()) return true;
    return Time::realtimeSinceStartup - s.startedAt < Audio::ClipLength(s.clip);
  }
};
SilentDevice g_silent;
AudioDevice* g_device = &g_silent;
}  // namespace

void Audio::SetDevice(AudioDevice* device) { g_device = device ? device : &g_silent; }
AudioDevice& Audio::device() { return *g_device; }
const std::vector<AudioEvent>& Audio::Events() {
  static std::vector<AudioEvent> copy;
  copy.assign(EventLog().begin(), EventLog().end());
  return copy;
}
void Audio::ClearEvents() { EventLog().clear(); }
float Audio::ClipLength(const std::string& clip) {
  auto& t = Clips().seconds;
  auto it = t.find(clip);
  return it == t.end() ? 1.0f : it->second;
}
bool Audio::ClipExists(const std::string& clip) { return Clips().seconds.count(clip) > 0; }

void AudioSource::Reflect(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("volume", volume);
  v.Field("loop", loop);
  v.Field("mute", mute);
  v.Field("playOnAwake", playOnAwake);
  v.Field("enabled", enabled);
}

void AudioSource::Play() {
  if (!enabled || !gameObject().activeInHierarchy() || clip.empty()) return;
  if (playing) g_device->Stop(*this);
  playing = true;
  paused_ = false;
  startedAt = Time::realtimeSinceStartup;
  Record(*this, "play");
  g_device->Play(*this);
}

void AudioSource::PlayOneShot(const std::string& c, float volumeScale) {
  clip = c;
  float saved = volume;
  volume *= volumeScale;
  Play();
  volume = saved;
}

void AudioSource::Stop() {
  if (!playing) return;
  playing = false;
  paused_ = false;
  Record(*this, "stop");
  g_device->Stop(*this);
}

void AudioSource::Pause() {
  if (!playing || paused_) return;
  paused_ = true;
  pausedAt = Time::realtimeSinceStartup;
  Record(*this, "pause");
  g_device->Pause(*this);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  startedAt += Time::realtimeSinceStartup - pausedAt;
  Record(*this, "resume");
  g_device->Resume(*this);
}

bool AudioSource::isPlaying() const { return g_device->IsPlaying(*this) && !paused_; }

void AudioSource::SetVolume(float v) {
  volume = v;
  if (playing) g_device->SetVolume(*this);
}

void AudioSource::SetMute(bool m) {
  if (mute == m) return;
  mute = m;
  if (playing) g_device->SetVolume(*this);
}

void AudioSource::SetEnabled(bool e) {
  if (enabled == e) return;
  enabled = e;
  if (!e) Stop();
}

void AudioSource::SetLive(bool live) {
  if (live && playOnAwake) Play();
  if (!live) Stop();
}

void AudioSource::DestroyHook() { Stop(); }

}  // namespace engine
