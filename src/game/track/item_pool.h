// ItemPool: the owner of the coin and pig pickups. Markers ask it for a pickup; it keeps
// every pickup it gave out so a run start can take back the ones still on the track.
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "game/foundation/base_behavior.h"

class Item;
class ItemInfo;
class Pool_Comp;

class ItemPool : public BaseBehavior {
 public:

  std::vector<std::string> itemPrefadList;  // pickup templates by ItemType (coin, pig)
  Pool_Comp* m_compPool = nullptr;
  std::vector<engine::Ref<ItemInfo>> itemInfoList;  // spawned since the last RestoreAll
  int pigPercentage = 50;
  int goldPercentage = 50;
  engine::Vector3 v0{};
  engine::Vector3 v1 = engine::Vector3::one();

  void Create(Item* tranObj);
  void RestoreAll();

  // Pickups the ball has left this far behind are given back to their pool: a long endless
  // run would otherwise keep every coin it passed and grow the pool without end.
  static constexpr float kLeftBehind = 200;

  void Reflect(engine::FieldVisitor& v) override;
  void OnDestroy() override;

 protected:
  void OnInitFirst() override;
  void OnInitSecond() override {}
  void OnUpdate() override;

 private:
  int sweep_ = 0;
  struct Template {
    engine::Prefab* prefab = nullptr;
    std::string poolName;
  };
  std::vector<Template> templates_;
  // The pool of `t`, under this object where Create puts its pickups.
  Pool_Comp* PlacedPool(const Template& t);
};
