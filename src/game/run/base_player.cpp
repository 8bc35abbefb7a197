/*
 * Runs a ball down the track from a set of flags. Update lets UpdateInput set them, has the step
 * methods move the ball sideways and up or down, then moves the root forward and rolls the ball;
 * LateUpdate places the tail from the final position. RiseStep and FallStep clear their own flags
 * when done, so a jump outlasts the input that began it.
 */
#include "game/run/base_player.h"
#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/reflect.h"
#include "engine/time.h"

ROLLRUN_COMPONENT(BasePlayer);

using engine::Vector3;

void BasePlayer::Reflect(engine::FieldVisitor& v) {
  v.Field("isDeath", isDeath);
  v.Field("playerSpeed", playerSpeed);
  v.Field("ball", ball);
  v.Field("rotationSpeed", rotationSpeed);
  v.Field("border", border);
  v.Field("speed", speed);
  v.Field("jumpSpeed", jumpSpeed);
  v.Field("acceleration", acceleration);
  v.Field("tail", tail);
  v.Field("rankNumText", rankNumText);
  v.Field("DecelerationNum", DecelerationNum);
  v.Field("mspeedBuff", mspeedBuff);
  v.Field("maxSpeed", maxSpeed);
  v.Field("_isStart", _isStart);
  v.Field("_speedBuff", _speedBuff);
}

void BasePlayer::Start() {
  if (ball) ballPos = ball->transform().localPosition();
  _curJumpSpeed = jumpSpeed;
  playerSpeed2 = playerSpeed;
  increaseNum3 = playerSpeed;
}

bool BasePlayer::MenuShown() const { return GameContext::Of(*this).uiController() && GameContext::Of(*this).uiController()->DialogActive(DlgId::MainDlg); }

// The keys are tested in one chain, so A hides D and W, and D hides W. _isJumping is not cleared
// here since RiseStep ends the rise itself.
void BasePlayer::UpdateInput() {
  _isLefting = false;
  _isRighting = false;
  if (engine::Input::GetKey(engine::KeyCode::A))
    _isLefting = true;
  else if (engine::Input::GetKey(engine::KeyCode::D))
    _isRighting = true;
  else if (engine::Input::GetKey(engine::KeyCode::W))
    _isJumping = true;
}

void BasePlayer::Update() {
  float dt = engine::Time::deltaTime;
  engine::GameObject* t = tail.get();
  if (MenuShown() || dt == 0) {
    if (t && t->activeSelf()) t->SetActive(false);
    return;
  }
  if (t && !t->activeSelf()) t->SetActive(true);
  if (isDeath || !_isStart) return;
  UpdateInput();
  // UpdateInput can hand a rival back to the queue, so its state is checked again before anything
  // moves.
  if (isDeath || !_isStart || !gameObject().activeInHierarchy() || !ball) return;
  if (_isLefting) LeftStep();
  if (_isRighting) RightStep();
  if (_isJumping) RiseStep();
  if (_isDowning) FallStep();
  float v = playerSpeed;
  // A multiplier of 2 losing 0.1 per second lasts about 10 seconds: a speed of 26 starts at 52 and
  // drifts back to 26. Below 1 it is ignored and no longer decays.
  if (_speedBuff >= 1) {
    v = playerSpeed * _speedBuff;
    changePlayerSpeed = v;
    _speedBuff -= DecelerationNum * dt;
  }
  transform().Translate({0, 0, v * dt});
  engine::GameObject* b = ball.get();
  if (!b) return;
  // The roll, kept for the speed it was made for.
  if (rollFor_ != rotationSpeed) {
    roll_ = engine::Quaternion::Euler({rotationSpeed, 0, 0});
    rollFor_ = rotationSpeed;
  }
  b->transform().SetLocalRotation(b->transform().localRotation() * roll_);
  if (engine::TextMesh* label = rankNumText.get())
    label->transform().SetLocalPosition(b->transform().localPosition() + Vector3{0, 0.5f, 0});
}

void BasePlayer::LateUpdate() {
  engine::GameObject* t = tail.get();
  engine::GameObject* b = ball.get();
  if (MenuShown() || isDeath || !t || !b) return;
  Vector3 p = b->transform().localPosition();
  // FallStep rests the ball at -0.09, so being on the floor means y at or below 0, not equal to 0.
  if (p.y > 0) {
    if (t->activeSelf()) t->SetActive(false);
  } else {
    if (!t->activeSelf()) t->SetActive(true);
    t->transform().SetLocalPosition({p.x, -0.33f, 0});
  }
}

void BasePlayer::LeftStep() {
  _isRighting = false;
  engine::Transform& t = ball->transform();
  Vector3 p = t.localPosition();
  // With speed 0.01 the ball moves 10 units per second. The assignment inside the call updates p,
  // so the border test below sees the new x.
  if (p.x > -border) t.SetLocalPosition(p = {p.x - speed * 1000 * engine::Time::deltaTime, p.y, p.z});
  if (p.x <= -border) {
    t.SetLocalPosition({-border, p.y, 0});
    _isLefting = false;
  }
}

void BasePlayer::RightStep() {
  _isLefting = false;
  engine::Transform& t = ball->transform();
  Vector3 p = t.localPosition();
  if (p.x < border) t.SetLocalPosition(p = {p.x + speed * 1000 * engine::Time::deltaTime, p.y, p.z});
  if (p.x >= border) {
    t.SetLocalPosition({border, p.y, 0});
    _isRighting = false;
  }
}

void BasePlayer::RiseStep() {
  engine::Transform& t = ball->transform();
  // The step is an amount per frame while its change is scaled by time. It is about 0 at the top,
  // and FallStep grows the same variable from there.
  _curJumpSpeed -= acceleration * engine::Time::deltaTime;
  Vector3 p = t.localPosition();
  t.SetLocalPosition({p.x, p.y + _curJumpSpeed, p.z});
  if (_curJumpSpeed <= 0) {
    _isJumping = false;
    _isDowning = true;
  }
}

void BasePlayer::FallStep() {
  engine::Transform& t = ball->transform();
  Vector3 p = t.localPosition();
  if (p.y > 0.1f) {
    _curJumpSpeed += acceleration * engine::Time::deltaTime;
    t.SetLocalPosition({p.x, p.y - _curJumpSpeed, 0});
  } else {
    _isDowning = false;
    // Restored for the next jump, which RiseStep begins from this value.
    _curJumpSpeed = jumpSpeed;
    t.SetLocalPosition({p.x, -0.09f, 0});
  }
}
