/*
 * Removes named components along with their objects and makes neutral child objects, in both cases
 * doing nothing without a current scene.
 */
#include "game/foundation/singletons.h"

#include <vector>

void Singletons::Destroy(const std::string& name) {
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) return;
  auto& registry = GameContext::Of(*scene).named();
  auto it = registry.find(name);
  if (it == registry.end()) return;
  BaseBehavior* c = it->second.get();
  // The entry goes before the object, so a lookup during the destruction cannot find the dying
  // component.
  registry.erase(it);
  if (c) c->gameObject().scene().DestroyImmediate(&c->gameObject());
}

engine::Transform* CompUtil::Create(engine::Transform* parent, const std::string& name) {
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) return nullptr;
  engine::GameObject* o = scene->CreateGameObject(name);
  engine::Transform& t = o->transform();
  if (parent) t.SetParent(parent, true);
  // Written after the parenting, so these values replace whatever local pose SetParent leaves.
  t.SetLocalPosition(engine::Vector3::zero());
  t.SetLocalScale(engine::Vector3::one());
  t.SetLocalRotation(engine::Quaternion::identity());
  o->name = name;
  return &t;
}
