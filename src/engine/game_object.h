// A named object in the scene: a Transform, a layer, an activity flag and components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

namespace engine {

class Scene;

class GameObject;

// An object's physics layer (0-31). It reads as a number; assigning one tells the physics,
// which keeps each collider's layer beside its shape for the ray casts.
class LayerField {
 public:
  explicit LayerField(GameObject& owner) : owner_(&owner) {}
  LayerField(const LayerField&) = delete;
  LayerField& operator=(const LayerField& o) { return *this = o.value_; }
  LayerField& operator=(int layer);
  operator int() const { return value_; }

 private:
  GameObject* owner_;
  int value_ = 0;
};

class GameObject : public Object {
 public:
  std::string name;
  LayerField layer{*this};
  std::string tag;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool pendingDestroy() const { return pendingDestroy_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // Adds a component made elsewhere (the prefab loader makes them by type name).
  Component* AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Delivers a message to every component of this object; true when one handled it.
  bool SendMessage(std::string_view method, std::string_view argument = {});
  // "Root/Child/Leaf".
  std::string Path() const;

  // Finds an active object by name or by a path from a root ("UI/RunIngDlg/StopBtn").
  static GameObject* Find(std::string_view nameOrPath);

 private:
  friend class Scene;
  friend class Transform;
  friend class LayerField;
  GameObject(Scene& scene, std::string n);
  void LayerChanged();
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive();
  void OnParentChanged() { PropagateActive(); }

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  size_t sceneIndex_ = 0;
};

}  // namespace engine
