// A game killed at a random moment of a new day's first start: the next start always
// finishes that day's reset (log-in offered once, the day's pigs at 0, its goals open).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "game_ui_fixture.h"

using engine::DateTime;

namespace {
const DateTime kMonday{2026, 3, 2, 9, 30, 0};
const DateTime kTuesday{2026, 3, 3, 9, 30, 0};

// Starts the game on `day` in a child process and reports through `ackFd`: one byte when
// the scene is loaded and its first frame (the one that rolls the day over) begins, then
// one per frame.
[[noreturn]] void StartGame(const std::string& dir, const DateTime& day, int ackFd) {
  engine::Time::Reset();
  engine::LocalClock::Set(day);
  app::RunnerOptions o;
  o.dataDir = dir;
  o.firstScene = "Game";
  app::Runner runner(o, std::make_unique<backend::HeadlessPlatform>());
  std::string error;
  if (!runner.Start(error)) ::_exit(3);
  char b = 0;
  for (int i = 0; i < 600; ++i) {
    if (::write(ackFd, &b, 1) != 1) ::_exit(2);
    runner.Frames(1);
  }
  ::_exit(0);
}

// Forks a game started on `day`; returns its pid and the read end of its reports.
pid_t Fork(const std::string& dir, const DateTime& day, int& readFd) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    StartGame(dir, day, fds[1]);
  }
  ::close(fds[1]);
  readFd = fds[0];
  return pid;
}

void Stop(pid_t pid, int readFd) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(readFd);
}
}  // namespace

class RolloverCrashTest : public GameUITest {};

TEST_F(RolloverCrashTest, AKillDuringANewDaysFirstStartNeverLeavesTheDayHalfReset) {
  // Monday: the log-in reward taken, pigs collected, a goal taken.
  Launch(kMonday);
  Frames(10);
  Click("Day0/Have_True");
  store().SetInt("pigNumDay", 7);
  store().SetBool("dayBool2", true);
  runner.reset();
  const std::string snapshot = dir + ".monday";
  std::filesystem::remove_all(snapshot);
  std::filesystem::copy(dir, snapshot, std::filesystem::copy_options::recursive);

  auto restore = [&] {
    std::filesystem::remove_all(dir);
    std::filesystem::copy(snapshot, dir, std::filesystem::copy_options::recursive);
  };
  // How long the first frame takes here: the kills spread over it and a little beyond.
  restore();
  int fd = -1;
  pid_t pid = Fork(dir, kTuesday, fd);
  ASSERT_GT(pid, 0);
  char b;
  ASSERT_EQ(::read(fd, &b, 1), 1);
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(::read(fd, &b, 1), 1);
  const auto firstFrameUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  Stop(pid, fd);

  std::mt19937 rng(20261224);
  std::uniform_int_distribution<long> delayUs(0, std::min<long>(1500000, firstFrameUs * 3 / 2 + 1000));
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    restore();
    pid = Fork(dir, kTuesday, fd);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::read(fd, &b, 1), 1) << "the scene loaded";
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    Stop(pid, fd);

    Launch(kTuesday);
    EXPECT_EQ(store().GetTime(), "202633");
    EXPECT_TRUE(Shown(ui().LoginEveryDayDlg)) << "today's log-in reward is offered";
    EXPECT_EQ(store().GetInt("DayTimeNum"), 1);
    EXPECT_EQ(store().GetInt("NextDay"), 2);
    EXPECT_EQ(store().GetInt("pigNumDay", -1), 0);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(store().GetBool("dayBool" + std::to_string(k), true)) << k;
    Frames(10);
    Click("Day1/Have_True");
    EXPECT_EQ(store().GetInt("DayTimeNum"), 2) << "and taken once";
    runner.reset();
  }
  std::filesystem::remove_all(snapshot);
}
