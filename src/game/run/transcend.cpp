#include "game/run/transcend.h"
#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/run/player_control.h"
#include "game/config/config_list.h"
#include "game/config/table_numbers.h"
#include "game/save/user_data.h"

ROLLRUN_COMPONENT(Transcend);

void Transcend::Reflect(engine::FieldVisitor& v) { v.Field("changeAdd", changeAdd); }

void Transcend::Update() {
  UserData* u = GameContext::Of(*this).profile();
  PlayerControl* player = GameContext::Of(*this).player();
  if (!u || !player || player->death || !player->Ball) return;
  float a = transform().position().z;
  float b = player->Ball->transform().position().z;
  auto levelDone = [u] { return u->gameType() == "Checkpoint" && u->NowCheckpointOk().ok; };
  if (a < b && changeAdd) {
    changeAdd = false;
    if (GameContext::Of(*this).runHud() && !levelDone()) {
      GameContext::Of(*this).events().Enqueue(RivalOvertaken{true, u->AddOvertake(1)});
    }
  } else if (a > b && !changeAdd) {
    changeAdd = true;
    if (GameContext::Of(*this).runHud() && u->transcendNun() > 0 && !levelDone()) {
      GameContext::Of(*this).events().Enqueue(RivalOvertaken{false, u->AddOvertake(-1)});
    }
  }
}
