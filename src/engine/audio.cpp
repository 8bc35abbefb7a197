/*
 * Plays clips through a replaceable device and keeps a log of the latest requests. The play, stop,
 * pause and resume methods update the source, record the request and then pass it to the device,
 * which therefore sees the new state. The playing flag means started and not stopped: it stays set
 * when a clip runs out, and isPlaying() asks the device for the rest. Without a real device, the
 * silent one answers from the start time and the clip lengths in a table read once.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/assets.h"
#include "engine/game_object.h"
#include "engine/json_fields.h"
#include "engine/reflect.h"
#include "engine/time.h"

namespace engine {

ROLLRUN_COMPONENT(AudioSource);

namespace {
// A fixed ring of the latest requests, so playing a sound allocates nothing; texts are
// cut to the slot sizes.
constexpr size_t kMaxEvents = 500;
struct StoredEvent {
  int frame;
  char source[160];
  char action[8];
  char clip[40];
  float volume;
  bool loop;
};
StoredEvent g_events[kMaxEvents];
size_t g_head = 0, g_count = 0;

void CopyText(char* dst, size_t cap, std::string_view text) {
  size_t n = std::min(text.size(), cap - 1);
  std::memcpy(dst, text.data(), n);
  dst[n] = '\0';
}

// "Root/Child/Leaf" written into `out` without building strings.
void WritePath(const Transform& t, char* out, size_t cap) {
  // Collected from leaf to root, then written backwards. Beyond 32 levels the topmost names are
  // dropped.
  const Transform* chain[32];
  size_t depth = 0;
  for (const Transform* p = &t; p && depth < 32; p = p->parent()) chain[depth++] = p;
  size_t pos = 0;
  for (size_t i = depth; i-- > 0;) {
    const std::string& name = chain[i]->gameObject().name;
    if (pos + 1 >= cap) break;
    if (i + 1 != depth) out[pos++] = '/';
    size_t n = std::min(name.size(), cap - 1 - pos);
    std::memcpy(out + pos, name.data(), n);
    pos += n;
  }
  out[std::min(pos, cap - 1)] = '\0';
}

void Record(AudioSource& s, const char* action) {
  // g_head is the next slot to write; once the ring is full that is the oldest event, which is
  // overwritten.
  StoredEvent& e = g_events[g_head];
  e.frame = Time::frameCount;
  WritePath(s.transform(), e.source, sizeof e.source);
  CopyText(e.action, sizeof e.action, action);
  CopyText(e.clip, sizeof e.clip, s.clip);
  e.volume = s.volume;
  e.loop = s.loop;
  g_head = (g_head + 1) % kMaxEvents;
  if (g_count < kMaxEvents) ++g_count;
}

struct ClipTable {
  std::map<std::string, float, std::less<>> seconds;
  ClipTable() {
    // A missing or malformed file leaves the table empty, so each clip then has length 1 and
    // ClipExists() is false.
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
// The returned list is one shared copy, refilled by the next call.
const std::vector<AudioEvent>& Audio::Events() {
  static std::vector<AudioEvent> copy;
  copy.clear();
  for (size_t i = 0; i < g_count; ++i) {
    // Oldest first: with 500 events stored and g_head at 3, the walk starts at slot 3 and ends at
    // slot 2.
    const StoredEvent& e = g_events[(g_head + kMaxEvents - g_count + i) % kMaxEvents];
    copy.push_back({e.frame, e.source, e.action, e.clip, e.volume, e.loop});
  }
  return copy;
}
void Audio::ClearEvents() { g_count = 0; }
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
  // A restart silences the old sound on the device but records no stop, so the log shows two plays
  // in a row.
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
  // The scaled volume lasts only for the Play() call, long enough to be recorded and seen by the
  // device; the new clip name stays.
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
  // Moves the start forward by the time spent paused: started at 10, paused at 11, resumed at 15
  // gives 14, so a 2 second clip ends at 16.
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
  // Enabling again does not restart the clip.
  if (!e) Stop();
}

void AudioSource::SetLive(bool live) {
  if (live && playOnAwake) Play();
  if (!live) Stop();
}

void AudioSource::DestroyHook() { Stop(); }

}  // namespace engine
