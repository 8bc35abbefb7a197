#include "engine/game_object.h"

#include "engine/physics.h"
#include "engine/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}

LayerField& LayerField::operator=(int layer) {
  if (layer != value_) {
    value_ = layer;
    owner_->LayerChanged();
  }
  return *this;
}

void GameObject::LayerChanged() {
  // Its colliders' layers, as the ray casts keep them, are taken again with their shapes.
  if (transform_.colliders_ > 0) scene_->physics().Retrait(*this);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  PropagateActive();
}

// Recomputes activeInHierarchy for this object and its subtree and runs the hooks.
// Hooks may change activity again; each level re-reads the current state, so a nested
// change wins and the outer walk stops where it no longer applies.
void GameObject::PropagateActive() {
  if (pendingDestroy_ && activeSelf_) {
    // being torn down: never comes back to life
  }
  Transform* p = transform_.parent();
  bool want = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (want == activeInHierarchy_) return;
  activeInHierarchy_ = want;
  for (size_t i = 0; i < components_.size(); ++i) {
    if (activeInHierarchy_ != want) return;
    components_[i]->SetLive(want);
  }
  for (size_t i = 0; i < transform_.children_.size(); ++i) {
    if (activeInHierarchy_ != want) return;
    transform_.children_[i]->gameObject().PropagateActive();
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (activeInHierarchy_) raw->SetLive(true);
  // The physics keeps whether an object with colliders has a behaviour to tell of contacts.
  if (transform_.colliders_ > 0 && ComponentCast<Behaviour>(raw)) scene_->physics().Retrait(*this);
}

bool GameObject::SendMessage(std::string_view method, std::string_view argument) {
  bool handled = false;
  for (size_t i = 0; i < components_.size(); ++i) handled = components_[i]->OnMessage(method, argument) || handled;
  return handled;
}

std::string GameObject::Path() const {
  std::string path = name;
  for (Transform* t = transform_.parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  if (nameOrPath.find('/') != std::string_view::npos) {
    size_t slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (GameObject* root : scene->Roots()) {
      if (root->name != rootName) continue;
      Transform* t = root->transform().Find(nameOrPath.substr(slash + 1));
      if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  scene->ForEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy() && !o.pendingDestroy() && o.name == nameOrPath) found = &o;
  });
  return found;
}

}  // namespace engine
