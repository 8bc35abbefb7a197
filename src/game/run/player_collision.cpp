/*
 * Turns each contact of the ball into its effect on the run, chosen by the touched object's layer.
 * Player, profile, audio and pickup effects are looked up in the game context, and each is
 * optional, so a missing one drops only its own part. Coins and pigs are credited either by their
 * effect or directly here, not by both. Hide serves the revive path instead of a contact.
 */
#include "game/run/player_collision.h"
#include "game/context/game_context.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "game/run/layer.h"
#include "game/run/player_control.h"
#include "game/save/user_data.h"
#include "game/foundation/pool.h"

ROLLRUN_COMPONENT(PlayerCollision);

namespace {
void PlayEffect(GameContext& ctx, const char* clip) {
  if (GameAudio* a = ctx.audio()) a->PlayAudioEffect(clip);
}
}  // namespace

void PlayerCollision::OnTriggerEnter(engine::Collider& other) {
  PlayerControl* player = GameContext::Of(*this).player();
  UserData* u = GameContext::Of(*this).profile();
  engine::GameObject& touched = other.gameObject();
  switch (touched.layer) {
    case Layer::Item_Jump: {
      GameContext::Of(*this).Vibrate();
      if (auto* anim = touched.GetComponent<engine::Animation>()) anim->Play("Item_JumpAnim");
      if (player) player->btnJum();
      break;
    }
    case Layer::Item_Obs:
      // An invincible ball passes through with no effect.
      if (player && !player->invincible) player->Death();
      break;
    case Layer::Diamonds: {
      PlayEffect(GameContext::Of(*this), "Diamonds");
      touched.SetActive(false);
      GameContext::Of(*this).track().DiamondTaken(touched);
      if (u) u->AddRunDiamonds(1);
      break;
    }
    case Layer::IncreaseSpeed:
      GameContext::Of(*this).Vibrate();
      if (u) u->AddRunDiamonds(1);  // a boost also counts as a diamond
      PlayEffect(GameContext::Of(*this), "Increase");
      if (player) player->IncreaseSpeed2();
      break;
    case Layer::End:
      if (u) {
        // With the revive count at 0, a later VideoBack would not spend a revive.
        u->SetReviveTime(0);
        u->SetCheckpointPassed(true);
      }
      if (player) {
        if (player->guoguan) player->guoguan->SetActive(true);
        player->PassCheckpoint();
      }
      break;
    case Layer::Gold: {
      if (auto* item = touched.GetComponentInParent<Pooled_BehaviorUnit>()) item->restore();
      // The coin's counter animation credits 10 diamonds when it ends; without the
      // effect the coin is credited at once.
      GameContext::Of(*this).events().Enqueue(PickupTaken{"Gold", {}});
      // Exactly one branch runs, so the 10 diamonds are not credited twice.
      if (PickupEffects* fx = GameContext::Of(*this).pickupEffects())
        fx->PlayCoin();
      else if (u)
        u->AddRunDiamonds(10);
      break;
    }
    case Layer::Pig: {
      PickupEffects* fx = GameContext::Of(*this).pickupEffects();
      if (fx)
        fx->PlayPooledSound("AddPig");
      else
        PlayEffect(GameContext::Of(*this), "AddPig");
      float x = player && player->Ball ? player->Ball->transform().localPosition().x : 0;
      // Turns the ball's sideways position into the effect's start point: x = 1 gives h = 180 and
      // a start at -180, x = -1 gives h = 540 and a start at -540, and x = 0 or a missing ball
      // gives 0.
      float h = x < 0 ? 360 - 180 * x : (x > 0 ? 180 * x : 0);
      // The rising pig counts itself into the run when it ends; without it the pig is
      // counted at once.
      GameContext::Of(*this).events().Enqueue(PickupTaken{"Pig", {-h, -815, 0}});
      if (fx)
        fx->PigUp({-h, -815, 0});
      else if (u)
        u->AddRunPigs(1);
      // The pooled item goes back last, after the effect has started; a pig without a
      // Pooled_BehaviorUnit parent is left in place.
      if (auto* item = touched.GetComponentInParent<Pooled_BehaviorUnit>()) item->restore();
      break;
    }
    default:
      break;
  }
}

void PlayerCollision::Hide() {
  GameContext& ctx = GameContext::Of(*this);
  PlayerControl* player = ctx.player();
  // Reads the position and clears around it before reviving, so the ball does not come back among
  // the obstacles that were near it. Without a ball, the clearing is centred on z = 0.
  float ballZ = player && player->Ball ? player->Ball->transform().position().z : 0;
  ctx.track().HideObstaclesNear(ballZ, 50);
  if (player) player->InSituRevive();
}
