// RoadPerfad: the root of every pooled track segment (start, regular and end). When the
// track builder lays it, it brings its obstacles back, spawns a rival at each rival
// marker it carries and remembers them, so that clearing the whole track can hand them
// back to the rival manager.
#pragma once
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/transform.h"
#include "game/foundation/pool.h"

class AIPlayer;
class AIPos;

class RoadPerfad : public Pooled_BehaviorUnit {
 public:
  engine::Ref<engine::Transform> Obstacles;  // parent of the segment's obstacles (may be absent)
  std::vector<engine::Ref<AIPlayer>> _ais;   // rivals spawned here and not yet back in the queue
  float speed = 26;                          // the rivals' base speed on this segment
  float starSpeed = 0;
  float speed3 = 0;                          // base speed used for the latest spawn
  float minOffset = 0, maxOffset = 1;        // random amount added to each rival's speed
  float checkDis = 10;                       // the rivals' look-ahead for walls
  float disMinOffset = 0, disMaxOffset = 1;  // random amount added to checkDis

  // Starts one spawn routine per active rival marker on the segment.
  void CreateAis();
  // Hands the rivals spawned here back to the manager (those not already handed back).
  void DelAis();
  void restore() override;
  // Base speed of a rival in endless mode: faster bands as the player overtakes more.
  float AiSpeed();
  engine::Routine LoadAI(engine::Ref<AIPos> aiPos);

  // Room from the start, so that laying a copy late in a run allocates nothing: for its
  // rival markers (one to three), and for its rivals, which a copy laid again still holds
  // from earlier layings while they run (up to 8 in a ten-minute endless run; twice that).
  RoadPerfad() {
    _ais.reserve(16);
    markers_.reserve(4);
  }

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;

 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override {}

 private:
  std::vector<AIPos*> markers_;  // reused by CreateAis
};
