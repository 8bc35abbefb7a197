// BallMotion: how the player's ball moves. The root runs forward at the ball's speed, the
// visible ball spins, steers sideways under a one-finger drag within a border, jumps and
// falls back; the follow camera rises with the ball (0.3 of its height) and follows half
// its sideways move; the trail sits under a grounded ball; a dark disc on the floor marks
// where an airborne ball will land. Per-frame amounts (spin, rise and fall steps, drag)
// assume 60 frames per second.
#pragma once
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "game/run/run_tunables.h"

namespace engine {
class GameObject;
class Transform;
class FieldVisitor;
}  // namespace engine
class PlayerControl;

class BallMotion {
 public:
  explicit BallMotion(PlayerControl& ball) : ball_(ball) {}

  // Tuning (scene values).
  float spin = 20;                               // rotationSpeed: degrees per frame
  float dragScale = run_tunables::kDragScale;    // _speed: units per pixel of drag
  float border = run_tunables::kBorder;          // units either side of the centre line
  float jumpStartStep = 0.4f;                    // jumpSpeed1: rise step at a jump's start, per frame
  float stepChange = 1.1f;                       // acceleration: rise and fall steps change by this per second

  // State.
  float riseStep = 0.4f;        // jumpSpeed2: the current rise step
  bool grounded = true;         // false while rising
  float fallStep = 0;           // downNum: the current fall step
  bool landingPending = false;  // daoji: vibrate once when the ball touches down

  // Scene objects.
  engine::Ref<engine::GameObject> camera;       // mCamera
  float cameraRestY = 0;                        // mCamera_Y
  engine::Vector3 cameraStart{};                // mCameraStart
  std::string trailTemplate;                    // Tail (resource path)
  engine::Ref<engine::GameObject> trail;        // Tail2
  engine::Ref<engine::Transform> trailParent;   // TailParent
  engine::Ref<engine::GameObject> shadow;       // the landing disc (shown while airborne)

  void Reflect(engine::FieldVisitor& v);
  void Awake();     // the camera's rest place
  void OnEnable();  // a fresh rise step
  // The moving part of a running frame: forward, spin, drag, camera, W key, jump or fall.
  void RunFrame();
  // After every update of a running frame: the trail and the shadow.
  void LateFrame();
  // btnJum: a jump starts when the ball is on the ground.
  void Jump();
  // Back at the start line: ball at the centre, camera at rest, a fresh trail.
  void ToStartLine();

  // The ball's height (local y of the visible ball).
  float Height() const;

 private:
  void Lateral();
  void Rise();
  void FallAndLand();
  PlayerControl& ball_;
};
