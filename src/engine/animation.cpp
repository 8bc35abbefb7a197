/*
 * Plays keyframed clips on game objects by evaluating curves at a time and writing the values into
 * transforms and UI components. ClipPlayer holds the clock, the event cursor and the looked-up
 * targets for one clip at a time. Animation and Animator each own a player and choose which clip
 * it gets: one by clip name, the other by state, trigger and end of clip. Both register with one
 * shared AnimationSystem when they become active, and its Run ticks them once per call. Event
 * handlers and listeners may stop, restart or destroy what is being played, so the stepping code
 * checks for that after calling them.
 */
#include "engine/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui.h"

namespace engine {

ROLLRUN_COMPONENT(Animation);
ROLLRUN_COMPONENT(Animator);

// ---- data --------------------------------------------------------------------------

void AnimKeyframe::Reflect(FieldVisitor& v) {
  // The quoted names here and in the Reflect methods below are the keys used in the data, so
  // changing one means changing the data that uses it. The members themselves can be renamed
  // freely.
  v.Field("t", time);
  v.Field("v", value);
}

void AnimCurve::Reflect(FieldVisitor& v) {
  v.Field("path", path);
  v.Field("property", property);
  v.Field("ease", ease);
  v.Field("keys", keys);
}

void AnimEvent::Reflect(FieldVisitor& v) {
  v.Field("time", time);
  v.Field("function", function);
  v.Field("argument", argument);
}

void AnimationClip::Reflect(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("length", length);
  v.Field("wrapMode", wrapMode);
  v.Field("loop", loop);
  v.Field("curves", curves);
  v.Field("events", events);
}

void AnimatorState::Reflect(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("motion", motion);
  v.Field("next", next);
}

void AnimatorTransition::Reflect(FieldVisitor& v) {
  v.Field("from", from);
  v.Field("trigger", trigger);
  v.Field("to", to);
}

// Finds the two keys around t and blends them. Before the first key or from the last one on, both
// pointers name the same key, which makes the span 0 and u 0. The search relies on the keys being
// in time order.
bool AnimCurve::Evaluate(float t, float out[4], size_t& count, bool stepped) const {
  if (keys.empty()) return false;
  const AnimKeyframe* a = &keys.front();
  const AnimKeyframe* b = a;
  if (t >= keys.back().time) {
    a = b = &keys.back();
  } else if (t > keys.front().time) {
    for (size_t i = 1; i < keys.size(); ++i)
      if (t < keys[i].time) {
        a = &keys[i - 1];
        b = &keys[i];
        break;
      }
  }
  float span = b->time - a->time;
  // With keys 0 at time 0 and 10 at time 2, t = 0.5 gives u = 0.25 and the value 2.5. With ease, u
  // becomes 0.0625 * 2.5 = 0.15625 and the value 1.5625. The span test also avoids dividing by
  // zero for keys that share a time.
  float u = span > 0 ? (t - a->time) / span : 0;
  if (ease) u = u * u * (3 - 2 * u);
  if (stepped) u = 0;  // holds each key's value until the next key
  // Keys may differ in length, so just the components both have are blended, and at most the four
  // that out can hold.
  count = std::min<size_t>(4, std::min(a->value.size(), b->value.size()));
  for (size_t i = 0; i < count; ++i) out[i] = a->value[i] + (b->value[i] - a->value[i]) * u;
  return count > 0;
}

// ---- sampling ----------------------------------------------------------------------

namespace {

constexpr float kEndSlack = 1e-4f;

// Writes n values to the named property. Components beyond n are mostly read back and kept, so a
// two-value position leaves z alone. A property name that matches no branch does nothing.
void Apply(Transform& t, const std::string& property, const float* v, size_t n) {
  GameObject& o = t.gameObject();
  if (property == "position") {
    Vector3 p = t.localPosition();
    if (n > 0) p.x = v[0];
    if (n > 1) p.y = v[1];
    if (n > 2) p.z = v[2];
    t.SetLocalPosition(p);
  } else if (property == "anchoredPosition") {
    if (auto* rt = o.GetComponent<RectTransform>()) {
      if (n > 0) rt->anchoredPosition.x = v[0];
      if (n > 1) rt->anchoredPosition.y = v[1];
    }
  } else if (property == "scale") {
    Vector3 s = t.localScale();
    if (n == 1) {
      s.x = s.y = v[0];
    } else {
      if (n > 0) s.x = v[0];
      if (n > 1) s.y = v[1];
      if (n > 2) s.z = v[2];
    }
    t.SetLocalScale(s);
  } else if (property == "rotation") {
    Vector3 e = t.localEulerAngles();
    // One value is a turn about z and sets x and y to 0, unlike the single-value scale above,
    // which keeps z.
    if (n == 1) {
      e = {0, 0, v[0]};
    } else {
      if (n > 0) e.x = v[0];
      if (n > 1) e.y = v[1];
      if (n > 2) e.z = v[2];
    }
    t.SetLocalEulerAngles(e);
  } else if (property == "color") {
    for (auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get())) {
        if (n > 0) g->color.r = v[0];
        if (n > 1) g->color.g = v[1];
        if (n > 2) g->color.b = v[2];
        if (n > 3) g->color.a = v[3];
      }
  } else if (property == "alpha") {
    if (n == 0) return;
    // A CanvasGroup takes the alpha alone; the graphics' own alpha is then left as it is.
    if (auto* cg = o.GetComponent<CanvasGroup>()) {
      cg->alpha = v[0];
      return;
    }
    for (auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get())) g->color.a = v[0];
  } else if (property == "fill") {
    if (n == 0) return;
    for (auto& c : o.components())
      if (auto* img = dynamic_cast<Image*>(c.get())) img->fillAmount = v[0];
  } else if (property == "active") {
    if (n > 0) o.SetActive(v[0] >= 0.5f);
  }
}

}  // namespace

// The cursor starts at -1, below zero, so that an event at time 0 fires on the first Advance. The
// new generation tells a FireEvents call still running further up the stack that its clip was
// restarted by a handler.
void ClipPlayer::Start() {
  time_ = 0;
  backward_ = false;
  eventCursor_ = -1;
  playing_ = true;
  ended_ = false;
  ++generation_;
}

// Leaves time_ where it was. The generation changes here too, so a handler that stops the player
// ends the step it was called from.
void ClipPlayer::Stop() {
  playing_ = false;
  ++generation_;
}

// Poses the targets at t without moving the clock or firing events. The target list is kept per
// clip address and curve count; playing another clip through the same player starts the list
// afresh.
void ClipPlayer::Sample(GameObject& owner, const AnimationClip& clip, float t) {
  // Targets are looked up once per clip; replaying the same clip reuses them.
  if (targetsFor_ != &clip || targets_.size() != clip.curves.size()) {
    targets_.assign(clip.curves.size(), {});
    targetsFor_ = &clip;
  }
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const AnimCurve& c = clip.curves[i];
    Transform* target = targets_[i].get();
    // Empty on first use or when the referenced transform is gone, so the path is looked up again.
    // A path that finds nothing is retried at the next sample.
    if (!target) {
      target = c.path.empty() ? &owner.transform() : owner.transform().Find(c.path);
      if (!target) continue;  // a missing part of the picture is skipped
      targets_[i] = target;
    }
    float v[4];
    size_t n = 0;
    if (c.Evaluate(t, v, n, c.property == "active")) Apply(*target, c.property, v, n);
  }
}

// Calls events later than the cursor and no later than upTo: with the cursor at 0.5 and upTo 0.6,
// an event at 0.6 fires now and not again next step. Returns false when a handler destroyed the
// owner or started or stopped the player, and the caller must then leave the step.
bool ClipPlayer::FireEvents(GameObject& owner, const AnimationClip& clip, float upTo) {
  unsigned gen = generation_;
  Ref<GameObject> alive(&owner);
  for (const AnimEvent& e : clip.events) {
    if (e.time <= eventCursor_ || e.time > upTo) continue;
    // Moved before the call, because a handler that restarts the clip resets the cursor to -1 and
    // a later write would undo that.
    eventCursor_ = e.time;
    if (!owner.SendMessage(e.function, e.argument))
      Debug::LogWarning("animation event \"" + e.function + "\" of clip \"" + clip.name + "\" on " + owner.Path() +
                        ": no component handles it");
    // The order matters: the player sits inside a component of the owner, so its generation may be
    // read only once the owner is known to be alive.
    if (!alive || gen != generation_) return false;
  }
  eventCursor_ = std::max(eventCursor_, upTo);
  return true;
}

bool ClipPlayer::Advance(GameObject& owner, const AnimationClip& clip, float dt) {
  if (!playing_) return false;
  float len = std::max(clip.length, 0.0f);
  float t = time_ + dt;
  switch (clip.wrap()) {
    case WrapMode::Once:
    case WrapMode::ClampForever: {
      // Frame steps of 1/60 s add up to a hair under whole seconds; that hair is the end.
      bool reached = t >= len - kEndSlack;
      // Clamping to the exact length shows the last pose and lets an event placed at the end fire.
      if (reached) t = len;
      time_ = t;
      Sample(owner, clip, t);
      unsigned gen = generation_;
      if (!FireEvents(owner, clip, t)) return false;
      if (gen != generation_) return false;
      if (!reached || ended_) return false;
      // A ClampForever clip keeps arriving here at its last frame; this flag makes the end be
      // reported once per Start.
      ended_ = true;
      if (clip.wrap() == WrapMode::Once) playing_ = false;
      return true;
    }
    case WrapMode::Loop:
    case WrapMode::PingPong: {
      // The wrapping loop below subtracts len on each pass and would never finish with a length of
      // 0. Such a clip just holds its first pose.
      if (len <= 0) {
        Sample(owner, clip, 0);
        return false;
      }
      // One long step can cross several ends, and each cycle's remaining events fire before the
      // wrap. With len 1, time 0.8 and dt 0.4, t is 1.2: events up to 1 fire, then t becomes 0.2
      // and the cursor returns to -1 for the new cycle.
      while (t >= len - kEndSlack) {
        if (!FireEvents(owner, clip, len)) return false;
        // The slack can end a cycle slightly early, as at 0.99995 of 1, where the difference is
        // negative and is raised to 0.
        t = std::max(0.0f, t - len);
        eventCursor_ = -1;
        backward_ = !backward_;
      }
      time_ = t;
      // Ping-pong runs forward on even cycles and backward on odd ones.
      float sampleAt = clip.wrap() == WrapMode::PingPong && backward_ ? len - t : t;
      Sample(owner, clip, sampleAt);
      // Events go by time within the cycle, not by the pose. On a backward ping-pong cycle of
      // length 1, an event at 0.3 fires when the pose shown is the one at 0.7.
      FireEvents(owner, clip, t);
      return false;
    }
  }
  return false;
}

// ---- the frame system --------------------------------------------------------------

namespace {

// Run walks copies made of Refs because a Tick can enable, disable or destroy other players, which
// changes the live lists. Each entry is checked again just before its Tick. Animations go first,
// so where both write one property in a frame the Animator's value stays.
struct AnimationSystem final : FrameSystem {
  std::vector<Animation*> animations;
  std::vector<Animator*> animators;
  std::vector<Ref<Animation>> animSnapshot;
  std::vector<Ref<Animator>> animatorSnapshot;
  void Run() override {
    Scene* scene = Scene::Current();
    float dt = Time::deltaTime, udt = Time::unscaledDeltaTime;
    animSnapshot.clear();
    for (Animation* a : animations)
      if (&a->gameObject().scene() == scene) animSnapshot.emplace_back(a);
    for (auto& a : animSnapshot)
      if (Animation* p = a.get(); p && p->isActiveAndEnabled()) p->Tick(dt, udt);
    animatorSnapshot.clear();
    for (Animator* a : animators)
      if (&a->gameObject().scene() == scene) animatorSnapshot.emplace_back(a);
    for (auto& a : animatorSnapshot)
      if (Animator* p = a.get(); p && p->live()) p->Tick(dt, udt);
  }
};

AnimationSystem& System() {
  static AnimationSystem system;
  return system;
}

// How many exist: the system's lists keep room for them all.
size_t g_animations = 0, g_animators = 0;
template <class T>
void MakeRoom(std::vector<T*>& live, std::vector<Ref<T>>& snapshot, size_t existing) {
  KeepRoom(live, existing);
  KeepRoom(snapshot, existing);
}

template <class T>
void Forget(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---- Animation ---------------------------------------------------------------------

Animation::Animation() { MakeRoom(System().animations, System().animSnapshot, ++g_animations); }
// Lowers the count but leaves the system's raw pointer list alone; OnDisable is what removes the
// entry.
Animation::~Animation() { --g_animations; }

// A clip played for the first time late in a game finds room for its targets.
void Animation::OnAfterLoad() {
  for (const AnimationClip& c : clips) player_.Reserve(c.curves.size());
}

void Animation::Reflect(FieldVisitor& v) {
  v.Field("clips", clips);
  v.Field("clip", clip);
  v.Field("playAutomatically", playAutomatically);
  v.Field("unscaledTime", unscaledTime);
  v.Field("speed", speed);
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// The first clip of that name wins. The pose at time 0 is applied at once, while events at time 0
// wait for the next Advance.
bool Animation::Play(std::string_view name) {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) {
      current_ = static_cast<int>(i);
      player_.Start();
      player_.Sample(gameObject(), clips[i], 0);
      return true;
    }
  return false;
}

// A default clip that is named but not found gives false; there is no fall back to the first clip.
bool Animation::Play() {
  if (!clip.empty()) return Play(clip);
  if (clips.empty()) return false;
  return Play(clips.front().name);
}

void Animation::Stop() { player_.Stop(); }

void Animation::Stop(std::string_view name) {
  if (IsPlaying(name)) player_.Stop();
}

bool Animation::IsPlaying(std::string_view name) const { return player_.playing() && playingClip() == name; }

// The index is checked against the list because clips is public and may have shrunk since Play.
// The view returned points into the clip's own name.
std::string_view Animation::playingClip() const {
  if (!player_.playing() || current_ < 0 || static_cast<size_t>(current_) >= clips.size()) return {};
  return clips[static_cast<size_t>(current_)].name;
}

// A separate player does the posing, so the clock, event cursor and targets of the clip being
// played are untouched.
void Animation::Sample(std::string_view name, float time) {
  if (const AnimationClip* c = GetClip(name)) {
    ClipPlayer scratch;
    scratch.Sample(gameObject(), *c, time);
  }
}

void Animation::OnEnable() {
  auto& s = System();
  if (std::find(s.animations.begin(), s.animations.end(), this) == s.animations.end()) s.animations.push_back(this);
  gameObject().scene().AddSystem(FramePhase::Animation, &s);
  if (playAutomatically) Play();
}

// An inactive object plays nothing; a clip does not resume where it was cut off.
void Animation::OnDisable() {
  Forget(System().animations, this);
  player_.Stop();
}

void Animation::Tick(float scaledDt, float unscaledDt) {
  if (!player_.playing() || current_ < 0 || static_cast<size_t>(current_) >= clips.size()) return;
  player_.Advance(gameObject(), clips[static_cast<size_t>(current_)], (unscaledTime ? unscaledDt : scaledDt) * speed);
}

// ---- Animator ----------------------------------------------------------------------

void Animator::Reflect(FieldVisitor& v) {
  v.Field("states", states);
  v.Field("transitions", transitions);
  v.Field("entryState", entryState);
  v.Field("speed", speed);
  v.Field("enabled", enabled);
  v.Field("unscaledTime", unscaledTime);
}

int Animator::Find(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// A trigger set twice before it is used is queued once, though triggerCount_ counts both calls.
void Animator::SetTrigger(std::string_view name) {
  lastTrigger_.assign(name);
  ++triggerCount_;
  if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

void Animator::Play(std::string_view state) {
  int i = Find(state);
  if (i < 0) {
    Debug::LogWarning("Animator on " + gameObject().Path() + ": no state \"" + std::string(state) + "\"");
    return;
  }
  Enter(i);
}

// Restarts the player even when the state is the current one. The first pose is applied just while
// the animator is live; otherwise only the state is recorded.
void Animator::Enter(int state) {
  currentIndex_ = state;
  current_ = state >= 0 ? states[static_cast<size_t>(state)].name : std::string();
  player_.Start();
  if (state >= 0 && live_) player_.Sample(gameObject(), states[static_cast<size_t>(state)].motion, 0);
}

Animator::Animator() { MakeRoom(System().animators, System().animatorSnapshot, ++g_animators); }
Animator::~Animator() { --g_animators; }

void Animator::OnAfterLoad() {
  for (const AnimatorState& st : states) player_.Reserve(st.motion.curves.size());
}

// Going live restarts the machine at its entry state, so a state entered beforehand is replaced.
// Going off drops waiting triggers. The early return makes repeated calls harmless, as when
// DestroyHook follows a deactivation.
void Animator::SetLive(bool live) {
  if (live == live_) return;
  live_ = live;
  auto& s = System();
  if (live) {
    if (std::find(s.animators.begin(), s.animators.end(), this) == s.animators.end()) s.animators.push_back(this);
    gameObject().scene().AddSystem(FramePhase::Animation, &s);
    if (states.empty()) return;
    // An entry name that matches no state falls back to the first state.
    int entry = entryState.empty() ? 0 : Find(entryState);
    Enter(entry < 0 ? 0 : entry);
  } else {
    Forget(s.animators, this);
    player_.Stop();
    triggers_.clear();
  }
}

void Animator::Tick(float scaledDt, float unscaledDt) {
  if (!enabled) return;
  // Triggers first: a transition taken this step starts its state from the beginning.
  for (size_t i = 0; i < triggers_.size();) {
    const AnimatorTransition* taken = nullptr;
    for (const auto& t : transitions)
      if (t.trigger == triggers_[i] && (t.from.empty() || t.from == current_) && t.to != current_) {
        taken = &t;
        break;
      }
    if (!taken) {
      // A trigger no transition can use now stays set until one can, or it is reset.
      ++i;
      continue;
    }
    // The trigger is spent even if no state has the target's name, in which case the current state
    // stays.
    std::string to = taken->to;
    triggers_.erase(triggers_.begin() + static_cast<long>(i));
    if (int s = Find(to); s >= 0) Enter(s);
    // Starts over because the new state may accept a trigger passed over before. With triggers a
    // and b waiting, b may lead to a state that has a transition for a, and both are then taken in
    // this step.
    i = 0;
  }
  if (currentIndex_ < 0 || static_cast<size_t>(currentIndex_) >= states.size()) return;
  // Event handlers and end listeners can destroy this animator or move it to another state. The
  // Ref and the saved index let the code below notice either and stop.
  Ref<Animator> self(this);
  int index = currentIndex_;
  bool ended = player_.Advance(gameObject(), states[static_cast<size_t>(index)].motion,
                               (unscaledTime ? unscaledDt : scaledDt) * speed);
  if (!ended || !self || currentIndex_ != index) return;
  // Copied so that listeners keep receiving the ended state's name even if one of them changes
  // current_.
  std::string name = current_;
  for (size_t i = 0; i < endListeners_.size() && self; ++i) endListeners_[i](name);
  if (!self || currentIndex_ != index) return;
  // Reached just for clips that end; a looping state is left by a trigger or Play. Unlike a
  // transition, next may name the same state, which then starts again from 0.
  const std::string& next = states[static_cast<size_t>(index)].next;
  if (!next.empty())
    if (int s = Find(next); s >= 0) Enter(s);
}

}  // namespace engine
