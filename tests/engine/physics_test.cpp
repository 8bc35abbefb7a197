#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// The physics keeps whether a collider's object has a behaviour to tell: one added once the
// collider is in its lists is told of the next contact.
TEST_F(PhysicsTest, BehaviourAddedToAListedColliderHearsOfContacts) {
  GameObject* pad = Box("Pad", {0, 0, 5}, {2, 1, 2});
  body->transform().SetLocalPosition({0, 0, 5});
  Step();
  EXPECT_EQ(counter->enters, 1);
  body->transform().SetLocalPosition({0, 0, 20});
  Step();
  auto* padCounter = pad->AddComponent<Counter>();
  body->transform().SetLocalPosition({0, 0, 5});
  Step();
  EXPECT_EQ(counter->enters, 2);
  EXPECT_EQ(padCounter->enters, 1);
  EXPECT_EQ(padCounter->last, "Ball");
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

// A collider's box between steps: read from the step's cache only while nothing has
// changed it; a move of the object or of a parent, or an edited field, shows at once.
TEST_F(PhysicsTest, BoundsFollowMovesParentsAndEditsBetweenSteps) {
  GameObject* group = Make("Group");
  GameObject* gem = Box("Gem", {1, 0, 0}, {1, 1, 1});
  gem->transform().SetParent(&group->transform(), false);
  Step();
  auto* box = gem->GetComponent<BoxCollider>();
  EXPECT_FLOAT_EQ(box->bounds().min.x, 0.5f);
  group->transform().SetLocalPosition({0, 0, 10});
  EXPECT_FLOAT_EQ(box->bounds().min.z, 9.5f) << "the parent moved";
  Step();
  EXPECT_FLOAT_EQ(box->bounds().min.z, 9.5f);
  group->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_NEAR(box->bounds().min.z, 8.5f, 1e-5f) << "the parent turned: the gem is now at z 9";
  Step();
  box->size = {3, 3, 3};
  EXPECT_NEAR(box->bounds().min.z, 7.5f, 1e-5f) << "the size was edited";
  gem->transform().SetLocalPosition({0, 0, 0});
  EXPECT_NEAR(box->bounds().min.z, 8.5f, 1e-5f) << "the gem itself moved";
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

namespace {
// Looks ahead as it goes: what a ray from the origin meets while the scene is torn down.
class LastLook : public Behaviour {
 public:
  std::string* seen = nullptr;
  void OnDestroy() override {
    RaycastHit hit;
    *seen = Physics::RaycastCurrent({0, 0, 0}, {0, 0, 1}, hit, 10) ? hit.collider->gameObject().name : "";
  }
};
}  // namespace

// A scene torn down drops its physics lists at once; a ray cast from a hook on the way still
// meets exactly the colliders not yet gone (objects go in the order they were made).
TEST_F(PhysicsTest, RaysDuringTeardownMeetWhatIsLeft) {
  struct Case {
    int lookerAt;  // made before this many of the boxes
    const char* seen;
  };
  for (Case c : {Case{0, "Near"}, Case{1, "Far"}, Case{2, ""}}) {
    SCOPED_TRACE(c.lookerAt);
    SetUp();
    body->transform().SetLocalPosition({0, 5, 0});  // out of the ray's way
    std::string seen = "none yet";
    auto looker = [&] { Make("Looker")->AddComponent<LastLook>()->seen = &seen; };
    if (c.lookerAt == 0) looker();
    Box("Near", {0, 0, 3}, {1, 1, 1});
    if (c.lookerAt == 1) looker();
    Box("Far", {0, 0, 6}, {1, 1, 1});
    if (c.lookerAt == 2) looker();
    Step(2);
    TearDown();
    EXPECT_EQ(seen, c.seen);
  }
}

namespace {
// Hears enter events into one shared log: (who heard, from whom), in delivery order.
class Listener : public Behaviour {
 public:
  std::vector<std::pair<std::string, std::string>>* log = nullptr;
  void OnTriggerEnter(Collider& other) override {
    if (log) log->emplace_back(gameObject().name, other.gameObject().name);
  }
};
}  // namespace

// Things that meet in one frame are told in the order of the bodies' registration, each body
// with the static colliders in z order (equal z in registration order, which a removal
// reshuffles: the last registered takes the removed one's place), then with later bodies.
TEST_F(PhysicsTest, EnterEventsComeInBodyThenZThenRegistrationOrder) {
  struct Case {
    const char* name;
    bool removeEarly;
    std::vector<std::string> heard;  // by the ball
  };
  for (const Case& c : std::vector<Case>{{"all registered", false, {"P2", "P3", "P1", "B"}},
                                         {"after a removal", true, {"P3", "P2", "P1", "B"}}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<std::pair<std::string, std::string>> log;
    body->AddComponent<Listener>()->log = &log;
    body->transform().SetLocalPosition({0, 0, 20});
    GameObject* other = Make("B");
    other->AddComponent<Rigidbody>();
    other->AddComponent<SphereCollider>()->isTrigger = true;
    other->transform().SetLocalPosition({0.5f, 0, 25});
    GameObject* early = Box("X", {50, 0, 0}, {1, 1, 1});
    Box("P2", {0, 0, 5}, {2, 1, 2});     // min z 4
    Box("P1", {0, 0, 5.5f}, {2, 1, 2});  // min z 4.5
    Box("P3", {0, 0, 5}, {2, 1, 2});     // min z 4, registered last: takes X's place
    Step();
    if (c.removeEarly) early->SetActive(false);
    body->transform().SetLocalPosition({0, 0, 5});
    other->transform().SetLocalPosition({0.5f, 0, 5});
    Step();
    std::vector<std::string> heard;
    for (auto& [who, from] : log)
      if (who == "Ball") heard.push_back(from);
    EXPECT_EQ(heard, c.heard);
    TearDown();
  }
}

namespace {
// Runs `act` the first time it hears of anything.
class Actor : public Behaviour {
 public:
  std::function<void()> act;
  std::vector<std::pair<std::string, std::string>>* log = nullptr;
  void OnTriggerEnter(Collider& other) override {
    if (log) log->emplace_back(gameObject().name, other.gameObject().name);
    if (act) std::exchange(act, nullptr)();
  }
};
}  // namespace

// A handler may switch off or destroy what is still to be told of in the same frame: whatever
// it took away is told nothing more, and the rest go on.
TEST_F(PhysicsTest, HandlersThatSwitchOffOrDestroyCollidersCutTheirEvents) {
  struct Case {
    const char* name;
    const char* actor;  // whose first enter acts
    std::function<void(GameObject* ball, GameObject* p1, GameObject* p2)> act;
    std::vector<std::pair<std::string, std::string>> heard;
  };
  const std::vector<Case> cases = {
      {"the ball switches the second pad off", "Ball", [](GameObject*, GameObject*, GameObject* p2) { p2->SetActive(false); },
       {{"Ball", "P1"}, {"P1", "Ball"}}},
      {"the ball destroys the second pad", "Ball",
       [this](GameObject*, GameObject*, GameObject* p2) { scene->DestroyImmediate(p2); }, {{"Ball", "P1"}, {"P1", "Ball"}}},
      {"the ball destroys itself", "Ball", [this](GameObject* ball, GameObject*, GameObject*) { scene->DestroyImmediate(ball); },
       {{"Ball", "P1"}}},
      {"the first pad switches the ball off", "P1", [](GameObject* ball, GameObject*, GameObject*) { ball->SetActive(false); },
       {{"Ball", "P1"}, {"P1", "Ball"}}},
      {"the first pad switches its collider off", "P1",
       [](GameObject*, GameObject* p1, GameObject*) { p1->GetComponent<BoxCollider>()->enabled = false; },
       {{"Ball", "P1"}, {"P1", "Ball"}, {"Ball", "P2"}, {"P2", "Ball"}}},
      {"nothing switched off", "", nullptr, {{"Ball", "P1"}, {"P1", "Ball"}, {"Ball", "P2"}, {"P2", "Ball"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<std::pair<std::string, std::string>> log;
    GameObject* p1 = Box("P1", {0, 0, 4.5f}, {2, 1, 2});
    GameObject* p2 = Box("P2", {0, 0, 5.5f}, {2, 1, 2});
    Step();
    for (GameObject* o : {body, p1, p2}) {
      auto* a = o->AddComponent<Actor>();
      a->log = &log;
      if (o->name == c.actor) a->act = [&c, this, p1, p2] { c.act(body, p1, p2); };
    }
    body->transform().SetLocalPosition({0, 0, 5});
    Step();
    EXPECT_EQ(log, c.heard);
    TearDown();
  }
}

namespace {
// One collider of the random scenes, with what the plain reference needs to know of it.
struct Piece {
  GameObject* object;  // the collider's object
  GameObject* root;    // what moves it
  Collider* collider;
  bool sphere;
  int body;  // body number, -1 for static
};
using Heard = std::multiset<std::pair<std::string, std::string>>;
}  // namespace

// Random scenes with a fixed seed: bodies (some with two colliders under one Rigidbody),
// static pads and walls, moved, turned, switched off and on (objects and colliders), put on
// other layers, made triggers or not and edited each frame. Every frame the enter events
// must be those a plain check of every pair finds, the z lists sorted and complete, and ray
// casts on masked layers must find what a plain pass over every collider finds.
TEST_F(PhysicsTest, SweepAndKeptListsAgreeWithAPlainPassOnRandomScenes) {
  std::mt19937 rng(1234);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    SetUp();
    std::vector<std::pair<std::string, std::string>> log;
    std::vector<Piece> pieces;
    int names = 0;
    auto name = [&] { return "c" + std::to_string(names++); };
    auto addStatic = [&] {
      GameObject* o = Make("");
      o->name = name();
      o->transform().SetLocalPosition({uni(-3, 3), uni(-0.5f, 0.5f), uni(0, 60)});
      Collider* c;
      bool sphere = pick(3) == 0;
      if (sphere) {
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = uni(0.2f, 1.5f);
        c = s;
      } else {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = {uni(0.2f, 3), uni(0.2f, 2), uni(0.2f, pick(5) == 0 ? 12.0f : 3.0f)};
        c = b;
      }
      c->isTrigger = pick(4) != 0;
      o->AddComponent<Listener>()->log = &log;
      pieces.push_back({o, o, c, sphere, -1});
    };
    int bodies = 0;
    auto addBody = [&] {
      GameObject* root = Make("");
      root->name = name();
      root->AddComponent<Rigidbody>();
      root->transform().SetLocalPosition({uni(-3, 3), 0, uni(0, 60)});
      int parts = pick(3) == 0 ? 2 : 1;
      if (parts == 2) root->AddComponent<Listener>()->log = &log;  // told too, as the body
      for (int k = 0; k < parts; ++k) {
        GameObject* o = k == 0 && parts == 1 ? root : Make("", root);
        if (o != root) {
          o->name = name();
          o->transform().SetLocalPosition({uni(-1, 1), 0, uni(-1, 1)});
        }
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = uni(0.3f, 0.8f);
        s->isTrigger = pick(3) != 0;
        o->AddComponent<Listener>()->log = &log;
        pieces.push_back({o, root, s, true, bodies});
      }
      ++bodies;
    };
    body->AddComponent<Listener>()->log = &log;
    pieces.push_back({body, body, body->GetComponent<Collider>(), true, bodies++});
    for (int i = 0; i < 40; ++i) addStatic();
    for (int i = 0; i < 12; ++i) addBody();

    auto shape = [](const Piece& p, Bounds& box, Vector3& centre, float& r) {
      box = p.collider->bounds();
      centre = box.center();
      r = p.sphere ? static_cast<SphereCollider*>(p.collider)->radius.value() : 0.0f;
    };
    auto overlap = [&](const Piece& a, const Piece& b) {
      Bounds ab, bb;
      Vector3 ac, bc;
      float ar, br;
      shape(a, ab, ac, ar);
      shape(b, bb, bc, br);
      if (ab.max.x < bb.min.x || bb.max.x < ab.min.x || ab.max.y < bb.min.y || bb.max.y < ab.min.y ||
          ab.max.z < bb.min.z || bb.max.z < ab.min.z)
        return false;
      if (a.sphere && b.sphere) return (ac - bc).sqrMagnitude() <= (ar + br) * (ar + br);
      if (a.sphere || b.sphere) {
        Vector3 c = a.sphere ? ac : bc;
        float r = a.sphere ? ar : br;
        const Bounds& box = a.sphere ? bb : ab;
        Vector3 q{std::clamp(c.x, box.min.x, box.max.x), std::clamp(c.y, box.min.y, box.max.y),
                  std::clamp(c.z, box.min.z, box.max.z)};
        return (q - c).sqrMagnitude() <= r * r;
      }
      return true;
    };
    std::set<std::pair<Collider*, Collider*>> touching;
    for (int frame = 0; frame < 60; ++frame) {
      SCOPED_TRACE(frame);
      // Moves and changes of this frame.
      for (int m = 0; m < 25; ++m) {
        Piece& p = pieces[static_cast<size_t>(pick(static_cast<int>(pieces.size())))];
        Transform& t = p.root->transform();
        switch (pick(9)) {
          case 0:
          case 1: {
            Vector3 at = t.localPosition();
            float reach = p.body >= 0 ? 2.0f : 0.5f;  // static ones creep, bodies run
            t.SetLocalPosition({at.x + uni(-reach, reach), at.y, at.z + uni(-reach, reach)});
            break;
          }
          case 2:
            t.SetLocalRotation(t.localRotation() * Quaternion::Euler(0, uni(-40, 40), 0));
            break;
          case 3:
            if (p.body < 0) p.root->SetActive(!p.root->activeSelf());
            break;
          case 4:
            p.collider->center = {uni(-0.3f, 0.3f), 0, uni(-0.3f, 0.3f)};
            break;
          case 5:
            p.collider->enabled = !p.collider->enabled;
            break;
          case 6:
            p.object->layer = pick(3);
            break;
          case 7:
            p.collider->isTrigger = !p.collider->isTrigger;
            break;
          default:
            if (p.body >= 0) t.SetLocalPosition({uni(-3, 3), 0, uni(0, 60)});  // taken from a pool
            break;
        }
      }
      if (frame % 10 == 5) addStatic();
      // Rays along +z, with things moved since the last step, against a plain pass over
      // every collider's present shape.
      auto plainRay = [&](Vector3 from, float reach, int mask) {
        float best = -1;
        for (const Piece& p : pieces) {
          if (!p.object->activeInHierarchy() || !p.collider->enabled || !((1 << p.object->layer) & mask)) continue;
          Bounds box;
          Vector3 c;
          float r;
          shape(p, box, c, r);
          float t;
          if (p.sphere) {
            float side = (from.x - c.x) * (from.x - c.x) + (from.y - c.y) * (from.y - c.y);
            if (side > r * r || c.z + std::sqrt(r * r - side) < from.z) continue;
            t = std::max(0.0f, c.z - std::sqrt(r * r - side) - from.z);
          } else {
            if (from.x < box.min.x || from.x > box.max.x || from.y < box.min.y || from.y > box.max.y ||
                box.max.z < from.z)
              continue;
            t = std::max(0.0f, box.min.z - from.z);
          }
          if (t <= reach && (best < 0 || t < best)) best = t;
        }
        return best;
      };
      for (int r = 0; r < 6; ++r) {
        Vector3 from{uni(-3, 3), uni(-0.3f, 0.3f), uni(-2, 60)};
        int mask = pick(2) == 0 ? LayerMask::kEverything : 1 << pick(3);
        for (float reach : {10.0f, 1000.0f}) {
          RaycastHit hit;
          bool found = scene->physics().Raycast(from, {0, 0, 1}, hit, reach, mask);
          float plain = plainRay(from, reach, mask);
          ASSERT_EQ(found, plain >= 0) << reach;
          if (found) {
            EXPECT_NEAR(hit.distance, plain, 1e-3f) << reach;
          }
        }
      }
      // What a plain pass over every pair makes of this frame.
      Heard expected;
      std::set<std::pair<Collider*, Collider*>> now;
      for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = 0; j < pieces.size(); ++j) {
          const Piece &a = pieces[i], &b = pieces[j];
          if (i == j || a.body < 0 || (b.body >= 0 && (b.body == a.body || j < i))) continue;
          if (!a.object->activeInHierarchy() || !b.object->activeInHierarchy()) continue;
          if (!a.collider->enabled || !b.collider->enabled) continue;
          if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
          if (!overlap(a, b)) continue;
          auto key = std::minmax(a.collider, b.collider);
          now.insert(key);
          if (touching.count(key)) continue;
          expected.insert({a.object->name, b.object->name});
          expected.insert({b.object->name, a.object->name});
          if (a.root != a.object) expected.insert({a.root->name, b.object->name});
          if (b.root != b.object) expected.insert({b.root->name, a.object->name});
        }
      touching = now;
      log.clear();
      Step();
      EXPECT_EQ(Heard(log.begin(), log.end()), expected);
      // Both z lists sorted by where things are and holding every live collider once.
      size_t live = 0;
      for (const Piece& p : pieces) live += p.object->activeInHierarchy() ? 1 : 0;
      const auto& s = scene->physics().staticsByZ();
      const auto& b = scene->physics().bodiesByZ();
      EXPECT_EQ(s.size() + b.size(), live);
      for (const auto* list : {&s, &b})
        for (size_t i = 1; i < list->size(); ++i)
          ASSERT_LE((*list)[i - 1]->bounds().min.z, (*list)[i]->bounds().min.z);
    }
    TearDown();
  }
}

// Random scenes: parallel rays cast together must each get exactly what a single cast of
// that ray gets (the same collider at the same distance and point, ties included), before
// the first step, with things moved, switched off or added since the step, on masked
// layers, for short and long rays and slanted ones; cast before and after the single ones.
TEST_F(PhysicsTest, ParallelRaysAgreeWithSingleCastsOnRandomScenes) {
  std::mt19937 rng(4321);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    SetUp();
    std::vector<GameObject*> statics, bodies;
    auto addStatic = [&] {
      GameObject* o = Make("s");
      o->layer = pick(3);
      if (!statics.empty() && pick(4) == 0) {
        // On the very spot of another one: equally near hits.
        GameObject* twin = statics[static_cast<size_t>(pick(static_cast<int>(statics.size())))];
        o->transform().SetLocalPosition(twin->transform().localPosition());
      } else {
        o->transform().SetLocalPosition({std::round(uni(-3, 3) * 2) / 2, uni(-0.3f, 0.3f), uni(0, 60)});
      }
      if (pick(3) == 0)
        o->AddComponent<SphereCollider>()->radius = uni(0.2f, 1);
      else
        o->AddComponent<BoxCollider>()->size = {uni(0.2f, 2), uni(0.2f, 2), uni(0.2f, pick(5) == 0 ? 12.0f : 2.0f)};
      statics.push_back(o);
    };
    auto addBody = [&] {
      GameObject* o = Make("b");
      o->layer = pick(3);
      o->AddComponent<Rigidbody>();
      o->transform().SetLocalPosition({std::round(uni(-3, 3)), 0, uni(0, 60)});
      o->AddComponent<SphereCollider>()->radius = 0.5f;
      if (pick(3) == 0) Make("part", o)->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
      bodies.push_back(o);
    };
    for (int i = 0; i < 50; ++i) addStatic();
    for (int i = 0; i < 20; ++i) addBody();
    for (int frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE(frame);
      for (int m = 0; m < 12; ++m) {
        bool moveBody = pick(2) == 0;
        auto& list = moveBody ? bodies : statics;
        GameObject* o = list[static_cast<size_t>(pick(static_cast<int>(list.size())))];
        Vector3 at = o->transform().localPosition();
        switch (pick(4)) {
          case 0:
            o->SetActive(!o->activeSelf());
            break;
          case 1:
            o->transform().SetLocalPosition({at.x, at.y, at.z + uni(-1, moveBody ? 3.0f : 0.5f)});
            break;
          default:
            if (moveBody) o->transform().SetLocalPosition({at.x, at.y, at.z + 0.3f});  // runs on
            break;
        }
      }
      if (frame % 8 == 3) addStatic();
      if (frame % 8 == 6) addBody();
      for (int r = 0; r < 8; ++r) {
        Vector3 from{std::round(uni(-3, 3)), uni(-0.2f, 0.2f), uni(-2, 60)};
        Vector3 dir = pick(4) == 0 ? Vector3{uni(-0.2f, 0.2f), 0, 1} : Vector3::forward();
        static constexpr float kReach[] = {10, 150, 1000};
        float reach = kReach[pick(3)];
        int mask = pick(3) == 0 ? (1 << pick(3)) | 1 : LayerMask::kEverything;
        std::vector<float> offsets;
        // Three, as a rival casts them, or any number up to the most.
        int count = pick(2) == 0 ? 3 : 1 + pick(static_cast<int>(Physics::kMaxParallelRays));
        for (int i = 0; i < count; ++i) offsets.push_back(pick(3) == 0 ? 0.0f : std::round(uni(-1, 1) * 10) / 10);
        std::vector<RaycastHit> together(offsets.size()), alone(offsets.size());
        unsigned found = 0, expected = 0;
        auto castTogether = [&] {
          found = scene->physics().RaycastParallel(from, dir, offsets, together, reach, mask);
        };
        auto castAlone = [&] {
          for (size_t i = 0; i < offsets.size(); ++i)
            if (scene->physics().Raycast(from + Vector3{offsets[i], 0, 0}, dir, alone[i], reach, mask))
              expected |= 1u << i;
        };
        // The first cast settles the bodies moved since the step.
        if (r % 2 == 0) {
          castTogether();
          castAlone();
        } else {
          castAlone();
          castTogether();
        }
        ASSERT_EQ(found, expected) << r;
        for (size_t i = 0; i < offsets.size(); ++i) {
          if (!(found >> i & 1u)) continue;
          EXPECT_EQ(together[i].collider, alone[i].collider) << r << " ray " << i;
          EXPECT_EQ(together[i].distance, alone[i].distance) << r << " ray " << i;
          EXPECT_EQ(together[i].point, alone[i].point) << r << " ray " << i;
        }
      }
      Step();
    }
    TearDown();
  }
}
