#include "game/track/road_perfad.h"
#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "game/track/ai_pos.h"
#include "game/config/config_list.h"
#include "game/config/table_numbers.h"
#include "game/save/user_data.h"

ROLLRUN_COMPONENT(RoadPerfad);

void RoadPerfad::Reflect(engine::FieldVisitor& v) {
  v.Field("Obstacles", Obstacles);
  v.Field("speed", speed);
  v.Field("minOffset", minOffset);
  v.Field("maxOffset", maxOffset);
  v.Field("checkDis", checkDis);
  v.Field("disMinOffset", disMinOffset);
  v.Field("disMaxOffset", disMaxOffset);
}

void RoadPerfad::OnEnable() {
  starSpeed = speed;
  speed3 = speed;
  // Obstacles hidden during the last use (an in-place revive clears those near the ball)
  // come back with the segment.
  if (engine::Transform* group = Obstacles.get())
    for (engine::Transform* child : group->children()) child->gameObject().SetActive(true);
}

void RoadPerfad::restore() { Pooled_BehaviorUnit::restore(); }

void RoadPerfad::CreateAis() {
  markers_.clear();
  gameObject().GetComponentsInChildren(markers_);
  for (AIPos* marker : markers_) StartCoroutine(LoadAI(engine::Ref<AIPos>(marker)));
}

void RoadPerfad::DelAis() {
  RunQueries& run = GameContext::Of(*this).run();
  for (auto& ai : _ais)
    if (AIPlayer* a = ai.get(); a && !run.RivalQueued(a)) run.ReleaseRival(a);
  _ais.clear();
}

float RoadPerfad::AiSpeed() {
  UserData* u = GameContext::Of(*this).profile();
  if (!u) return static_cast<float>(static_cast<int>(speed));
  const std::vector<int>& T = u->scene().mTranscendNun;
  const std::vector<int>& S = u->scene().AISpeedLoad;
  int t = u->transcendNun();
  int band = -1;
  if (t >= 0) {
    band = 6;
    for (int i = 0; i < 6; ++i)
      if (i < static_cast<int>(T.size()) && t < T[static_cast<size_t>(i)]) {
        band = i;
        break;
      }
  }
  if (band < 0 || band >= static_cast<int>(S.size())) return static_cast<float>(static_cast<int>(speed));
  int base = S[static_cast<size_t>(band)];
  // "from S[i] to S[i] + 4": five whole values.
  return static_cast<float>(engine::Random::Range(base, base + 5));
}

engine::Routine RoadPerfad::LoadAI(engine::Ref<AIPos> aiPos) {
  co_await engine::NextFrame{};
  RunQueries& run = GameContext::Of(*this).run();
  while (!run.RivalManagerExists()) co_await engine::NextFrame{};
  AIPos* marker = aiPos.get();
  if (!marker) co_return;
  engine::Ref<AIPlayer> ai = run.SpawnRival(marker->transform().position());
  if (!ai.get()) co_return;
  speed3 = run.IsEndless() ? AiSpeed() : speed;
  float s = speed3 + engine::Random::Range(minOffset, maxOffset);
  run.SetRivalRun(*ai.get(), s, checkDis + engine::Random::Range(disMinOffset, disMaxOffset));
  // Rivals already back in the manager's queue are forgotten here: the clear would skip
  // them anyway, and in endless mode the list would otherwise grow with every laying.
  std::erase_if(_ais, [&run](const engine::Ref<AIPlayer>& r) { return run.RivalQueued(r.get()); });
  _ais.push_back(std::move(ai));
}
