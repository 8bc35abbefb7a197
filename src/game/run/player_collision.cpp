#include "game/run/player_collision.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "game/audio/audio_manager.h"
#include "game/run/layer.h"
#include "game/run/player_control.h"
#include "game/run/run_links.h"
#include "game/run/run_refs.h"
#include "game/track/diamonds.h"
#include "game/track/item_info.h"
#include "game/track/road.h"
#include "game/track/road_perfad.h"

ROLLRUN_COMPONENT(PlayerCollision);

namespace {
void PlayEffect(const char* clip) {
  if (AudioManager* a = AudioManager::Instance()) a->PlayAudioEffect(clip);
}
}  // namespace

void PlayerCollision::OnTriggerEnter(engine::Collider& other) {
  PlayerControl* player = PlayerControl::Instance;
  UserData* u = Profile();
  engine::GameObject& touched = other.gameObject();
  switch (touched.layer) {
    case Layer::Item_Jump: {
      RunLinks::Vibrate();
      if (auto* anim = touched.GetComponent<engine::Animation>()) anim->Play("Item_JumpAnim");
      if (player) player->btnJum();
      break;
    }
    case Layer::Item_Obs:
      if (player && !player->invincible) player->Death();
      break;
    case Layer::Diamonds: {
      PlayEffect("Diamonds");
      touched.SetActive(false);
      engine::Transform* parent = touched.transform().parent();
      engine::Transform* group = parent ? parent->parent() : nullptr;
      if (auto* d = group ? group->gameObject().GetComponent<Diamonds>() : nullptr)
        if (d->effect_electric_fan) d->effect_electric_fan->SetActive(false);
      if (u) u->oneAddDiamonds += 1;
      break;
    }
    case Layer::IncreaseSpeed:
      RunLinks::Vibrate();
      if (u) u->oneAddDiamonds += 1;  // a boost also counts as a diamond
      PlayEffect("Increase");
      if (player) player->IncreaseSpeed2();
      break;
    case Layer::End:
      if (u) {
        u->ReviveTime = 0;
        u->NowCheckpointOk.ok = true;
      }
      if (player) {
        if (player->guoguan) player->guoguan->SetActive(true);
        player->PassCheckpoint();
      }
      break;
    case Layer::Gold: {
      if (auto* item = touched.GetComponentInParent<ItemInfo>()) item->restore();
      // The coin's counter animation credits 10 diamonds when it ends; without the
      // effect the coin is credited at once.
      if (RunLinks::imgAnimPlay)
        RunLinks::imgAnimPlay();
      else if (u)
        u->oneAddDiamonds += 10;
      break;
    }
    case Layer::Pig: {
      if (RunLinks::audioPoolCreate)
        RunLinks::audioPoolCreate("AddPig");
      else
        PlayEffect("AddPig");
      float x = player && player->Ball ? player->Ball->transform().localPosition().x : 0;
      float h = x < 0 ? 360 - 180 * x : (x > 0 ? 180 * x : 0);
      // The rising pig counts itself into the run when it ends; without it the pig is
      // counted at once.
      if (RunLinks::pigUpCreate)
        RunLinks::pigUpCreate({-h, -815, 0});
      else if (u)
        u->oneAddPig += 1;
      if (auto* item = touched.GetComponentInParent<ItemInfo>()) item->restore();
      break;
    }
    default:
      break;
  }
}

void PlayerCollision::Hide() {
  PlayerControl* player = PlayerControl::Instance;
  Road* road = Road::Instance;
  if (road && !road->roadList.empty()) {
    for (auto& r : road->roadList) road->road5List.push_back(r);
    float ballZ = player && player->Ball ? player->Ball->transform().position().z : 0;
    for (auto& r : road->road5List) {
      RoadPerfad* segment = r.get();
      engine::Transform* group = segment ? segment->Obstacles.get() : nullptr;
      if (!group) continue;
      for (engine::Transform* child : group->children())
        if (std::fabs(child->position().z - ballZ) <= 50) child->gameObject().SetActive(false);
    }
  }
  if (player) player->InSituRevive();
}
