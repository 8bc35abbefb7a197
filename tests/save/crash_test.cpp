// A child process runs setters back to back and is killed at a random moment; the store it
// leaves must load as the state before or after the write that was running, never empty,
// never garbled, and without falling back to an older generation. And a child running game
// frames, killed at a random frame, leaves at least the state of the last frame whose
// drawing began.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <random>

#include "engine/component.h"
#include "engine/scene.h"
#include "game/context/game_context.h"

#include "save/store_fixture.h"

using save_test::StoreTest;

namespace {

// Roughly the size of a real store with all seven tables inside, so writes take a while.
std::string Filler() {
  std::string s;
  for (int i = 0; s.size() < 20000; ++i) s += "{\"Index\":" + std::to_string(i) + ",\"Name\":\"风之子\"},";
  return s;
}

[[noreturn]] void RunSetters(GameData& g, int ackFd, int from) {
  for (int i = from; i < from + 100000; ++i) {
    g.SetInt("counter", i);
    g.SetString("mirror", std::to_string(i));
    g.Flush();
    // Acknowledge only once both setters and the write have returned.
    if (::write(ackFd, &i, sizeof i) != sizeof i) ::_exit(2);
  }
  ::_exit(0);
}

}  // namespace

TEST_F(StoreTest, AKilledWriterLeavesTheOldOrTheNewState) {
  const std::string filler = Filler();
  store().SetString("filler", filler);
  store().SetInt("counter", 0);
  store().SetString("mirror", "0");
  store().Flush();
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> delayUs(200, 15000);
  int next = 1;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Restart();
    store();  // loaded before the fork: the child starts from the stored state
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      RunSetters(store(), pipeFds[1], next);
    }
    ::close(pipeFds[1]);
    // Kill only once the child has finished one write, so a loaded machine still makes
    // progress every round; the random delay then lands the kill anywhere in the next ones.
    int acked = next - 1, v = 0;
    if (::read(pipeFds[0], &v, sizeof v) == sizeof v) acked = v;
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (::read(pipeFds[0], &v, sizeof v) == sizeof v) acked = v;
    ::close(pipeFds[0]);

    engine::Debug::ClearRecent();
    Kill();
    GameData& g = store();
    const int counter = g.GetInt("counter", -1);
    const std::string mirror = g.GetString("mirror", "none");
    // The setter running at the kill may or may not have reached storage.
    EXPECT_GE(counter, acked);
    EXPECT_LE(counter, acked + 1);
    EXPECT_TRUE(mirror == std::to_string(counter) || mirror == std::to_string(counter - 1)) << mirror << " " << counter;
    EXPECT_EQ(g.GetString("filler"), filler);
    EXPECT_EQ(g.IntEntries().size(), 1u);
    EXPECT_EQ(g.StringEntries().size(), 2u);
    EXPECT_EQ(engine::PlayerPrefs::LastLoad().loadedFrom, path("prefs.json"));
    EXPECT_FALSE(Logged(engine::LogLevel::Error, ""));
    // A kill between the two setters of a pair leaves the pair half done; finish it first.
    next = mirror == std::to_string(counter) ? counter + 1 : counter;
  }
  EXPECT_GT(next, 40);  // every round finished at least one write before its kill
}

namespace {

// A scripted run that earns and spends: every frame the ball earns 7 diamonds, and every
// fifth frame it spends 20 when it can. The balance is a function of the frame number.
int BalanceAt(int frame) {
  int balance = 0;
  for (int f = 1; f <= frame; ++f) {
    balance += 7;
    if (f % 5 == 0 && balance >= 20) balance -= 20;
  }
  return balance;
}

class EarnAndSpend : public engine::Behaviour {
 public:
  void Update() override {
    GameData& g = GameContext::Of(*this).store();
    const int frame = g.GetInt("frame", 0) + 1;
    int balance = g.Get(save_keys::DiamondsNum) + 7;
    g.Set(save_keys::DiamondsNum, balance);
    if (frame % 5 == 0 && balance >= 20) g.Set(save_keys::DiamondsNum, balance - 20);
    g.SetInt("frame", frame);
  }
};

// Runs frames of a game scene; reports each frame's number when its drawing begins.
[[noreturn]] void RunFrames(int ackFd) {
  auto scene = std::make_unique<engine::Scene>("Game");
  engine::Scene::SetCurrent(scene.get());
  scene->CreateGameObject("Run")->AddComponent<EarnAndSpend>();
  GameData& g = GameContext::Of(*scene).store();
  for (int i = 0; i < 200000; ++i)
    scene->Tick(1.0f / 60, [&] {
      const int frame = g.GetInt("frame", 0);
      if (::write(ackFd, &frame, sizeof frame) != sizeof frame) ::_exit(2);
    });
  ::_exit(0);
}

}  // namespace

TEST_F(StoreTest, AKilledGameKeepsAtLeastTheLastFrameWhoseDrawingBegan) {
  std::mt19937 rng(20261224);
  std::uniform_int_distribution<int> delayUs(500, 20000);
  int lastLoaded = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      RunFrames(pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // The kill falls at a random moment after the first frame was drawn.
    int drawn = lastLoaded, v = 0;
    if (::read(pipeFds[0], &v, sizeof v) == sizeof v) drawn = v;
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (::read(pipeFds[0], &v, sizeof v) == sizeof v) drawn = v;
    ::close(pipeFds[0]);

    engine::Debug::ClearRecent();
    Kill();
    const int frame = store().GetInt("frame", 0);
    EXPECT_GE(frame, drawn) << "a drawn frame's state was lost";
    EXPECT_LE(frame, drawn + 1) << "at most the frame being made when killed";
    EXPECT_EQ(store().Get(save_keys::DiamondsNum), BalanceAt(frame)) << "earnings and spendings of one frame go together";
    EXPECT_EQ(engine::PlayerPrefs::LastLoad().loadedFrom, path("prefs.json"));
    EXPECT_FALSE(Logged(engine::LogLevel::Error, ""));
    lastLoaded = frame;
  }
  EXPECT_GE(lastLoaded, 30) << "every run drew at least one frame";
}
