// Speed steps by overtakes, boosts and their decay.
#include "run/run_fixture.h"

#include <algorithm>
#include <cmath>

#include "game/run/speed_info.h"

using namespace run_test;

class SpeedTest : public RunTest {};

TEST_F(SpeedTest, TheStepFollowsTheOvertakesInTheProfilesColumn) {
  UserData* u = MakeProfile();
  MakeTables();
  PlayerControl* p = MakeBall();
  struct Case {
    int speedId, score, step;
  } cases[] = {
      {0, 0, 0},   {0, 14, 0},  {0, 15, 1},   {0, 34, 1}, {0, 35, 2}, {0, 510, 12}, {0, 5000, 12},
      {1, 0, 3},   // column 1 starts at step 3, even below row 3's threshold
      {1, 39, 3},  {1, 40, 4},  {1, 380, 12}, {2, 0, 5},  {2, 59, 5}, {2, 60, 6},   {2, 340, 12},
  };
  // One ball serves all the rows, so the step must also be able to fall: score 5000 leaves it at
  // 12, and the next row expects 3.
  for (const Case& c : cases) {
    u->SetSpeedId(c.speedId);
    p->score = c.score;
    p->IncreaseSpeed();
    EXPECT_EQ(p->speed().step, c.step) << "speedId " << c.speedId << " score " << c.score;
  }
  // Another column selects nothing; the step stays.
  u->SetSpeedId(3);
  // Score 0 would give step 0, 3 or 5 in columns 0 to 2, so a 12 can only be the step kept from
  // the last row.
  p->score = 0;
  p->IncreaseSpeed();
  EXPECT_EQ(p->speed().step, 12);
  EXPECT_EQ(p->speed().stepTarget, 40);
  EXPECT_FLOAT_EQ(p->motion().jumpStartStep, 0.63f);
  EXPECT_FLOAT_EQ(p->motion().stepChange, 2.66f);
}

TEST_F(SpeedTest, RunningFramesClimbAQuarterEverySixFramesTowardTheTarget) {
  UserData* u = MakeProfile();
  MakeTables();
  PlayerControl* p = MakeBall();
  u->SetSpeedId(0);
  p->score = 35;  // step 2: 28
  int frames = 0;
  while (p->playerSpeed < 28 && frames < 1000) {
    Step();
    ++frames;
  }
  // The exact count also fixes when the first raise comes: at the end of the first interval, not
  // on its first frame.
  EXPECT_EQ(frames, 8 * run_tunables::kSpeedCallEvery);  // 26 -> 28 in steps of 0.25
  EXPECT_FLOAT_EQ(p->playerSpeed, 28);
  Step(run_tunables::kSpeedCallEvery);
  EXPECT_FALSE(p->speed().changing);
  EXPECT_FLOAT_EQ(p->playerSpeed, 28) << "a speed at its target is not raised further";
}

TEST_F(SpeedTest, ABoostIsCappedAt50AndDecaysTo15) {
  MakeProfile();
  MakeTables();
  PlayerControl* p = MakeBall();
  p->IncreaseSpeed();  // step 0, target 26
  std::vector<float> boosts;
  auto sub = ctx().events().Subscribe<BoostTaken>([&](const BoostTaken& e) { boosts.push_back(e.target); });
  struct Case {
    float from, expected;
  } cases[] = {{15, 50}, {5, 45}, {26, 50}};
  for (const Case& c : cases) {
    p->playerSpeed = c.from;
    p->IncreaseSpeed2();
    // The boost reaches playerSpeed only in a running frame, so approached is read here. Only the
    // start at 5 stays below the cap.
    EXPECT_FLOAT_EQ(p->speed().approached, c.expected) << c.from;
    EXPECT_TRUE(p->speed().changing);
  }
  EXPECT_TRUE(boosts.empty()) << "queued until the frame's delivery";
  Step();
  // One frame delivers all three in the order of the calls, and the two equal targets are not
  // merged.
  EXPECT_EQ(boosts, (std::vector<float>{50, 45, 50}));
  // The last boost counts, already less one frame's decay: 50 - 0.02.
  EXPECT_NEAR(p->playerSpeed, 49.98f, 1e-3f) << "the boost shows in the next running frame";
  // The regular calls keep coming every few frames; the boost wears off at 0.02 a frame
  // all the same (1.2 units per second).
  Step(299);
  // 1 + 299 frames since the boost: 50 - 300 x 0.02 = 44.
  EXPECT_NEAR(p->playerSpeed, 44.0f, 0.01f) << "5 s later";
  Step(300);
  EXPECT_NEAR(p->playerSpeed, 38.0f, 0.01f) << "10 s later";
  // Counts on from the 1 + 299 + 300 frames already run since the boost.
  int frames = 600;
  while (p->speed().boosting && frames < 5000) {
    Step();
    ++frames;
  }
  EXPECT_NEAR(frames, 1200, 2) << "0.02 a frame from 50 down to 26";
  EXPECT_NEAR(p->playerSpeed, 15, 0.25f) << "the decay ends at 15 (a regular call may come in the same frame)";
  // From there the regular calls climb back: 11 units at 0.25 a call.
  int climb = 0;
  while (p->playerSpeed < 26 && climb < 1000) {
    Step();
    ++climb;
  }
  // The decay may end anywhere between two regular calls, hence the tolerance of one interval.
  EXPECT_NEAR(climb, 44 * run_tunables::kSpeedCallEvery, run_tunables::kSpeedCallEvery);
  Step(run_tunables::kSpeedCallEvery);
  EXPECT_FLOAT_EQ(p->playerSpeed, 26);
  EXPECT_FALSE(p->speed().changing);
}

TEST_F(SpeedTest, AStepCallDuringABoostChoosesTheStepButLeavesTheBoostToWearOff) {
  UserData* u = MakeProfile();
  MakeTables();
  PlayerControl* p = MakeBall();
  p->IncreaseSpeed();
  p->IncreaseSpeed2();
  Step(10);
  float boosted = p->playerSpeed;
  u->SetTranscendNun(35);  // step 2 (28) from the next frame on
  Step();
  p->IncreaseSpeed();
  EXPECT_EQ(p->speed().step, 2);
  EXPECT_EQ(p->speed().stepTarget, 28);
  EXPECT_TRUE(p->speed().changing);
  // The 0.02 is the single frame's decay; the direct call itself neither adds 0.25 nor pulls the
  // speed to 28.
  EXPECT_NEAR(p->playerSpeed, boosted - 0.02f, 1e-3f) << "the decay goes on";
  // Worn off at the new step's target, the ball drops to 15 as after any boost.
  int frames = 0;
  while (p->speed().boosting && frames < 5000) {
    Step();
    ++frames;
  }
  // With boosted near 49.8 this is about 1089 frames; wearing off at the old target of 26 would
  // take 100 more.
  EXPECT_NEAR(frames, (boosted - 0.02f - 28) / 0.02f, 2);
  EXPECT_NEAR(p->playerSpeed, 15, 0.25f);
}

TEST_F(SpeedTest, TheGaugeNeedleSwingsOutOnABoostThenFollowsTheSpeedAsItWearsOff) {
  MakeProfile();
  MakeTables();
  PlayerControl* p = MakeBall();
  engine::GameObject* dial = Make("SpeedInfo");
  engine::GameObject* needle = Make("Needle", dial);
  auto* gauge = dial->AddComponent<SpeedInfo>();
  gauge->speedObj = &needle->transform();
  Step(60);
  EXPECT_FLOAT_EQ(gauge->_rotation, -10) << "at rest at a step's speed";
  p->IncreaseSpeed2();
  float deepest = 0;
  for (int f = 0; f < 150; ++f) {
    Step();
    deepest = std::min(deepest, gauge->_rotation);
  }
  // After 150 frames the speed is down to about 47, whose mark is 47 x -3.2 = -150.4, so -149 is
  // reached even if the needle meets the falling speed.
  EXPECT_LE(deepest, -149) << "out at a degree a frame toward 50 x -3.2";
  // Then the real speed on the boost's scale, all the way down.
  for (int s = 0; s < 10; ++s) {
    // 150 + 10 x 100 frames end at a speed of about 27, just before the boost wears off at 26.
    Step(100);
    EXPECT_NEAR(gauge->_rotation, p->playerSpeed * -3.2f, 1.0f) << "at speed " << p->playerSpeed;
  }
  while (p->speed().boosting) Step();
  // Time for the needle to come back from about 26 x -3.2 = -83.
  Step(200);
  EXPECT_FLOAT_EQ(gauge->_rotation, -10) << "back at rest when the boost has worn off";
  // Adding 360 before the remainder makes -10 and 350, the same angle, compare equal.
  EXPECT_NEAR(std::fmod(needle->transform().localEulerAngles().z + 360, 360), 350, 1e-3f) << "the needle itself";
}
