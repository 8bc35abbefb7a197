// The day and week rollover, run by the dialog registry when the game scene starts.
#include <string>

#include "game/ui/ui_dlg.h"
#include "game_ui_fixture.h"

using engine::DateTime;

namespace {
// 2026-03-02 is a Monday.
const DateTime kMonday{2026, 3, 2, 9, 30, 0};
const DateTime kTuesday{2026, 3, 3, 9, 30, 0};
// A week after kTuesday, with Monday 9 March in between.
const DateTime kNextTuesday{2026, 3, 10, 9, 30, 0};
}  // namespace

class DayRolloverTest : public GameUITest {
 protected:
  bool LoginShown() { return Shown(ui().LoginEveryDayDlg); }
  // Marks today's counters so a rollover is visible.
  void Dirty() {
    // Each value differs from what a rollover writes (0, 0, false, false and 3), so a kept counter
    // and a reset one cannot be confused.
    store().SetInt("pigNumDay", 7);
    store().SetInt("pigNumWeek", 321);
    store().SetBool("weekBool", true);
    store().SetBool("dayBool2", true);
    store().SetInt("adTimeNum", 0);
  }
};

TEST_F(DayRolloverTest, AFirstStartRollsOverAndOnAMondayTheWeekToo) {
  ASSERT_EQ(kMonday.DayOfWeek(), 1);
  Launch(kMonday);
  // The stamp joins year, month and day without padding: 2026, 3 and 2 give "202632".
  EXPECT_EQ(store().GetTime(), "202632");
  EXPECT_EQ(store().GetInt("NextDay"), 1);
  EXPECT_TRUE(LoginShown());
  EXPECT_EQ(store().GetInt("adTimeNum"), 3);
  // The default passed here is the opposite of the expected value, so a key that was never written
  // fails the check. The -1 and true defaults below work the same way.
  EXPECT_FALSE(store().GetBool("hideObj2", true));
  EXPECT_EQ(store().GetInt("NowTimeIndx"), 1);
  EXPECT_EQ(store().GetString("ShowTime"), "false");
  EXPECT_EQ(store().GetInt("pigNumDay", -1), 0);
  // Drawn at random, as are weekDiamonds and EveryDayNumPlayer below, so just the bounds can be
  // checked.
  int target = store().GetInt("targetPigNumDay");
  EXPECT_GE(target, 10);
  EXPECT_LE(target, 39);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(store().GetBool("dayBool" + std::to_string(k), true)) << k;
  EXPECT_EQ(store().GetInt("targetPigNumWeek"), 1000);
  int week = store().GetInt("weekDiamonds");
  EXPECT_GE(week, 2000);
  EXPECT_LE(week, 2999);
  EXPECT_TRUE(Logged("星期一...."));
  int skin = store().GetInt("EveryDayNumPlayer");
  EXPECT_GE(skin, 1);
  EXPECT_LE(skin, 47);
  EXPECT_EQ(profile().pigNumDay(), 0) << "the profile reloads at the end";
}

TEST_F(DayRolloverTest, TheSameDayKeepsTheCountersAndReopensTheLoginUntilItIsClaimed) {
  Launch(kMonday);
  Dirty();
  Launch(kMonday);
  EXPECT_EQ(store().GetInt("pigNumDay"), 7);
  EXPECT_TRUE(LoginShown()) << "today's reward (DayTimeNum 0, NextDay 1) is still waiting";
  // The log-in waits while NextDay differs from DayTimeNum; raising DayTimeNum to 1 makes them
  // equal.
  store().SetInt("DayTimeNum", 1);  // claimed
  Launch(kMonday);
  EXPECT_FALSE(LoginShown());
  EXPECT_EQ(store().GetInt("pigNumDay"), 7);
}

TEST_F(DayRolloverTest, TheSeventhDayWrapsTheNextDayToZero) {
  Launch(kMonday);
  // Six days are claimed, so the next would be 7, which wraps to 0. That still differs from 6, and
  // the panel opens.
  store().SetInt("DayTimeNum", 6);
  Launch(kTuesday);
  EXPECT_EQ(store().GetInt("NextDay"), 0);
  EXPECT_TRUE(LoginShown());
}

TEST_F(DayRolloverTest, ANewDayResetsTheDayAndTheWeekOnlyWhenANewWeekBegan) {
  Launch(kMonday);
  Dirty();
  Launch(kTuesday);  // same week
  EXPECT_EQ(store().GetInt("pigNumDay"), 0);
  EXPECT_FALSE(store().GetBool("dayBool2", true));
  EXPECT_EQ(store().GetInt("adTimeNum"), 3);
  EXPECT_EQ(store().GetInt("pigNumWeek"), 321);
  EXPECT_TRUE(store().GetBool("weekBool"));
  // Launch clears the recent log before its first frames, so the line from Monday's start cannot
  // be found here.
  EXPECT_FALSE(Logged("星期一...."));

  // A week went by without a start on its Monday: the week still starts afresh.
  Dirty();
  Launch(kNextTuesday);
  EXPECT_EQ(store().GetInt("pigNumWeek"), 0);
  EXPECT_FALSE(store().GetBool("weekBool", true));
  EXPECT_EQ(store().GetInt("targetPigNumWeek"), 1000);
}

TEST_F(DayRolloverTest, DaysWhoseStampsCollideStillRollOver) {
  // 11 January and 1 November are both written 2026111.
  ASSERT_EQ(UIMount::DayStamp({2026, 1, 11}), UIMount::DayStamp({2026, 11, 1}));
  Launch(DateTime{2026, 1, 11, 20, 0, 0});
  store().SetInt("DayTimeNum", 1);  // January's reward claimed
  Dirty();
  // Comparing stamps alone would take this for the same day and leave pigNumDay at 7, so the
  // rollover has to notice the full date.
  Launch(DateTime{2026, 11, 1, 8, 0, 0});
  EXPECT_EQ(store().GetInt("pigNumDay"), 0);
  // One reward was claimed in January, so the next is 1 + 1 = 2.
  EXPECT_EQ(store().GetInt("NextDay"), 2);
  EXPECT_TRUE(LoginShown());
  EXPECT_EQ(store().GetString("adShowTime").substr(0, 10), "2026-11-01");
}
