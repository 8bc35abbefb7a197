// Autopilot: an automation and test feature that plays the run like a player with one
// finger. Each frame it looks at the track ahead of the ball (obstacles with how they
// move, jump pads, pickups), plans a path across the track and moves its finger so the
// ball follows it: the same drags that a player makes, through engine::Input.
//
// The plan is a search over a grid: the track ahead cut into slices of two frames each
// and 21 lanes across it; in every slice the ball is on the ground or at some point of a
// jump. A cell is out of bounds when an obstacle's reach there (everywhere it can move
// to, or where a gate will have opened to by the time the ball gets there) meets the
// ball; between slices the ball can move a few lanes. Among the safe paths it takes the
// one that picks up the most and swerves the least, and keeps away from edges of
// obstacles. It plans again every few frames, and at once when the speed changes or a
// jump starts.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "game/track/hazard.h"

namespace engine {
class Behaviour;
class Collider;
class Scene;
class Transform;
}  // namespace engine
class Diamonds;
class PlayerControl;
class RoadPerfad;
class Hazard;

class Autopilot {
 public:
  static Autopilot& Get();

  // Tuning, in the game's units.
  float maxStepPerFrame = 0.35f;  // the finger moves the ball at most this far sideways a frame
  float planStepPerFrame = 0.3f;  // what the plan allows itself, leaving room to catch up
  float horizon = 60;             // units of track looked at ahead
  int replanEvery = 4;            // frames
  float diamondValue = 1, coinValue = 1, pigValue = 2;
  float boostCost = 3;            // boosts are taken only when in the way: their speed wears off over 20 s
  float swerveCost = 0.03f;       // per lane moved

  void SetEnabled(bool on);
  bool enabled() const { return enabled_; }
  // Feeds the finger for the coming frame (the runner calls it before every frame).
  void Frame();
  // Forgets what it knew about segments (a new scene).
  void Forget();

  // For dumps and tests.
  int plans() const { return plans_; }
  bool lastPlanSafe() const { return lastSafe_; }
  float targetX() const { return target_; }
  std::string DumpJson() const;

 private:
  // A deadly collider and the obstacle that moves it (none: it stands still).
  struct HazardRef {
    engine::Collider* col;
    Hazard* mover;  // made to catch up before the piece is read
  };
  enum PickKind { Pad, Diamond, Boost };
  struct PickRef {
    engine::Collider* col;
    PickKind kind;
    Diamonds* turning = nullptr;  // the group that turns a diamond, made to catch up before it is read
  };
  struct SegInfo {
    std::vector<HazardRef> hazards;
    std::vector<PickRef> picks;
  };
  // Where a piece can be within the plan's window; a moving one is asked again for each
  // slice's moment.
  struct Box {
    float x0, x1, y0, y1, z0, z1;
    const Hazard* mover = nullptr;
    engine::Transform* piece = nullptr;
    HazardBox now{};
  };
  struct Pick {
    float x0, x1, z0, z1;
    PickKind kind;
    float value;
  };

  const SegInfo& Info(RoadPerfad& segment);
  void ReadAllSegments();
  void Gather(PlayerControl& p, float z0, float v);
  bool Plan(PlayerControl& p);
  void Release();
  void Touch(float dx, PlayerControl& p);

  bool enabled_ = false;
  bool touching_ = false;
  int sincePlan_ = 1000;
  int plans_ = 0;
  bool lastSafe_ = true;
  float target_ = 0;
  float planSpeed_ = 0;
  bool planGrounded_ = true;
  float planBallZ_ = 0;
  engine::Scene* scene_ = nullptr;
  std::unordered_map<int, SegInfo> segments_;  // by the segment's instance id
  bool segmentsRead_ = false;  // every segment of the scene, pooled ones too, read once
  std::vector<Box> boxes_;
  std::vector<Pick> picks_;
  std::vector<float> lanePlan_;  // x per slice, from slice 1
  std::vector<int> seen_;
};
