// Finds or creates a component by name: the named pools live here. A name is bound to one
// component for the life of the scene; the registry is the scene's GameContext::named().
#pragma once
#include <map>
#include <string>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/context/game_context.h"
#include "game/foundation/base_behavior.h"

class Singletons {
 public:
  // The component registered under `name`, created on first use as a new top-level object
  // of that name (its OnInitFirst has run on return). Null when the registered component is
  // not a T. An entry whose component was destroyed behind the registry's back is replaced.
  template <class T>
  // (in the current scene)
  static T* Get(const std::string& name) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    auto& registry = GameContext::Of(*scene).named();
    BaseBehavior* found = nullptr;
    if (auto it = registry.find(name); it != registry.end()) found = it->second.get();
    if (!found) {
      engine::GameObject* o = scene->CreateGameObject(name);
      found = o->AddComponent<T>();
      registry[name] = found;
    }
    return dynamic_cast<T*>(found);
  }
  // Removes the entry of the current scene and destroys its object at once.
  static void Destroy(const std::string& name);
};

// Creates neutral child objects.
class CompUtil {
 public:
  // A new empty object `name` under `parent` (or at the top level) sitting exactly on it:
  // local position zero, scale one, rotation identity.
  static engine::Transform* Create(engine::Transform* parent, const std::string& name);
};
