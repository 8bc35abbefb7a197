// The floating origin in the real game: an endless run with the autopilot plays the same
// with the world re-based every few seconds (or every few frames) as without it (same
// score, same events, the same places in game coordinates), through jumps, a boost and
// pickups; and a run an hour's distance along keeps the ball's per-frame move and reports
// game coordinates.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/autopilot/autopilot.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/run/ai_manager.h"
#include "game/run/player_control.h"
#include "game/track/item_pool.h"
#include "game/track/road.h"
#include "game/track/road_perfad.h"
#include "ui/game_ui_fixture.h"

namespace {

struct Trace {
  struct Event {
    int frame;
    std::string what;
  };
  std::vector<Event> events;  // in the order raised; diamonds as they are counted
  std::vector<double> z;            // the ball's root, game coordinates, after each frame
  std::vector<float> x, y;          // the ball, across the track and its height
  int score = 0, score2 = 0, diamonds = 0, pigs = 0;
  bool death = false;
  int shifts = 0, shiftsAirborne = 0, shiftsBoosting = 0, shiftsWithPickup = 0;
  nlohmann::json dump;
};

}  // namespace

class FloatingOriginTest : public GameUITest {
 protected:
  engine::Scene& scene() { return *runner->scene(); }

  // Moves the run `dz` along in the objects' own positions (not through the origin).
  void PutFurtherAlong(float dz) {
    auto push = [dz](engine::Transform& t) {
      engine::Vector3 p = t.localPosition();
      p.z += dz;
      t.SetLocalPosition(p);
    };
    push(ball().transform());
    for (auto* list : {&ctx().road()->roadList, &ctx().road()->road5List})
      for (auto& segment : *list)
        if (segment) push(segment->transform());
    for (engine::Transform* rival : ctx().rivals()->transform().children()) push(*rival);
    for (engine::Transform* pool : ctx().itemPool()->transform().children())
      for (engine::Transform* part : pool->children())
        for (engine::Transform* item : part->children()) push(*item);
  }
  PlayerControl& ball() { return *ctx().player(); }

  void StartEndless(float step) {
    static int runs = 0;
    dir += "-" + std::to_string(++runs);  // every run on fresh data
    std::filesystem::remove_all(dir);
    engine::Time::Reset();
    engine::Input::state() = {};
    Launch();
    CloseLogin();
    ASSERT_NE(ctx().player(), nullptr);
    scene().origin().SetStep(step);
    Run("start endless");
    Run("autopilot on");
  }

  // `frames` frames of endless play with the origin's step `step` (0: never re-based);
  // the same jumps and the same boost at the same frames every time.
  Trace Drive(float step, int frames) {
    Trace t;
    StartEndless(step);
    if (HasFatalFailure()) return t;
    int frame = 0;
    auto note = [&](const std::string& what) { t.events.push_back({frame, what}); };
    auto s1 = ctx().events().Subscribe<PickupTaken>([&](const PickupTaken& e) { note("pickup " + e.kind); });
    auto s2 = ctx().events().Subscribe<BoostTaken>([&](const BoostTaken& e) { note("boost " + std::to_string(e.target)); });
    auto s3 = ctx().events().Subscribe<RivalOvertaken>([&](const RivalOvertaken& e) {
      note(std::string(e.overtaken ? "overtook " : "overtaken ") + std::to_string(e.transcendNun));
    });
    auto s4 = ctx().events().Subscribe<RunEnded>([&](const RunEnded& e) {
      note("ended " + std::to_string(e.score) + " " + std::to_string(e.distance));
    });
    const engine::WorldOrigin& origin = scene().origin();
    for (frame = 1; frame <= frames; ++frame) {
      if (frame % 240 == 0) ball().btnJum();
      if (frame == 500) ball().speed().Boost();
      bool airborne = !ball().motion().grounded || ball().motion().Height() != 0;
      bool boosting = ball().speed().boosting;
      size_t eventsBefore = t.events.size();
      int shiftsBefore = origin.shifts();
      int diamondsBefore = profile().oneAddDiamonds();
      Frames(1);
      if (profile().oneAddDiamonds() != diamondsBefore) note("diamonds " + std::to_string(profile().oneAddDiamonds()));
      if (origin.shifts() != shiftsBefore) {
        t.shiftsAirborne += airborne ? 1 : 0;
        t.shiftsBoosting += boosting ? 1 : 0;
        for (size_t i = eventsBefore; i < t.events.size(); ++i)
          if (t.events[i].what.starts_with("pickup ") || t.events[i].what.starts_with("diamonds ")) {
            t.shiftsWithPickup += 1;
            break;
          }
      }
      t.z.push_back(origin.ToGame(ball().transform().position().z));
      engine::Vector3 b = ball().Ball->transform().localPosition();
      t.x.push_back(b.x);
      t.y.push_back(b.y);
    }
    Run("autopilot off");
    t.score = ball().score;
    t.score2 = ball().score2;
    t.death = ball().death;
    t.diamonds = profile().oneAddDiamonds();
    t.pigs = profile().oneAddPig();
    t.shifts = origin.shifts();
    t.dump = runner->automation().Dump();
    return t;
  }
};

// Two steps: 64 (a shift about every 3 s) and 1 (a shift every few frames, so shifts land
// in the frames that take pickups, not only during jumps and boosts).
TEST_F(FloatingOriginTest, ReBasingChangesNothingAPlayerOrADumpSees) {
  constexpr int kFrames = 2400;  // 40 s, about 1,200 units
  Trace plain = Drive(0, kFrames);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(plain.shifts, 0);
  EXPECT_FALSE(plain.death) << "the autopilot survives the stretch";
  EXPECT_EQ(plain.dump["origin"]["z"], 0.0);
  for (float step : {64.0f, 1.0f}) {
    SCOPED_TRACE("step " + std::to_string(step));
    Trace rebased = Drive(step, kFrames);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(rebased.shifts, 8);
    EXPECT_GE(rebased.shiftsAirborne, 1) << "a shift during a jump";
    EXPECT_GE(rebased.shiftsBoosting, 1) << "a shift while a boost wears off";
    if (step == 1) {
      EXPECT_GE(rebased.shiftsWithPickup, 1) << "a shift in a frame that took a pickup";
    }

    // The same events in the same order. The plain run's ball is off by its own rounding
    // (below), so a rival passing it may be noticed a frame apart.
    ASSERT_EQ(rebased.events.size(), plain.events.size());
    for (size_t i = 0; i < plain.events.size(); ++i) {
      EXPECT_EQ(rebased.events[i].what, plain.events[i].what) << "event " << i << " at frame " << plain.events[i].frame;
      EXPECT_LE(std::abs(rebased.events[i].frame - plain.events[i].frame), 1) << plain.events[i].what;
    }
    EXPECT_EQ(rebased.score, plain.score);
    EXPECT_EQ(rebased.score2, plain.score2);
    EXPECT_EQ(rebased.diamonds, plain.diamonds);
    EXPECT_EQ(rebased.pigs, plain.pigs);
    EXPECT_EQ(rebased.death, plain.death);
    ASSERT_EQ(rebased.z.size(), plain.z.size());
    double worstZ = 0, worstXY = 0;
    for (size_t i = 0; i < plain.z.size(); ++i) {
      worstZ = std::max(worstZ, std::fabs(rebased.z[i] - plain.z[i]));
      worstXY = std::max({worstXY, static_cast<double>(std::fabs(rebased.x[i] - plain.x[i])),
                          static_cast<double>(std::fabs(rebased.y[i] - plain.y[i]))});
    }
    // Without the origin the ball's z between 512 and 2,048 rounds to 1/16384 or 1/8192
    // every frame, the same way each time at a steady speed: over 2,400 frames that drifts
    // by up to 2,400 / 16,384 = 0.15. The runs part by no more than that.
    constexpr double kPlainDrift = 0.15;
    EXPECT_LT(worstZ, kPlainDrift);
    EXPECT_LT(worstXY, 1e-3);

    // The dumps read the same: game coordinates, the origin added back.
    EXPECT_NEAR(rebased.dump["ball"]["root"][2].get<double>(), plain.dump["ball"]["root"][2].get<double>(), kPlainDrift);
    EXPECT_EQ(rebased.dump["ball"]["score2"], plain.dump["ball"]["score2"]);
    EXPECT_EQ(rebased.dump["track"], plain.dump["track"]) << "segments on whole units stay exact";
    ASSERT_EQ(rebased.dump["rivals"].size(), plain.dump["rivals"].size());
    for (size_t i = 0; i < plain.dump["rivals"].size(); ++i) {
      const auto& a = plain.dump["rivals"][i];
      const auto& b = rebased.dump["rivals"][i];
      EXPECT_EQ(a["name"], b["name"]);
      EXPECT_EQ(a["running"], b["running"]);
      EXPECT_NEAR(a["z"].get<double>(), b["z"].get<double>(), kPlainDrift) << a["name"];
      EXPECT_NEAR(a["x"].get<double>(), b["x"].get<double>(), 1e-3) << a["name"];
    }
    EXPECT_EQ(rebased.dump["origin"]["shifts"], rebased.shifts);
    EXPECT_GT(rebased.dump["origin"]["z"].get<double>(), 1000);
  }

  // A new run starts at the beginning of the world: the origin back at 0, the track laid
  // where it is in game coordinates, world and game the same again.
  ASSERT_GT(scene().origin().z(), 0);
  ball().Revive();
  EXPECT_EQ(scene().origin().z(), 0);
  ASSERT_FALSE(ctx().road()->roadList.empty());
  EXPECT_EQ(ctx().road()->roadList[0]->transform().position().z, 1025);
  EXPECT_EQ(ball().transform().position().z, -16);
}

// An hour of endless play takes the ball to about z 170,000. The run is put there at once:
// the ball, the segments, the rivals and the pickups each carry that distance in their own
// positions, as after an hour of driving. With the origin
// the ball's per-frame move is what it is near the start, the dump reports where the ball
// is in game coordinates, and a new run starts back at the beginning of the world.
TEST_F(FloatingOriginTest, AnHourAlongTheBallMovesAsPreciselyAsNearTheStart) {
  constexpr float kHour = 169984;  // 166 steps of 1024
  for (float step : {engine::WorldOrigin::kDefaultStep, 0.0f}) {
    StartEndless(step);
    ASSERT_FALSE(HasFatalFailure());
    const engine::WorldOrigin& origin = scene().origin();
    auto worstStepError = [&] {
      double worst = 0;
      for (int i = 0; i < 120; ++i) {
        double before = origin.ToGame(ball().transform().position().z);
        Frames(1);
        double moved = origin.ToGame(ball().transform().position().z) - before;
        worst = std::max(worst, std::fabs(moved - ball().playerSpeed / 60.0));
      }
      return worst;
    };
    Frames(60);
    double nearStart = worstStepError();
    PutFurtherAlong(kHour);
    double farAlong = worstStepError();
    nlohmann::json dump = runner->automation().Dump();
    double rootZ = dump["ball"]["root"][2].get<double>();
    EXPECT_GT(rootZ, kHour + 100) << "step " << step;
    EXPECT_NEAR(dump["ball"]["score2"].get<int>(), rootZ, 2) << "step " << step;  // counted before the move
    EXPECT_GT(dump["track"]["laid"][0]["z"].get<double>(), kHour) << "step " << step;
    EXPECT_LT(nearStart, 1e-4) << "step " << step;
    if (step > 0) {
      EXPECT_LT(farAlong, 1e-4) << "the move far along is the move near the start";
      EXPECT_GE(origin.z(), kHour);
      EXPECT_LT(std::fabs(ball().transform().position().z), 2 * step) << "the world stays near 0";
      EXPECT_FALSE(ball().death);
    } else {
      EXPECT_GT(farAlong, 1e-3) << "without the origin the float's steps show (the fault it mends)";
    }
  }
}
