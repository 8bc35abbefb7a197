#include "game/run/transcend_pool.h"

#include "engine/prefab.h"
#include "engine/reflect.h"
#include "game/foundation/pool.h"
#include "game/foundation/singletons.h"
#include "game/run/transcend_item.h"

ROLLRUN_COMPONENT(TranscendPool);

void TranscendPool::Reflect(engine::FieldVisitor& v) {
  v.Field("item", item);
  v.Field("str", str);
  v.Field("num", num);
  v.Field("_x", _x);
}

void TranscendPool::OnInitFirst() {
  GameContext::Of(*this).transcendPool.Bind(this);
  // The notice pool made ready for the working-size table, placed as Create places it.
  if (engine::Prefab* prefab = item.empty() ? nullptr : engine::Resources::Load(item))
    if (Pool_Comp* pool = Pool_Comp::Placed("Pool_compsTiShi", m_transform, containerPosition_, scale_))
      pool->Prepare<TranscendItem>(prefab);
  objList.reserve(static_cast<size_t>(PoolSizes::Of("Pool_compsTiShi")));
}

void TranscendPool::Create() {
  if (num > 1) {
    num = 0;
    return;
  }
  num += 1;
  m_compPool = Singletons::Get<Pool_Comp>("Pool_compsTiShi");
  engine::Prefab* prefab = item.empty() ? nullptr : engine::Resources::Load(item);
  if (!m_compPool || !prefab) return;
  m_compPool->getList<TranscendItem>()->setTemplate(prefab);
  engine::Transform& container = m_compPool->transform();
  if (container.parent() != m_transform) container.SetParent(m_transform, false);
  container.SetLocalPosition(containerPosition_);
  container.SetLocalScale(scale_);
  // Notices already back in the pool leave the list (RestoreAll would pass them by), so it
  // holds no more than the pool's notices and does not grow in a long run.
  std::erase_if(objList, [](const engine::Ref<TranscendItem>& r) {
    TranscendItem* n = r.get();
    return !n || n->state().InPool != Pool_Type::Work;
  });
  TranscendItem* notice = m_compPool->takeUnit<TranscendItem>();
  if (!notice) return;
  notice->transform().SetLocalScale(scale_);
  notice->transform().SetLocalPosition({_x, -1200, 0});
  objList.emplace_back(notice);
  notice->Info(90, num, static_cast<int>(objList.size()) - 1);
}

void TranscendPool::RestoreAll() {
  for (auto& n : objList)
    if (TranscendItem* notice = n.get()) notice->restore();
}
