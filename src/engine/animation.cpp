#include "engine/animation.h"

#include "engine/reflect.h"
#include "engine/time.h"

namespace engine {

ROLLRUN_COMPONENT(Animation);
ROLLRUN_COMPONENT(Animator);

void Animation::Clip::Reflect(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("length", length);
  v.Field("loop", loop);
}

bool Animation::Play(std::string_view name) {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) {
      playing_ = static_cast<int>(i);
      time_ = 0;
      return true;
    }
  return false;
}

bool Animation::Play() {
  if (clips.empty()) return false;
  playing_ = 0;
  time_ = 0;
  return true;
}

void Animation::Stop() {
  playing_ = -1;
  time_ = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
  return playing_ >= 0 && clips[static_cast<size_t>(playing_)].name == name;
}

std::string_view Animation::playingClip() const {
  return playing_ >= 0 ? std::string_view(clips[static_cast<size_t>(playing_)].name) : std::string_view();
}

void Animation::Reflect(FieldVisitor& v) {
  v.Field("clips", clips);
  v.Field("playAutomatically", playAutomatically);
  v.Field("unscaledTime", unscaledTime);
}

void Animation::OnEnable() {
  if (playAutomatically) Play();
}

// An inactive object plays nothing; a clip does not resume where it was cut off.
void Animation::OnDisable() { Stop(); }

void Animation::Update() {
  if (playing_ < 0) return;
  if (playing_ >= static_cast<int>(clips.size())) {
    Stop();
    return;
  }
  const Clip& c = clips[static_cast<size_t>(playing_)];
  time_ += unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
  if (time_ < c.length) return;
  if (c.loop && c.length > 0)
    while (time_ >= c.length) time_ -= c.length;
  else
    Stop();
}

void Animator::SetTrigger(std::string_view name) {
  lastTrigger_.assign(name);
  ++triggerCount_;
}

void Animator::Reflect(FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("enabled", enabled);
}

}  // namespace engine
