// Keyframed clips for the interface (and anything else with a Transform): the legacy
// named-clip player `Animation` (play, stop, is-playing) and the state machine `Animator`
// (triggers, speed, end-of-clip events).
//
// A clip animates properties of its own object or of descendants named by a path:
//   "position"          Transform local position (x, y[, z]); on UI objects the offset from
//                       the anchored place (ui.h)
//   "anchoredPosition"  RectTransform anchored position (x, y)
//   "scale"             local scale (x, y[, z]; one value scales x and y)
//   "rotation"          local Euler angles in degrees (z alone, or x, y, z)
//   "color"             every Graphic's colour (r, g, b, a)
//   "alpha"             the CanvasGroup's alpha, or every Graphic's alpha without one
//   "fill"              every Image's fillAmount
//   "active"            the object's activity, stepwise (1 shown, 0 hidden)
// Values between keys are linear, or eased in and out with "ease". Missing components of
// a key keep their current value. Events at a time call the named method on the
// animated object's components (Component::OnMessage) as playback passes that time; an
// event at the clip's end fires when the clip finishes.
//
// Clips advance in the frame's animation phase, on game time, or on real time with
// `unscaledTime` (the resume count-down plays while the game is frozen at time scale 0).
//
// In data:
//   {"type": "Animation", "clip": "CountDown", "playAutomatically": true,
//    "unscaledTime": true, "clips": [{"name": "CountDown", "length": 3,
//      "curves": [{"path": "Num3", "property": "active", "keys": [{"t": 0, "v": [1]}, {"t": 1, "v": [0]}]}],
//      "events": [{"time": 3, "function": "Hide"}]}]}
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct AnimKeyframe {
  float time = 0;
  std::vector<float> value;
  void Reflect(FieldVisitor& v);
};

struct AnimCurve {
  std::string path;      // "" is the animated object itself
  std::string property;  // see above
  bool ease = false;
  std::vector<AnimKeyframe> keys;  // in time order
  void Reflect(FieldVisitor& v);
  // The value at `t` (clamped to the first and last key); false without keys. Stepped
  // curves hold each key's value until the next key (activity is always stepped).
  bool Evaluate(float t, float out[4], size_t& count, bool stepped = false) const;
};

struct AnimEvent {
  float time = 0;
  std::string function;
  std::string argument;
  void Reflect(FieldVisitor& v);
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  WrapMode wrapMode = WrapMode::Once;
  bool loop = false;  // shorthand for wrapMode Loop
  WrapMode wrap() const { return loop ? WrapMode::Loop : wrapMode; }
  std::vector<AnimCurve> curves;
  std::vector<AnimEvent> events;
  void Reflect(FieldVisitor& v);
};

// Plays one clip on an object and fires its events; the owner keeps the clip.
class ClipPlayer {
 public:
  void Start();
  void Stop();
  bool playing() const { return playing_; }
  float time() const { return time_; }
  // Advances by dt, samples and fires events on `owner`. Returns true when a clip that
  // does not repeat reached its end in this step (it has then stopped, except
  // ClampForever, which keeps playing at its last frame). An event handler that stops or
  // restarts the player ends the step.
  bool Advance(GameObject& owner, const AnimationClip& clip, float dt);
  void Sample(GameObject& owner, const AnimationClip& clip, float t);
  // Room for the targets of a clip of `curves` curves (the owner's clips, once loaded).
  void Reserve(size_t curves) { targets_.reserve(curves); }

 private:
  bool FireEvents(GameObject& owner, const AnimationClip& clip, float upTo);
  float time_ = 0;
  float eventCursor_ = -1;  // events after this time have not fired in this cycle
  bool playing_ = false;
  bool ended_ = false;
  bool backward_ = false;
  unsigned generation_ = 0;
  std::vector<Ref<Transform>> targets_;
  const AnimationClip* targetsFor_ = nullptr;
};

class Animation : public Behaviour {
 public:
  using Clip = AnimationClip;
  std::vector<AnimationClip> clips;
  std::string clip;                // the default clip; empty: the first one
  bool playAutomatically = false;  // plays the default clip each time it is enabled
  bool unscaledTime = false;       // runs while the time scale is 0 (pause count-downs)
  float speed = 1;
  void Reflect(FieldVisitor& v) override;

  // Starts `name` from its beginning; false (and nothing changes) when there is no such clip.
  bool Play(std::string_view name);
  bool Play();  // the default clip
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const { return player_.playing(); }
  // The clip playing, or empty.
  std::string_view playingClip() const;
  float time() const { return player_.time(); }  // seconds into the clip playing
  const AnimationClip* GetClip(std::string_view name) const;
  // Poses the object at `time` of a clip without playing it.
  void Sample(std::string_view name, float time);

  Animation();
  ~Animation() override;
  void OnAfterLoad() override;
  void OnEnable() override;
  void OnDisable() override;
  void Tick(float scaledDt, float unscaledDt);

 private:
  int current_ = -1;
  ClipPlayer player_;
};

struct AnimatorState {
  std::string name;
  AnimationClip motion;
  std::string next;  // entered when the clip ends; empty: the state holds its last frame
  void Reflect(FieldVisitor& v);
};

struct AnimatorTransition {
  std::string from;  // "" from any state
  std::string trigger;
  std::string to;
  void Reflect(FieldVisitor& v);
};

// A state machine of clips. Each state plays its motion; a trigger takes the transitions
// that name it (from the current state or from any state); a state whose clip ends goes to
// its `next` state, and end listeners hear of every ending.
class Animator : public Component {
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string entryState;  // entered when the object becomes active; empty: the first state
  float speed = 1;
  bool enabled = true;     // a disabled animator holds its pose and keeps its triggers
  bool unscaledTime = false;
  void Reflect(FieldVisitor& v) override;

  // Triggers wait until the animator's next step, where a transition may use them.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // The last trigger set and how many were set, for tests and dumps.
  const std::string& lastTrigger() const { return lastTrigger_; }
  int triggerCount() const { return triggerCount_; }
  void Play(std::string_view state);
  const std::string& currentState() const { return current_; }
  bool IsInState(std::string_view state) const { return current_ == state; }
  // Called with the state's name each time a state's clip reaches its end.
  void AddEndListener(std::function<void(const std::string&)> f) { endListeners_.push_back(std::move(f)); }

  Animator();
  ~Animator() override;
  void OnAfterLoad() override;
  void Tick(float scaledDt, float unscaledDt);
  bool live() const { return live_; }

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override { SetLive(false); }

 private:
  int Find(std::string_view name) const;
  void Enter(int state);
  std::vector<std::string> triggers_;
  std::string lastTrigger_;
  int triggerCount_ = 0;
  std::string current_;
  int currentIndex_ = -1;
  bool live_ = false;
  ClipPlayer player_;
  std::vector<std::function<void(const std::string&)>> endListeners_;
};

}  // namespace engine
