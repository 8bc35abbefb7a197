/*
 * Pins down the order in which the engine calls the hooks of a component, and when objects wake,
 * stop and disappear. Recorder components append each hook to one shared log, and the tests change
 * objects between frames or from inside a hook, then compare the whole log, so an extra or missing
 * call fails as well as a misplaced one. The last tests cover look-ups by name and path and the
 * changing of parents.
 */
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "support/scene_fixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_log;
std::string g_nextTag = "r";  // Awake runs inside AddComponent, so the tag comes first

// Writes every hook it sees to g_log as "<name>.<hook>".
class Recorder : public Behaviour {
 public:
  std::string tag = g_nextTag;
  // Optional actions run after the hook's own entry is logged, so whatever an action triggers in
  // other objects appears behind it in the log.
  std::function<void(Recorder&)> onAwake, onUpdate, onEnable;
  void Awake() override {
    g_log.push_back(tag + ".Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override {
    g_log.push_back(tag + ".OnEnable");
    if (onEnable) onEnable(*this);
  }
  void Start() override { g_log.push_back(tag + ".Start"); }
  void Update() override {
    g_log.push_back(tag + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

Recorder* AddRecorder(GameObject* o, std::string tag) {
  g_nextTag = std::move(tag);
  return o->AddComponent<Recorder>();
}

using Log = std::vector<std::string>;
}  // namespace

class LifecycleTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    g_log.clear();
  }
};

// Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first frame
// and is not repeated in the second.
TEST_F(LifecycleTest, HooksRunInFrameOrderAndStartPrecedesFirstUpdate) {
  GameObject* o = Make("A");
  AddRecorder(o, "a");
  EXPECT_EQ(g_log, (Log{"a.Awake", "a.OnEnable"}));
  g_log.clear();
  Step();
  EXPECT_EQ(g_log, (Log{"a.Start", "a.Update", "a.LateUpdate"}));
  g_log.clear();
  Step();
  EXPECT_EQ(g_log, (Log{"a.Update", "a.LateUpdate"}));
}

// The child is active itself but sits under an inactive parent, so it sleeps. SetActive on the
// parent wakes it at once, without a Step; later switches give only OnDisable and OnEnable, since
// Awake runs once.
TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
  GameObject* parent = Make("P");
  parent->SetActive(false);
  GameObject* child = Make("C", parent);
  AddRecorder(child, "c");
  Step();
  EXPECT_TRUE(g_log.empty());
  parent->SetActive(true);
  EXPECT_EQ(g_log, (Log{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(g_log, (Log{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingDuringAwakeSkipsOnEnable) {
  GameObject* parent = Make("P");
  parent->SetActive(false);
  GameObject* child = Make("C", parent);
  auto* r = AddRecorder(child, "c");
  // The action can still be set after AddComponent, because the inactive parent has held Awake
  // back.
  r->onAwake = [](Recorder& self) { self.gameObject().SetActive(false); };
  parent->SetActive(true);
  // No OnDisable follows either: the component was never enabled, so there is nothing to undo.
  EXPECT_EQ(g_log, (Log{"c.Awake"}));
  EXPECT_FALSE(child->activeInHierarchy());
  child->SetActive(true);  // Awake is not repeated
  EXPECT_EQ(g_log, (Log{"c.Awake", "c.OnEnable"}));
}

// Objects update in the order they were made, so a acts before b has had its turn. b then loses
// both its Update and its LateUpdate of this frame.
TEST_F(LifecycleTest, DeactivatingAnotherDuringUpdateStopsItsUpdateThisFrame) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  auto* ra = AddRecorder(a, "a");
  AddRecorder(b, "b");
  Step();
  g_log.clear();
  ra->onUpdate = [b](Recorder&) { b->SetActive(false); };
  Step();
  EXPECT_EQ(g_log, (Log{"a.Update", "b.OnDisable", "a.LateUpdate"}));
}

// An object woken in the middle of the updates gets Awake and OnEnable at once, but nothing more
// in that frame. In the next one its Start comes before every Update, even that of a, which was
// made earlier.
TEST_F(LifecycleTest, ActivatedDuringUpdateStartsNextFrame) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  b->SetActive(false);
  auto* ra = AddRecorder(a, "a");
  AddRecorder(b, "b");
  Step();
  g_log.clear();
  ra->onUpdate = [b](Recorder& self) {
    b->SetActive(true);
    self.onUpdate = nullptr;
  };
  Step();
  EXPECT_EQ(g_log, (Log{"a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
  g_log.clear();
  Step();
  EXPECT_EQ(g_log, (Log{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

// Disabled before its first frame, the component has not had Start yet. Start is put off until the
// first frame after it is enabled again, not lost.
TEST_F(LifecycleTest, DisabledComponentKeepsAwakeButNoUpdates) {
  GameObject* a = Make("A");
  auto* r = AddRecorder(a, "a");
  r->SetEnabled(false);
  Step(2);
  EXPECT_EQ(g_log, (Log{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(g_log, (Log{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

// Destroy only marks the object: parent and child still get the Update and LateUpdate of the next
// Step and are removed at its end. Both references then read null, including the one to a
// component of the child.
TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndRefsReadNull) {
  GameObject* a = Make("A");
  GameObject* child = Make("Child", a);
  AddRecorder(a, "a");
  AddRecorder(child, "c");
  Ref<GameObject> ref(a);
  Ref<Recorder> childRef(child->GetComponent<Recorder>());
  Step();
  g_log.clear();
  Destroy(a);
  EXPECT_TRUE(ref);  // still there for the rest of the frame
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // Parents are disabled first; children are destroyed first.
  EXPECT_EQ(g_log, (Log{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "a.OnDisable", "c.OnDisable",
                        "c.OnDestroy", "a.OnDestroy"}));
  EXPECT_EQ(scene->objectCount(), 0u);
}

// o0 removes o1, o3, o5, o7 and o9 before their turn, so only o0 and the four other even ones
// update, five in all. Only one Step may follow: the action stays installed and the odd pointers
// in objs no longer point to anything.
TEST_F(LifecycleTest, DestroyingDuringIterationIsSafe) {
  std::vector<GameObject*> objs;
  for (int i = 0; i < 10; ++i) {
    objs.push_back(Make("O"));
    AddRecorder(objs.back(), "o" + std::to_string(i));
  }
  Step();
  // The first destroys every other object at once, in the middle of the walk.
  objs[0]->GetComponent<Recorder>()->onUpdate = [&](Recorder&) {
    for (int i = 1; i < 10; i += 2) scene->DestroyImmediate(objs[static_cast<size_t>(i)]);
  };
  // The first Step logged an Update of all ten, which would spoil the count below.
  g_log.clear();
  Step();
  int updates = 0;
  for (auto& l : g_log)
    if (l.find(".Update") != std::string::npos) ++updates;
  EXPECT_EQ(updates, 5);
  EXPECT_EQ(scene->objectCount(), 5u);
}

// GameObject::Find skips objects under an inactive parent, by bare name and by full path alike.
// Find on a transform still reaches them, with a path relative to that transform.
TEST_F(LifecycleTest, FindByNameAndPathSeesOnlyActiveObjects) {
  GameObject* ui = Make("UI");
  GameObject* dlg = Make("RunIngDlg", ui);
  GameObject* btn = Make("StopBtn", dlg);
  EXPECT_EQ(GameObject::Find("StopBtn"), btn);
  EXPECT_EQ(GameObject::Find("UI/RunIngDlg/StopBtn"), btn);
  dlg->SetActive(false);
  EXPECT_EQ(GameObject::Find("StopBtn"), nullptr);
  EXPECT_EQ(GameObject::Find("UI/RunIngDlg/StopBtn"), nullptr);
  EXPECT_EQ(ui->transform().Find("RunIngDlg/StopBtn"), &btn->transform());
}

TEST_F(LifecycleTest, SetParentKeepsWorldPlacementWhenAsked) {
  GameObject* p = Make("P");
  p->transform().SetLocalPosition({10, 0, 5});
  p->transform().SetLocalScale({2, 2, 2});
  GameObject* c = Make("C");
  c->transform().SetLocalPosition({12, 2, 5});
  // Keeping the world place means recomputing the local one: (12 - 10) / 2 = 1 for x and 2 / 2 = 1
  // for y, with the parent at x 10 and scaled by 2.
  c->transform().SetParent(&p->transform(), true);
  EXPECT_NEAR(c->transform().localPosition().x, 1, 1e-5);
  EXPECT_NEAR(c->transform().localPosition().y, 1, 1e-5);
  EXPECT_NEAR(c->transform().position().x, 12, 1e-5);
  GameObject* d = Make("D");
  d->transform().SetLocalPosition({1, 0, 0});
  // Here the local position stays and the world place changes: 10 + 1 * 2 = 12. Once the parent
  // moves to 0, the same offset gives 2.
  d->transform().SetParent(&p->transform(), false);
  EXPECT_NEAR(d->transform().position().x, 12, 1e-5);
  // Moving the parent moves the children (cached world matrices are refreshed).
  p->transform().SetLocalPosition({0, 0, 0});
  EXPECT_NEAR(d->transform().position().x, 2, 1e-5);
}
