#include "engine/physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/scene.h"

namespace engine {

ROLLRUN_COMPONENT(BoxCollider);
ROLLRUN_COMPONENT(SphereCollider);
ROLLRUN_COMPONENT(Rigidbody);

namespace {
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

bool Overlap(const Collider& a, bool aSphere, Vector3 ac, float ar, const Bounds& ab, const Collider& b,
             bool bSphere, Vector3 bc, float br, const Bounds& bb) {
  (void)a;
  (void)b;
  if (ab.max.x < bb.min.x || bb.max.x < ab.min.x || ab.max.y < bb.min.y || bb.max.y < ab.min.y ||
      ab.max.z < bb.min.z || bb.max.z < ab.min.z)
    return false;
  if (aSphere && bSphere) return (ac - bc).sqrMagnitude() <= (ar + br) * (ar + br);
  if (aSphere || bSphere) {
    Vector3 c = aSphere ? ac : bc;
    float r = aSphere ? ar : br;
    const Bounds& box = aSphere ? bb : ab;
    Vector3 p{std::clamp(c.x, box.min.x, box.max.x), std::clamp(c.y, box.min.y, box.max.y),
              std::clamp(c.z, box.min.z, box.max.z)};
    return (p - c).sqrMagnitude() <= r * r;
  }
  return true;
}

void DeliverTo(GameObject& target, Collider& self, Collider& other) {
  auto& comps = target.components();
  for (size_t i = 0; i < comps.size(); ++i) {
    if (!self.gameObject().activeInHierarchy() || !other.gameObject().activeInHierarchy()) return;
    if (auto* b = dynamic_cast<Behaviour*>(comps[i].get())) b->OnTriggerEnter(other);
  }
}

void Deliver(Collider& self, Collider& other) {
  GameObject& o = self.gameObject();
  if (!o.activeInHierarchy() || !other.gameObject().activeInHierarchy()) return;
  DeliverTo(o, self, other);
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &o) DeliverTo(rb->gameObject(), self, other);
}
}  // namespace

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}
int LayerMask::NameToLayer(std::string_view name) {
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && LayerNames()[static_cast<size_t>(i)] == name) return i;
  return -1;
}
std::string LayerMask::LayerToName(int layer) {
  return (layer >= 0 && layer < 32) ? LayerNames()[static_cast<size_t>(layer)] : std::string();
}

Bounds Collider::bounds() const {
  Bounds b;
  Vector3 c;
  float r;
  WorldShape(b, c, r);
  return b;
}

void Collider::SetLive(bool live) {
  if (live == live_) return;
  live_ = live;
  if (live) {
    body_ = gameObject().GetComponentInParent<Rigidbody>();
    gameObject().scene().physics().Register(this);
  } else {
    gameObject().scene().physics().Unregister(this);
  }
}

void Collider::DestroyHook() { SetLive(false); }

void Collider::Reflect(FieldVisitor& v) {
  v.Field("center", center);
  v.Field("isTrigger", isTrigger);
  v.Field("enabled", enabled);
}

void BoxCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("size", size);
}

void BoxCollider::WorldShape(Bounds& box, Vector3& sphereCentre, float& radius) const {
  const Matrix4x4& m = transform().localToWorld();
  Vector3 c = m.MultiplyPoint(center);
  Vector3 h = size * 0.5f;
  Vector3 e{std::fabs(m.m[0]) * h.x + std::fabs(m.m[4]) * h.y + std::fabs(m.m[8]) * h.z,
            std::fabs(m.m[1]) * h.x + std::fabs(m.m[5]) * h.y + std::fabs(m.m[9]) * h.z,
            std::fabs(m.m[2]) * h.x + std::fabs(m.m[6]) * h.y + std::fabs(m.m[10]) * h.z};
  box = {c - e, c + e};
  sphereCentre = c;
  radius = 0;
}

void SphereCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("radius", radius);
}

void SphereCollider::WorldShape(Bounds& box, Vector3& sphereCentre, float& r) const {
  const Matrix4x4& m = transform().localToWorld();
  sphereCentre = m.MultiplyPoint(center);
  Vector3 s = transform().lossyScale();
  float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  r = radius * k;
  box = {sphereCentre - Vector3{r, r, r}, sphereCentre + Vector3{r, r, r}};
}

void Rigidbody::Reflect(FieldVisitor& v) {
  v.Field("isKinematic", isKinematic);
  v.Field("useGravity", useGravity);
}

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

Physics::Physics() {
  colliders_.reserve(1024);
  sorted_.reserve(1024);
  bodies_.reserve(64);
  contacts_.reserve(256);
  previous_.reserve(256);
  events_.reserve(64);
}

void Physics::Register(Collider* c) {
  colliders_.push_back(c);
  if (stepped_) fresh_.push_back(c);
}

void Physics::Unregister(Collider* c) {
  for (auto& e : events_)
    if (e.a == c || e.b == c) e.a = e.b = nullptr;
  auto it = std::find(colliders_.begin(), colliders_.end(), c);
  if (it != colliders_.end()) {
    *it = colliders_.back();
    colliders_.pop_back();
  }
  // The step's lists are read by ray casts until the next step.
  if (auto s = std::find(sorted_.begin(), sorted_.end(), c); s != sorted_.end()) sorted_.erase(s);
  if (auto b = std::find(bodies_.begin(), bodies_.end(), c); b != bodies_.end()) bodies_.erase(b);
  if (auto f = std::find(fresh_.begin(), fresh_.end(), c); f != fresh_.end()) fresh_.erase(f);
}

void Physics::Refresh() {
  sorted_.clear();
  bodies_.clear();
  fresh_.clear();
  stepped_ = true;
  maxLengthZ_ = 0;
  for (Collider* c : colliders_) {
    if (!c->enabled) continue;
    c->WorldShape(c->cached_, c->sphereCentre_, c->radius_);
    if (c->body_)
      bodies_.push_back(c);
    else {
      sorted_.push_back(c);
      maxLengthZ_ = std::max(maxLengthZ_, c->cached_.max.z - c->cached_.min.z);
    }
  }
  // Mostly sorted from the last frame's order, so insertion sort is close to linear.
  for (size_t i = 1; i < sorted_.size(); ++i) {
    Collider* c = sorted_[i];
    size_t j = i;
    while (j > 0 && sorted_[j - 1]->cached_.min.z > c->cached_.min.z) {
      sorted_[j] = sorted_[j - 1];
      --j;
    }
    sorted_[j] = c;
  }
}

void Physics::Step() {
  Refresh();
  previous_.swap(contacts_);
  contacts_.clear();
  events_.clear();
  auto consider = [&](Collider* a, Collider* b) {
    if (!a->isTrigger && !b->isTrigger) return;
    if (!Overlap(*a, a->IsSphere(), a->sphereCentre_, a->radius_, a->cached_, *b, b->IsSphere(), b->sphereCentre_,
                 b->radius_, b->cached_))
      return;
    int ia = a->GetInstanceID(), ib = b->GetInstanceID();
    std::pair<int, int> key = ia < ib ? std::pair{ia, ib} : std::pair{ib, ia};
    contacts_.push_back(key);
    if (!std::binary_search(previous_.begin(), previous_.end(), key)) events_.push_back({a, b});
  };
  for (size_t bi = 0; bi < bodies_.size(); ++bi) {
    Collider* body = bodies_[bi];
    float lo = body->cached_.min.z - maxLengthZ_;
    float hi = body->cached_.max.z;
    auto first = std::lower_bound(sorted_.begin(), sorted_.end(), lo,
                                  [](Collider* c, float z) { return c->cached_.min.z < z; });
    for (auto it = first; it != sorted_.end() && (*it)->cached_.min.z <= hi; ++it) consider(body, *it);
    for (size_t bj = bi + 1; bj < bodies_.size(); ++bj)
      if (bodies_[bj]->body_ != body->body_) consider(body, bodies_[bj]);
  }
  std::sort(contacts_.begin(), contacts_.end());
  // Handlers may activate, move or destroy things; deliver only after the pass.
  for (size_t i = 0; i < events_.size(); ++i) {
    Event ev = events_[i];
    if (!ev.a || !ev.b) continue;
    Deliver(*ev.a, *ev.b);
    if (events_[i].a && events_[i].b) Deliver(*ev.b, *ev.a);
  }
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  Vector3 d = direction.normalized();
  bool found = false;
  float best = maxDistance;
  auto test = [&](Collider* c) {
    if (!c->enabled || !((1 << c->gameObject().layer) & layerMask)) return;
    Bounds b;
    Vector3 sc;
    float r;
    c->WorldShape(b, sc, r);
    float tmin = 0, tmax = best;
    if (c->IsSphere()) {
      Vector3 m = origin - sc;
      float bq = Vector3::Dot(m, d), cq = m.sqrMagnitude() - r * r;
      if (cq > 0 && bq > 0) return;
      float disc = bq * bq - cq;
      if (disc < 0) return;
      float t = -bq - std::sqrt(disc);
      if (t < 0) t = 0;
      if (t > best) return;
      tmin = t;
    } else {
      const float o[3] = {origin.x, origin.y, origin.z}, dd[3] = {d.x, d.y, d.z};
      const float mn[3] = {b.min.x, b.min.y, b.min.z}, mx[3] = {b.max.x, b.max.y, b.max.z};
      bool miss = false;
      for (int k = 0; k < 3 && !miss; ++k) {
        if (std::fabs(dd[k]) < 1e-9f) {
          if (o[k] < mn[k] || o[k] > mx[k]) miss = true;
        } else {
          float t1 = (mn[k] - o[k]) / dd[k], t2 = (mx[k] - o[k]) / dd[k];
          if (t1 > t2) std::swap(t1, t2);
          tmin = std::max(tmin, t1);
          tmax = std::min(tmax, t2);
          if (tmin > tmax) miss = true;
        }
      }
      if (miss) return;
    }
    if (tmin <= best) {
      best = tmin;
      hit.collider = c;
      hit.distance = tmin;
      hit.point = origin + d * tmin;
      found = true;
    }
  };
  if (!stepped_ || !(maxDistance <= kShortRay)) {
    for (Collider* c : colliders_) test(c);
    return found;
  }
  // Candidates by the last step's z order, widened by what things may have moved since.
  constexpr float kSlack = 4;
  float z0 = origin.z, z1 = origin.z + d.z * maxDistance;
  float lo = std::min(z0, z1) - kSlack, hi = std::max(z0, z1) + kSlack;
  auto first = std::lower_bound(sorted_.begin(), sorted_.end(), lo - maxLengthZ_,
                                [](Collider* c, float z) { return c->cached_.min.z < z; });
  for (auto it = first; it != sorted_.end() && (*it)->cached_.min.z <= hi; ++it)
    if ((*it)->cached_.max.z >= lo) test(*it);
  for (Collider* c : bodies_) test(c);
  for (Collider* c : fresh_) test(c);
  return found;
}

bool Physics::RaycastCurrent(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  Scene* s = Scene::Current();
  return s && s->physics().Raycast(origin, direction, hit, maxDistance, layerMask);
}

}  // namespace engine
