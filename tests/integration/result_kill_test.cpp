// The game killed at a random moment while the result screen pays a run: the run's pickups,
// the score band's reward and a skin bought from the offer are each either in the save
// once or not there at all; nothing is paid twice, nothing is taken without its skin.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "game/run/player_control.h"
#include "game/services/show_ad_tool.h"
#include "ui/game_ui_fixture.h"

namespace {
struct RunFacts {
  int before = 0, diamonds = 0, pigs = 0, band = 0;
};
}  // namespace

class ResultKillTest : public GameUITest {
 protected:
  // In the child: a fresh game, an endless run on autopilot, a death without a revive,
  // then the result sequence and an offer bought, frame by frame until killed.
  [[noreturn]] void Child(int fd) {
    Launch();
    CloseLogin();
    if (!ctx().player()) ::_exit(3);
    ShowAdTool::Of(ctx())->haveVideo = "no";
    // A player past the first-start help (until then every start gives the 600 again).
    store().Set(save_keys::firstTime, "false");
    RunFacts f;
    f.before = store().Get(save_keys::DiamondsNum);
    Run("start endless\nautopilot on");
    Frames(1500);
    Run("autopilot off");
    ctx().player()->Death();
    f.diamonds = profile().oneAddDiamonds();
    f.pigs = profile().oneAddPig();
    f.band = ctx().player()->score / 500;
    // Reported one frame before the result opens, so the kill falls inside its sequence.
    for (int i = 0; i < 200 && !Shown(DlgId::ResultDlg); ++i) {
      if (i == 88 && ::write(fd, &f, sizeof f) != sizeof f) ::_exit(2);
      Frames(1);
    }
    Frames(240);  // the opening, the score reward
    Click("ResultDlg/Control/Offers/Btn0");
    Frames(60);
    ::_exit(0);
  }
};

TEST_F(ResultKillTest, AKillDuringTheResultPaysEachRewardOnceOrNotAtAll) {
  std::mt19937 rng(20261224);
  std::uniform_int_distribution<int> delayUs(0, 25000);
  int paidRuns = 0, unpaidRuns = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove_all(dir);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      Child(pipeFds[1]);
    }
    ::close(pipeFds[1]);
    RunFacts f;
    const bool reported = ::read(pipeFds[0], &f, sizeof f) == sizeof f;
    // The kill falls somewhere in the result sequence (or after the child is done).
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(reported) << "the child reached the death";
    ASSERT_GT(f.diamonds, 0);
    ASSERT_GT(f.pigs, 0);

    Launch();
    const int d = store().Get(save_keys::DiamondsNum);
    const int pigs = store().Get(save_keys::pigNumDay);
    const int band = store().Get(save_keys::scoreReward);
    int skins = 0;
    for (int i = 1; i <= 46; ++i) skins += store().Get(save_keys::Player, i) == 1;
    const int reward = f.band * 10 + 10;
    // Every state the save may hold: the run paid or not, then the band, then the skin.
    bool matched = false;
    for (int paid = 0; paid <= 1; ++paid)
      for (int rewarded = 0; rewarded <= paid; ++rewarded)
        for (int bought = 0; bought <= paid; ++bought) {
          const int want = f.before + paid * f.diamonds + rewarded * reward - bought * 320;
          if (d == want && pigs == paid * f.pigs && (band == f.band) == (rewarded == 1) && skins == bought) {
            matched = true;
            (paid ? paidRuns : unpaidRuns) += 1;
          }
        }
    EXPECT_TRUE(matched) << "diamonds " << d << " (before " << f.before << ", run " << f.diamonds << ", band "
                         << reward << "), pigs " << pigs << " of " << f.pigs << ", band " << band << ", skins "
                         << skins;
    runner.reset();
  }
  // Not a figure to reach: a note of where the kills fell.
  std::printf("[kills] %d after the run was paid, %d before\n", paidRuns, unpaidRuns);
}
