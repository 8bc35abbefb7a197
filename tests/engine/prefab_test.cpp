/*
 * Builds objects from JSON text and checks what arrives in a component that reflects many kinds of
 * field. One prefab text serves both the loading test and the test that clones a live object,
 * while the remaining tests cover faulty content and references between scene roots. References
 * are written as paths in the JSON and compared as pointers after instantiation, which shows that
 * they lead to the new objects.
 */
#include "engine/prefab.h"

#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "support/scene_fixture.h"

using namespace engine;

namespace {
// A component with one field of every kind a prefab can carry.
class Sample : public Behaviour {
 public:
  int count = 1;
  float speed = 2;
  std::string label = "x";
  Vector3 offset{};
  Color tint = Color::white();
  Ref<GameObject> target;
  Ref<BoxCollider> box;
  std::vector<Ref<GameObject>> list;
  std::vector<int> numbers;
  bool awokeWithFields = false;
  // Records what was visible at the moment Awake ran. The default count is 1 and target starts
  // empty, so this turns true only if the prefab's 7 and its resolved reference were both in place
  // beforehand.
  void Awake() override { awokeWithFields = count == 7 && target; }
  // The names given here are the keys used in the JSON, and the same names appear in error reports
  // such as "P.Sample.count".
  void Reflect(FieldVisitor& v) override {
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("label", label);
    v.Field("offset", offset);
    v.Field("tint", tint);
    v.Field("target", target);
    v.Field("box", box);
    v.Field("list", list);
    v.Field("numbers", numbers);
  }
};
ROLLRUN_COMPONENT(Sample);

// Paths start at the prefab's root: "Ball" is a child, "Walls/w" a grandchild and "." the root
// itself. The same notation yields an object for target and a BoxCollider for box, according to
// the field's type. Walls is inactive, so box also shows that references reach into inactive
// branches.
const char* kPrefab = R"({
  "name": "Road", "position": [0, 0, 100],
  "components": [{"type": "Sample", "count": 7, "speed": 3.5, "label": "hi", "offset": [1, 2, 3],
                  "tint": "#ff0000", "target": "Ball", "box": "Walls/w", "list": ["Ball", "."],
                  "numbers": [4, 5]}],
  "children": [
    {"name": "Ball", "layer": 12},
    {"name": "Walls", "active": false, "children": [
      {"name": "w", "components": [{"type": "BoxCollider", "size": [0.2, 1, 100], "isTrigger": true}]}]}
  ]
})";
}  // namespace

class PrefabTest : public SceneTest {};

TEST_F(PrefabTest, LoadsFieldsAndResolvesReferencesBeforeAwake) {
  auto prefab = Resources::FromJsonText(kPrefab, "road.json");
  ASSERT_TRUE(prefab);
  GameObject* road = Instantiate(*prefab);
  ASSERT_TRUE(road);
  EXPECT_EQ(road->name, "Road(Clone)");
  auto* s = road->GetComponent<Sample>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->awokeWithFields);
  EXPECT_EQ(s->speed, 3.5f);
  EXPECT_EQ(s->label, "hi");
  EXPECT_EQ(s->offset, (Vector3{1, 2, 3}));
  // The text gives no alpha, which comes out as 1.
  EXPECT_EQ(s->tint, (Color{1, 0, 0, 1}));
  EXPECT_EQ(s->target.get()->name, "Ball");
  EXPECT_EQ(s->target->layer, 12);
  ASSERT_TRUE(s->box);
  EXPECT_EQ(s->box->size.z, 100);
  ASSERT_EQ(s->list.size(), 2u);
  EXPECT_EQ(s->list[1].get(), road);
  EXPECT_EQ(s->numbers, (std::vector<int>{4, 5}));
  EXPECT_FALSE(road->transform().Find("Walls")->gameObject().activeSelf());
  EXPECT_EQ(road->transform().position().z, 100);
}

TEST_F(PrefabTest, CloneOfLiveObjectRemapsInnerReferencesAndKeepsOuterOnes) {
  GameObject* outside = Make("Outside");
  auto prefab = Resources::FromJsonText(kPrefab, "road.json");
  GameObject* road = Instantiate(*prefab);
  auto* s = road->GetComponent<Sample>();
  // Appended after "Ball" and ".", so it becomes list[2]. It lies outside road's hierarchy and has
  // no counterpart in the copy, so the clone must keep pointing at the same object.
  s->list.push_back(outside);
  s->count = 9;
  // Clones the live object and not the prefab: the changed count of 9 carries over, and the name
  // gains a second "(Clone)".
  GameObject* copy = Instantiate(*road);
  auto* c = copy->GetComponent<Sample>();
  EXPECT_EQ(copy->name, "Road(Clone)(Clone)");
  EXPECT_EQ(c->count, 9);
  EXPECT_EQ(c->target.get(), &copy->transform().Find("Ball")->gameObject());
  EXPECT_EQ(c->box.get(), copy->transform().Find("Walls/w")->gameObject().GetComponent<BoxCollider>());
  EXPECT_EQ(c->list[1].get(), copy);
  EXPECT_EQ(c->list[2].get(), outside);
  // Destroying the original leaves the copy's references intact.
  scene->DestroyImmediate(road);
  EXPECT_TRUE(c->target);
}

// An unknown type, a value of the wrong kind and a dangling path each produce a report, yet the
// object is still built with its valid Sample component.
TEST_F(PrefabTest, BadContentIsReportedAndLoadingGoesOn) {
  auto prefab = Resources::FromJsonText(R"({"name": "P", "components": [
      {"type": "NoSuchThing"}, {"type": "Sample", "count": "seven", "target": "Missing"}]})",
                                        "bad.json");
  ASSERT_TRUE(prefab);
  GameObject* o = Instantiate(*prefab);
  ASSERT_TRUE(o);
  auto* s = o->GetComponent<Sample>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->count, 1);  // default kept
  std::string all;
  for (auto& l : Debug::Recent()) all += l.text + "\n";
  EXPECT_NE(all.find("bad.json: P: unknown component type \"NoSuchThing\""), std::string::npos) << all;
  EXPECT_NE(all.find("bad.json: P.Sample.count: value of the wrong kind"), std::string::npos) << all;
  EXPECT_NE(all.find("no object or component at \"Missing\""), std::string::npos) << all;
  // Text that isn't JSON at all yields no prefab, unlike the faulty but parseable content above.
  EXPECT_FALSE(Resources::FromJsonText("{not json", "broken.json"));
}

// A leading slash makes the path start at a scene root's name. A comes before B in the array and
// still refers into it, so references can't be settled until the later roots exist.
TEST_F(PrefabTest, SceneFilesResolveAbsolutePathsAcrossRoots) {
  auto roots = LoadSceneJsonText(R"({"roots": [
      {"name": "A", "components": [{"type": "Sample", "target": "/B/Child"}]},
      {"name": "B", "children": [{"name": "Child"}]}]})");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name, "A");  // scene objects keep their names
  EXPECT_EQ(roots[0]->GetComponent<Sample>()->target.get(), &roots[1]->transform().Find("Child")->gameObject());
}
