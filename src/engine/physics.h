// Trigger physics, small on purpose: box and sphere colliders on layered objects, enter
// events between moving bodies (objects under a Rigidbody) and everything they touch when
// either side is a trigger, and ray casts with a layer mask. Shapes are tested as world
// axis-aligned boxes and spheres; a z-sorted broad phase keeps a long straight track cheap.
#pragma once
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

class Collider : public Component {
 public:
  Vector3 center{};
  bool isTrigger = false;
  bool enabled = true;
  Bounds bounds() const;  // world bounds, from the current transform and centre
  Rigidbody* attachedRigidbody() const { return body_; }
  void Reflect(FieldVisitor& v) override;

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override;
  friend class Physics;
  virtual bool IsSphere() const { return false; }
  virtual void WorldShape(Bounds& box, Vector3& sphereCentre, float& radius) const = 0;
  Rigidbody* body_ = nullptr;
  bool live_ = false;
  // Filled by Physics::Step each frame.
  Bounds cached_{};
  Vector3 sphereCentre_{};
  float radius_ = 0;
};

class BoxCollider : public Collider {
 public:
  Vector3 size = Vector3::one();
  void Reflect(FieldVisitor& v) override;

 protected:
  void WorldShape(Bounds& box, Vector3& sphereCentre, float& radius) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  void Reflect(FieldVisitor& v) override;

 protected:
  bool IsSphere() const override { return true; }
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
  // Recomputes shapes, finds overlaps and sends the enter events of this frame.
  void Step();
  // Ray casts against colliders on layers in `layerMask` (triggers included). A short ray
  // (up to kShortRay long) only looks at the colliders near it along z, found through the
  // last step's z order; a longer one looks at every collider.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = 1e9f,
               int layerMask = LayerMask::kEverything);
  static constexpr float kShortRay = 200;
  size_t colliderCount() const { return colliders_.size(); }
  void Register(Collider* c);
  void Unregister(Collider* c);

  // The scene's physics, for game code.
  static bool RaycastCurrent(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = 1e9f,
                             int layerMask = LayerMask::kEverything);

 private:
  void Refresh();
  std::vector<Collider*> colliders_;  // live colliders
  std::vector<Collider*> sorted_;     // non-body colliders by min z
  std::vector<Collider*> bodies_;
  std::vector<Collider*> fresh_;  // registered since the last step, not yet in sorted_/bodies_
  bool stepped_ = false;
  std::vector<std::pair<int, int>> contacts_, previous_;
  struct Event {
    Collider* a;
    Collider* b;
  };
  std::vector<Event> events_;
  float maxLengthZ_ = 0;
};

}  // namespace engine
