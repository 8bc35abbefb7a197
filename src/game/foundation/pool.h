// Generic object pools. A pool is a named scene object (found or created through
// Singletons) that keeps, per item class, a list of items in use and a list of idle ones.
// Taking reuses the oldest idle item or copies the list's current template; returning
// parks the item under the pool's inactive "idle" child. Items are never destroyed.
//
// A pool can be made ready ahead of its use: Prepare<T>(template) copies the template as
// often as the working-size table (Config/PoolSizes.csv, by pool name) asks and keeps the
// copies asleep (never woken) until the pool would otherwise have had to make a new one,
// so a warm game creates nothing while it plays.
//
//   Pool_Comp* pool = Singletons::Get<Pool_Comp>("SpeedPool");
//   pool->getList<SpeedItem>()->setTemplate(speedTemplate);
//   SpeedItem* item = pool->takeUnit<SpeedItem>();
//   ...
//   item->restore();
#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/game_object.h"
#include "engine/object.h"
#include "game/foundation/base_behavior.h"

enum class Pool_Type { Idle = 0, Work = 1 };

struct Pool_UnitState {
  Pool_Type InPool = Pool_Type::Idle;
};

template <class UnitType>
class Pool_UnitList;

// What every pooled item offers.
class Pool_Unit {
 public:
  virtual ~Pool_Unit() = default;
  virtual Pool_UnitState& state() = 0;
  virtual void setParentList(void* parentList) = 0;
  virtual void restore() = 0;
};

// How a list makes a new item of the requested class from an object.
template <class UnitType>
struct UnitMaker {
  const char* className;
  UnitType* (*takeOrAdd)(engine::GameObject&);
};

template <class UnitType>
class Pool_UnitList {
 public:
  virtual ~Pool_UnitList() = default;

  // An item of class UT in state Work: the oldest idle one, or a new copy of the template.
  template <class UT>
  UT* takeUnit() {
    return dynamic_cast<UT*>(takeUnitWith(MakerOf<UT>()));
  }
  virtual void restoreUnit(UnitType* unit) {
    if (!unit || unit->state().InPool != Pool_Type::Work) return;
    auto it = std::find(m_workList.begin(), m_workList.end(), unit);
    if (it != m_workList.end()) m_workList.erase(it);
    m_idleList.push_back(unit);
    unit->state().InPool = Pool_Type::Idle;
    OnUnitChangePool(unit);
  }
  // Owners set it before every take; items already made keep their shape.
  void setTemplate(engine::Object* templateObject) { m_template = templateObject; }

  // Makes sleeping copies of the current template until `count` items exist, and room in
  // the lists for them all. Only a resource (prefab) template or a hidden live one is
  // copied ahead: a copy of an active live object wakes while it is made.
  template <class UT>
  void prepare(int count) {
    UnitMaker<UnitType> maker = MakerOf<UT>();
    size_t n = static_cast<size_t>(std::max(count, 0));
    m_idleList.reserve(n);
    m_workList.reserve(n);
    m_spareList.reserve(n);
    while (m_createdNum + static_cast<int32_t>(m_spareList.size()) < count) {
      UnitType* unit = createSpareUnit(maker);
      if (!unit) break;
      unit->setParentList(this);
      m_spareList.push_back(unit);
    }
  }

  engine::Ref<engine::Object> m_template;
  std::vector<UnitType*> m_idleList;   // oldest first
  std::vector<UnitType*> m_workList;   // in the order taken
  std::vector<UnitType*> m_spareList;  // made ahead by prepare and never used yet
  int32_t m_createdNum = 0;            // items handed out at least once

 protected:
  template <class UT>
  static UnitMaker<UnitType> MakerOf() {
    return {TypeLabel<UT>(), [](engine::GameObject& o) -> UnitType* {
              UT* c = o.GetComponent<UT>();
              if (!c) c = o.AddComponent<UT>();
              return c;
            }};
  }

  virtual UnitType* takeUnitWith(const UnitMaker<UnitType>& maker) {
    UnitType* unit;
    if (m_idleList.empty() && !m_spareList.empty()) {
      // Where a new copy would be made, the oldest sleeping one wakes instead, as a new
      // copy would: woken first, then its second set-up phase.
      unit = m_spareList.front();
      m_spareList.erase(m_spareList.begin());
      m_createdNum += 1;
      m_workList.push_back(unit);
      unit->state().InPool = Pool_Type::Work;
      OnUnitChangePool(unit);
      wakeSpareUnit(unit);
      return unit;
    }
    if (m_idleList.size() < 1) {
      unit = createNewUnit(maker);
      if (!unit) return nullptr;
      unit->setParentList(this);
      m_createdNum += 1;
    } else {
      unit = m_idleList.front();
      m_idleList.erase(m_idleList.begin());
    }
    m_workList.push_back(unit);
    unit->state().InPool = Pool_Type::Work;
    OnUnitChangePool(unit);
    return unit;
  }
  virtual void OnUnitChangePool(UnitType* unit) = 0;
  virtual UnitType* createNewUnit(const UnitMaker<UnitType>& maker) = 0;
  // A copy made asleep (nothing of it has woken) and what finishes it at its first take.
  virtual UnitType* createSpareUnit(const UnitMaker<UnitType>& maker) = 0;
  virtual void wakeSpareUnit(UnitType* unit) = 0;

  template <class UT>
  static const char* TypeLabel();
};

// The registered component name of UT when known (for naming template-less items).
const char* PoolTypeLabel(const std::type_info& type);
template <class UnitType>
template <class UT>
const char* Pool_UnitList<UnitType>::TypeLabel() {
  return PoolTypeLabel(typeid(UT));
}

template <class UnitType, class UnitList>
class Pool_Base : public BaseBehavior {
 public:
  template <class UT>
  UT* takeUnit() {
    return getList<UT>()->template takeUnit<UT>();
  }
  template <class UT>
  UnitList* getList() {
    std::type_index key(typeid(UT));
    auto it = m_poolTale.find(key);
    if (it != m_poolTale.end()) return it->second.get();
    UnitList* list = createNewUnitList();
    m_poolTale.emplace(key, std::unique_ptr<UnitList>(list));
    return list;
  }

  std::map<std::type_index, std::unique_ptr<UnitList>> m_poolTale;

 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override {}
  virtual UnitList* createNewUnitList() = 0;
};

// The base of every pooled item.
class Pooled_BehaviorUnit : public BaseBehavior, public Pool_Unit {
 public:
  Pool_UnitState& state() override { return m_unitState; }
  void setParentList(void* parentList) override {
    m_parentList = static_cast<Pool_UnitList<Pooled_BehaviorUnit>*>(parentList);
  }
  // Gives the item back to its list; an item no list made does nothing.
  void restore() override {
    if (m_parentList) m_parentList->restoreUnit(this);
  }
  Pool_UnitList<Pooled_BehaviorUnit>* parentList() const { return m_parentList; }

 protected:
  Pool_UnitState m_unitState;
  Pool_UnitList<Pooled_BehaviorUnit>* m_parentList = nullptr;
};

class Pool_Comp;

class Pool_UnitList_Comp : public Pool_UnitList<Pooled_BehaviorUnit> {
 public:
  void setPool(Pool_Comp* pool) { m_pool = pool; }
  Pool_Comp* m_pool = nullptr;

 protected:
  Pooled_BehaviorUnit* createNewUnit(const UnitMaker<Pooled_BehaviorUnit>& maker) override;
  Pooled_BehaviorUnit* createSpareUnit(const UnitMaker<Pooled_BehaviorUnit>& maker) override;
  void wakeSpareUnit(Pooled_BehaviorUnit* unit) override;
  void OnUnitChangePool(Pooled_BehaviorUnit* unit) override;

 private:
  engine::GameObject* copyTemplate(const UnitMaker<Pooled_BehaviorUnit>& maker, engine::Transform* parent,
                                   int32_t number);
};

// The working-size table: how many items each named pool holds in a long game.
namespace PoolSizes {
// The size for `poolName`, 0 when the table does not name it.
int Of(std::string_view poolName);
// Every row of the table, in its order.
const std::vector<std::pair<std::string, int>>& All();
}  // namespace PoolSizes

// The concrete pool: an object with the children "work" (items in use) and "idle"
// (inactive: parked items are hidden and get no per-frame calls).
class Pool_Comp : public Pool_Base<Pooled_BehaviorUnit, Pool_UnitList_Comp> {
 public:
  // The pool named `name`, put under `parent` at local `position` and `scale` (where its
  // owner keeps it); null without a current scene.
  static Pool_Comp* Placed(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                           engine::Vector3 scale);
  void OnUnitChangePool(Pooled_BehaviorUnit* unit);
  // Sets the template of UT's list and makes it ready for the table's size for this pool.
  template <class UT>
  void Prepare(engine::Object* templateObject) {
    Pool_UnitList_Comp* list = getList<UT>();
    list->setTemplate(templateObject);
    list->template prepare<UT>(PoolSizes::Of(gameObject().name));
    ReserveGroups();
  }
  engine::Transform* m_work = nullptr;
  engine::Transform* m_idle = nullptr;

 protected:
  void OnInitFirst() override;
  // Room in "work" and "idle" for every item the lists have or have made ready.
  void ReserveGroups();
  Pool_UnitList_Comp* createNewUnitList() override {
    auto* list = new Pool_UnitList_Comp();
    list->setPool(this);
    return list;
  }
};
