// Obstacles: the moving parts of a segment's obstacles. One component can drive a block
// that bobs up and down, a pair of gates that slide apart, a bar that grows out from one
// side (oscillating or once) and a piece that slides once to a set place. Most motions
// are armed when the ball comes within a trigger distance along the track and stay armed
// until the segment is laid again; faster speed steps widen the trigger distances.
// Whether a piece kills is decided by its physics layer, not here.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "game/config/config_list.h"
#include "game/track/hazard.h"

// A bar grown by scaling. Growing toward the right takes the object turned 180 degrees
// about y, growing downward 180 degrees about x.
struct Unilateral {
  engine::Ref<engine::Transform> obj;
  bool HorizontalBool = false;  // oscillate along local x
  bool VerticalBool = false;    // oscillate along local y
  bool notLoopBool = false;     // grow once instead of oscillating
  float speed = 1;              // for the single growth its sign chooses the direction
  float distance = 1;           // length grown
  float triggerDistance = 20;
  void Reflect(engine::FieldVisitor& v);
};

struct OneMove {
  engine::Ref<engine::Transform> obj;
  bool oneMoveBool = false;
  float distance = 30;  // trigger distance
  float speed = 1;
  engine::Vector3 endV3{};  // local position to move to
  void Reflect(engine::FieldVisitor& v);
};

class Obstacles : public engine::Behaviour, public Hazard {
 public:

  engine::Ref<engine::Transform> obj;  // moved up and down
  int speed = 3;                       // units per second, up-and-down and sliding apart
  bool moveUpOrDown = false;
  float disUpOrDown = 1.1f;            // half the height of the bobbing
  engine::Vector3 objV3{};
  bool UpOrDownUse = false;
  int UpOrDownUseFlag = 1;             // current direction, kept across layings
  bool moveOpen = false;
  bool _moveOpen = false;
  std::vector<engine::Ref<engine::Transform>> openObjList;  // entries 0 and 1 slide apart
  float distance = 20;
  ::Unilateral unilateral;
  engine::Vector3 unilateralV3{};
  bool unilateralBool = false;   // single growth armed
  bool unilateralBool2 = false;  // single growth finished
  ::OneMove OneMove;
  engine::Vector3 oneMoveV3{};
  bool oneMoveOpen = false;
  float unilateral_d2 = 0;
  std::shared_ptr<::IncreaseSpeedConfig> IncreaseSpeedData;  // the speed table, taken when first seen
  int TriggerDistance = 0;
  int _increaseNum4 = 30;
  float distance2 = 0, distance3 = 0, distance4 = 0;
  engine::Vector3 open0{}, open1{};

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  bool Moves(const engine::Transform& piece) const override;
  HazardBox Reach(const engine::Transform& piece, const HazardBox& now, float t0, float t1, float ballZ,
                  float speed) const override;

 private:
  bool seen_ = false;  // Start has taken the authored pose (which may well be zero)
  // The speed step's trigger distance as last read, and its text: read again when it changes.
  std::string triggerText_;
  int triggerValue_ = 0;
  bool triggerRead_ = false;
  enum class Part { None, UpDown, Gate0, Gate1, Bar, BarVertical, GrowOnce, Slide };
  Part PartOf(const engine::Transform& piece) const;
  bool Within(float d) const;
};
