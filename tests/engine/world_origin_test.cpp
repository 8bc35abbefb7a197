// The floating origin: what moves when the world is re-based, what stays, and that a ray
// cast between the shift and the next physics step still finds what moved.
#include "engine/world_origin.h"

#include <cmath>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "support/scene_fixture.h"

using namespace engine;

namespace {
// Runs forward along z at a fixed speed, as the ball's root does.
class Runner : public Behaviour {
 public:
  float speed = 26;
  void Update() override { transform().Translate({0, 0, speed * Time::deltaTime}); }
};
}  // namespace

class WorldOriginTest : public SceneTest {
 protected:
  WorldOrigin& origin() { return scene->origin(); }
  GameObject* Wall(Vector3 at) {
    GameObject* track = Make("Track");
    GameObject* wall = Make("w", track);
    wall->transform().SetLocalPosition(at);
    wall->AddComponent<BoxCollider>()->size = Vector3{2, 2, 2};
    return wall;
  }
};

TEST_F(WorldOriginTest, AShiftMovesTheWorldByWholeStepsAndKeepsGameCoordinates) {
  GameObject* run = Make("Run");  // a grouping node at 0: it stays, what it holds moves
  GameObject* ball = Make("Ball", run);
  ball->AddComponent<Runner>();
  GameObject* stretched = Make("Stretched", run);  // at 0 but stretched along z: moves whole
  stretched->transform().SetLocalScale({1, 1, 2});
  GameObject* inside = Make("Inside", stretched);
  inside->transform().SetLocalPosition({0, 0, 1500});
  GameObject* list = Make("List", run);  // a pool's empty list: a holder too
  GameObject* notice = Make("Notice", run);  // an interface node inside the world's tree
  notice->AddComponent<RectTransform>();
  notice->transform().SetLocalPosition({0, 0, 7});
  GameObject* camera = Make("Camera", ball);
  camera->transform().SetLocalPosition({0, 4.2f, -11});
  GameObject* wall = Wall({0.5f, 0, 3000.25f});
  GameObject* canvas = Make("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->transform().SetLocalPosition({0, 0, 2500});
  struct Drawn {  // trails keep points only for frames that are drawn
    Drawn() { Application::drawsFrames = true; }
    ~Drawn() { Application::drawsFrames = false; }
  } drawn;
  GameObject* trailObj = Make("Trail", ball);
  auto* trail = trailObj->AddComponent<TrailRenderer>();
  trail->time = 10;
  auto* sparks = Make("Sparks")->AddComponent<ParticleSystem>();
  sparks->transform().SetLocalPosition({0, 0, 2990});
  sparks->playOnAwake = false;
  sparks->startSpeed = 0;
  origin().Follow(ball);

  ball->transform().SetLocalPosition({1, 0, 2046.8f});
  Step(3);  // recorded trail points, below the threshold of 2 steps (2048)
  EXPECT_EQ(origin().shifts(), 0);
  sparks->Emit(1);
  ASSERT_GE(trail->pointCount(), 2u);
  float trailZ = trail->point(0).position.z;
  float ballZ = ball->transform().position().z;
  ASSERT_GE(ballZ, 2048);

  Step();  // the shift comes first in the frame, then the ball runs on
  EXPECT_EQ(origin().shifts(), 1);
  EXPECT_EQ(origin().z(), 2048);
  EXPECT_FLOAT_EQ(origin().ToGame(ball->transform().position().z), ballZ + 26.0f / 60);
  EXPECT_LT(ball->transform().localPosition().z, 1024) << "the ball's own position is small again";
  EXPECT_EQ(run->transform().position().z, 0);
  EXPECT_EQ(wall->transform().position().z, 3000.25f - 2048) << "a whole-step shift is exact";
  EXPECT_EQ(wall->transform().localPosition().z, 3000.25f - 2048);
  EXPECT_EQ(wall->transform().parent()->position().z, 0);
  EXPECT_EQ(inside->transform().position().z, 3000 - 2048);
  EXPECT_EQ(notice->transform().localPosition().z, 7);
  EXPECT_EQ(list->transform().position().z, 0);
  GameObject* later = Make("Later", list);  // put in the list after the shift
  later->transform().SetPosition({0, 0, 500});
  EXPECT_EQ(later->transform().localPosition().z, 500) << "it carries no distance the list moved";
  EXPECT_EQ(wall->transform().position().x, 0.5f);
  EXPECT_EQ(camera->transform().localPosition().z, -11) << "children move with their root";
  EXPECT_EQ(canvas->transform().position().z, 2500) << "an interface canvas is laid out on the screen";
  EXPECT_EQ(trail->point(0).position.z, trailZ - 2048);
  ASSERT_EQ(sparks->particleCount(), 1u);
  EXPECT_EQ(sparks->particle(0).position.z, 2990 - 2048);
  EXPECT_EQ(origin().ToWorld(3000.25), 3000.25f - 2048);

  // Back to 0: everything is where it was in game coordinates, the world too.
  origin().Reset(*scene);
  EXPECT_EQ(origin().z(), 0);
  EXPECT_EQ(wall->transform().position().z, 3000.25f);
  EXPECT_EQ(inside->transform().position().z, 3000);
  EXPECT_EQ(canvas->transform().position().z, 2500);
}

TEST_F(WorldOriginTest, NoShiftWhilePausedOffOrWithoutAFocus) {
  GameObject* ball = Make("Ball");
  ball->transform().SetLocalPosition({0, 0, 5000});
  Step();
  EXPECT_EQ(origin().shifts(), 0) << "nothing followed";
  origin().Follow(ball);
  Time::timeScale = 0;
  Step();
  EXPECT_EQ(origin().shifts(), 0) << "a frame that moves no time leaves the world alone";
  Time::timeScale = 1;
  origin().SetStep(0);
  Step();
  EXPECT_EQ(origin().shifts(), 0) << "shifting turned off";
  origin().SetStep(1024);
  ball->transform().SetLocalPosition({0, 0, -5000});
  Step();
  EXPECT_EQ(origin().shifts(), 1) << "far behind counts too";
  EXPECT_EQ(origin().z(), -5120);
  EXPECT_EQ(ball->transform().position().z, 120);
}

// A pool's idle items are out of the world: spares made ahead sit at 0 like a holder, and
// moving their parts would take them apart.
TEST_F(WorldOriginTest, WhatIsKeptOutOfTheWorldIsNeverMoved) {
  GameObject* pool = Make("Pool");
  GameObject* idle = Make("idle", pool);
  GameObject* spare = Make("Segment", idle);  // at 0, as its template
  GameObject* part = Make("Obstacle", spare);
  part->transform().SetLocalPosition({0, 0, 40});
  GameObject* placed = Make("Placed", pool);
  placed->transform().SetLocalPosition({0, 0, 3000});
  origin().KeepOut(idle);
  origin().Rebase(*scene, 2048);
  EXPECT_EQ(part->transform().localPosition().z, 40);
  EXPECT_EQ(spare->transform().localPosition().z, 0);
  EXPECT_EQ(placed->transform().localPosition().z, 952);
}

TEST_F(WorldOriginTest, ARayCastRightAfterAShiftFindsTheMovedWall) {
  GameObject* wall = Wall({0, 0, 3010});
  Step();  // the wall's shape is taken and sorted
  RaycastHit hit;
  ASSERT_TRUE(scene->physics().Raycast({0, 0, 3000}, Vector3::forward(), hit, 20));
  origin().Rebase(*scene, 2048);  // between steps, as a new run's reset does from game code
  hit = {};
  ASSERT_TRUE(scene->physics().Raycast({0, 0, 3000 - 2048}, Vector3::forward(), hit, 20));
  EXPECT_EQ(hit.collider->gameObject().name, "w");
  EXPECT_NEAR(hit.distance, 9, 1e-4f);
  EXPECT_FALSE(scene->physics().Raycast({0, 0, 3000}, Vector3::forward(), hit, 20)) << "nothing left at the old place";
  Step();
  EXPECT_EQ(wall->transform().position().z, 3010 - 2048);
}

// An hour of endless running puts the ball about 170,000 units along. Without the origin
// the float's steps there are 1/64 of a unit and a frame's move of 26/60 comes out 1%
// wrong; with it, the move is the same as near the start.
TEST_F(WorldOriginTest, TheBallsStepFarAlongIsTheStepNearTheStart) {
  GameObject* ball = Make("Ball", Make("Run"));  // under a grouping node, as in the game
  ball->AddComponent<Runner>();
  origin().Follow(ball);
  auto worstError = [&](double start) {
    ball->transform().SetLocalPosition({0, 0, origin().ToWorld(start)});
    double worst = 0;
    for (int i = 0; i < 120; ++i) {
      double before = origin().ToGame(ball->transform().position().z);
      Step();
      double step = origin().ToGame(ball->transform().position().z) - before;
      worst = std::max(worst, std::fabs(step - 26.0 / 60));
    }
    return worst;
  };
  double nearStart = worstError(100);
  double farAlong = worstError(170000);
  EXPECT_LT(nearStart, 1e-4);
  EXPECT_LT(farAlong, 1e-4);
  EXPECT_GT(origin().z(), 160000);

  origin().Reset(*scene);
  origin().SetStep(0);
  EXPECT_GT(worstError(170000), 1e-3) << "the fault the origin mends";
}
