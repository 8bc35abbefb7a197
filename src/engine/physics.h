// Trigger physics, small on purpose: box and sphere colliders on layered objects, enter
// events between moving bodies (objects under a Rigidbody) and everything they touch when
// either side is a trigger, and ray casts with a layer mask. Shapes are tested as world
// axis-aligned boxes and spheres; a z-sorted broad phase keeps a long straight track cheap.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Rigidbody;

struct Bounds {
  Vector3 min, max;
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
};

class Collider;

// A field of a collider that the physics keeps a copy of (its shape, its switch, whether it
// is a trigger). It reads as its value; assigning a whole new value tells the physics that it
// changed (parts are read-only: `size.z` reads, assign `size`).
template <class T>
class ShapeFieldValue {
 public:
  ShapeFieldValue(Collider& owner, T value) : owner_(&owner), value_(value) {}
  ShapeFieldValue(const ShapeFieldValue&) = delete;
  ShapeFieldValue& operator=(const ShapeFieldValue& o) { return *this = o.value_; }
  inline ShapeFieldValue& operator=(const T& v);
  operator const T&() const { return value_; }
  const T& value() const { return value_; }

 private:
  friend class Collider;
  friend class BoxCollider;
  friend class SphereCollider;
  Collider* owner_;
  T value_;
};

template <class T>
class ShapeField : public ShapeFieldValue<T> {
 public:
  using ShapeFieldValue<T>::ShapeFieldValue;
  using ShapeFieldValue<T>::operator=;
};

template <>
class ShapeField<Vector3> : public ShapeFieldValue<Vector3> {
 public:
  using ShapeFieldValue<Vector3>::ShapeFieldValue;
  using ShapeFieldValue<Vector3>::operator=;
  const float& x = value().x;
  const float& y = value().y;
  const float& z = value().z;
};

class Collider : public Component {
 public:
  ShapeField<Vector3> center{*this, {}};
  ShapeField<bool> isTrigger{*this, false};
  ShapeField<bool> enabled{*this, true};
  Bounds bounds() const;  // world bounds, from the current transform and centre
  Rigidbody* attachedRigidbody() const { return body_; }
  void Reflect(FieldVisitor& v) override;

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override;
  friend class Physics;
  explicit Collider(bool sphere) : sphere_(sphere) {}
  bool IsSphere() const { return sphere_; }
  virtual void WorldShape(Bounds& box, Vector3& sphereCentre, float& radius) const = 0;
  template <class T>
  friend class ShapeFieldValue;
  void ShapeEdited();
  // True when the shape as last taken is still the shape: not moved, no field edited.
  bool ShapeCurrent() const { return slot_ >= 0 && !queued_; }
  const bool sphere_;
  Rigidbody* body_ = nullptr;
  bool live_ = false;
  // Kept by Physics: the shape as last taken, and where the collider sits in its lists.
  Bounds cached_{};
  Vector3 sphereCentre_{};
  float radius_ = 0;
  int order_ = -1;  // place in the registration list
  int slot_ = -1;   // place in its z-sorted list, -1 until the first step after registration
  bool queued_ = false;  // moved since its shape was taken
  // Switch, trigger, layer or behaviours changed since the lists took them.
  bool traitsStale_ = true;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(false) {}
  ShapeField<Vector3> size{*this, Vector3::one()};
  void Reflect(FieldVisitor& v) override;

 protected:
  void WorldShape(Bounds& box, Vector3& sphereCentre, float& radius) const override;
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(true) {}
  ShapeField<float> radius{*this, 0.5f};
  void Reflect(FieldVisitor& v) override;

 protected:
  void WorldShape(Bounds& box, Vector3& sphereCentre, float& radius) const override;
};

// Marks a moving body: its colliders (and those of its children) raise enter events.
class Rigidbody : public Component {
 public:
  bool isKinematic = true;
  bool useGravity = false;
  void Reflect(FieldVisitor& v) override;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{};
  float distance = 0;
  Transform* transform() const;
};

// Physics layers by number (0-31), with names the game gives them.
namespace LayerMask {
void SetLayerName(int layer, std::string name);
int NameToLayer(std::string_view name);  // -1 when unknown
std::string LayerToName(int layer);
inline constexpr int kEverything = ~0;
}  // namespace LayerMask

class Physics {
 public:
  Physics();
  // Recomputes the shapes that changed, finds overlaps and sends the enter events of this
  // frame. Static colliders are kept sorted by min z and moved only when they change; body
  // pairs come from a sweep over the bodies sorted the same way. Events come in the same
  // order as a plain loop would give: bodies by registration, each with the static
  // colliders it touches in z order, then with the later bodies it touches.
  void Step();
  // Ray casts against colliders on layers in `layerMask` (triggers included). A short ray
  // (up to kShortRay long) only looks at the colliders near it along z: static ones through
  // the last step's z order, bodies through their current z order; a longer one looks at
  // every collider.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = 1e9f,
               int layerMask = LayerMask::kEverything);
  static constexpr float kShortRay = 200;
  // Parallel rays of one direction and length, from `origin` moved by each of `offsetsX`
  // along x (as a rival looks ahead: left, centre, right). Each ray's answer in `hits` is
  // what Raycast gives it from origin + (offsetsX[i], 0, 0); the search for colliders near
  // them is made once for all of them. Returns the rays that hit, ray i as bit i; at most
  // kMaxParallelRays rays.
  unsigned RaycastParallel(Vector3 origin, Vector3 direction, std::span<const float> offsetsX,
                           std::span<RaycastHit> hits, float maxDistance = 1e9f,
                           int layerMask = LayerMask::kEverything);
  static constexpr size_t kMaxParallelRays = 8;
  size_t colliderCount() const { return colliders_.size(); }
  void Register(Collider* c);
  void Unregister(Collider* c);
  // The object's transform (or one above it) moved: its colliders' shapes are out of date.
  void Moved(GameObject& object);
  void Edited(Collider& c);  // a field of its shape was assigned
  // The object's layer was assigned or a behaviour added to it: what the lists keep of its
  // colliders besides their shapes is taken again.
  void Retrait(GameObject& object);
  // The scene is being torn down: the z lists are dropped at once instead of kept up as each
  // collider goes (each removal would shift the rest of its list). Ray casts until the next
  // step look at every collider, as before the first step.
  void TearDown();
  // Every collider moved by dz along z (the world's origin moved): the cached shapes and the
  // z lists move with them, so ray casts before the next step still find their neighbours.
  void Shift(float dz);

  // The scene's physics, for game code.
  static bool RaycastCurrent(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = 1e9f,
                             int layerMask = LayerMask::kEverything);
  static unsigned RaycastParallelCurrent(Vector3 origin, Vector3 direction, std::span<const float> offsetsX,
                                         std::span<RaycastHit> hits, float maxDistance = 1e9f,
                                         int layerMask = LayerMask::kEverything);

  // For tests: the z-sorted lists as they stand.
  const std::vector<Collider*>& staticsByZ() const { return statics_.items; }
  const std::vector<Collider*>& bodiesByZ() const { return bodies_.items; }

 private:
  // Colliders sorted by (min z, registration place), with the longest z extent among them.
  struct ZList {
    std::vector<Collider*> items;
    std::vector<float> minZ;  // the items' min z, side by side for the searches
    // The items' shapes as last taken, side by side too, so that a search passes over the
    // ones it cannot meet, and a ray finds where it meets one, without reading the colliders;
    // a collider that moved since is given a box that meets everything until its shape is
    // taken again.
    struct Sphere {
      Vector3 centre;
      float radius;
    };
    enum Known : uint8_t { kMoved, kBox, kSphere };  // what of the shape here is its shape now
    std::vector<Bounds> box;
    std::vector<Sphere> sphere;  // for sphere colliders
    std::vector<int> order;      // the items' registration places, while their shape is known
    std::vector<Known> known;
    // What else the searches ask of an item, kept while its shape is known.
    struct Traits {
      int usableOn;  // the layers a ray must look at to hit it, as a mask (none when switched off)
      int id;        // its collider's instance id
      int bodyId;    // its body's instance id (0 for a static collider)
      bool trigger;
      // Its object has a behaviour to tell when the collider meets something (one added
      // later tells the physics; one that goes or turns out not to listen may leave it set).
      bool listens;
    };
    std::vector<Traits> traits;
    // At least the longest z extent among the items, and more than half of it unless stale:
    // a search starts that far before the z it looks for. Kept loose, so that the rounding of
    // a moving item's extent does not have it worked out again each time the item moves.
    float maxLengthZ = 0;
    bool maxStale = false;
    void Insert(Collider* c);
    void Remove(Collider* c);
    void Resort(Collider* c, float oldLengthZ);
    // The first item whose min z is not below z, searched outwards from `hint` (the answer
    // of the caller's previous search, which it is set to): the searches of one pass go along
    // the track, so each lands near the last and reads a few neighbours instead of the
    // whole list's halves.
    size_t LowerBound(float z, size_t& hint) const;
    void RecomputeMax();  // from the boxes, once every shape is known
    void Unknown(Collider* c);  // its box is out of date
  };
  // One ray of a cast: where it runs, and its best hit so far.
  struct Ray;
  // The rays from origin moved by offsetsX[i] along x (origin itself when kMax is 1), all
  // along the unit vector d; kMax is the most rays it is made for, and kAll that n is kMax.
  template <size_t kMax, bool kAll>
  unsigned Cast(Vector3 origin, Vector3 d, const float* offsetsX, size_t n, RaycastHit* hits, float maxDistance,
                int layerMask);
  void Refresh();
  void Take(Collider* c);  // takes the current shape
  void Queue(Collider* c);  // its shape is to be taken again
  void Settle(std::vector<Collider*>& moved, ZList& list);
  std::vector<Collider*> colliders_;  // live colliders, in registration order (swap-removed)
  ZList statics_, bodies_;
  std::vector<Collider*> fresh_;  // registered since the last step, not yet in a z list
  std::vector<Collider*> movedStatics_, movedBodies_;
  bool stepped_ = false;
  // The pairs of colliders (by instance id, smaller first) that met in this step and in the
  // last one; the last one's are looked up in a table made at the start of the step.
  std::vector<uint64_t> contacts_, previous_;
  struct ContactTable {
    std::vector<uint64_t> slots;  // open addressing; 0 is an empty slot
    void Fill(const std::vector<uint64_t>& keys);
    bool Has(uint64_t key) const;
  };
  ContactTable met_;
  struct Event {
    Collider* a;
    Collider* b;
    // Its place in the order the events are told in: the body a's registration place, then
    // the static colliders it meets in z order, then the bodies it meets by registration.
    uint64_t rank;
    // Whether each side's object has a behaviour, and whether b is a body (a always is; a
    // body's object may be another): a static collider on an object without one is not
    // looked at.
    bool listensA, listensB, bodyB;
  };
  std::vector<Event> events_;
  // Tells side a or b of an event: the behaviours on its collider's object, then on its body's.
  void Tell(size_t event, bool sideA);
  void TellObject(GameObject& target, size_t event, bool sideA);
  bool Live(size_t event) const;  // both colliders still in it
  static bool Listens(const GameObject& o);  // it has a behaviour to tell of contacts
  // Where the last ray's search of each list ended.
  size_t rayStaticHint_ = 0, rayBodyHint_ = 0;
};

template <class T>
ShapeFieldValue<T>& ShapeFieldValue<T>::operator=(const T& v) {
  value_ = v;
  owner_->ShapeEdited();
  return *this;
}

}  // namespace engine
