/*
 * Moves the player's ball with its camera, trail and shadow. RunFrame pushes the root forward,
 * applies the drag and then takes one jump step; LateFrame places trail and shadow from the
 * resulting height. The grounded flag picks the jump step, Rise while false and FallAndLand while
 * true, so it is already true during the fall. The ball's local y, not this flag, tells whether it
 * is on the floor.
 */
#include "game/run/ball_motion.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/prefab.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "game/context/game_context.h"
#include "game/run/player_control.h"

using engine::Vector3;

namespace {
void Show(engine::GameObject* g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

void BallMotion::Reflect(engine::FieldVisitor& v) {
  v.Field("rotationSpeed", spin);
  v.Field("_speed", dragScale);
  v.Field("border", border);
  v.Field("mCamera", camera);
  v.Field("jumpSpeed1", jumpStartStep);
  v.Field("acceleration", stepChange);
  v.Field("jumpSpeed2", riseStep);
  v.Field("grounded", grounded);
  v.Field("downNum", fallStep);
  v.Field("Tail", trailTemplate);
  v.Field("Tail2", trail);
  v.Field("TailParent", trailParent);
  v.Field("daoji", landingPending);
  v.Field("shadow", shadow);
}

void BallMotion::Awake() {
  if (engine::GameObject* cam = camera.get()) {
    cameraRestY = cam->transform().localPosition().y;
    cameraStart = cam->transform().localPosition();
  }
  Show(shadow.get(), false);
}

void BallMotion::OnEnable() { riseStep = jumpStartStep; }

float BallMotion::Height() const {
  engine::GameObject* b = ball_.Ball.get();
  return b ? b->transform().localPosition().y : 0;
}

void BallMotion::RunFrame() {
  engine::Transform& root = ball_.transform();
  root.Translate({0, 0, ball_.playerSpeed * engine::Time::deltaTime});
  Vector3 p = root.position();
  // The root stays at height 0; a jump moves only the visible ball inside it.
  if (p.y != 0) root.SetPosition({p.x, 0, p.z});
  engine::GameObject* ball = ball_.Ball.get();
  if (ball) ball->transform().Rotate({spin, 0, 0});
  Lateral();
  ball_.speed().Bands();

  if (!ball) return;
  // Read before this frame's jump step, so the camera follows the height from before it: at height
  // 2 it sits 0.6 above its rest place.
  float by = ball->transform().localPosition().y;
  if (engine::GameObject* cam = camera.get()) {
    Vector3 c = cam->transform().localPosition();
    cam->transform().SetLocalPosition({c.x, cameraRestY + 0.3f * by, c.z});
    cam->transform().SetLocalEulerAngles({-2.4f, 0, 0});
  }
  // The exact test for 0 works on the floor because FallAndLand snaps y to 0.
  if (engine::Input::GetKeyDown(engine::KeyCode::W) && by == 0) {
    if (GameAudio* a = GameContext::Of(ball_).audio()) a->PlayAudioEffect("Jump");
    grounded = false;
  }
  if (grounded)
    FallAndLand();
  else
    Rise();
}

void BallMotion::LateFrame() {
  engine::GameObject* ball = ball_.Ball.get();
  if (!ball) return;
  Vector3 b = ball->transform().localPosition();
  if (engine::GameObject* disc = shadow.get()) {
    Show(disc, b.y != 0);
    if (b.y != 0) {
      Vector3 s = disc->transform().localPosition();
      disc->transform().SetLocalPosition({b.x, s.y, s.z});
    }
  }
  engine::GameObject* tail = trail.get();
  if (!tail) return;
  if (b.y != 0) {
    Show(tail, false);
  } else {
    Show(tail, true);
    tail->transform().SetLocalPosition({b.x, -0.33f, 0});
  }
}

void BallMotion::Lateral() {
  engine::GameObject* ball = ball_.Ball.get();
  if (!ball) return;
  engine::Transform& t = ball->transform();
  float y = t.localPosition().y;
  if (engine::Input::touchCount() != 1) return;
  const engine::Touch touch = engine::Input::GetTouch(0);
  if (touch.phase != engine::TouchPhase::Moved) return;
  float step = touch.deltaPosition.x * dragScale;
  float x = t.localPosition().x;
  // x is tested before the move, so a step can end past the border; a drag back inwards is still
  // let through, and any other drag frame puts the ball on the border.
  if ((step < 0 && x > -border) || (step > 0 && x < border)) {
    // The ball spins only about its own x axis, so its x is the track's cross direction.
    t.Translate({step, 0, 0});
    ball_.session().Steered(step);
    if (engine::GameObject* cam = camera.get()) {
      Vector3 c = cam->transform().localPosition();
      cam->transform().SetLocalPosition({t.localPosition().x * 0.5f, c.y, c.z});
    }
  } else if (x >= border) {
    t.SetLocalPosition({border, y, 0});
  } else if (x <= -border) {
    t.SetLocalPosition({-border, y, 0});
  }
}

// Each frame adds twice the shrinking step. At 60 frames per second a step of 0.4 losing 1.1 per
// second drops below 0 on frame 22, about 8.3 units up, and the fall takes over.
void BallMotion::Rise() {
  engine::Transform& t = ball_.Ball->transform();
  spin = 10;
  riseStep -= stepChange * engine::Time::deltaTime;
  Vector3 p = t.localPosition();
  t.SetLocalPosition({p.x, p.y + 2 * riseStep, 0});
  if (riseStep <= 0) {
    grounded = true;
    landingPending = true;
    riseStep = jumpStartStep;
  }
}

void BallMotion::FallAndLand() {
  engine::Transform& t = ball_.Ball->transform();
  Vector3 p = t.localPosition();
  // The fall step grows from 0 and may carry the ball below the floor; the code after this branch
  // then puts it back to 0.
  if (p.y > 0.1f) {
    fallStep += stepChange * engine::Time::deltaTime;
    t.SetLocalPosition({p.x, p.y - fallStep, 0});
    return;
  }
  if (landingPending) {
    landingPending = false;
    GameContext::Of(ball_).Vibrate();
  }
  // Runs on every frame spent on the floor, not just at landing, so spin follows playerSpeed and
  // the next jump starts with fresh steps.
  fallStep = 0;
  grounded = true;
  spin = ball_.playerSpeed;
  riseStep = jumpStartStep;
  if (p.y != 0 || p.z != 0) t.SetLocalPosition({p.x, 0, 0});
}

void BallMotion::Jump() {
  if (engine::GameObject* ball = ball_.Ball.get(); ball && ball->transform().localPosition().y <= 0) grounded = false;
}

void BallMotion::ToStartLine() {
  engine::GameObject* ball = ball_.Ball.get();
  if (ball) ball->transform().SetLocalPosition(Vector3::zero());
  if (engine::GameObject* cam = camera.get()) cam->transform().SetLocalPosition({0, cameraStart.y, cameraStart.z});
}
