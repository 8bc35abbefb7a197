/*
 * Checks the init phases, the registry of named objects and the item pool inside a live scene. An
 * item leaves a Pool_Comp's typed list through takeUnit and goes back through restore; the tests
 * follow its parent, its init state and its name on the way. A take is served from returned items
 * first, then from prepared sleeping copies, and only then by making a new item. The template has
 * to be set before prepare is called, because it decides whether copies can wait asleep at all.
 */
#include "game/foundation/pool.h"

#include "engine/prefab.h"
#include "engine/reflect.h"
#include "game/foundation/singletons.h"
#include "support/scene_fixture.h"

using namespace engine;

namespace {
// Logs every hook into one list, so a single comparison checks both the order and the number of
// calls.
class Phases : public BaseBehavior {
 public:
  std::vector<std::string> log;
  void OnInitFirst() override { log.push_back("first"); }
  void OnInitSecond() override { log.push_back("second"); }
  void OnUpdate() override { log.push_back("update"); }
};

class Coin : public Pooled_BehaviorUnit {
 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override {}
};
ROLLRUN_COMPONENT(Coin);
}  // namespace

using FoundationTest = SceneTest;  // the named registry goes with the scene

TEST_F(FoundationTest, PhasesRunOnceInOrderWhetherEngineOrPoolDrivesThem) {
  auto* a = Make("A")->AddComponent<Phases>();
  EXPECT_EQ(a->log, (std::vector<std::string>{"first"}));
  // The first of these steps runs the second phase and an update, the other only an update, hence
  // one "second" and two "update".
  Step(2);
  EXPECT_EQ(a->log, (std::vector<std::string>{"first", "second", "update", "update"}));

  GameObject* b = Make("B");
  // Switched off before the component is added, so the engine has run no phase when DoInit is
  // called by hand.
  b->SetActive(false);
  auto* p = b->AddComponent<Phases>();
  // Asking for the second phase runs the first one on the way, as the log shows.
  p->DoInit(InitState::SecondInited);  // ahead of the engine
  p->DoInit(InitState::FirstInited);   // lower target: nothing
  b->SetActive(true);
  Step();
  EXPECT_EQ(p->log, (std::vector<std::string>{"first", "second", "update"}));
}

TEST_F(FoundationTest, RegistryGivesOneObjectPerNameAndRefusesOtherTypes) {
  Pool_Comp* a = Singletons::Get<Pool_Comp>("SpeedPool");
  ASSERT_TRUE(a);
  EXPECT_EQ(Singletons::Get<Pool_Comp>("SpeedPool"), a);
  EXPECT_EQ(a->gameObject().name, "SpeedPool");
  EXPECT_EQ(a->transform().parent(), nullptr);
  // Counted before the mismatched request, to show that a refusal leaves no stray object behind.
  size_t objects = scene->objectCount();
  EXPECT_EQ(Singletons::Get<Phases>("SpeedPool"), nullptr);
  EXPECT_EQ(scene->objectCount(), objects);
  Transform* t = CompUtil::Create(nullptr, "x");
  EXPECT_EQ(t->position(), Vector3::zero());
  EXPECT_EQ(t->localScale(), Vector3::one());
}

TEST_F(FoundationTest, PoolReusesOldestIdleItemAndNamesNewOnes) {
  GameObject* tmpl = Make("Gold");
  tmpl->AddComponent<Coin>();
  Pool_Comp* pool = Singletons::Get<Pool_Comp>("Pool_Gold");
  auto* list = pool->getList<Coin>();
  list->setTemplate(tmpl);
  Coin* a = pool->takeUnit<Coin>();
  Coin* b = pool->takeUnit<Coin>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->gameObject().name, "Gold(Clone)_0");
  EXPECT_EQ(b->gameObject().name, "Gold(Clone)_1");
  // Both phases are done when takeUnit returns, so the caller need not wait for a step.
  EXPECT_EQ(a->initState(), InitState::SecondInited);
  EXPECT_EQ(a->transform().parent(), pool->m_work);
  a->restore();
  b->restore();
  EXPECT_EQ(a->transform().parent(), pool->m_idle);
  EXPECT_FALSE(a->gameObject().activeInHierarchy());
  // The idle parent is itself switched off, which hides whatever hangs under it.
  EXPECT_FALSE(pool->m_idle->gameObject().activeSelf());
  // If this queued the item again, two later takes would hand out the same object.
  a->restore();  // twice: nothing
  EXPECT_EQ(list->m_idleList.size(), 2u);
  EXPECT_EQ(pool->takeUnit<Coin>(), a);  // returned first, taken first
  EXPECT_EQ(list->m_createdNum, 2);
  EXPECT_TRUE(a->gameObject().activeInHierarchy());

  // A new template affects only new items.
  GameObject* pig = Make("Pig");
  pig->AddComponent<Coin>();
  list->setTemplate(pig);
  // b is still idle, so it goes out before anything is made from the new template, although it is
  // a copy of the old one.
  EXPECT_EQ(pool->takeUnit<Coin>(), b);
  // Numbering belongs to the list, not the template: two items were made before, so this one gets
  // 2.
  EXPECT_EQ(pool->takeUnit<Coin>()->gameObject().name, "Pig(Clone)_2");

  // An item no list made ignores restore.
  auto* loose = Make("Loose")->AddComponent<Coin>();
  loose->restore();
  EXPECT_EQ(loose->state().InPool, Pool_Type::Idle);
}

TEST_F(FoundationTest, TemplateLessItemsAreEmptyObjectsNamedAfterTheirClass) {
  Pool_Comp* pool = Singletons::Get<Pool_Comp>("Pool_comps");
  Coin* c = pool->takeUnit<Coin>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->gameObject().name, "Coin_0");
}

namespace {
// Counts its wake-ups: a prepared copy must not wake before it is taken.
class Waking : public Pooled_BehaviorUnit {
 public:
  int enabled = 0;
  void OnEnable() override { ++enabled; }

 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override {}
};
ROLLRUN_COMPONENT(Waking);
}  // namespace

TEST_F(FoundationTest, PreparedCopiesSleepUntilThePoolWouldMakeANewOneAndWakeAsNewOnes) {
  // An active live object cannot be copied asleep (its copy wakes as it is made); a resource can.
  std::unique_ptr<Prefab> tmpl = Resources::FromJsonText(R"({"name": "Gold", "components": [{"type": "Waking"}]})", "Gold.json");
  ASSERT_TRUE(tmpl);
  Pool_Comp* pool = Singletons::Get<Pool_Comp>("Pool_Gold");
  auto* list = pool->getList<Waking>();
  GameObject* live = Make("Live");
  live->AddComponent<Waking>();
  list->setTemplate(live);
  list->prepare<Waking>(3);
  // The active live template yields no spares, and the call does not fail.
  EXPECT_TRUE(list->m_spareList.empty());
  list->setTemplate(tmpl.get());
  size_t objects = scene->objectCount();
  list->prepare<Waking>(3);
  EXPECT_GT(scene->objectCount(), objects);
  ASSERT_EQ(list->m_spareList.size(), 3u);
  for (Pooled_BehaviorUnit* u : list->m_spareList) {
    auto* w = static_cast<Waking*>(u);
    EXPECT_EQ(w->enabled, 0);
    EXPECT_EQ(w->initState(), InitState::NothingInited);
    EXPECT_FALSE(w->gameObject().activeInHierarchy());
  }
  EXPECT_EQ(list->m_createdNum, 0) << "counts only items handed out";
  // The argument is a target size, not a number to add.
  list->prepare<Waking>(3);  // already there: nothing more
  EXPECT_EQ(list->m_spareList.size(), 3u);

  Waking* a = pool->takeUnit<Waking>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->gameObject().name, "Gold(Clone)_0");
  EXPECT_EQ(a->enabled, 1);
  EXPECT_EQ(a->initState(), InitState::SecondInited);
  EXPECT_EQ(a->transform().parent(), pool->m_work);
  EXPECT_EQ(list->m_createdNum, 1);
  a->restore();
  EXPECT_EQ(pool->takeUnit<Waking>(), a) << "a returned item before a sleeping one";
  Waking* b = pool->takeUnit<Waking>();
  Waking* c = pool->takeUnit<Waking>();
  EXPECT_EQ(b->gameObject().name, "Gold(Clone)_1");
  EXPECT_EQ(c->gameObject().name, "Gold(Clone)_2");
  EXPECT_TRUE(list->m_spareList.empty());
  // The three spares went out as a, b and c, so the next take has to build a copy and the object
  // count must grow.
  objects = scene->objectCount();
  EXPECT_EQ(pool->takeUnit<Waking>()->gameObject().name, "Gold(Clone)_3") << "past the prepared size it copies again";
  EXPECT_GT(scene->objectCount(), objects);
}

TEST_F(FoundationTest, AHiddenSceneTemplateIsCopiedAsleepAndItsCopiesWakeWhenShown) {
  // A parked scene object (the sound players' template): its copies are made hidden, so
  // they can wait asleep like a resource's; a taken one is exactly what a new copy is.
  GameObject* parked = Make("Player");
  // Must come before AddComponent, or the template itself would wake and the last check would
  // fail.
  parked->SetActive(false);
  parked->AddComponent<Waking>();
  Pool_Comp* pool = Singletons::Get<Pool_Comp>("Pool_Player");
  auto* list = pool->getList<Waking>();
  list->setTemplate(parked);
  list->prepare<Waking>(2);
  ASSERT_EQ(list->m_spareList.size(), 2u);
  EXPECT_EQ(static_cast<Waking*>(list->m_spareList[0])->initState(), InitState::NothingInited);

  Waking* spare = pool->takeUnit<Waking>();
  Waking* spare2 = pool->takeUnit<Waking>();
  Waking* made = pool->takeUnit<Waking>();  // past the prepared size: a new copy
  for (Waking* w : {spare, spare2, made}) {
    ASSERT_TRUE(w);
    EXPECT_EQ(w->enabled, 0) << "hidden until its owner shows it";
    // Taking runs both phases even though the item is still hidden; only OnEnable waits for
    // SetActive.
    EXPECT_EQ(w->initState(), InitState::SecondInited);
    EXPECT_EQ(w->transform().parent(), pool->m_work);
    w->gameObject().SetActive(true);
    EXPECT_EQ(w->enabled, 1);
  }
  EXPECT_EQ(spare->gameObject().name, "Player(Clone)_0");
  // The two spares used numbers 0 and 1 when taken, so the fresh copy continues with 2.
  EXPECT_EQ(made->gameObject().name, "Player(Clone)_2");
  EXPECT_EQ(parked->GetComponent<Waking>()->enabled, 0) << "the template stays parked";
}
