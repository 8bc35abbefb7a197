// The floating origin. A long run carries the ball far along z, where a float's steps grow
// (1/64 of a unit at z 170,000): the ball's per-frame move, the segments and the obstacles
// would jitter. The scene's origin keeps the world near z = 0 instead: when the followed
// object (the ball) is `2 * step` or more from 0, every world object is moved back by a
// whole number of steps at once, and the origin remembers how far it has moved in total.
//
// Game coordinates are what a run knows: where the ball is along the track since its start,
// what dumps, scores, distances and stored values read. Game z = world z + origin z(). Only
// z moves: the track runs along z, and x and y stay small.
//
// What moves: the objects placed in the world, with everything under them. From each root
// down, a holder (a node at z 0 in its parent, not turned, not stretched along z: the run's
// root, the rivals' holder, the pools and their lists) stays and passes the move on;
// the first node on each path that is not one (the ball's root, a rival, a segment, a
// pickup) moves, so its own position stays small too. Interface nodes (with a RectTransform)
// are laid out on the screen and stay. Also moved: the trails' points and the particles
// (kept in world space) and the physics' cached shapes. What does not move: anything a
// component keeps in world coordinates across frames. Such a value is kept in game
// coordinates (ToGame / ToWorld) or read again each frame.
//
// When: the scene calls Frame at the start of every frame that moves time, just before the
// physics step, so the shift is done before anything in that frame moves, collides or casts
// a ray, and the previous frame's events have all been delivered. Rebase and Reset may also
// be called from game code (a new run goes back to the world's start); the physics' cache is
// moved with everything else, so ray casts stay right until the next step.
//
// The step is a power of two (1024 units by default). Moving a float towards 0 by a multiple
// of it is exact (below 2^33 the step is a whole number of the float's spacing), so roots
// and segments laid on whole units keep their exact values; what the shift changes is only
// that positions computed afterwards, near 0, round more finely. The origin is a whole
// number of steps, held in a double.
#pragma once
#include <vector>

#include "engine/object.h"

namespace engine {

class GameObject;
class Scene;

class WorldOrigin {
 public:
  static constexpr float kDefaultStep = 1024;

  // Where the world's z = 0 lies in game coordinates.
  double z() const { return z_; }
  double ToGame(float worldZ) const { return z_ + static_cast<double>(worldZ); }
  float ToWorld(double gameZ) const { return static_cast<float>(gameZ - z_); }

  // The object whose distance from 0 decides a shift (none: no shift).
  void Follow(GameObject* focus);
  GameObject* focus() const { return focus_.get(); }
  // The shift step: a power of two; 0 turns shifting off (the world then stays where it is).
  void SetStep(float step) { step_ = step; }
  float step() const { return step_; }
  // How many shifts there have been (for tests and tools).
  int shifts() const { return shifts_; }
  // `holder` and everything below it are kept out of the world (a pool's idle items, which
  // are placed again when taken): a shift never moves them.
  void KeepOut(GameObject* holder);

  // The scene's call, once a frame before the physics step: shifts when the focus is far.
  void Frame(Scene& scene);
  // Moves the world by -dz along z and adds dz to the origin: nothing changes in game
  // coordinates. `dz` should be a multiple of the step.
  void Rebase(Scene& scene, double dz);
  // The origin back to 0 (the world back to game coordinates).
  void Reset(Scene& scene) { Rebase(scene, -z_); }

  // Moves every object placed in the world, trail point, particle and cached physics shape
  // by dz along z; the origin stays. What Rebase does to the world.
  static void MoveWorld(Scene& scene, float dz);

 private:
  Ref<GameObject> focus_;
  std::vector<Ref<GameObject>> keptOut_;
  std::vector<const GameObject*> sortedKeptOut_;  // MoveWorld's sorted copy, room kept
  double z_ = 0;
  float step_ = kDefaultStep;
  int shifts_ = 0;
};

}  // namespace engine
