#include "game/track/item_pool.h"
#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/foundation/pool.h"
#include "game/foundation/singletons.h"
#include "game/track/item.h"
#include "game/track/item_info.h"

ROLLRUN_COMPONENT(ItemPool);

void ItemPool::Reflect(engine::FieldVisitor& v) {
  v.Field("itemPrefadList", itemPrefadList);
  v.Field("pigPercentage", pigPercentage);
  v.Field("goldPercentage", goldPercentage);
  v.Field("v0", v0);
  v.Field("v1", v1);
}

void ItemPool::OnInitFirst() {
  GameContext::Of(*this).itemPool.Bind(this);
  for (auto& path : itemPrefadList) {
    Template t;
    t.prefab = engine::Resources::Load(path);
    if (t.prefab) t.poolName = "Pool_" + t.prefab->name();
    templates_.push_back(std::move(t));
  }
  // The pickup pools made ready for the working-size table, placed as Create places them.
  for (Template& t : templates_)
    if (t.prefab)
      if (Pool_Comp* pool = PlacedPool(t)) pool->Prepare<ItemInfo>(t.prefab);
  // The list holds the pickups on the track: collected and passed ones leave it at the next
  // sweep. A run lays a few dozen ahead of the ball at once; room for far more than that.
  itemInfoList.reserve(512);
}

Pool_Comp* ItemPool::PlacedPool(const Template& t) { return Pool_Comp::Placed(t.poolName, m_transform, v0, v1); }

void ItemPool::OnDestroy() {
  GameContext::Of(*this).itemPool.Unbind(this);
}

void ItemPool::Create(Item* tranObj) {
  if (!tranObj) return;
  size_t i = static_cast<size_t>(tranObj->itemType);
  if (i >= templates_.size() || !templates_[i].prefab) return;
  m_compPool = PlacedPool(templates_[i]);
  if (!m_compPool) return;
  m_compPool->getList<ItemInfo>()->setTemplate(templates_[i].prefab);
  ItemInfo* item = m_compPool->takeUnit<ItemInfo>();
  if (!item) return;
  item->transform().SetLocalScale(tranObj->transform().localScale());
  item->transform().SetPosition(tranObj->transform().position() + engine::Vector3{0, 0.2f, 0});
  // A pickup collected and handed out again before the sweep is still listed: list it once.
  for (auto& ref : itemInfoList)
    if (ref.get() == item) return;
  itemInfoList.emplace_back(item);
}

void ItemPool::RestoreAll() {
  for (auto& ref : itemInfoList)
    if (ItemInfo* item = ref.get(); item && item->gameObject().activeInHierarchy()) item->restore();
  itemInfoList.clear();
}

void ItemPool::OnUpdate() {
  if (++sweep_ < 30) return;
  sweep_ = 0;
  engine::GameObject* ball = GameContext::Of(*this).run().Ball();
  if (!ball) return;
  float behind = ball->transform().position().z - kLeftBehind;
  std::erase_if(itemInfoList, [&](engine::Ref<ItemInfo>& ref) {
    ItemInfo* item = ref.get();
    if (!item) return true;
    if (!item->gameObject().activeInHierarchy()) return true;  // collected: back in its pool
    if (item->transform().position().z >= behind) return false;
    item->restore();
    return true;
  });
}
