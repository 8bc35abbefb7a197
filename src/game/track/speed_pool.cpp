/*
 * Takes one effect from the shared "SpeedPool" pool and places it under this object. Create does
 * all the work and needs item to name a loadable prefab.
 */
#include "game/track/speed_pool.h"

#include "engine/prefab.h"
#include "engine/reflect.h"
#include "game/foundation/pool.h"
#include "game/foundation/singletons.h"
#include "game/track/speed_item.h"

ROLLRUN_COMPONENT(SpeedPool);

void SpeedPool::Reflect(engine::FieldVisitor& v) {
  v.Field("item", item);
  v.Field("str", str);
  v.Field("v0", v0);
  v.Field("v1", v1);
}

void SpeedPool::Create() {
  m_compPool = Singletons::Get<Pool_Comp>("SpeedPool");
  engine::Prefab* prefab = item.empty() ? nullptr : engine::Resources::Load(item);
  if (!m_compPool || !prefab) return;
  // The template must be set before takeUnit, which has nothing else here to tell it what to make.
  m_compPool->getList<SpeedItem>()->setTemplate(prefab);
  m_compPool->transform().SetParent(m_transform, false);
  m_compPool->transform().SetLocalPosition(v0);
  m_compPool->transform().SetLocalScale(v1);
  SpeedItem* effect = m_compPool->takeUnit<SpeedItem>();
  if (!effect) return;
  effect->transform().SetLocalScale(v1);
  effect->transform().SetLocalPosition(v0);
}
