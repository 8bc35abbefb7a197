#include "engine/world_origin.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace engine {

void WorldOrigin::Follow(GameObject* focus) { focus_ = focus; }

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

void WorldOrigin::MoveWorld(Scene& scene, float dz) {
  if (dz == 0) return;
  scene.ForEachObject([dz](GameObject& o) {
    Transform& t = o.transform();
    if (t.parent() || o.GetComponent<RectTransform>()) return;
    Vector3 p = t.localPosition();
    p.z += dz;
    t.SetLocalPosition(p);
  });
  const Vector3 d{0, 0, dz};
  RenderRegistry& r = RenderRegistry::Get();
  for (TrailRenderer* trail : r.trails) trail->Shift(d);
  for (ParticleSystem* ps : r.particles) ps->Shift(d);
  scene.physics().Shift(dz);
}

}  // namespace engine
