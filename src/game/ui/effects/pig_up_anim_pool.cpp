/*
 * Takes an icon from a shared named pool, places it and launches it at the counter. OnInitFirst
 * prepares the pool ahead of time, while Create looks it up again and sets its template, parent
 * and placement for each launch.
 */
#include "game/ui/effects/pig_up_anim_pool.h"

#include <utility>

#include "engine/prefab.h"
#include "engine/reflect.h"
#include "game/foundation/pool.h"
#include "game/foundation/singletons.h"
#include "game/ui/effects/pig_up_anim_item.h"

ROLLRUN_COMPONENT(PigUpAnimPool);

void PigUpAnimPool::Reflect(engine::FieldVisitor& v) {
  v.Field("item", item);
  v.Field("endObj", endObj);
  v.Field("v0", v0);
  v.Field("v1", v1);
  v.Field("v3", v3);
}

void PigUpAnimPool::OnInitFirst() {
  // The pool made ready for the working-size table, placed as Create places it.
  if (engine::Prefab* prefab = item.empty() ? nullptr : engine::Resources::Load(item))
    if (Pool_Comp* pool = Pool_Comp::Placed("PigUpAnimPool", m_transform, v0, v1))
      pool->Prepare<PigUpAnimItem>(prefab);
}

void PigUpAnimPool::Create(engine::Vector3 vv, std::function<void()> landed) {
  m_compPool = Singletons::Get<Pool_Comp>("PigUpAnimPool");
  engine::Prefab* prefab = item.empty() ? nullptr : engine::Resources::Load(item);
  if (!m_compPool || !prefab) {
    // No icon can fly, so the landing is reported at once and the caller's count does not wait for
    // it.
    if (landed) landed();
    return;
  }
  m_compPool->getList<PigUpAnimItem>()->setTemplate(prefab);
  engine::Transform& container = m_compPool->transform();
  if (container.parent() != m_transform) container.SetParent(m_transform, false);
  // v0 and v1 place and scale the container; v3 below scales the icon itself.
  container.SetLocalPosition(v0);
  container.SetLocalScale(v1);
  PigUpAnimItem* unit = m_compPool->takeUnit<PigUpAnimItem>();
  if (!unit) {
    if (landed) landed();
    return;
  }
  unit->transform().SetLocalScale(v3);
  unit->transform().SetLocalPosition(vv);
  // Launch takes over the call-back, so landed must not be used after this.
  unit->Launch(endObj, std::move(landed));
}
