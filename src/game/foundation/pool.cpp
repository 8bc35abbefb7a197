#include "game/foundation/pool.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/assets.h"
#include "engine/log.h"

#include "engine/prefab.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "game/foundation/singletons.h"

ROLLRUN_COMPONENT(Pool_Comp);

const char* PoolTypeLabel(const std::type_info& type) {
  const char* n = engine::ComponentRegistry::NameOfType(type);
  return n ? n : type.name();
}

engine::GameObject* Pool_UnitList_Comp::copyTemplate(const UnitMaker<Pooled_BehaviorUnit>& maker,
                                                     engine::Transform* parent, int32_t number) {
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) return nullptr;
  engine::GameObject* o = nullptr;
  // Made where a new copy is made, then (asleep) put under `parent` where it stays.
  if (engine::Object* t = m_template.get()) o = parent ? engine::InstantiateAny(*t, parent, true) : engine::InstantiateAny(*t);
  if (!o) o = scene->CreateGameObject(maker.className, parent);
  o->name = o->name + "_" + std::to_string(number);
  return o;
}

Pooled_BehaviorUnit* Pool_UnitList_Comp::createNewUnit(const UnitMaker<Pooled_BehaviorUnit>& maker) {
  engine::GameObject* o = copyTemplate(maker, nullptr, m_createdNum);
  if (!o) return nullptr;
  Pooled_BehaviorUnit* unit = maker.takeOrAdd(*o);
  if (unit) unit->DoInit(InitState::SecondInited);
  return unit;
}

Pooled_BehaviorUnit* Pool_UnitList_Comp::createSpareUnit(const UnitMaker<Pooled_BehaviorUnit>& maker) {
  // Under the inactive idle group nothing of the copy wakes until its first take. A copy
  // of an active live object wakes while it is made: only resource templates and hidden
  // live ones (whose copies are made hidden) can wait.
  engine::Transform* idle = m_pool ? m_pool->m_idle : nullptr;
  engine::Object* t = m_template.get();
  auto* live = dynamic_cast<engine::GameObject*>(t);
  if (!idle || !(dynamic_cast<engine::Prefab*>(t) || (live && !live->activeSelf()))) return nullptr;
  engine::GameObject* o = copyTemplate(maker, idle, m_createdNum + static_cast<int32_t>(m_spareList.size()));
  return o ? maker.takeOrAdd(*o) : nullptr;
}

void Pool_UnitList_Comp::wakeSpareUnit(Pooled_BehaviorUnit* unit) { unit->DoInit(InitState::SecondInited); }

namespace PoolSizes {
const std::vector<std::pair<std::string, int>>& All() {
  static const std::vector<std::pair<std::string, int>> rows = [] {
    std::vector<std::pair<std::string, int>> out;
    auto text = engine::ReadAssetText("Config/PoolSizes.csv");
    if (!text) {
      engine::Debug::LogError("Config/PoolSizes.csv is missing: pools grow as they are used");
      return out;
    }
    std::istringstream in(*text);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (header) {  // "Pool,Size"
        header = false;
        continue;
      }
      size_t comma = line.rfind(',');
      if (line.empty() || comma == std::string::npos) continue;
      int size = std::atoi(line.c_str() + comma + 1);
      if (size > 0) out.emplace_back(line.substr(0, comma), size);
    }
    return out;
  }();
  return rows;
}

int Of(std::string_view poolName) {
  for (auto& [name, size] : All())
    if (name == poolName) return size;
  return 0;
}
}  // namespace PoolSizes

void Pool_UnitList_Comp::OnUnitChangePool(Pooled_BehaviorUnit* unit) {
  if (m_pool) m_pool->OnUnitChangePool(unit);
}

Pool_Comp* Pool_Comp::Placed(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                             engine::Vector3 scale) {
  Pool_Comp* pool = Singletons::Get<Pool_Comp>(name);
  if (!pool) return nullptr;
  engine::Transform& where = pool->transform();
  if (where.parent() != parent) where.SetParent(parent, false);
  where.SetLocalPosition(position);
  where.SetLocalScale(scale);
  return pool;
}

void Pool_Comp::OnInitFirst() {
  if (!m_work) m_work = CompUtil::Create(m_transform, "work");
  if (!m_idle) {
    m_idle = CompUtil::Create(m_transform, "idle");
    m_idle->gameObject().SetActive(false);
    // Idle items are out of the world until taken and placed again: a shift of the world's
    // origin leaves them (and spares made ahead at the template's place) alone.
    m_idle->gameObject().scene().origin().KeepOut(&m_idle->gameObject());
  }
}

void Pool_Comp::ReserveGroups() {
  size_t items = 0;
  for (auto& [type, list] : m_poolTale) items += static_cast<size_t>(list->m_createdNum) + list->m_spareList.size();
  if (m_work) m_work->ReserveChildren(items);
  if (m_idle) m_idle->ReserveChildren(items);
}

void Pool_Comp::OnUnitChangePool(Pooled_BehaviorUnit* unit) {
  if (!unit) return;
  engine::Transform* target = unit->state().InPool == Pool_Type::Work ? m_work : m_idle;
  if (target) unit->transform().SetParent(target, true);
}
