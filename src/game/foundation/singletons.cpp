#include "game/foundation/singletons.h"

#include <vector>

void Singletons::Destroy(const std::string& name) {
  auto it = m_singletons.find(name);
  if (it == m_singletons.end()) return;
  BaseBehavior* c = it->second.get();
  m_singletons.erase(it);
  if (c) c->gameObject().scene().DestroyImmediate(&c->gameObject());
}

void Singletons::Clear() {
  std::vector<std::string> keys;
  for (auto& [k, v] : m_singletons) keys.push_back(k);
  for (auto& k : keys) Destroy(k);
  m_singletons.clear();
}

engine::Transform* CompUtil::Create(engine::Transform* parent, const std::string& name) {
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) return nullptr;
  engine::GameObject* o = scene->CreateGameObject(name);
  engine::Transform& t = o->transform();
  if (parent) t.SetParent(parent, true);
  t.SetLocalPosition(engine::Vector3::zero());
  t.SetLocalScale(engine::Vector3::one());
  t.SetLocalRotation(engine::Quaternion::identity());
  o->name = name;
  return &t;
}
