// PlayerControl: the player's ball. It moves the ball's root forward along the track,
// steers the visible ball sideways under a one-finger drag within a border, makes it jump
// and land, spins it, keeps the follow camera and the trail in place and counts the run's
// two numbers: `score` (rivals overtaken) and `score2` (distance). It also owns the speed
// progression, the end of a run (death, the hand-over, revive, the level pass and coast)
// and the sky colour cycle. Per-frame amounts (spin, rise, drag, decays) assume 60 frames
// per second.
//
// The scene gives it: the root carrying this component, the visible ball `Ball` (with the
// trigger collider and PlayerCollision), the camera `mCamera` under the root, the effects
// `SiWang`, `xian_liuguang`, `guoguan`, the trail template `Tail` and its parent
// `TailParent`, the speed lines `suDuXian` (2 particle systems) and `xianlist` (3
// animators), and the colour pairs in `changeColour`.
#pragma once
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "game/run/change_colour.h"

class PlayerControl : public engine::Behaviour {
 public:

  bool invincible = false;  // obstacles do not kill
  float playerSpeed = 26;   // forward speed, units per second
  float playerSpeedStart = 0;
  engine::Ref<engine::GameObject> Ball;
  float rotationSpeed = 20;  // spin, degrees per frame
  float _speed = 0.01f;      // lateral units per pixel of drag
  float border = 2;          // lateral limit of the ball's local x
  engine::Ref<engine::GameObject> mCamera;
  float jumpSpeed1 = 0.4f;   // rise step at a jump's start (per frame)
  float acceleration = 1.1f;  // change of the rise and fall steps, per second
  float jumpSpeed2 = 0.4f;   // current rise step
  bool grounded = true;      // false while rising
  float downNum = 0;         // current fall step
  bool death = false;        // dead, or idle behind the menu
  engine::Ref<engine::GameObject> SiWang;         // death burst
  engine::Ref<engine::GameObject> xian_liuguang;  // running streaks
  float mCamera_Y = 0;
  engine::Vector3 mCameraStart{};
  int score = 0;   // rivals overtaken in this run
  int score2 = 0;  // distance: whole units of the root's z
  ::ChangeColour changeColour;
  std::string Tail;  // resource path of the trail template
  engine::Ref<engine::GameObject> Tail2;
  engine::Ref<engine::Transform> TailParent;
  std::vector<engine::Ref<engine::ParticleSystem>> suDuXian;
  bool sp3 = false;          // a speed change is in progress
  float increaseNum3 = 26;   // the speed being approached
  int increaseNum4 = 26;     // the current step's target speed
  int increaseNum5 = 12;     // particle speed of the speed lines
  int increaseId = 0;        // the current speed step
  int IncreaseNum = 40;      // added by a boost
  float DecelerationNum = 0.02f;  // lost per frame after a boost
  std::vector<engine::Ref<engine::Animator>> xianlist;
  engine::Color vv2 = engine::Color::clear(), vv = engine::Color::clear();  // sky fade: current, target
  int changeIndex = 0;
  bool changeBool = false;
  bool YesCheckpoint = false;  // the level's end was crossed: coast to a stop
  engine::Ref<engine::GameObject> guoguan;  // level-passed banner
  bool daoji = false;          // a landing is pending: vibrate once on touch-down

  // Part of the run's frame and its entry points.
  void btnJum();
  void CheckTeaching();
  void IncreaseSpeed();
  void IncreaseSpeed2();
  void Deceleration();
  void Death();
  void InSituRevive();
  void Revive();
  void ReviveBack();
  void PassCheckpoint();
  void UploadScore();
  // Leaving the run: a death's pending hand-over (revive offer or result) is dropped.
  void CancelHandOver();
  void UploadReciver(const std::string& text);
  void ChangeColourIng();
  void ChangeRandom();
  void Change2();

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  bool OnMessage(std::string_view method, std::string_view argument) override;

 private:
  void Lateral();
  void JumpRise();
  void FallAndLand();
  void ScoreCount();
  void SpeedBands();
  void EndCoast();
  engine::Routine HandOver();
  engine::CoroutineId handOver_ = 0;  // the death's pending hand-over; leaving the run drops it
  engine::Camera* SkyCamera() const;
};
