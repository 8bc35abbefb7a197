/*
 * Drives coroutines frame by frame and checks when they resume, in what order, and what stops
 * them. Host's routines append to a shared log as they run, and the tests start them, advance the
 * scene with Step and compare the log, often with the frame number in the entry. StartCoroutine
 * runs a routine up to its first wait before returning, so entries can appear before any Step. The
 * number of routines still running shows whether stopped or finished ones were let go.
 */
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "support/scene_fixture.h"

using namespace engine;

namespace {
class Host : public Behaviour {
 public:
  std::vector<std::string> log;
  // Logs n frame entries, then "done" one step after the last: Frames(2) gives f0 at the start, f1
  // on the first step and "done" on the second.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("f" + std::to_string(Time::frameCount));
      co_await NextFrame{};
    }
    log.push_back("done");
  }
  Routine Seconds(float s) {
    co_await WaitForSeconds{s};
    log.push_back("seconds@" + std::to_string(Time::frameCount));
  }
  Routine Realtime(float s) {
    co_await WaitForSecondsRealtime{s};
    log.push_back("realtime@" + std::to_string(Time::frameCount));
  }
  Routine Child() {
    log.push_back("child-begin");
    co_await NextFrame{};
    log.push_back("child-end");
  }
  Routine Parent() {
    log.push_back("parent-begin");
    co_await Child();
    log.push_back("parent-end");
  }
  // Only the pointer is captured, so the caller's flag has to outlive the wait.
  Routine Until(bool* flag) {
    auto raised = [flag] { return *flag; };
    co_await WaitUntil(raised);
    log.push_back("until");
  }
  Routine StopsItself() {
    log.push_back("a");
    StopAllCoroutines();
    log.push_back("b");  // runs on: stopping takes effect at the next wait
    co_await NextFrame{};
    log.push_back("never");
  }
  Routine EndFrame() {
    co_await EndOfFrame{};
    log.push_back("eof@" + std::to_string(Time::frameCount));
  }
};
}  // namespace

class RoutineTest : public SceneTest {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    SceneTest::SetUp();
    host = Make("Host")->AddComponent<Host>();
  }
};

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrame) {
  host->StartCoroutine(host->Frames(2));
  EXPECT_EQ(host->log, (std::vector<std::string>{"f0"}));  // up to the first wait, now
  Step();
  Step();
  EXPECT_EQ(host->log, (std::vector<std::string>{"f0", "f1", "done"}));
  EXPECT_EQ(scene->runningRoutines(), 0u);
}

TEST_F(RoutineTest, GameSecondsFreezeAtTimeScaleZeroWhileFramesAndRealtimeGoOn) {
  host->StartCoroutine(host->Seconds(0.5f));
  host->StartCoroutine(host->Realtime(0.5f));
  // Forty waits end on the fortieth step, after the realtime entry of frame 30, which is why
  // "done" is last in the log.
  host->StartCoroutine(host->Frames(40));
  Time::timeScale = 0;
  Step(40);
  EXPECT_EQ(host->log.back(), "done");  // frame waits continued
  EXPECT_NE(std::find(host->log.begin(), host->log.end(), "realtime@30"), host->log.end());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  for (auto& l : host->log) EXPECT_EQ(l.rfind("seconds", 0), std::string::npos);
  Time::timeScale = 1;
  // The realtime wait of 0.5 s took 30 steps, and the game-time wait needs the same 30 once time
  // moves again: 40 frozen + 30 = frame 70.
  Step(30);
  EXPECT_NE(std::find(host->log.begin(), host->log.end(), "seconds@70"), host->log.end());
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToTheEnd) {
  host->StartCoroutine(host->Parent());
  EXPECT_EQ(host->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
  Step();
  // The child's end and the parent's continuation fall in the same step; returning from an awaited
  // routine costs no extra frame.
  EXPECT_EQ(host->log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
  host->StartCoroutine(host->Frames(100));
  host->SetEnabled(false);
  Step(2);
  // f0 from the start plus one entry for each of the two steps, all logged although the component
  // was disabled.
  EXPECT_EQ(host->log.size(), 3u);
  host->SetEnabled(true);
  host->StartCoroutine(host->Parent());  // a nested one too
  host->gameObject().SetActive(false);
  EXPECT_EQ(scene->runningRoutines(), 0u);
  size_t before = host->log.size();
  host->gameObject().SetActive(true);
  Step(3);
  // Reactivating the object doesn't revive what deactivation stopped.
  EXPECT_EQ(host->log.size(), before);
  // Starting on an inactive object refuses.
  host->gameObject().SetActive(false);
  // An id of 0 means that nothing was started.
  EXPECT_EQ(host->StartCoroutine(host->Frames(1)), 0u);
}

TEST_F(RoutineTest, StopFromInsideTakesEffectAtTheNextWaitAndStopTwiceIsHarmless) {
  CoroutineId id = host->StartCoroutine(host->StopsItself());
  Step(2);
  EXPECT_EQ(host->log, (std::vector<std::string>{"a", "b"}));
  // The routine is already gone here, so both calls get a stale id and must do nothing.
  host->StopCoroutine(id);
  host->StopCoroutine(id);
  EXPECT_EQ(scene->runningRoutines(), 0u);
}

TEST_F(RoutineTest, ConditionAndEndOfFrameWaits) {
  bool flag = false;
  host->StartCoroutine(host->Until(&flag));
  Step(3);
  EXPECT_TRUE(host->log.empty());
  flag = true;
  Step();
  EXPECT_EQ(host->log, (std::vector<std::string>{"until"}));
  host->StartCoroutine(host->EndFrame());
  Step();
  // Four steps have passed, so the next one is frame 5, and the wait ends within it.
  EXPECT_EQ(host->log.back(), "eof@5");  // the same frame's end, not the next
}

TEST_F(RoutineTest, DestroyedOwnerNeverResumes) {
  host->StartCoroutine(host->Frames(100));
  scene->DestroyImmediate(&host->gameObject());
  // The component went with its object, so the fixture's pointer must not be used again. A routine
  // that still resumed would write to the destroyed host's log.
  host = nullptr;
  Step(3);
  EXPECT_EQ(scene->runningRoutines(), 0u);
}

namespace {
class Waiter : public Behaviour {
 public:
  // Taken by value so that the coroutine owns its key; the temporary built from "k" is gone once
  // the calling statement ends.
  Routine WaitOn(std::string key) {
    // A capture big enough that the predicate lives on the heap.
    std::string big = key + std::string(64, 'x');
    // With at least 64 characters in it, big is never empty, so the wait holds for as long as the
    // component stays enabled.
    auto done = [big, this] { return big.empty() || !enabled(); };
    co_await WaitUntil(done);
  }
};
}  // namespace

// Covers two ways of abandoning a pending wait: by id, and by deactivating the object. The final
// count shows only that the routines are gone; freeing the predicate twice would surface as a
// crash or a memory checker's report.
TEST_F(RoutineTest, StoppingAConditionWaitFreesItsPredicateOnce) {
  auto* w = Make("W")->AddComponent<Waiter>();
  CoroutineId id = w->StartCoroutine(w->WaitOn("k"));
  Step(2);
  w->StopCoroutine(id);
  w->StartCoroutine(w->WaitOn("k2"));
  Step();
  w->gameObject().SetActive(false);  // stops it while it waits
  EXPECT_EQ(scene->runningRoutines(), 0u);
}
