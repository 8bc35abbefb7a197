#include "game/foundation/pool.h"

#include <string>

#include "engine/prefab.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "game/foundation/singletons.h"

ROLLRUN_COMPONENT(Pool_Comp);

const char* PoolTypeLabel(const std::type_info& type) {
  const char* n = engine::ComponentRegistry::NameOfType(type);
  return n ? n : type.name();
}

Pooled_BehaviorUnit* Pool_UnitList_Comp::createNewUnit(const UnitMaker<Pooled_BehaviorUnit>& maker) {
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) return nullptr;
  engine::GameObject* o = nullptr;
  if (engine::Object* t = m_template.get()) o = engine::InstantiateAny(*t);
  if (!o) o = scene->CreateGameObject(maker.className);
  o->name = o->name + "_" + std::to_string(m_createdNum);
  Pooled_BehaviorUnit* unit = maker.takeOrAdd(*o);
  if (unit) unit->DoInit(InitState::SecondInited);
  return unit;
}

void Pool_UnitList_Comp::OnUnitChangePool(Pooled_BehaviorUnit* unit) {
  if (m_pool) m_pool->OnUnitChangePool(unit);
}

void Pool_Comp::OnInitFirst() {
  if (!m_work) m_work = CompUtil::Create(m_transform, "work");
  if (!m_idle) {
    m_idle = CompUtil::Create(m_transform, "idle");
    m_idle->gameObject().SetActive(false);
  }
}

void Pool_Comp::OnUnitChangePool(Pooled_BehaviorUnit* unit) {
  if (!unit) return;
  engine::Transform* target = unit->state().InPool == Pool_Type::Work ? m_work : m_idle;
  if (target) unit->transform().SetParent(target, true);
}
