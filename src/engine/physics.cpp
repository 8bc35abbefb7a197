#include "engine/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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

// Two boxes that do not meet (touching counts as meeting).
inline bool Apart(const Bounds& a, const Bounds& b) {
  return a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y || a.max.z < b.min.z ||
         b.max.z < a.min.z;
}

bool Overlap(bool aSphere, Vector3 ac, float ar, const Bounds& ab, bool bSphere, Vector3 bc, float br,
             const Bounds& bb) {
  if (Apart(ab, bb)) return false;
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
  if (ShapeCurrent()) return cached_;  // taken from the same matrix, so the same box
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

void Collider::ShapeEdited() {
  if (live_) gameObject().scene().physics().Edited(*this);
}

void Collider::Reflect(FieldVisitor& v) {
  v.Field("center", center.value_);
  v.Field("isTrigger", isTrigger.value_);
  v.Field("enabled", enabled.value_);
}

void BoxCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("size", size.value_);
  ShapeEdited();  // the fields may have been written
}

void BoxCollider::WorldShape(Bounds& box, Vector3& sphereCentre, float& radius) const {
  const Matrix4x4& m = transform().localToWorld();
  Vector3 c = m.MultiplyPoint(center);
  Vector3 h = size.value() * 0.5f;
  Vector3 e{std::fabs(m.m[0]) * h.x + std::fabs(m.m[4]) * h.y + std::fabs(m.m[8]) * h.z,
            std::fabs(m.m[1]) * h.x + std::fabs(m.m[5]) * h.y + std::fabs(m.m[9]) * h.z,
            std::fabs(m.m[2]) * h.x + std::fabs(m.m[6]) * h.y + std::fabs(m.m[10]) * h.z};
  box = {c - e, c + e};
  sphereCentre = c;
  radius = 0;
}

void SphereCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("radius", radius.value_);
  ShapeEdited();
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

void Physics::ZList::Insert(Collider* c) {
  c->slot_ = static_cast<int>(items.size());
  items.push_back(c);
  minZ.push_back(c->cached_.min.z);
  box.push_back(c->cached_);
  sphere.push_back({});
  order.push_back(c->order_);
  known.push_back(kMoved);
  traits.push_back({});
  Resort(c, c->cached_.max.z - c->cached_.min.z);
}

void Physics::ZList::Remove(Collider* c) {
  if (c->slot_ < 0) return;
  auto at = static_cast<size_t>(c->slot_);
  if (c->cached_.max.z - c->cached_.min.z >= 0.5f * maxLengthZ) maxStale = true;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
  minZ.erase(minZ.begin() + static_cast<std::ptrdiff_t>(at));
  box.erase(box.begin() + static_cast<std::ptrdiff_t>(at));
  sphere.erase(sphere.begin() + static_cast<std::ptrdiff_t>(at));
  order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
  known.erase(known.begin() + static_cast<std::ptrdiff_t>(at));
  traits.erase(traits.begin() + static_cast<std::ptrdiff_t>(at));
  for (size_t i = at; i < items.size(); ++i) items[i]->slot_ = static_cast<int>(i);
  c->slot_ = -1;
}

void Physics::ZList::Resort(Collider* c, float oldLengthZ) {
  float length = c->cached_.max.z - c->cached_.min.z;
  if (length >= maxLengthZ)
    maxLengthZ = length;
  else if (length < 0.5f * maxLengthZ && oldLengthZ >= 0.5f * maxLengthZ)
    maxStale = true;
  auto i = static_cast<size_t>(c->slot_);
  Traits own = traits[i];
  auto shift = [&](size_t from, size_t to) {
    items[to] = items[from];
    minZ[to] = minZ[from];
    box[to] = box[from];
    sphere[to] = sphere[from];
    order[to] = order[from];
    known[to] = known[from];
    traits[to] = traits[from];
    items[to]->slot_ = static_cast<int>(to);
  };
  // The lists' order: min z, then registration place, as a stable sort of the registration
  // list would give. The neighbours' min z is read from the list (where it is theirs: a shape
  // is taken only just before its collider is put in its place), so that a collider staying
  // where it is reads no other collider.
  const float z = c->cached_.min.z;
  auto goesBefore = [&](size_t j) { return z < minZ[j] || (z == minZ[j] && c->order_ < items[j]->order_); };
  auto goesAfter = [&](size_t j) { return minZ[j] < z || (minZ[j] == z && items[j]->order_ < c->order_); };
  while (i > 0 && goesBefore(i - 1)) {
    shift(i - 1, i);
    --i;
  }
  while (i + 1 < items.size() && goesAfter(i + 1)) {
    shift(i + 1, i);
    ++i;
  }
  items[i] = c;
  minZ[i] = c->cached_.min.z;
  box[i] = c->cached_;
  order[i] = c->order_;
  known[i] = kBox;
  if (c->traitsStale_) {
    own = {c->enabled ? 1 << c->gameObject().layer : 0, c->GetInstanceID(), c->body_ ? c->body_->GetInstanceID() : 0,
           c->isTrigger, Listens(c->gameObject())};
    c->traitsStale_ = false;
  }
  traits[i] = own;
  if (c->IsSphere()) {
    sphere[i] = {c->sphereCentre_, c->radius_};
    known[i] = kSphere;
  }
  c->slot_ = static_cast<int>(i);
}

void Physics::ZList::Unknown(Collider* c) {
  constexpr float kFar = std::numeric_limits<float>::infinity();
  box[static_cast<size_t>(c->slot_)] = {{-kFar, -kFar, -kFar}, {kFar, kFar, kFar}};
  known[static_cast<size_t>(c->slot_)] = kMoved;
}

size_t Physics::ZList::LowerBound(float z, size_t& hint) const {
  const float* a = minZ.data();
  const size_t n = minZ.size();
  size_t h = std::min(hint, n);
  size_t lo = 0, hi = n;  // the answer lies in [lo, hi]
  if (h < n && a[h] < z) {
    lo = h + 1;
    for (size_t step = 1; h + step < n; step *= 2) {
      if (!(a[h + step] < z)) {
        hi = h + step;
        break;
      }
      lo = h + step + 1;
    }
  } else {
    hi = h;
    for (size_t step = 1; step <= h; step *= 2) {
      if (a[h - step] < z) {
        lo = h - step + 1;
        break;
      }
      hi = h - step;
    }
  }
  hint = static_cast<size_t>(std::lower_bound(a + lo, a + hi, z) - a);
  return hint;
}

void Physics::ZList::RecomputeMax() {
  maxLengthZ = 0;
  for (const Bounds& b : box) maxLengthZ = std::max(maxLengthZ, b.max.z - b.min.z);
  maxStale = false;
}

Physics::Physics() {
  colliders_.reserve(1024);
  statics_.items.reserve(1024);
  statics_.minZ.reserve(1024);
  statics_.box.reserve(1024);
  statics_.sphere.reserve(1024);
  statics_.order.reserve(1024);
  statics_.known.reserve(1024);
  statics_.traits.reserve(1024);
  bodies_.items.reserve(64);
  bodies_.minZ.reserve(64);
  bodies_.box.reserve(64);
  bodies_.sphere.reserve(64);
  bodies_.order.reserve(64);
  bodies_.known.reserve(64);
  bodies_.traits.reserve(64);
  movedStatics_.reserve(1024);
  movedBodies_.reserve(64);
  contacts_.reserve(256);
  previous_.reserve(256);
  events_.reserve(64);
}

void Physics::Register(Collider* c) {
  c->order_ = static_cast<int>(colliders_.size());
  colliders_.push_back(c);
  c->slot_ = -1;
  c->queued_ = false;
  c->traitsStale_ = true;
  fresh_.push_back(c);
  Transform& t = c->transform();
  t.collider_ = ++t.colliders_ == 1 ? c : nullptr;
}

void Physics::Unregister(Collider* c) {
  for (auto& e : events_)
    if (e.a == c || e.b == c) e.a = e.b = nullptr;
  if (c->order_ < 0) return;
  Transform& t = c->transform();
  t.colliders_--;
  t.collider_ = nullptr;
  auto at = static_cast<size_t>(c->order_);
  if (at + 1 < colliders_.size()) {
    // The last one takes the place; its place among equal z values changes with it.
    Collider* last = colliders_.back();
    colliders_[at] = last;
    last->order_ = static_cast<int>(at);
    if (last->slot_ >= 0 && !last->queued_) Queue(last);
  }
  colliders_.pop_back();
  c->order_ = -1;
  // The step's lists are read by ray casts until the next step.
  (c->body_ ? bodies_ : statics_).Remove(c);
  auto drop = [c](std::vector<Collider*>& list) {
    if (auto it = std::find(list.begin(), list.end(), c); it != list.end()) list.erase(it);
  };
  if (c->queued_) {
    drop(c->body_ ? movedBodies_ : movedStatics_);
    c->queued_ = false;
  }
  drop(fresh_);
}

void Physics::Moved(GameObject& object) {
  if (Collider* c = object.transform().collider_) {
    if (!c->queued_ && c->slot_ >= 0) Queue(c);
    return;
  }
  // The transform counts its live colliders: none is left to find once that many are seen.
  int left = object.transform().colliders_;
  for (auto& comp : object.components()) {
    auto* c = ComponentCast<Collider>(comp.get());
    if (!c || !c->live_) continue;
    if (!c->queued_ && c->slot_ >= 0) Queue(c);
    if (--left <= 0) return;
  }
}

void Physics::Edited(Collider& c) {
  c.traitsStale_ = true;
  if (!c.queued_ && c.slot_ >= 0) Queue(&c);
}

void Physics::Retrait(GameObject& object) {
  for (auto& comp : object.components()) {
    auto* c = ComponentCast<Collider>(comp.get());
    if (c && c->live_) Edited(*c);
  }
}

void Physics::Take(Collider* c) {
  c->WorldShape(c->cached_, c->sphereCentre_, c->radius_);
}

void Physics::Queue(Collider* c) {
  c->queued_ = true;
  (c->body_ ? movedBodies_ : movedStatics_).push_back(c);
  if (c->slot_ >= 0) (c->body_ ? bodies_ : statics_).Unknown(c);
}

void Physics::Settle(std::vector<Collider*>& moved, ZList& list) {
  for (Collider* c : moved) {
    float length = c->cached_.max.z - c->cached_.min.z;
    Take(c);
    list.Resort(c, length);
    c->queued_ = false;
  }
  moved.clear();
}

void Physics::Refresh() {
  stepped_ = true;
  Settle(movedStatics_, statics_);
  Settle(movedBodies_, bodies_);
  for (Collider* c : fresh_) {
    Take(c);
    (c->body_ ? bodies_ : statics_).Insert(c);
  }
  fresh_.clear();
  if (statics_.maxStale) statics_.RecomputeMax();
  if (bodies_.maxStale) bodies_.RecomputeMax();
}

namespace {
uint64_t ContactKey(int a, int b) {
  auto lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(lo) << 32) | hi;  // instance ids start at 1: never 0
}
size_t ContactSlot(uint64_t key, size_t mask) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }
}  // namespace

void Physics::ContactTable::Fill(const std::vector<uint64_t>& keys) {
  size_t size = 16;
  while (size < 2 * keys.size()) size *= 2;
  slots.assign(size, 0);  // keeps its room: allocates only past the most contacts seen
  const size_t mask = slots.size() - 1;
  for (uint64_t key : keys) {
    size_t at = ContactSlot(key, mask);
    while (slots[at] != 0 && slots[at] != key) at = (at + 1) & mask;
    slots[at] = key;
  }
}

bool Physics::ContactTable::Has(uint64_t key) const {
  const size_t mask = slots.size() - 1;
  for (size_t at = ContactSlot(key, mask);; at = (at + 1) & mask) {
    if (slots[at] == key) return true;
    if (slots[at] == 0) return false;
  }
}

void Physics::Step() {
  Refresh();
  previous_.swap(contacts_);
  contacts_.clear();
  met_.Fill(previous_);
  events_.clear();
  // Everything is read from the lists, whose shapes are all current now: the bodies in z
  // order, each with the static colliders and the bodies after it that it may meet.
  const ZList& bl = bodies_;
  const ZList& sl = statics_;
  // Body a (in the bodies' list) and item b of `other`: a contact when either is a trigger
  // and their shapes meet; an event when they did not meet in the last step.
  auto consider = [&](size_t a, const ZList& other, size_t b, uint64_t rank) {
    const ZList::Traits &ta = bl.traits[a], &tb = other.traits[b];
    if (!ta.trigger && !tb.trigger) return;
    if (!Overlap(bl.known[a] == ZList::kSphere, bl.sphere[a].centre, bl.sphere[a].radius, bl.box[a],
                 other.known[b] == ZList::kSphere, other.sphere[b].centre, other.sphere[b].radius, other.box[b]))
      return;
    uint64_t key = ContactKey(ta.id, tb.id);
    contacts_.push_back(key);
    if (!met_.Has(key)) events_.push_back({bl.items[a], other.items[b], rank, ta.listens, tb.listens, tb.bodyId != 0});
  };
  size_t hint = 0;
  for (size_t k = 0; k < bl.items.size(); ++k) {
    if (!bl.traits[k].usableOn) continue;  // switched off
    const Bounds& bb = bl.box[k];
    const auto place = static_cast<uint64_t>(bl.order[k]) << 33;
    for (size_t s = sl.LowerBound(bb.min.z - sl.maxLengthZ, hint); s < sl.items.size() && sl.minZ[s] <= bb.max.z; ++s)
      if (!Apart(sl.box[s], bb) && sl.traits[s].usableOn) consider(k, sl, s, place | s);
    for (size_t j = k + 1; j < bl.items.size() && bl.minZ[j] <= bb.max.z; ++j) {
      if (!bl.traits[j].usableOn || bl.traits[j].bodyId == bl.traits[k].bodyId) continue;
      // The earlier registered of the two is the pair's first.
      auto [first, second] = bl.order[k] < bl.order[j] ? std::pair{k, j} : std::pair{j, k};
      consider(first, bl, second,
               (static_cast<uint64_t>(bl.order[first]) << 33) | (1ull << 32) | static_cast<uint32_t>(bl.order[second]));
    }
  }
  std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) { return x.rank < y.rank; });
  // Handlers may activate, move or destroy things; deliver only after the pass.
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event& ev = events_[i];
    if (Live(i)) Tell(i, true);  // a is a body: always someone to tell
    if (Live(i) && (ev.listensB || ev.bodyB)) Tell(i, false);
  }
}

bool Physics::Listens(const GameObject& o) {
  for (const auto& comp : o.components())
    if (auto* b = ComponentCast<Behaviour>(comp.get()); b && b->wantsTrigger_) return true;
  return false;
}

// A handler may switch off (or destroy) either collider, which takes it out of its events;
// a collider still in one is live, so its object is active and nothing else need be read.
bool Physics::Live(size_t event) const { return events_[event].a && events_[event].b; }

void Physics::Tell(size_t event, bool sideA) {
  const Event& ev = events_[event];
  Collider& self = sideA ? *ev.a : *ev.b;
  GameObject& o = self.gameObject();
  if (sideA ? ev.listensA : ev.listensB) {
    TellObject(o, event, sideA);
    if (!Live(event)) return;
    // A behaviour that does not handle contacts says so when first told: once none on the
    // object is left to tell, its colliders are not looked at for contacts again.
    if (!Listens(o)) Retrait(o);
  }
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &o) TellObject(rb->gameObject(), event, sideA);
}

void Physics::TellObject(GameObject& target, size_t event, bool sideA) {
  const auto& comps = target.components();
  for (size_t i = 0; Live(event) && i < comps.size(); ++i)
    if (auto* b = ComponentCast<Behaviour>(comps[i].get())) b->OnTriggerEnter(sideA ? *events_[event].b : *events_[event].a);
}

struct Physics::Ray {
  Vector3 origin, d;
  // The box the ray stays in, a little widened for rounding; a collider whose shape is known
  // to be current and that lies outside it cannot be hit.
  Bounds span;
  bool boundedSpan;
  bool found;
  int layerMask;
  float best;
  // Of equally near hits the one looked at last wins, as in a plain pass over the lists;
  // bodies are looked at in z order here, so their rank is their registration place.
  long long bestRank;
  Collider* nearest;
  RaycastHit* hit;

  void Start(Vector3 from, Vector3 dir, float maxDistance, int mask, RaycastHit* out) {
    origin = from;
    d = dir;
    found = false;
    layerMask = mask;
    best = maxDistance;
    bestRank = -1;
    hit = out;
    Vector3 end = origin + d * std::min(maxDistance, 1e7f);
    auto margin = [](float a, float b) { return 1e-3f + 1e-5f * std::max(std::fabs(a), std::fabs(b)); };
    float wx = margin(origin.x, end.x), wy = margin(origin.y, end.y), wz = margin(origin.z, end.z);
    span = {{std::min(origin.x, end.x) - wx, std::min(origin.y, end.y) - wy, std::min(origin.z, end.z) - wz},
            {std::max(origin.x, end.x) + wx, std::max(origin.y, end.y) + wy, std::max(origin.z, end.z) + wz}};
    boundedSpan = maxDistance <= 1e7f;
  }
  // Where the ray enters box b within [tmin, tmax], or false when it misses it.
  bool BoxHit(const Bounds& b, float& tmin, float tmax) const {
    const float o[3] = {origin.x, origin.y, origin.z}, dd[3] = {d.x, d.y, d.z};
    const float mn[3] = {b.min.x, b.min.y, b.min.z}, mx[3] = {b.max.x, b.max.y, b.max.z};
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(dd[k]) < 1e-9f) {
        if (o[k] < mn[k] || o[k] > mx[k]) return false;
      } else {
        float t1 = (mn[k] - o[k]) / dd[k], t2 = (mx[k] - o[k]) / dd[k];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
    }
    return true;
  }
  bool Closer(float t, long long rank) const { return t < best || (t == best && rank > bestRank); }
  // Where the ray enters the sphere, or false when it misses it or meets it beyond the best.
  bool SphereHit(Vector3 sc, float r, float& tmin) const {
    Vector3 m = origin - sc;
    float bq = Vector3::Dot(m, d), cq = m.sqrMagnitude() - r * r;
    if (cq > 0 && bq > 0) return false;
    float disc = bq * bq - cq;
    if (disc < 0) return false;
    float t = -bq - std::sqrt(disc);
    if (t < 0) t = 0;
    if (t > best) return false;
    tmin = t;
    return true;
  }
  void Take(Collider* c, float t, long long rank) {
    if (Closer(t, rank)) {
      best = t;
      bestRank = rank;
      nearest = c;
      found = true;
    }
  }
  // The best hit told, once the search is over.
  void Tell() const {
    if (!found) return;
    hit->collider = nearest;
    hit->distance = best;
    hit->point = origin + d * best;
  }
  void Test(Collider* c, long long rank) {
    if (!c->enabled) return;
    Bounds b;
    Vector3 sc;
    float r;
    if (c->ShapeCurrent()) {
      b = c->cached_;
      if (boundedSpan && (b.max.x < span.min.x || b.min.x > span.max.x || b.max.y < span.min.y ||
                          b.min.y > span.max.y || b.max.z < span.min.z || b.min.z > span.max.z))
        return;
      if (!((1 << c->gameObject().layer) & layerMask)) return;
      sc = c->sphereCentre_;
      r = c->radius_;
    } else {
      if (!((1 << c->gameObject().layer) & layerMask)) return;
      c->WorldShape(b, sc, r);
    }
    Meet(c, b, sc, r, rank);
  }
  // The collider, of this shape now, is taken when the ray meets it nearer than the best.
  void Meet(Collider* c, const Bounds& b, Vector3 sc, float r, long long rank) {
    float tmin = 0, tmax = best;
    if (c->IsSphere() ? !SphereHit(sc, r, tmin) : !BoxHit(b, tmin, tmax)) return;
    Take(c, tmin, rank);
  }
  // An item of the lists, already known to lie in the ray's box (when that is bounded). One
  // whose shape there is its shape now is met or passed over from the list alone, its
  // switch and layer included; only one that moved since is read from its collider.
  void Look(const ZList& list, size_t k, long long rank) {
    Collider* c = list.items[k];
    float t;
    if (list.known[k] == ZList::kMoved) {
      Test(c, rank);
    } else if (Meets(list, k, rank, t) && (list.traits[k].usableOn & layerMask)) {
      Take(c, t, rank);
    }
  }
  // Where the ray meets item k of the lists (its shape there known to be current) nearer
  // than the best hit so far, and whether it does.
  bool Meets(const ZList& list, size_t k, long long rank, float& t) const {
    float tmax = best;
    t = 0;
    if (list.known[k] == ZList::kBox ? !BoxHit(list.box[k], t, tmax)
                                     : !SphereHit(list.sphere[k].centre, list.sphere[k].radius, t))
      return false;
    return Closer(t, rank);
  }
  bool Usable(const Collider* c) const { return c->enabled && ((1 << c->gameObject().layer) & layerMask); }
};

template <size_t kMax, bool kAll>
unsigned Physics::Cast(Vector3 origin, Vector3 d, const float* offsetsX, size_t n, RaycastHit* hits,
                       float maxDistance, int layerMask) {
  if constexpr (kAll) n = kMax;
  Ray rays[kMax];
  for (size_t i = 0; i < n; ++i) {
    Vector3 from = origin;
    if constexpr (kMax > 1) from.x += offsetsX[i];
    rays[i].Start(from, d, maxDistance, layerMask, &hits[i]);
  }
  // What every ray's box holds: the rays differ only in x.
  Bounds span = rays[0].span;
  for (size_t i = 1; i < n; ++i) {
    span.min.x = std::min(span.min.x, rays[i].span.min.x);
    span.max.x = std::max(span.max.x, rays[i].span.max.x);
  }
  const bool boundedSpan = rays[0].boundedSpan;
  // An item of a list for each ray whose own box meets the item's (with one ray that is
  // known). One that moved since its shape was taken has its shape taken once for all.
  auto each = [&](const ZList& list, size_t k, long long rank) __attribute__((always_inline)) {
    if constexpr (kMax > 1) {
      if (list.known[k] == ZList::kMoved) {
        Collider* c = list.items[k];
        if (!rays[0].Usable(c)) return;  // the rays share their layers
        Bounds b;
        Vector3 sc;
        float r;
        c->WorldShape(b, sc, r);
        for (size_t i = 0; i < n; ++i) rays[i].Meet(c, b, sc, r, rank);
        return;
      }
    }
    if constexpr (kMax == 1) {
      rays[0].Look(list, k, rank);
    } else {
      const Bounds& b = list.box[k];
      Collider* c = list.items[k];
      for (size_t i = 0; i < n; ++i) {
        if (boundedSpan && (b.max.x < rays[i].span.min.x || b.min.x > rays[i].span.max.x)) continue;
        float t;
        if (!rays[i].Meets(list, k, rank, t)) continue;
        if (list.traits[k].usableOn & layerMask) rays[i].Take(c, t, rank);
      }
    }
  };
  auto answer = [&] {
    unsigned found = 0;
    for (size_t i = 0; i < n; ++i) {
      rays[i].Tell();
      found |= (rays[i].found ? 1u : 0u) << i;
    }
    return found;
  };
  long long rank = 0;
  if (!stepped_ || !(maxDistance <= kShortRay)) {
    for (Collider* c : colliders_) {
      for (size_t i = 0; i < n; ++i) rays[i].Test(c, rank);
      ++rank;
    }
    return answer();
  }
  // Static candidates by the last step's z order, widened by what they may have moved since
  // when some have (one that stayed and lies beyond the ray's box along z cannot be met).
  constexpr float kSlack = 4;
  float z0 = origin.z, z1 = origin.z + d.z * maxDistance;
  float lo = std::min(z0, z1) - kSlack, hi = std::max(z0, z1) + kSlack;
  if (movedStatics_.empty() && boundedSpan) {
    lo = span.min.z;
    hi = span.max.z;
  }
  const auto& sz = statics_.items;
  for (size_t k = statics_.LowerBound(lo - statics_.maxLengthZ, rayStaticHint_); k < sz.size() && statics_.minZ[k] <= hi; ++k) {
    const Bounds& b = statics_.box[k];
    if (b.max.z < lo || (boundedSpan && Apart(b, span))) continue;
    each(statics_, k, rank);
    ++rank;
  }
  // Bodies by where they are now: a body that does not reach the ray's z span cannot be hit.
  Settle(movedBodies_, bodies_);
  constexpr long long kBodies = 1LL << 40, kFresh = 2LL << 40;
  const auto& bz = bodies_.items;
  for (size_t k = bodies_.LowerBound(span.min.z - bodies_.maxLengthZ, rayBodyHint_);
       k < bz.size() && bodies_.minZ[k] <= span.max.z; ++k) {
    const Bounds& b = bodies_.box[k];
    if (b.max.z < span.min.z || (boundedSpan && Apart(b, span))) continue;
    long long bodyRank = kBodies + (bodies_.known[k] == ZList::kMoved ? bz[k]->order_ : bodies_.order[k]);
    each(bodies_, k, bodyRank);
  }
  for (size_t k = 0; k < fresh_.size(); ++k)
    for (size_t i = 0; i < n; ++i) rays[i].Test(fresh_[k], kFresh + static_cast<long long>(k));
  return answer();
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  return Cast<1, true>(origin, direction.normalized(), nullptr, 1, &hit, maxDistance, layerMask) != 0;
}

unsigned Physics::RaycastParallel(Vector3 origin, Vector3 direction, std::span<const float> offsetsX,
                                  std::span<RaycastHit> hits, float maxDistance, int layerMask) {
  size_t n = std::min({offsetsX.size(), hits.size(), kMaxParallelRays});
  if (n == 0) return 0;
  // Three, as a rival looks ahead, made for that number.
  if (n == 3) return Cast<3, true>(origin, direction.normalized(), offsetsX.data(), n, hits.data(), maxDistance, layerMask);
  return Cast<kMaxParallelRays, false>(origin, direction.normalized(), offsetsX.data(), n, hits.data(), maxDistance,
                                       layerMask);
}

void Physics::TearDown() {
  for (ZList* list : {&statics_, &bodies_}) {
    for (Collider* c : list->items) c->slot_ = -1;
    list->items.clear();
    list->minZ.clear();
    list->box.clear();
    list->sphere.clear();
    list->order.clear();
    list->known.clear();
    list->traits.clear();
    list->maxLengthZ = 0;
    list->maxStale = false;
  }
  for (auto* moved : {&movedStatics_, &movedBodies_}) {
    for (Collider* c : *moved) c->queued_ = false;
    moved->clear();
  }
  // Each one is still in the registration list, which is all a ray cast reads now.
  fresh_.clear();
  stepped_ = false;
}

void Physics::Shift(float dz) {
  for (Collider* c : colliders_) {
    c->cached_.min.z += dz;
    c->cached_.max.z += dz;
    c->sphereCentre_.z += dz;
  }
  for (ZList* list : {&statics_, &bodies_}) {
    for (float& z : list->minZ) z += dz;
    for (Bounds& b : list->box) {
      b.min.z += dz;
      b.max.z += dz;
    }
    for (ZList::Sphere& b : list->sphere) b.centre.z += dz;
  }
}

unsigned Physics::RaycastParallelCurrent(Vector3 origin, Vector3 direction, std::span<const float> offsetsX,
                                         std::span<RaycastHit> hits, float maxDistance, int layerMask) {
  Scene* s = Scene::Current();
  return s ? s->physics().RaycastParallel(origin, direction, offsetsX, hits, maxDistance, layerMask) : 0;
}

bool Physics::RaycastCurrent(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  Scene* s = Scene::Current();
  return s && s->physics().Raycast(origin, direction, hit, maxDistance, layerMask);
}

}  // namespace engine
