/*
 * Each enabling starts a half-second wait, after which a roll of 0 to 99 below the pool's
 * percentage asks the pool for a pickup.
 */
#include "game/track/item.h"
#include "game/context/game_context.h"

#include "engine/random.h"
#include "engine/reflect.h"
#include "game/track/item_pool.h"

ROLLRUN_COMPONENT(Item);

void Item::Reflect(engine::FieldVisitor& v) {
  v.Field("itemType", itemType);
  v.Field("showBool", showBool);
}

void Item::OnEnable() {
  num = engine::Random::Range(0, 100);
  showBool = true;
  StartCoroutine(Spawn());
}

// Deactivating the marker (its segment recycled) stops the wait, so it spawns nothing.
engine::Routine Item::Spawn() {
  co_await engine::WaitForSeconds{0.5f};
  ItemPool* pool = GameContext::Of(*this).itemPool();
  // Read after the wait, so clearing showBool during it still cancels the pickup.
  if (!pool || !showBool) co_return;
  int roll = engine::Random::Range(0, 100);
  if (itemType == ItemType::Gold) {
    // At 0 percent no roll passes, at 100 every roll does.
    if (roll < pool->pigPercentage) pool->Create(this);
  } else if (itemType == ItemType::Pig) {
    if (roll < pool->goldPercentage) pool->Create(this);
  }
}
