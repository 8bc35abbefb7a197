#include "game/ui/effects/pickup_fly_ins.h"

#include <algorithm>

#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/effects/img_anim_pool.h"
#include "game/ui/effects/pig_up_anim_pool.h"

ROLLRUN_COMPONENT(PickupFlyIns);

void PickupFlyIns::Reflect(engine::FieldVisitor& v) {
  v.Field("imgAnimPool", imgAnimPool);
  v.Field("pigUpAnimPool", pigUpAnimPool);
}

void PickupFlyIns::Awake() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.pickupEffects.Bind(this);
  reset_ = ctx.events().Subscribe<RunReset>([this](const RunReset&) {
    ++run_;
    landed_ = 0;
  });
}

void PickupFlyIns::OnDestroy() { GameContext::Of(*this).pickupEffects.Unbind(this); }

void PickupFlyIns::Update() {
  if (landed_ == 0) return;
  GameContext& ctx = GameContext::Of(*this);
  UserData* u = ctx.profile();
  if (!u) return;
  const int shown = std::min(landed_, u->oneAddPig());
  u->SetPigNums(ctx.store().Get(save_keys::pigNumDay) + shown, ctx.store().Get(save_keys::pigNumWeek) + shown);
}

void PickupFlyIns::PlayCoin() {
  if (UserData* u = GameContext::Of(*this).profile()) u->AddRunDiamonds(10);
  if (ImgAnimPool* pool = imgAnimPool.get()) {
    pool->PlayAnim();
    pool->Create();
  }
}

void PickupFlyIns::PigUp(engine::Vector3 at) {
  GameContext& ctx = GameContext::Of(*this);
  if (UserData* u = ctx.profile()) u->AddRunPigs(1);
  PigUpAnimPool* pool = pigUpAnimPool.get();
  // The icon may land after this object is gone: the call-back finds it again through the
  // scene's context (which outlives every object of the scene). A pointer and a number are
  // small enough for the function to keep in place, so a pig costs no allocation.
  GameContext* context = &ctx;
  const int run = run_;
  auto landed = [context, run] {
    if (auto* s = dynamic_cast<PickupFlyIns*>(context->pickupEffects())) s->Landed(run);
  };
  if (pool)
    pool->Create(at, landed);
  else
    landed();
}

void PickupFlyIns::Landed(int run) {
  if (run_ != run) return;
  landed_ += 1;
  Update();
}

void PickupFlyIns::PlayPooledSound(const std::string& clip) {
  GameContext& ctx = GameContext::Of(*this);
  if (SoundPool* pool = ctx.audioPool())
    pool->Create(clip);
  else if (GameAudio* a = ctx.audio())
    a->PlayAudioEffect(clip);
}
