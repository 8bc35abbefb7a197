/*
 * Keeps local position, rotation and scale as the source values and derives the world matrix from
 * them on demand. Setters store a local value and mark the subtree dirty; a later read recomputes,
 * pulling the parents up to date first. World-space setters convert into the parent's space and go
 * through the local ones. Parent pointers and child lists describe the same tree from both ends
 * and have to change together.
 */
#include "engine/transform.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace engine {

void Transform::MarkDirty() {
  if (dirty_) return;  // descendants of a dirty transform are dirty already
  dirty_ = true;
  // Reached only on the step from clean to dirty, so several sets between two reads report one
  // move.
  if (colliders_ > 0) owner_->scene().physics().Moved(*owner_);
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  localDirty_ = true;
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.normalized();
  localDirty_ = true;
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  localDirty_ = true;
  MarkDirty();
}

void Transform::Recompute() const {
  if (localDirty_) {
    local_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    localDirty_ = false;
  }
  // Reading the parent's matrix cleans the parent too, so a clean transform never sits under a
  // dirty one. The early return in MarkDirty depends on that.
  world_ = parent_ ? parent_->localToWorld() * local_ : local_;
  dirty_ = false;
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

// Multiplies the scales axis by axis and leaves rotations out, so under a rotated parent with
// uneven scale it only approximates the world matrix.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // Undo the parents first (recursively, root first), then this transform.
  Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
  // Undoes TRS in reverse: position, rotation, scale. With position 10, scale 2 and no rotation,
  // 14 becomes 4, then 2. A scale near zero is replaced by 1e-8 to avoid dividing by zero.
  Vector3 d = localRotation_.inverse() * (local - localPosition_);
  auto safe = [](float v) { return std::fabs(v) > 1e-8f ? v : 1e-8f; };
  return {d.x / safe(localScale_.x), d.y / safe(localScale_.y), d.z / safe(localScale_.z)};
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The world placement must be read before parent_ changes, since all three values are worked out
  // through the old parents.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = (parent_->rotation().inverse() * wr).normalized();
      Vector3 ps = parent_->lossyScale();
      auto safe = [](float v) { return std::fabs(v) > 1e-8f ? v : 1e-8f; };
      // A world scale of 1 under a parent scale of 2 is stored as 0.5.
      localScale_ = {ws.x / safe(ps.x), ws.y / safe(ps.y), ws.z / safe(ps.z)};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  localDirty_ = true;
  // Cleared so that MarkDirty does not return early: the colliders hear of the move even if the
  // transform was dirty before.
  dirty_ = false;
  MarkDirty();
  owner_->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // The index counts places after this transform has been taken out. With three children
  // SetAsLastSibling passes 3, two remain, and the clamp to 2 appends it.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Each part of the path is matched against direct children only, and the first of equal names wins
// without backtracking. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace engine
