// Typed component look-ups and the world matrices of nested transforms.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "support/scene_fixture.h"

using namespace engine;

namespace {
class Clicky {
 public:
  virtual ~Clicky() = default;
  virtual int Click() = 0;
};
class Button : public Behaviour, public Clicky {
 public:
  int Click() override { return 7; }
};
class FancyButton : public Button {};
}  // namespace

using LookupTest = SceneTest;

// Each concrete type answers once and keeps the answer: the answers must stay right for
// other concrete types, for bases, for interfaces beside the component base and for misses.
TEST_F(LookupTest, GetComponentFindsByBaseAndConcreteTypeAlike) {
  GameObject* a = Make("A");
  auto* box = a->AddComponent<BoxCollider>();
  auto* button = a->AddComponent<FancyButton>();
  GameObject* b = Make("B");
  auto* sphere = b->AddComponent<SphereCollider>();
  for (int pass = 0; pass < 2; ++pass) {  // the second pass reads the kept answers
    EXPECT_EQ(a->GetComponent<Collider>(), box);
    EXPECT_EQ(a->GetComponent<BoxCollider>(), box);
    EXPECT_EQ(a->GetComponent<SphereCollider>(), nullptr);
    EXPECT_EQ(b->GetComponent<Collider>(), sphere);
    EXPECT_EQ(b->GetComponent<SphereCollider>(), sphere);
    EXPECT_EQ(b->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(a->GetComponent<Behaviour>(), button);
    EXPECT_EQ(a->GetComponent<Button>(), button);
    EXPECT_EQ(b->GetComponent<Behaviour>(), nullptr);
    Clicky* clicky = a->GetComponent<Clicky>();
    ASSERT_NE(clicky, nullptr);
    EXPECT_EQ(clicky->Click(), 7);
    EXPECT_EQ(b->GetComponent<Clicky>(), nullptr);
    EXPECT_EQ(static_cast<Component*>(a->GetComponent<Component>()), a->components()[0].get());
  }
  std::vector<Collider*> all;
  Make("C", a)->AddComponent<SphereCollider>();
  a->GetComponentsInChildren(all);
  EXPECT_EQ(all.size(), 2u);
}

// Several changes before a read walk the subtree once; every descendant still sees the last.
TEST_F(LookupTest, RepeatedChangesBeforeAReadReachTheWholeSubtree) {
  GameObject* group = Make("Group");
  GameObject* gem = Make("Gem", group);
  GameObject* spark = Make("Spark", gem);
  gem->transform().SetLocalPosition({1, 0, 0});
  spark->transform().SetLocalPosition({0, 0, 1});
  EXPECT_NEAR(spark->transform().position().x, 1, 1e-5f);  // all clean now
  group->transform().SetLocalPosition({0, 0, 10});
  group->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));  // already dirty
  gem->transform().SetLocalScale({2, 2, 2});
  Vector3 s = spark->transform().position();
  EXPECT_NEAR(s.x, 2, 1e-4f);  // the gem's offset and the spark's (scaled) turned a quarter
  EXPECT_NEAR(s.z, 9, 1e-4f);
  EXPECT_NEAR(gem->transform().position().z, 9, 1e-4f);
}
