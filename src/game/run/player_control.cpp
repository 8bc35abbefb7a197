#include "game/run/player_control.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"

ROLLRUN_COMPONENT(PlayerControl);

namespace {
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get(); g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

void PlayerControl::Reflect(engine::FieldVisitor& v) {
  v.Field("invincible", invincible);
  v.Field("playerSpeed", playerSpeed);
  v.Field("playerSpeedStart", playerSpeedStart);
  v.Field("Ball", Ball);
  v.Field("death", death);
  v.Field("SiWang", SiWang);
  v.Field("xian_liuguang", xian_liuguang);
  v.Field("score", score);
  v.Field("score2", score2);
  v.Field("changeColour", changeColour);
  v.Field("guoguan", guoguan);
  motion_.Reflect(v);
  speed_.Reflect(v);
  session_.Reflect(v);
}

void PlayerControl::Awake() {
  GameContext::Of(*this).player.Bind(this);
  // The world's origin follows the ball, so a long run stays as precise as its start.
  gameObject().scene().origin().Follow(&gameObject());
  motion_.Awake();
}

void PlayerControl::OnDestroy() { GameContext::Of(*this).player.Unbind(this); }

void PlayerControl::OnEnable() {
  playerSpeedStart = playerSpeed;
  ChangeRandom();
  Show(SiWang, false);
  Show(xian_liuguang, false);
  motion_.OnEnable();
}

bool PlayerControl::OnMessage(std::string_view method, std::string_view) {
  if (method == "IncreaseSpeed") IncreaseSpeed();
  else if (method == "CheckTeaching") CheckTeaching();
  else if (method == "btnJum") btnJum();
  else return false;
  return true;
}

void PlayerControl::Update() {
  engine::GameObject* ball = Ball.get();
  // The skin follows the profile every frame, also while dead or paused.
  if (UserData* u = GameContext::Of(*this).profile(); u && u->NowMaterial() && ball)
    if (auto* r = ball->GetComponent<engine::MeshRenderer>(); r && r->sharedMaterial != u->NowMaterial())
      r->sharedMaterial = u->NowMaterial();

  if (death || engine::Time::timeScale != 1) {
    Show(xian_liuguang, false);
    return;
  }
  speed_.RunFrame();     // the boost decay, and the regular call on its cadence
  session_.Coast();      // may end the run; the rest of the frame still runs
  session_.RunFrame();   // the tutorial check on its cadence
  session_.CountScore();
  Show(SiWang, false);
  Show(Ball, true);
  Show(xian_liuguang, true);
  motion_.RunFrame();
}

void PlayerControl::LateUpdate() {
  if (death || engine::Time::timeScale != 1) return;
  motion_.LateFrame();
}

void PlayerControl::ChangeRandom() {
  if (changeColour.MaterialTwo.size() < 2 || changeColour.ColorNum1.size() < 4 || changeColour.ColorNum2.size() < 4)
    return;
  size_t index = static_cast<size_t>(engine::Random::Range(0, 4));
  if (auto& m = changeColour.MaterialTwo[0]) m->color = changeColour.ColorNum1[index];
  if (auto& m = changeColour.MaterialTwo[1]) m->color = changeColour.ColorNum2[index];
}
