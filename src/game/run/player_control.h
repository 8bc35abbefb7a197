// PlayerControl: the player's ball, the spine of a run. The track, the obstacles, the
// rivals, the HUD and the result flow read its state; the contacts and the UI call its
// entry points. The work is split by job:
//   BallMotion        forward run, spin, steering, jump and landing, camera, trail (motion())
//   SpeedProgression  speed steps, boosts and their decay, speed lines (speed())
//   RunSession        death, hand-over, revive, level pass and coast, upload (session())
// and the world's colour cycle belongs to ChangeColor (colour_theme.h). The field keys of
// the scene data are the game's own names (`jumpSpeed1`, `increaseNum3`, ...), mapped onto
// the jobs' members in Reflect.
//
// The scene gives it: the root carrying this component, the visible ball `Ball` (with the
// trigger collider and PlayerCollision), the camera `mCamera` under the root, the effects
// `SiWang`, `xian_liuguang`, `guoguan`, the trail template `Tail` and its parent
// `TailParent`, the speed lines `suDuXian` (2 particle systems) and `xianlist` (3
// animators), the colour pairs in `changeColour` and the landing disc `shadow`.
#pragma once
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "game/run/ball_motion.h"
#include "game/run/colour_theme.h"
#include "game/run/run_session.h"
#include "game/run/run_tunables.h"
#include "game/run/speed_progression.h"

class PlayerControl : public engine::Behaviour {
 public:
  PlayerControl() : motion_(*this), speed_(*this), session_(*this) {}

  // What the rest of the run reads and sets.
  bool invincible = false;                       // obstacles do not kill
  float playerSpeed = run_tunables::kStartSpeed;  // forward speed, units per second
  float playerSpeedStart = 0;                    // restored at each run reset
  engine::Ref<engine::GameObject> Ball;          // the visible ball
  bool death = false;                            // dead, or idle behind the menu
  int score = 0;                                 // rivals overtaken in this run
  int score2 = 0;                                // distance: whole units of the root's z
  engine::Ref<engine::GameObject> SiWang;         // death burst
  engine::Ref<engine::GameObject> xian_liuguang;  // running streaks
  engine::Ref<engine::GameObject> guoguan;        // level-passed banner

  BallMotion& motion() { return motion_; }
  const BallMotion& motion() const { return motion_; }
  SpeedProgression& speed() { return speed_; }
  const SpeedProgression& speed() const { return speed_; }
  RunSession& session() { return session_; }
  const RunSession& session() const { return session_; }

  // Entry points (the contacts, the UI, the scene).
  void btnJum() { motion_.Jump(); }
  void IncreaseSpeed() { speed_.Regular(); }
  void IncreaseSpeed2() { speed_.Boost(); }
  void Death() { session_.Death(); }
  void InSituRevive() { session_.InSituRevive(); }
  void Revive() { session_.Revive(); }
  void ReviveBack() { session_.ReviveBack(); }
  void PassCheckpoint() { session_.PassCheckpoint(); }
  void CheckTeaching() { session_.CheckTeaching(); }
  // The ball's two materials take a random colour pair of `changeColour`.
  void ChangeRandom();

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  bool OnMessage(std::string_view method, std::string_view argument) override;

 private:
  ::ChangeColour changeColour;  // the colour pairs of the ball's two materials
  BallMotion motion_;
  SpeedProgression speed_;
  RunSession session_;
};
