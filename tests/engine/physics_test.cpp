#include "engine/physics.h"

#include "engine/game_object.h"
#include "support/scene_fixture.h"

using namespace engine;

namespace {
class Counter : public Behaviour {
 public:
  int enters = 0;
  std::string last;
  void OnTriggerEnter(Collider& other) override {
    ++enters;
    last = other.gameObject().name;
  }
};
}  // namespace

class PhysicsTest : public SceneTest {
 protected:
  GameObject* body = nullptr;
  Counter* counter = nullptr;
  void SetUp() override {
    SceneTest::SetUp();
    body = Make("Ball");
    body->AddComponent<Rigidbody>();
    auto* s = body->AddComponent<SphereCollider>();
    s->radius = 0.5f;
    s->isTrigger = true;
    counter = body->AddComponent<Counter>();
  }
  GameObject* Box(const char* name, Vector3 at, Vector3 size, int layer = 0) {
    GameObject* o = Make(name);
    o->layer = layer;
    o->transform().SetLocalPosition(at);
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = true;
    return o;
  }
};

TEST_F(PhysicsTest, EnterOncePerEntryNoneWhileInsideAgainAfterLeaving) {
  GameObject* pad = Box("Pad", {0, 0, 5}, {2, 1, 2});
  auto* padCounter = pad->AddComponent<Counter>();
  for (float z = 0; z <= 10; z += 0.5f) {
    body->transform().SetLocalPosition({0, 0, z});
    Step();
  }
  EXPECT_EQ(counter->enters, 1);
  EXPECT_EQ(counter->last, "Pad");
  EXPECT_EQ(padCounter->enters, 1);  // both sides hear of it
  body->transform().SetLocalPosition({0, 0, 5});
  Step(3);
  EXPECT_EQ(counter->enters, 2);
}

TEST_F(PhysicsTest, InactiveObjectsAndPausedFramesAreIgnored) {
  GameObject* pad = Box("Pad", {0, 0, 5}, {2, 1, 2});
  pad->SetActive(false);
  body->transform().SetLocalPosition({0, 0, 5});
  Step();
  EXPECT_EQ(counter->enters, 0);
  pad->SetActive(true);
  Time::timeScale = 0;
  Step();
  EXPECT_EQ(counter->enters, 0);  // no physics in a frozen frame
  Time::timeScale = 1;
  Step();
  EXPECT_EQ(counter->enters, 1);
}

TEST_F(PhysicsTest, ChangedColliderCentreTakesEffect) {
  GameObject* wall = Box("Wall", {0, 0, 5}, {1, 1, 1});
  body->transform().SetLocalPosition({0, 0, 8});
  Step();
  EXPECT_EQ(counter->enters, 0);
  wall->GetComponent<BoxCollider>()->center = {0, 0, 3};
  Step();
  EXPECT_EQ(counter->enters, 1);
}

TEST_F(PhysicsTest, RaycastFindsNearestOnMaskedLayers) {
  body->transform().SetLocalPosition({0, 5, 0});  // out of the rays' way
  Box("Near", {0, 0, 3}, {1, 1, 1}, 11);
  Box("Far", {0, 0, 6}, {1, 1, 1}, 12);
  RaycastHit hit;
  ASSERT_TRUE(scene->physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1 << 12));
  EXPECT_EQ(hit.collider->gameObject().name, "Far");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4);
  ASSERT_TRUE(scene->physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, (1 << 11) | (1 << 12)));
  EXPECT_EQ(hit.collider->gameObject().name, "Near");
  EXPECT_FALSE(scene->physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 2, 1 << 11));  // too short
  EXPECT_FALSE(scene->physics().Raycast({0, 0, 0}, {0, 0, -1}, hit, 100));      // behind
}
