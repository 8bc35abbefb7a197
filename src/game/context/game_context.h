// GameContext: the one object through which the components of a game scene reach the
// game's services. Each scene has its own, made on first use and dropped with the scene
// (after its objects), so a test makes one by making a scene and drops it with the scene.
//
//   GameContext& ctx = GameContext::Of(*this);       // from any component of the scene
//   ctx.store().Set(save_keys::DiamondsNum, 10);     // the save store (saved before drawing)
//   if (UserData* p = ctx.profile()) p->Refresh();   // a singleton of the design
//   ctx.events().Enqueue(DiamondsChanged{10, 5});    // a typed event
//
// Services that a component of the scene provides (the profile, the UI controller...) are
// slots: the component binds itself when it wakes and unbinds in OnDestroy; a slot nothing
// has bound reads as null. Where the design speaks of `X.Instance`, the slot is it.
//
// Frame phase: in BeforeRender (after LateUpdate, before the frame is drawn) the context
// delivers the queued events, then writes the store if anything changed it this frame.
// Suspend (quit, device pause or background, scene teardown) writes it too.
#pragma once
#include <cassert>
#include <map>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "game/context/events.h"
#include "game/context/services.h"
#include "game/save/game_data.h"

class UserData;
class ConfigList;
class UI;
class RunIngDlg;
class PlayerControl;
class AIManager;
class TranscendPool;
class SkyColor;
class SpeedInfo;
class Road;
class ItemPool;
class SpeedPool;
class BaseBehavior;

// One service slot: what binds it, and who asks.
template <class T>
class ServiceSlot {
 public:
  T* operator()() const { return p_; }
  void Bind(T* p) { p_ = p; }
  // Empties the slot only if `p` is what it holds (a later one may have bound meanwhile).
  void Unbind(const T* p) {
    if (p_ == p) p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// The local clock and the shared random source, as game code asks for them.
struct GameClock {
  engine::DateTime Now() const { return engine::LocalClock::Now(); }
};
struct RandomSource {
  int Range(int minInclusive, int maxExclusive) const { return engine::Random::Range(minInclusive, maxExclusive); }
  float Range(float minInclusive, float maxInclusive) const { return engine::Random::Range(minInclusive, maxInclusive); }
};

class GameContext : public engine::SceneContext {
 public:
  explicit GameContext(engine::Scene& scene);
  ~GameContext() override;

  // The context of `scene`, made (and the store loaded) on first use. Inline: components
  // ask for it many times a frame.
  static GameContext& Of(engine::Scene& scene) {
    engine::SceneContext* c = scene.context();
    if (!c) return Make(scene);
    // Only the game sets a scene's context, and always a GameContext.
    assert(dynamic_cast<GameContext*>(c) && "the scene carries a context that is not the game's");
    return *static_cast<GameContext*>(c);
  }
  // The context of the component's scene.
  static GameContext& Of(const engine::Component& component) { return Of(component.gameObject().scene()); }
  // The context of the current scene (for code that runs outside any component: automation
  // commands, dumps). Null without a current scene.
  static GameContext* OfCurrent();

  engine::Scene& scene() const { return scene_; }

  // ---- owned services ----
  GameData& store() { return store_; }
  EventDispatcher& events() { return events_; }
  RunQueries& run() { return run_; }
  TrackQueries& track() { return track_; }
  ConfigQueries& tables() { return tables_; }
  const GameClock& clock() const { return clock_; }
  const RandomSource& random() const { return random_; }
  // Writes the store now if it changed (a purchase before it is reported done, a screen
  // that must be sure). Also done every frame before drawing and at Suspend.
  void FlushNow() { store_.Flush(); }

  // ---- the design's singletons, bound by their components ----
  ServiceSlot<UserData> profile;            // UserData.Instance
  ServiceSlot<ConfigList> config;           // ConfigList.Instance
  ServiceSlot<GameAudio> audio;             // AudioManager.Instance
  ServiceSlot<SoundPool> audioPool;         // AudioManagerPool.Instance
  ServiceSlot<DeviceBridge> device;         // ShowAdTool.Instance, the device bridge
  ServiceSlot<UI> ui;                       // UI.Instance
  ServiceSlot<RunIngDlg> runIngDlg;         // RunIngDlg.Instance
  ServiceSlot<PlayerControl> player;        // PlayerControl.Instance
  ServiceSlot<AIManager> rivals;            // AIManager.Instance
  ServiceSlot<TranscendPool> transcendPool; // TranscendPool._instance
  ServiceSlot<SkyColor> skyColor;           // SkyColor.Instance
  ServiceSlot<SpeedInfo> speedDial;         // SpeedInfo._instance
  ServiceSlot<Road> road;                   // Road.Instance
  ServiceSlot<ItemPool> itemPool;           // ItemPool._instance
  ServiceSlot<SpeedPool> speedPool;         // SpeedPool._instance

  // ---- interfaces, bound by whoever implements them ----
  ServiceSlot<UiController> uiController;
  ServiceSlot<RunHud> runHud;
  ServiceSlot<SkyTheme> skyTheme;
  ServiceSlot<RewardPopup> rewardPopup;
  ServiceSlot<RankingClient> ranking;
  ServiceSlot<PickupEffects> pickupEffects;

  // A new best score to the ranking client, or logged when there is none.
  void UploadBest(int score);
  // The device bridge's vibration, when the bridge is there and the player's vibration
  // switch ("Shock") is not off.
  void Vibrate();

  // Named components (the pools), one per name for the life of the scene; see Singletons.
  std::map<std::string, engine::Ref<BaseBehavior>>& named() { return named_; }

  void BeforeRender() override;
  void Suspend() override;

 private:
  static GameContext& Make(engine::Scene& scene);  // the first use in a scene
  engine::Scene& scene_;
  GameData store_;
  EventDispatcher events_;
  RunQueries run_{*this};
  TrackQueries track_{*this};
  ConfigQueries tables_{*this};
  GameClock clock_;
  RandomSource random_;
  std::map<std::string, engine::Ref<BaseBehavior>> named_;
};
