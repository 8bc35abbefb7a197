/*
 * Drives a rival through waiting, running, dying and reuse. SetStatus starts a coroutine that sets
 * _isStart once the player is near; from then on BasePlayer::Update calls UpdateInput, which reads
 * the wall rays and sets the steering flags that the base class turns into movement. Die hides the
 * ball, frees the name and after a delay hands the rival to the AIManager, as does falling far
 * behind. ResetPos brings a used rival back.
 */
#include "game/run/ai_player.h"
#include "game/context/game_context.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "game/run/ai_manager.h"
#include "game/run/ai_name.h"
#include "game/run/layer.h"
#include "game/run/player_control.h"
#include "game/config/config_list.h"
#include "game/config/table_numbers.h"
#include "game/save/user_data.h"

ROLLRUN_COMPONENT(AIPlayer);

namespace {
constexpr float kEdge = 2.5f;
// Every layer but 0, 1 and 3: the complement of the number 11 (the value of Item_Obs),
// not of the bit for layer 11.
constexpr int kProbeMask = ~Layer::Item_Obs;
}  // namespace

void AIPlayer::Reflect(engine::FieldVisitor& v) {
  BasePlayer::Reflect(v);
  v.Field("dieEff", dieEff);
  v.Field("materials", materials);
  v.Field("isDel", isDel);
  v.Field("playerIndex", playerIndex);
  v.Field("checkDis", checkDis);
  v.Field("AINameID", AINameID);
  v.Field("_dis", _dis);
  v.Field("aiName", aiName);
}

// BasePlayer::Start runs first to store ballPos, which ResetPos needs. One index picks ball
// material, trail picture and tint; each list's length is checked separately, so a short list
// leaves just its own part unchanged.
void AIPlayer::Start() {
  BasePlayer::Start();
  GameContext::Of(*this).run().NoteRivalRay(_dis);
  playerIndex = engine::Random::Range(0, 60);  // 0 to 59
  UserData* u = GameContext::Of(*this).profile();
  if (!u) return;
  size_t i = static_cast<size_t>(playerIndex);
  if (engine::GameObject* b = ball.get(); b && i < u->scene().PlayerMaterial.size() && u->scene().PlayerMaterial[i])
    if (auto* r = b->GetComponent<engine::MeshRenderer>()) r->sharedMaterial = u->scene().PlayerMaterial[i];
  if (engine::GameObject* t = tail.get(); t && i < u->scene().TailSprite.size())
    if (auto* trail = t->GetComponent<engine::TrailRenderer>()) {
      // Each rival's trail gets its own copy of the material, so the pictures differ.
      trail->sharedMaterial = trail->sharedMaterial ? trail->sharedMaterial->Clone() : std::make_shared<engine::Material>();
      trail->sharedMaterial->mainTexture = u->scene().TailSprite[i];
    }
  if (i < u->scene().YuanTexture.size()) {
    // The tinted materials are this rival's own copies.
    std::vector<engine::MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    for (auto& m : materials) {
      if (!m) continue;
      auto own = m->Clone();
      own->color = u->scene().YuanTexture[i];
      // Renderers are matched by pointer to the old shared material, so this must run before m is
      // replaced by the copy.
      for (auto* r : renderers)
        if (r->sharedMaterial == m) r->sharedMaterial = own;
      m = own;
    }
  }
}

// Changes the wall ray length _dis; the start distance checkDis is untouched.
void AIPlayer::SetCheckDis(float d) {
  _dis = d;
  GameContext::Of(*this).run().NoteRivalRay(_dis);  // before the first ray of that length
}

void AIPlayer::SteerLeft() {
  _isLefting = true;
  _isRighting = false;
}

void AIPlayer::SteerRight() {
  _isRighting = true;
  _isLefting = false;
}

namespace {
bool IsWall(const engine::RaycastHit& hit) { return hit.collider && hit.collider->gameObject().name == "w"; }
}  // namespace

// Casts one ray forward from the ball's position, shifted by offset to the given side (-1, 0 or
// 1). A start point at or past the edge is blocked without a ray: at x = 2.3 and offset 0.3 the
// right probe would start at 2.6, beyond 2.5. A hit on something not named "w" counts as free.
bool AIPlayer::Probe(float offset, int side) const {
  engine::Vector3 origin = ball->transform().position();
  if (side < 0 && origin.x - offset <= -kEdge) return true;
  if (side > 0 && origin.x + offset >= kEdge) return true;
  origin.x += static_cast<float>(side) * offset;
  engine::RaycastHit hit;
  if (!engine::Physics::RaycastCurrent(origin, engine::Vector3::forward(), hit, _dis, kProbeMask)) return false;
  return IsWall(hit);
}

void AIPlayer::ProbeAhead(bool& left, bool& centre, bool& right) const {
  // Probe(0.3, -1), Probe(0, 0) and Probe(0.3, 1), their rays cast together.
  engine::Vector3 origin = ball->transform().position();
  bool leftEdge = origin.x - 0.3f <= -kEdge, rightEdge = origin.x + 0.3f >= kEdge;
  float offsets[3];
  size_t n = 0;
  if (!leftEdge) offsets[n++] = -0.3f;
  offsets[n++] = 0;
  if (!rightEdge) offsets[n++] = 0.3f;
  engine::RaycastHit hits[3];
  unsigned found = engine::Physics::RaycastParallelCurrent(origin, engine::Vector3::forward(), {offsets, n},
                                                           {hits, n}, _dis, kProbeMask);
  // Rays are packed without gaps, so results must be read in the order they were cast. At x = -2.3
  // the left edge blocks, only offsets 0 and 0.3 are cast, and centre reads hits[0], right
  // hits[1]; the || keeps wall() from using up a ray for an edge.
  size_t ray = 0;
  auto wall = [&] {
    bool w = (found >> ray & 1u) && IsWall(hits[ray]);
    ++ray;
    return w;
  };
  left = leftEdge || wall();
  centre = wall();
  right = rightEdge || wall();
}

void AIPlayer::UpdateInput() {
  PlayerControl* player = GameContext::Of(*this).player();
  if (player && player->Ball && ball &&
      ball->transform().position().z < player->Ball->transform().position().z - kLeftBehind) {
    if (AIManager* manager = GameContext::Of(*this).rivals()) manager->PutAIPlayer(this);
    return;
  }
  if (!ball) return;
  bool L, C, R;
  ProbeAhead(L, C, R);
  if (!L && !C && !R) {
    _isLefting = false;
    _isRighting = false;
  } else if (!L && R) {
    SteerLeft();
  } else if (L && !R) {
    SteerRight();
  } else if (!L && C && !R) {
    if (engine::Random::Range(0, 2) == 0) SteerLeft(); else SteerRight();
  } else if (L && C && R) {
    // Blocked on all three: search outward in steps of 0.3, left before right, until a side is
    // free. The limit is the distance to the farther edge, 3.5 from x = 1.
    float x = ball->transform().position().x;
    float limit = kEdge + std::fabs(x);
    for (float d = 0.6f; d <= limit + 1e-4f; d += 0.3f) {
      bool leftOut = x - d <= -kEdge, rightOut = x + d >= kEdge;
      if (!Probe(d, -1)) {
        SteerLeft();
        return;
      }
      if (!Probe(d, 1)) {
        SteerRight();
        return;
      }
      // Both sides are out only when d reaches the limit, so this needs a step to land on it;
      // otherwise the loop ends and the steering stays as it was.
      if (leftOut && rightOut) {
        if (engine::Random::Range(0, 2) == 0) SteerLeft(); else SteerRight();
        return;
      }
    }
  }
  // Blocked on both sides with the centre free: keep steering as before.
}

void AIPlayer::SetStatus(bool isStart) {
  if (isStart) {
    if (_checkRoutine) StopCoroutine(_checkRoutine);
    _checkRoutine = 0;
    engine::CoroutineId id = StartCoroutine(StartWait());
    if (!_isStart) _checkRoutine = id;  // a rival already in range started at once
  } else {
    _isStart = false;
    if (_checkRoutine) StopCoroutine(_checkRoutine);
    _checkRoutine = 0;
  }
}

// Compares root positions: with checkDis 25 a rival at z = 100 starts once the player reaches 75.
// The test comes before the wait, so a rival already in range starts without losing a frame.
engine::Routine AIPlayer::StartWait() {
  while (true) {
    PlayerControl* player = GameContext::Of(*this).player();
    if (player && player->transform().position().z + checkDis >= transform().position().z) break;
    co_await engine::NextFrame{};
  }
  _checkRoutine = 0;
  _isStart = true;
}

// The burst is placed at the ball before the ball is hidden. The name is freed at once, not after
// the delay, so another rival can draw it straight away.
void AIPlayer::Die() {
  isDeath = true;
  if (engine::GameObject* burst = dieEff.get()) {
    if (ball) burst->transform().SetLocalPosition(ball->transform().localPosition());
    burst->SetActive(true);
  }
  if (tail) tail->SetActive(false);
  if (ball) ball->SetActive(false);
  StartCoroutine(DieLater());
  if (UserData* u = GameContext::Of(*this).profile()) u->ReleaseAIName(AINameID);
}

engine::Routine AIPlayer::DieLater() {
  co_await engine::WaitForSeconds{2};
  // Brought back meanwhile (a start-line rival at the next run's start): it stays out.
  if (!isDeath) co_return;
  if (AIManager* manager = GameContext::Of(*this).rivals()) manager->PutAIPlayer(this);
}

// Revives the rival where it stands: the ball's position and _isStart are left alone, unlike in
// ResetPos.
void AIPlayer::Reset() {
  isDeath = false;
  _isLefting = _isRighting = _isJumping = _isDowning = false;
  _speedBuff = 1;
  if (dieEff) dieEff->SetActive(false);
  if (ball) ball->SetActive(true);
}

void AIPlayer::ResetPos() {
  if (aiName) Name();
  isDeath = false;
  _isLefting = _isRighting = _isJumping = _isDowning = false;
  _isStart = true;
  _speedBuff = 1;
  gameObject().SetActive(true);
  if (dieEff) dieEff->SetActive(false);
  if (ball) {
    ball->SetActive(true);
    ball->transform().SetLocalPosition(ballPos);
  }
}

// Claims a random free name and keeps its index in AINameID, which Die later uses to release it.
void AIPlayer::Name() {
  AIName* plate = aiName.get();
  UserData* u = GameContext::Of(*this).profile();
  if (!plate || plate->AINameImageList.empty()) return;
  int count = static_cast<int>(plate->AINameImageList.size());
  int index = engine::Random::Range(0, count);
  if (u) {
    // Every name taken: any name will do (the run start empties the list, so this is rare).
    if (static_cast<int>(u->AINameID().size()) < count)
      while (u->AINameTaken(index))
        index = engine::Random::Range(0, count);
    u->TakeAIName(index);
  }
  AINameID = index;
  plate->Show(index);
}
