// PickupFlyIns: what the ball's pickups show on the interface (the context's pickupEffects):
// a gold coin's plus-ten on the diamond counter with a diamond flying to it, a gold pig's
// icon flying to the HUD's pig counter, and the pig's sound on the pooled players.
//
// Every pickup is credited to the run when it is taken; the fly-ins only show it. The
// profile's pig counts, which the HUD shows, are the stored counts plus the pigs of this run
// that have landed (never more than the run's unpaid pigs, so once the result has paid them
// they are the stored counts again, and a profile reload in between loses nothing).
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "game/context/events.h"
#include "game/context/services.h"

class ImgAnimPool;
class PigUpAnimPool;

class PickupFlyIns : public engine::Behaviour, public PickupEffects {
 public:
  engine::Ref<ImgAnimPool> imgAnimPool;
  engine::Ref<PigUpAnimPool> pigUpAnimPool;

  void PlayCoin() override;
  void PigUp(engine::Vector3 canvasPosition) override;
  void PlayPooledSound(const std::string& clip) override;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Landed(int run);  // a pig icon of run `run` reached the counter

  int run_ = 0;     // grows whenever a run restarts
  int landed_ = 0;  // pig icons of this run that reached the counter
  EventDispatcher::Subscription reset_;
};
