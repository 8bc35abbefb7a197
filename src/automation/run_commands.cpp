// The run's script commands and dump sections:
//   start checkpoint|endless   a run start, as the menu makes one
//   autopilot on|off           the autopilot plays (Autopilot)
//   origin STEP                the floating origin's step (a power of two; 0: no shifts)
// Dump sections: "ball" (the ball's state), "track" (the laid segments), "rivals" (the live
// rivals), "autopilot" and "origin" (the floating origin: its z and how often it moved).
// Positions are in game coordinates: the floating origin is added back.
#include <nlohmann/json.hpp>

#include "automation/automation.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "automation/autopilot/autopilot.h"
#include "game/context/game_context.h"
#include "game/run/ai_manager.h"
#include "game/run/ai_player.h"
#include "game/run/player_control.h"
#include "game/config/config_list.h"
#include "game/config/table_numbers.h"
#include "game/save/user_data.h"
#include "game/services/show_ad_tool.h"
#include "game/track/road.h"
#include "game/track/road_perfad.h"
#include "game/ui/ui.h"

namespace automation {
namespace {
using nlohmann::json;

json Vec(engine::Vector3 v) { return json::array({v.x, v.y, v.z}); }

// Dumps report game coordinates: the world's z plus the floating origin's.
double GameZ(float worldZ) {
  engine::Scene* scene = engine::Scene::Current();
  return scene ? scene->origin().ToGame(worldZ) : worldZ;
}
json GamePosition(engine::Vector3 v) { return json::array({v.x, v.y, GameZ(v.z)}); }

// What the UI controller's run starts do to the run, for a game without its interface.
void StartRun(GameContext* ctx, bool checkpoint) {
  UserData* u = ctx->profile();
  if (u) {
    if (checkpoint) u->StartCheckpointRun();
    u->SetGameType(checkpoint ? "Checkpoint" : "Endless");
    DeviceBridge* ads = ctx->device();
    u->SetReviveTime(ads && ads->VideoReady() ? 1 : 0);
    u->SetPlaySoundMaxScore(false);
  }
  PlayerControl* p = ctx->player();
  if (!p) return;
  p->Revive();
  if (checkpoint && p->Ball) p->Ball->transform().SetLocalPosition({0, 0, 0});
  ctx->events().Trigger(RunStarted{});
}

bool StartCommand(Session&, const Args& args, std::string& error) {
  if (args[0] != "checkpoint" && args[0] != "endless") {
    error = "usage: start checkpoint|endless";
    return false;
  }
  GameContext* ctx = GameContext::OfCurrent();
  if (!ctx || !ctx->player()) {
    error = "start: the game scene has no ball (is it loaded?)";
    return false;
  }
  bool checkpoint = args[0] == "checkpoint";
  // With the interface in the game, the run starts the way its start buttons start it.
  if (UI* ui = ctx->ui()) {
    if (checkpoint)
      ui->StarPlayGame();
    else
      ui->StarPlayGameEndless();
    if (!ctx->player()->death) return true;
  }
  StartRun(ctx, checkpoint);
  return true;
}

bool AutopilotCommand(Session&, const Args& args, std::string& error) {
  if (args[0] != "on" && args[0] != "off") {
    error = "usage: autopilot on|off";
    return false;
  }
  Autopilot::Get().SetEnabled(args[0] == "on");
  return true;
}

// The floating origin's step: a power of two up to 65536, or 0 to leave the world where it
// is (to compare runs and pictures with and without shifts).
bool OriginCommand(Session&, const Args& args, std::string& error) {
  const std::string& a = args[0];
  unsigned long step = 0;
  bool digits = !a.empty() && a.size() <= 5 && a.find_first_not_of("0123456789") == std::string::npos;
  if (digits) step = std::stoul(a);
  if (!digits || step > 65536 || (step & (step - 1)) != 0) {
    error = "usage: origin STEP (a power of two up to 65536, or 0: no shifts)";
    return false;
  }
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) {
    error = "origin: no scene";
    return false;
  }
  scene->origin().SetStep(static_cast<float>(step));
  return true;
}

json BallSection() {
  GameContext* ctx = GameContext::OfCurrent();
  if (!ctx) return nullptr;
  PlayerControl* p = ctx->player();
  if (!p) return nullptr;
  json j = {{"death", p->death},
            {"score", p->score},
            {"score2", p->score2},
            {"playerSpeed", p->playerSpeed},
            {"root", GamePosition(p->transform().position())},
            {"grounded", p->motion().grounded},
            {"increaseId", p->speed().step},
            {"increaseNum4", p->speed().stepTarget},
            {"YesCheckpoint", p->session().coasting},
            {"invincible", p->invincible}};
  if (engine::GameObject* b = p->Ball.get()) {
    j["ball"] = GamePosition(b->transform().position());
    j["ballLocal"] = Vec(b->transform().localPosition());
    j["ballVisible"] = b->activeInHierarchy();
  }
  return j;
}

json TrackSection() {
  GameContext* ctx = GameContext::OfCurrent();
  if (!ctx) return nullptr;
  Road* r = ctx->road();
  if (!r) return nullptr;
  auto list = [&](const std::vector<engine::Ref<RoadPerfad>>& segs) {
    json a = json::array();
    for (auto& s : segs)
      if (RoadPerfad* seg = s.get())
        a.push_back({{"name", seg->gameObject().name}, {"z", GameZ(seg->transform().position().z)},
                     {"active", seg->gameObject().activeInHierarchy()}});
    return a;
  };
  json j = {{"num", r->num},         {"roadNum", r->roadNum},          {"indexEnd", r->indexEnd},
            {"laid", list(r->roadList)}, {"start", list(r->road5List)}, {"endless", r->Endless()}};
  return j;
}

json RivalsSection() {
  GameContext* ctx = GameContext::OfCurrent();
  if (!ctx) return json::array();
  AIManager* m = ctx->rivals();
  json a = json::array();
  if (!m) return a;
  for (engine::Transform* t : m->transform().children()) {
    AIPlayer* ai = t->gameObject().GetComponent<AIPlayer>();
    if (!ai || !t->gameObject().activeInHierarchy()) continue;
    engine::Vector3 b = ai->ball ? ai->ball->transform().position() : t->position();
    a.push_back({{"name", t->gameObject().name}, {"x", b.x}, {"z", GameZ(b.z)}, {"speed", ai->playerSpeed},
                 {"running", ai->_isStart}, {"dead", ai->isDeath}});
  }
  return a;
}

}  // namespace

void AddRunCommands(Session& s) {
  s.AddCommand("start", {"start checkpoint|endless", 1, 1, StartCommand});
  s.AddCommand("autopilot", {"autopilot on|off", 1, 1, AutopilotCommand});
  s.AddCommand("origin", {"origin STEP", 1, 1, OriginCommand});
  s.AddFrameHook([] { Autopilot::Get().Frame(); });
  s.AddDumpSection("ball", BallSection);
  s.AddDumpSection("track", TrackSection);
  s.AddDumpSection("rivals", RivalsSection);
  s.AddDumpSection("origin", []() -> json {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    return {{"z", scene->origin().z()}, {"shifts", scene->origin().shifts()}};
  });
  s.AddDumpSection("autopilot", [] { return json::parse(Autopilot::Get().DumpJson(), nullptr, false); });
}

}  // namespace automation
