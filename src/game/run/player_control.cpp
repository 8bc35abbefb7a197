#include "game/run/player_control.h"
#include "game/context/game_context.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/prefab.h"
#include "game/audio/audio_manager.h"
#include "game/run/ai_manager.h"
#include "game/config/config_list.h"
#include "game/config/table_numbers.h"
#include "game/save/user_data.h"
#include "game/run/sky_color.h"
#include "game/run/speed_info.h"
#include "game/save/game_data.h"
#include "game/track/item_pool.h"
#include "game/track/road.h"

ROLLRUN_COMPONENT(PlayerControl);

using engine::Vector3;

namespace {
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get(); g && g->activeSelf() != on) g->SetActive(on);
}
void PlayEffect(GameContext& ctx, const char* clip) {
  if (AudioManager* a = ctx.audio()) a->PlayAudioEffect(clip);
}
}  // namespace

void PlayerControl::Reflect(engine::FieldVisitor& v) {
  v.Field("invincible", invincible);
  v.Field("playerSpeed", playerSpeed);
  v.Field("playerSpeedStart", playerSpeedStart);
  v.Field("Ball", Ball);
  v.Field("rotationSpeed", rotationSpeed);
  v.Field("_speed", _speed);
  v.Field("border", border);
  v.Field("mCamera", mCamera);
  v.Field("jumpSpeed1", jumpSpeed1);
  v.Field("acceleration", acceleration);
  v.Field("jumpSpeed2", jumpSpeed2);
  v.Field("grounded", grounded);
  v.Field("downNum", downNum);
  v.Field("death", death);
  v.Field("SiWang", SiWang);
  v.Field("xian_liuguang", xian_liuguang);
  v.Field("score", score);
  v.Field("score2", score2);
  v.Field("changeColour", changeColour);
  v.Field("Tail", Tail);
  v.Field("Tail2", Tail2);
  v.Field("TailParent", TailParent);
  v.Field("suDuXian", suDuXian);
  v.Field("sp3", sp3);
  v.Field("increaseNum3", increaseNum3);
  v.Field("increaseNum4", increaseNum4);
  v.Field("increaseNum5", increaseNum5);
  v.Field("increaseId", increaseId);
  v.Field("IncreaseNum", IncreaseNum);
  v.Field("DecelerationNum", DecelerationNum);
  v.Field("xianlist", xianlist);
  v.Field("changeIndex", changeIndex);
  v.Field("changeBool", changeBool);
  v.Field("YesCheckpoint", YesCheckpoint);
  v.Field("guoguan", guoguan);
  v.Field("daoji", daoji);
}

void PlayerControl::Awake() {
  GameContext::Of(*this).player.Bind(this);
  if (engine::GameObject* cam = mCamera.get()) {
    mCamera_Y = cam->transform().localPosition().y;
    mCameraStart = cam->transform().localPosition();
  }
}

void PlayerControl::OnDestroy() {
  GameContext::Of(*this).player.Unbind(this);
}

void PlayerControl::OnEnable() {
  playerSpeedStart = playerSpeed;
  ChangeRandom();
  Show(SiWang, false);
  Show(xian_liuguang, false);
  jumpSpeed2 = jumpSpeed1;
}

bool PlayerControl::OnMessage(std::string_view method, std::string_view) {
  if (method == "IncreaseSpeed") IncreaseSpeed();
  else if (method == "CheckTeaching") CheckTeaching();
  else if (method == "Change2") Change2();
  else if (method == "btnJum") btnJum();
  else return false;
  return true;
}

// ---- the frame -------------------------------------------------------------------

void PlayerControl::Update() {
  engine::GameObject* ball = Ball.get();
  // The skin follows the profile every frame, also while dead or paused.
  if (UserData* u = GameContext::Of(*this).profile(); u && u->NowMaterial && ball)
    if (auto* r = ball->GetComponent<engine::MeshRenderer>(); r && r->sharedMaterial != u->NowMaterial)
      r->sharedMaterial = u->NowMaterial;

  if (death || engine::Time::timeScale != 1) {
    Show(xian_liuguang, false);
    return;
  }

  Deceleration();
  EndCoast();  // may end the run; the rest of the frame still runs
  ChangeColourIng();
  ScoreCount();
  Show(SiWang, false);
  Show(Ball, true);
  Show(xian_liuguang, true);
  transform().Translate({0, 0, playerSpeed * engine::Time::deltaTime});
  Vector3 p = transform().position();
  if (p.y != 0) transform().SetPosition({p.x, 0, p.z});
  if (ball) ball->transform().Rotate({rotationSpeed, 0, 0});
  Lateral();
  SpeedBands();

  if (!ball) return;
  float by = ball->transform().localPosition().y;
  if (engine::GameObject* cam = mCamera.get()) {
    Vector3 c = cam->transform().localPosition();
    cam->transform().SetLocalPosition({c.x, mCamera_Y + 0.3f * by, c.z});
    cam->transform().SetLocalEulerAngles({-2.4f, 0, 0});
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::W) && by == 0) {
    PlayEffect(GameContext::Of(*this), "Jump");
    grounded = false;
  }
  if (grounded)
    FallAndLand();
  else
    JumpRise();
}

void PlayerControl::LateUpdate() {
  if (death || engine::Time::timeScale != 1) return;
  engine::GameObject* tail = Tail2.get();
  engine::GameObject* ball = Ball.get();
  if (!tail || !ball) return;
  Vector3 b = ball->transform().localPosition();
  if (b.y != 0) {
    Show(Tail2, false);
  } else {
    Show(Tail2, true);
    tail->transform().SetLocalPosition({b.x, -0.33f, 0});
  }
}

void PlayerControl::ScoreCount() {
  float z = transform().position().z;
  if (z >= 0) score2 = static_cast<int>(z);
  if (UserData* u = GameContext::Of(*this).profile(); u && u->transcendNun > 0) score = u->transcendNun;
}

void PlayerControl::Lateral() {
  engine::GameObject* ball = Ball.get();
  if (!ball) return;
  engine::Transform& t = ball->transform();
  float y = t.localPosition().y;
  if (engine::Input::touchCount() != 1) return;
  const engine::Touch touch = engine::Input::GetTouch(0);
  if (touch.phase != engine::TouchPhase::Moved) return;
  float step = touch.deltaPosition.x * _speed;
  float x = t.localPosition().x;
  if ((step < 0 && x > -border) || (step > 0 && x < border)) {
    // The ball spins only about its own x axis, so its x is the track's cross direction.
    t.Translate({step, 0, 0});
    if (engine::GameObject* cam = mCamera.get()) {
      Vector3 c = cam->transform().localPosition();
      cam->transform().SetLocalPosition({t.localPosition().x * 0.5f, c.y, c.z});
    }
  } else if (x >= border) {
    t.SetLocalPosition({border, y, 0});
  } else if (x <= -border) {
    t.SetLocalPosition({-border, y, 0});
  }
}

void PlayerControl::JumpRise() {
  engine::Transform& t = Ball->transform();
  rotationSpeed = 10;
  jumpSpeed2 -= acceleration * engine::Time::deltaTime;
  Vector3 p = t.localPosition();
  t.SetLocalPosition({p.x, p.y + 2 * jumpSpeed2, 0});
  if (jumpSpeed2 <= 0) {
    grounded = true;
    daoji = true;
    jumpSpeed2 = jumpSpeed1;
  }
}

void PlayerControl::FallAndLand() {
  engine::Transform& t = Ball->transform();
  Vector3 p = t.localPosition();
  if (p.y > 0.1f) {
    downNum += acceleration * engine::Time::deltaTime;
    t.SetLocalPosition({p.x, p.y - downNum, 0});
    return;
  }
  if (daoji) {
    daoji = false;
    GameContext::Of(*this).Vibrate();
  }
  downNum = 0;
  grounded = true;
  rotationSpeed = playerSpeed;
  jumpSpeed2 = jumpSpeed1;
  if (p.y != 0 || p.z != 0) t.SetLocalPosition({p.x, 0, 0});
}

void PlayerControl::SpeedBands() {
  float s = playerSpeed;
  if (s < 15) return;
  float animSpeed = s < 30 ? 0.5f : (s < 40 ? 0.6f : 1.0f);
  for (size_t i = 0; i < xianlist.size() && i < 2; ++i)
    if (engine::Animator* a = xianlist[i].get()) a->speed = animSpeed;
  if (xianlist.size() >= 3)
    if (engine::Animator* third = xianlist[2].get()) {
      bool on = s >= 30;
      if (third->gameObject().activeSelf() != on) third->gameObject().SetActive(on);
    }
}

void PlayerControl::btnJum() {
  if (engine::GameObject* ball = Ball.get(); ball && ball->transform().localPosition().y <= 0) grounded = false;
}

void PlayerControl::CheckTeaching() {
  UserData* u = GameContext::Of(*this).profile();
  if (!u || u->Teaching != "false" || score < 250) return;
  GameContext::Of(*this).store().Set(save_keys::Teaching, "true");
  u->Refresh();
}

// ---- speed -----------------------------------------------------------------------

void PlayerControl::IncreaseSpeed() {
  UserData* u = GameContext::Of(*this).profile();
  int s = score;
  int column = u ? u->speedId : 0;
  if (s >= 0 && column >= 0 && column <= 2) {
    static constexpr int kFirst[3] = {0, 3, 5};
    int f = kFirst[column];
    auto threshold = [&](int row, int& out) {
      const IncreaseSpeedInfo* info = GameContext::Of(*this).tables().SpeedStep(row);
      if (!info) return false;
      out = column == 0 ? info->Distance : (column == 1 ? info->Distance1 : info->Distance2);
      return true;
    };
    int lo = 0, hi = 0;
    if (threshold(f, lo) && s < lo) {
      sp3 = true;
      increaseId = f;
    }
    for (int k = f; k <= 10; ++k)
      if (threshold(k, lo) && threshold(k + 1, hi) && s >= lo && s < hi) {
        sp3 = true;
        increaseId = k + 1;
      }
    if (threshold(11, lo) && s >= lo) {
      sp3 = true;
      increaseId = 12;
    }
    if (const IncreaseSpeedInfo* row = GameContext::Of(*this).tables().SpeedStep(increaseId)) increaseNum5 = row->PlayerSpeed;
  }
  const IncreaseSpeedInfo* row = GameContext::Of(*this).tables().SpeedStep(increaseId);
  if (!row) return;
  increaseNum4 = row->PlayerSpeed;
  if (sp3) {
    increaseNum3 += 0.25f;
    if (increaseNum3 <= static_cast<float>(increaseNum4)) {
      playerSpeed = increaseNum3;
      rotationSpeed = increaseNum3;
    } else {
      increaseNum3 = static_cast<float>(increaseNum4);
      sp3 = false;
    }
  }
  for (size_t i = 0; i < suDuXian.size() && i < 2; ++i)
    if (engine::ParticleSystem* p = suDuXian[i].get()) p->startSpeed = static_cast<float>(increaseNum5);
  jumpSpeed1 = ParseDecimal(row->JumpSpeed, jumpSpeed1);
  acceleration = ParseDecimal(row->Acceleration, acceleration);
}

void PlayerControl::IncreaseSpeed2() {
  increaseNum3 = std::min(playerSpeed + static_cast<float>(IncreaseNum), 50.0f);
  sp3 = true;
  if (SpeedInfo* dial = GameContext::Of(*this).speedDial()) dial->_rotation2 = increaseNum3 * -3.2f;
  GameContext::Of(*this).events().Enqueue(BoostTaken{increaseNum3});
}

void PlayerControl::Deceleration() {
  // The decay brings a boost back down. A step being approached from below shares `sp3`
  // but is not a boost: decaying it would drop the ball to 15 one frame after every speed
  // step, so the decay only runs while the approached speed is above the step's target.
  if (!sp3 || increaseNum3 <= static_cast<float>(increaseNum4)) return;
  increaseNum3 -= DecelerationNum;
  if (increaseNum3 > static_cast<float>(increaseNum4)) {
    playerSpeed = increaseNum3;
    rotationSpeed = increaseNum3;
  } else {
    increaseNum3 = static_cast<float>(increaseNum4);
    playerSpeed = 15;
    rotationSpeed = 15;
    sp3 = false;
  }
}

// ---- end of a run ------------------------------------------------------------------

void PlayerControl::EndCoast() {
  if (!YesCheckpoint) return;
  if (playerSpeed > 0) {
    playerSpeed -= 1;
  } else {
    playerSpeed = 0;
    death = true;
    Death();
  }
}

void PlayerControl::Death() {
  GameData& store = GameContext::Of(*this).store();
  if (store.Get(save_keys::maxScore) < score) {
    store.Set(save_keys::maxScore, score);
    UploadScore();
  }
  if (AudioManager* a = GameContext::Of(*this).audio()) a->SoptBGAudio();
  const bool passed = YesCheckpoint;
  if (!YesCheckpoint) PlayEffect(GameContext::Of(*this), "Death");
  death = true;
  GameContext::Of(*this).events().Enqueue(RunEnded{score, score2, passed});
  YesCheckpoint = false;
  handOver_ = StartCoroutine(HandOver());
  Show(Ball, false);
  if (engine::GameObject* burst = SiWang.get()) {
    float x = Ball ? Ball->transform().localPosition().x : 0;
    burst->transform().SetLocalPosition({x, 1.34f, 0});
  }
  Show(xian_liuguang, false);
  Show(SiWang, false);
  Show(SiWang, true);
  increaseNum3 = 0;
}

engine::Routine PlayerControl::HandOver() {
  co_await engine::WaitForSeconds{1.5f};
  UiController* ui = GameContext::Of(*this).uiController();
  if (!ui) co_return;
  UserData* u = GameContext::Of(*this).profile();
  if (u) u->PlaySoundMaxScore = true;
  ui->SetStartNum(1);
  if (!u || u->ReviveTime <= 0) {
    ui->ShowButton("BackMainBtn");
    ui->SetDialogActive(DlgId::ResultDlg, true);
  } else {
    ui->ShowDialog(DlgId::InSituReviveDlg);
  }
}

void PlayerControl::PassCheckpoint() {
  GameData& store = GameContext::Of(*this).store();
  int n = store.Get(save_keys::nowCheckpointNum) + 1;
  UserData* u = GameContext::Of(*this).profile();
  if (n > 7) {
    engine::Debug::Log("没有关卡了重复第8关...");
    store.Set(save_keys::NoCheckpoint, store.Get(save_keys::NoCheckpoint) + 1);
    if (u) u->NoCheckpoint = store.Get(save_keys::NoCheckpoint);
    n = 7;
  }
  store.Set(save_keys::nowCheckpointNum, n);
  if (u) u->nowCheckpointNum = store.Get(save_keys::nowCheckpointNum);
  YesCheckpoint = true;
}

void PlayerControl::Revive() {
  if (UserData* u = GameContext::Of(*this).profile()) {
    u->transcendNun = 0;
    u->AINameID = {};
  }
  Show(guoguan, false);
  score = 0;
  score2 = 0;
  ReviveBack();
  death = false;
}

void PlayerControl::CancelHandOver() { StopCoroutine(std::exchange(handOver_, 0)); }

void PlayerControl::ReviveBack() {
  UserData* u = GameContext::Of(*this).profile();
  if (u) {
    u->oneAddPig = 0;
    u->oneAddDiamonds = 0;
  }
  if (ItemPool* items = GameContext::Of(*this).itemPool()) items->RestoreAll();
  if (AIManager* ais = GameContext::Of(*this).rivals()) ais->RecoveryV3();
  if (u) {
    u->transcendNun = 0;
  }
  GameContext::Of(*this).events().Enqueue(RunReset{});
  score = 0;
  score2 = 0;
  increaseNum3 = playerSpeedStart;
  playerSpeed = playerSpeedStart;
  if (Road* road = GameContext::Of(*this).road()) {
    road->desAll();
    road->InitInfo();
  }
  transform().SetPosition({0, 0, -16});
  Show(SiWang, false);
  engine::GameObject* ball = Ball.get();
  if (ball) ball->transform().SetLocalPosition(Vector3::zero());
  if (engine::GameObject* cam = mCamera.get()) cam->transform().SetLocalPosition({0, mCameraStart.y, mCameraStart.z});
  if (RunHud* hud = GameContext::Of(*this).runHud()) hud->InitInfo();
  if (ball) ball->transform().SetPosition({0, 0, -16});
  if (engine::GameObject* old = Tail2.get()) engine::Destroy(old);
  Tail2.reset();
  if (!Tail.empty())
    if (engine::Prefab* tail = engine::Resources::Load(Tail)) {
      engine::GameObject* copy = engine::Instantiate(*tail, TailParent.get());
      float x = ball ? ball->transform().localPosition().x : 0;
      copy->transform().SetLocalPosition({x, -0.33f, 1});
      Tail2 = copy;
    }
  Show(Ball, true);
  if (ball) ball->transform().SetLocalPosition(Vector3::zero());
}

void PlayerControl::InSituRevive() {
  Show(Ball, true);
  Show(SiWang, false);
  death = false;
  engine::Time::timeScale = 1;
}

void PlayerControl::UploadScore() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.UploadBest(ctx.store().Get(save_keys::maxScore));
}

void PlayerControl::UploadReciver(const std::string&) {
  // The reply, good or bad, changes nothing.
}

// ---- colour ----------------------------------------------------------------------

engine::Camera* PlayerControl::SkyCamera() const {
  SkyColor* sky = GameContext::Of(*this).skyColor();
  return sky ? sky->MainCamera.get() : nullptr;
}

void PlayerControl::ChangeColourIng() {
  if (!changeColour.Tick()) return;
  changeColour.ChangeTime3 = engine::Random::Range(10, 15);  // from 10 to 14
  changeColour.ChangeTime1 = 0;
  changeColour.ChangeTime2 = 0;
  SkyColor* sky = GameContext::Of(*this).skyColor();
  if (!sky || sky->SkyBgColor.size() < 3) return;
  int index = changeIndex;
  while (index == changeIndex) index = engine::Random::Range(0, 3);
  changeIndex = index;
  if (engine::Camera* cam = SkyCamera()) vv2 = cam->backgroundColor;
  vv = sky->SkyBgColor[static_cast<size_t>(index)];
  changeBool = true;
}

void PlayerControl::ChangeRandom() {
  if (changeColour.MaterialTwo.size() < 2 || changeColour.ColorNum1.size() < 4 || changeColour.ColorNum2.size() < 4)
    return;
  size_t index = static_cast<size_t>(engine::Random::Range(0, 4));
  if (auto& m = changeColour.MaterialTwo[0]) m->color = changeColour.ColorNum1[index];
  if (auto& m = changeColour.MaterialTwo[1]) m->color = changeColour.ColorNum2[index];
}

void PlayerControl::Change2() {
  engine::Camera* cam = SkyCamera();
  if (!cam || SameColour(cam->backgroundColor, vv)) return;
  vv2 = FadeStep(vv2, vv);
  cam->backgroundColor = vv2;
  engine::RenderSettings::fogColor = vv2;
}
