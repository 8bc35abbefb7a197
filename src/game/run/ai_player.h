// AIPlayer: a rival ball. It waits, parked, until the player comes within `checkDis`
// behind it, then runs at its own speed, steers around walls named "w" that its short
// forward rays see, jumps on pads, speeds up on boosts and dies on obstacles. Each one
// wears a random skin and carries a name plate.
#pragma once
#include <memory>
#include <vector>

#include "engine/render.h"
#include "engine/routine.h"
#include "game/run/base_player.h"

class AIName;

class AIPlayer : public BasePlayer {
 public:
  engine::Ref<engine::GameObject> dieEff;  // death burst
  std::vector<std::shared_ptr<engine::Material>> materials;  // tinted with the skin's colour
  bool isDel = false;       // in the manager's queue
  int playerIndex = 1;      // skin, 0 to 59
  float checkDis = 25;      // starts when the player's root is this close behind
  int AINameID = 0;
  float _dis = 10;          // length of the wall rays
  engine::Ref<AIName> aiName;
  engine::CoroutineId _checkRoutine = 0;

  // A rival this far behind the player's ball has run off the laid track; it is taken
  // back into the queue (otherwise rivals left behind would run, and cast rays, for ever).
  static constexpr float kLeftBehind = 200;

  void UpdateInput() override;
  void Die() override;
  void Reset();
  void ResetPos();
  void SetStatus(bool isStart);
  void SetSpeed(float s) { playerSpeed = s; }
  void SetCheckDis(float d);
  void Name();

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;

 private:
  // A wall probe: true when blocked by a wall named "w" (or at the track's edge).
  bool Probe(float offset, int side) const;
  // The probes straight ahead, left and right of the centre (Probe(0.3, -1), Probe(0, 0),
  // Probe(0.3, 1)) with their rays cast at once.
  void ProbeAhead(bool& left, bool& centre, bool& right) const;
  void SteerLeft();
  void SteerRight();
  engine::Routine StartWait();
  engine::Routine DieLater();
};
