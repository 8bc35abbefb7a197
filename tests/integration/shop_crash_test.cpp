// A random unlock in the shop, with the game killed at a random moment of it: from the
// press of the pay button through the marquee's spin to the reveal. After a restart the
// diamonds and the skin are both paid or both not.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "game/save/save_keys.h"
#include "ui/game_ui_fixture.h"

namespace {

constexpr int kStart = 600;  // the first start's diamonds
constexpr int kPrice = 400;

// The child: opens the shop on page 1, reports "ready", presses the 400-diamond unlock and
// then reports every frame it finishes, until killed.
[[noreturn]] void PlayUntilKilled(const std::string& dir, int ackFd) {
  app::RunnerOptions o;
  o.dataDir = dir;
  o.firstScene = "Game";
  app::Runner runner(o, std::make_unique<backend::HeadlessPlatform>());
  std::string error;
  if (!runner.Start(error)) ::_exit(3);
  runner.Frames(2);
  GameContext* ctx = GameContext::OfCurrent();
  if (!ctx) ::_exit(4);
  // Past the first start, so that a restart does not bring its gifts again.
  ctx->store().Set(save_keys::firstTime, "2026-12-01 10:00:00");
  const char* script =
      "click LoginEveryDayDlg/Panel/CloseBtn\n"
      "click Bottom/RoleSkinBtn\n"
      "frames 10\n"
      "click ShopDlg/RightBtn\n"
      "frames 40\n";
  if (!runner.RunScript(script, "child", error)) ::_exit(5);
  int frame = 0;
  if (::write(ackFd, &frame, sizeof frame) != sizeof frame) ::_exit(2);
  if (!runner.RunCommand({"click", "PayBtn1"}, error)) ::_exit(6);
  for (frame = 1; frame < 100000; ++frame) {
    runner.Frame();
    if (::write(ackFd, &frame, sizeof frame) != sizeof frame) ::_exit(2);
  }
  ::_exit(0);
}

}  // namespace

TEST_F(GameUITest, AShopUnlockKilledAtAnyMomentIsPaidAndOwnedTogether) {
  std::mt19937 rng(20261224);
  // A spin with its flash lasts about 280 frames; a quarter of the kills fall on the press.
  std::uniform_int_distribution<int> killFrame(-60, 300);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int paid = 0, unpaid = 0;
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    runner.reset();
    std::filesystem::remove_all(dir);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      PlayUntilKilled(dir, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    const int target = std::max(0, killFrame(rng));
    int v = -1, last = -1;
    while (last < target && ::read(pipeFds[0], &v, sizeof v) == sizeof v) last = v;
    // A kill on the press falls within a tenth of the range: the purchase's own durable
    // write takes well under a millisecond, and the kill must be able to come before it.
    const int delay = delayUs(rng);
    ::usleep(static_cast<useconds_t>(target == 0 ? delay / 10 : delay));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
    ASSERT_GE(last, 0) << "killed before the shop was open";

    Launch();
    int owned = 0;
    for (int k = 1; k <= 11; ++k) owned += store().Get(save_keys::Player, k) == 1;
    const int diamonds = store().Get(save_keys::DiamondsNum);
    EXPECT_LE(owned, 1);
    EXPECT_EQ(diamonds, kStart - owned * kPrice) << owned << " skins owned, killed after frame " << last;
    (owned ? paid : unpaid) += 1;
  }
  // The kills fell both before and after the purchase was written.
  EXPECT_GT(paid, 0);
  EXPECT_GT(unpaid, 0);
}
