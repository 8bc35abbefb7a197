#include "game/run/transcend.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/run/player_control.h"
#include "game/run/run_links.h"
#include "game/run/run_refs.h"

ROLLRUN_COMPONENT(Transcend);

void Transcend::Reflect(engine::FieldVisitor& v) { v.Field("changeAdd", changeAdd); }

void Transcend::Update() {
  UserData* u = Profile();
  PlayerControl* player = PlayerControl::Instance;
  if (!u || !player || player->death || !player->Ball) return;
  float a = transform().position().z;
  float b = player->Ball->transform().position().z;
  bool levelDone = u->gameType == "Checkpoint" && u->NowCheckpointOk.ok;
  if (a < b && changeAdd) {
    changeAdd = false;
    if (RunLinks::RunHudExists() && !levelDone) u->transcendNun += 1;
  } else if (a > b && !changeAdd) {
    changeAdd = true;
    if (RunLinks::RunHudExists() && u->transcendNun > 0 && !levelDone) u->transcendNun -= 1;
  }
}
