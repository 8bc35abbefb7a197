#include "engine/world_origin.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace engine {

void WorldOrigin::Follow(GameObject* focus) { focus_ = focus; }

void WorldOrigin::KeepOut(GameObject* holder) {
  std::erase_if(keptOut_, [](const Ref<GameObject>& r) { return !r.get(); });
  if (holder) keptOut_.emplace_back(holder);
  sortedKeptOut_.reserve(keptOut_.capacity());
}

void WorldOrigin::Frame(Scene& scene) {
  GameObject* focus = focus_.get();
  if (!focus || !(step_ > 0)) return;
  float z = focus->transform().position().z;
  if (!(std::fabs(z) >= 2 * step_)) return;  // also leaves a NaN alone
  // Whole steps towards 0: the focus lands in [0, step).
  Rebase(scene, std::floor(static_cast<double>(z) / step_) * step_);
}

void WorldOrigin::Rebase(Scene& scene, double dz) {
  if (dz == 0) return;
  MoveWorld(scene, static_cast<float>(-dz));
  z_ += dz;
  shifts_ += 1;
}

namespace {
// A holder: at z 0 in its parent, not turned and not stretched along z, so moving its
// children along their z moves them along the world's z by the same amount. Holders stay
// where they are and pass the move on to their children; the first node on each path that
// is not one (the ball's root, a rival, a segment, a pickup) moves. This keeps the moving
// objects' own positions small: a ball under a holder at 0 would keep z 170,000 in its
// parent, with a float's steps there, if only the roots moved. An empty holder (a pool's
// list with nothing in it yet) stays too, or what is put in it later would carry the
// distance it moved. A thing drawn exactly at z 0 when a shift comes would stay behind;
// nothing placed by a run sits there.
bool Holder(const Transform& t, const GameObject* focus) {
  if (&t.gameObject() == focus) return false;
  Quaternion q = t.localRotation();
  return t.localPosition().z == 0 && t.localScale().z == 1 && q.x == 0 && q.y == 0 && q.z == 0;
}

struct Walk {
  float dz;
  const GameObject* focus;
  const std::vector<const GameObject*>& keptOut;  // sorted
};

void Move(Transform& t, const Walk& w) {
  if (t.gameObject().GetComponent<RectTransform>()) return;  // laid out on the screen
  if (std::binary_search(w.keptOut.begin(), w.keptOut.end(), &t.gameObject())) return;
  const float dz = w.dz;
  if (Holder(t, w.focus)) {
    for (Transform* child : t.children()) Move(*child, w);
    return;
  }
  Vector3 p = t.localPosition();
  p.z += dz;
  t.SetLocalPosition(p);
}
}  // namespace

void WorldOrigin::MoveWorld(Scene& scene, float dz) {
  if (dz == 0) return;
  // The kept-out holders, sorted, in a list kept from shift to shift.
  WorldOrigin& origin = scene.origin();
  origin.sortedKeptOut_.clear();
  for (const Ref<GameObject>& r : origin.keptOut_)
    if (const GameObject* o = r.get()) origin.sortedKeptOut_.push_back(o);
  std::sort(origin.sortedKeptOut_.begin(), origin.sortedKeptOut_.end());
  Walk walk{dz, origin.focus(), origin.sortedKeptOut_};
  scene.ForEachObject([&walk](GameObject& o) {
    Transform& t = o.transform();
    if (!t.parent()) Move(t, walk);
  });
  const Vector3 d{0, 0, dz};
  RenderRegistry& r = RenderRegistry::Get();
  for (TrailRenderer* trail : r.trails) trail->Shift(d);
  for (ParticleSystem* ps : r.particles) ps->Shift(d);
  scene.physics().Shift(dz);
}

}  // namespace engine
