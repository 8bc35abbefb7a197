// Position, rotation and scale of a GameObject, and its place in the hierarchy.
// The world matrix is cached and recomputed only when something above it changed; the local
// matrix is kept apart, so that a parent's move costs its children one product each. Setting
// a local value marks the transform and its subtree dirty once; further sets before the next
// read walk nothing (a dirty transform's descendants are dirty already). The colliders on a
// transform are told when it first moves after their shapes were taken.
#pragma once
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Collider;
class GameObject;

class Transform : public Object {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  GameObject& gameObject() const { return *owner_; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalScale(Vector3 s);

  Vector3 position() const { return localToWorld().GetPosition(); }
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  // Moves in the object's own axes (self space), as game code expects by default.
  void Translate(Vector3 d) { SetLocalPosition(localPosition_ + localRotation_ * d); }
  void TranslateWorld(Vector3 d) { SetPosition(position() + d); }
  void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

  const Matrix4x4& localToWorld() const {
    if (dirty_) Recompute();
    return world_;
  }
  Vector3 TransformPoint(Vector3 p) const { return localToWorld().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const;

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world placement; otherwise the local values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Room for `count` children, so a holder that takes them in and out does not grow.
  void ReserveChildren(size_t count) { children_.reserve(count); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Finds a descendant by name or by a path of names separated by '/'; inactive ones too.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  Transform& root();

 private:
  friend class GameObject;
  friend class Scene;
  friend class Physics;
  void MarkDirty();
  void Recompute() const;  // the world matrix, from the parent's
  // What a move and a read of the matrix look at first lies together at the front.
  GameObject* owner_;
  Transform* parent_ = nullptr;
  int colliders_ = 0;  // live colliders on this object, to be told of moves
  // The one live collider, while there is one and no other has come and gone since (then
  // the object's components are searched).
  Collider* collider_ = nullptr;
  mutable bool dirty_ = true;
  mutable bool localDirty_ = true;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_ = Vector3::one();
  mutable Matrix4x4 world_{};
  mutable Matrix4x4 local_{};  // from the local values; kept while they stay (a parent's move leaves it)
};

}  // namespace engine
