// The main menu and the daily rewards, through the real game scene: the seven-day log-in,
// the red packet and its lock, the advert box, the gold-pig goals, the menu's pig
// indicator, the rating prompt, the endless guide, the menu's adverts and the sky colour.
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/ui/widgets.h"
#include "game/run/colour_theme.h"
#include "game/services/native_sdk.h"
#include "game/ui/screens/avatar_number.h"
#include "game/ui/screens/main_dlg.h"
#include "game/ui/screens/pig_info_dlg.h"
#include "game/ui/screens/stored_moment.h"
#include "game_ui_fixture.h"

using engine::DateTime;

namespace {
// 2026-03-02 is a Monday.
const DateTime kMonday{2026, 3, 2, 9, 30, 0};
const DateTime kTuesday{2026, 3, 3, 9, 30, 0};
const DateTime kWednesday{2026, 3, 4, 9, 30, 0};
}  // namespace

class MenuTest : public GameUITest {
 protected:
  // Needs every parent to be active too, unlike Shown, which looks at the object's own flag; a
  // button inside a closed dialog counts as hidden.
  bool ShownAt(const std::string& path) const {
    engine::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  std::string TextAt(const std::string& path) const {
    engine::GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  void SetUp() override {
    GameUITest::SetUp();
    // Installed before any Launch, so the record also holds the calls made while the scene starts.
    NativeSdk::Install(&sdk);  // this test's own record of the bridge's calls
  }
  void TearDown() override {
    // The runner has to be gone before the bridge is taken away, so that a scene being torn down
    // still finds the sdk installed.
    GameUITest::TearDown();
    NativeSdk::Install(nullptr);
  }
  // The bridge's record: ("showAd" | "hideAd", first argument) in call order.
  std::vector<std::pair<std::string, std::string>> Ads() const {
    // Leaves out the analytics calls and calls without arguments, since the first argument is read
    // as the advert type.
    std::vector<std::pair<std::string, std::string>> out;
    for (const NativeCall& c : sdk.calls)
      if (c.method != "umStatisticsGrunp" && !c.args.empty()) out.emplace_back(c.method, c.args[0]);
    return out;
  }
  // The arguments must match in full: the id as text, then the label, with nothing after them.
  bool Analytics(int id, const std::string& label) const {
    for (const NativeCall& c : sdk.calls)
      if (c.method == "umStatisticsGrunp" && c.args == std::vector<std::string>{std::to_string(id), label}) return true;
    return false;
  }
  static int Count(const std::vector<std::pair<std::string, std::string>>& ads, const std::string& method,
                   const std::string& type) {
    int n = 0;
    for (auto& [m, t] : ads) n += m == method && t == type;
    return n;
  }
  DesktopSdk sdk;
  // Leaves the first start's panels, as a player would, and lets the menu's routine run.
  void ToMenu() {
    CloseLogin();
    Frames(20);
  }
  // Going through the shop hides the menu first, so the second ShowDlg is a real new show and the
  // menu reads the stored values again.
  void ShowMenuAgain() {
    ui().ShowDlg(DlgId::ShopDlg);
    ui().ShowDlg(DlgId::MainDlg);
    Frames(20);
  }
};

// ---- the seven-day log-in ---------------------------------------------------------

TEST_F(MenuTest, AFreshMondayOffersDayOneAndTakingItPaysOnceThenTuesdayOffersDayTwo) {
  Launch(kMonday);
  ASSERT_TRUE(Shown(ui().LoginEveryDayDlg));
  Frames(10);
  // Indexed from zero like the cards, so the entries without a number are days 3 and 7.
  const char* amounts[] = {"100", "150", "常规", "200", "250", "300", "常规"};
  for (int d = 0; d < 7; ++d) {
    std::string card = "LoginEveryDayDlg/Panel/Content/Day" + std::to_string(d);
    EXPECT_EQ(TextAt(card + "/DayNum"), "第" + std::to_string(d + 1) + "天") << d;
    EXPECT_EQ(TextAt(card + "/Diamonds"), amounts[d]) << d;
    EXPECT_EQ(ShownAt(card + "/Have_True"), d == 0) << "only today's card can be taken: " << d;
    EXPECT_EQ(ShownAt(card + "/Lock"), d != 0) << d;
  }
  Click("Day0/Have_True");
  EXPECT_EQ(store().GetInt("DayTimeNum"), 1);
  // 100 of these come from day one; the other 600 were there from the first start.
  EXPECT_EQ(store().GetInt("DiamondsNum"), 700);
  // The odd spelling is the key the save data uses, so it has to stay the same here and in the
  // game.
  EXPECT_EQ(store().GetInt("dayNmae0"), 1);
  EXPECT_FALSE(Shown(ui().LoginEveryDayDlg));

  Launch(kMonday);
  EXPECT_FALSE(Shown(ui().LoginEveryDayDlg)) << "taken today";
  EXPECT_EQ(store().GetInt("DiamondsNum"), 700) << "the first-start gift is not granted again";

  Launch(kTuesday);
  ASSERT_TRUE(Shown(ui().LoginEveryDayDlg));
  Frames(10);
  EXPECT_TRUE(ShownAt("LoginEveryDayDlg/Panel/Content/Day1/Have_True"));
  EXPECT_TRUE(ShownAt("LoginEveryDayDlg/Panel/Content/Day0/Have_False")) << "yesterday's card shows taken";
  Click("Day1/Have_True");
  EXPECT_EQ(store().GetInt("DayTimeNum"), 2);
  // 700 from before plus 150 for day two.
  EXPECT_EQ(store().GetInt("DiamondsNum"), 850);
}

// Claimed dates are remembered for the length of a cycle, so moving the clock changes which day it
// is but cannot make a paid date payable again.
TEST_F(MenuTest, AClockMovedBackNeverPaysADateTwiceInOneCycle) {
  Launch(kMonday);
  Frames(10);
  Click("Day0/Have_True");
  Launch(kTuesday);
  Frames(10);
  Click("Day1/Have_True");
  ASSERT_EQ(store().GetInt("DiamondsNum"), 850);

  Launch(kMonday);  // back: a new day by the stamp, but Monday was paid
  EXPECT_FALSE(Shown(ui().LoginEveryDayDlg));
  // Both are 2 after two claims; being equal is what keeps the panel closed.
  EXPECT_EQ(store().GetInt("NextDay"), store().GetInt("DayTimeNum")) << "nothing waits today";
  EXPECT_EQ(store().GetInt("pigNumDay", -1), 0) << "the rest of the day's reset still happens";
  Launch(kTuesday);
  EXPECT_FALSE(Shown(ui().LoginEveryDayDlg));
  EXPECT_EQ(store().GetInt("DiamondsNum"), 850);

  Launch(kWednesday);
  ASSERT_TRUE(Shown(ui().LoginEveryDayDlg));
  Frames(10);
  // Wednesday has not been paid yet, so the cycle goes on with its third card, index 2, as if the
  // clock had never moved.
  Click("Day2/Have_True");
  EXPECT_EQ(store().GetInt("DayTimeNum"), 3);
}

// Covers both ways the gift can fail: the drawn skin is already owned, or the draw found none and
// stored 0. Either way the player gets 300 diamonds instead.
TEST_F(MenuTest, ASkinDayGivesTheDaysSkinOrItsDiamondsWhenTheSkinCannotBeGiven) {
  struct Case {
    const char* what;
    int skin;        // EveryDayNumPlayer
    bool owned;      // "Player" + skin already 1
    bool paysSkin;
  } cases[] = {
      {"a skin not yet owned", 12, false, true},
      {"a skin already owned", 12, true, false},
      {"no skin drawn (every skin owned)", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp empties the directory once per test, so the loop has to do it for each case; otherwise
    // the skin and claims of one case would leak into the next.
    std::filesystem::remove_all(dir);
    Launch(kMonday);
    // With two days claimed and NextDay at 3, the card waiting is index 2.
    store().SetInt("DayTimeNum", 2);  // day 3 of the table is a skin day
    store().SetInt("NextDay", 3);
    store().SetInt("EveryDayNumPlayer", c.skin);
    if (c.skin) store().SetInt("Player" + std::to_string(c.skin), c.owned ? 1 : 0);
    // The values above went straight into the store, so the profile has to reload to agree with
    // them.
    profile().Refresh();
    const int before = store().GetInt("DiamondsNum");
    // Launch has already opened the panel with the old values; switching it off and on makes it
    // set up its cards from the edited ones.
    ui().LoginEveryDayDlg->SetActive(false);
    ui().LoginEveryDayDlg->SetActive(true);
    Frames(10);
    Click("Day2/Have_True");
    EXPECT_EQ(store().GetInt("DayTimeNum"), 3);
    if (c.paysSkin) {
      EXPECT_EQ(store().GetInt("Player12"), 1);
      EXPECT_EQ(store().GetString("NowPlayer"), "Player12");
      // A skin replaces the diamonds and is not added to them, so the balance must stay as it was.
      EXPECT_EQ(store().GetInt("DiamondsNum"), before);
      EXPECT_EQ(profile().type(), "Player");
    } else {
      EXPECT_EQ(store().GetInt("DiamondsNum"), before + 300);
      EXPECT_EQ(profile().type(), "Diamonds");
      EXPECT_EQ(profile().num(), 300);
    }
  }
}

TEST_F(MenuTest, TheSeventhDayStartsTheCycleAgain) {
  Launch(kMonday);
  store().SetInt("DayTimeNum", 6);
  // Six claims and a NextDay of 0 are the state the rollover leaves on the seventh day.
  store().SetInt("NextDay", 0);
  for (int n = 0; n < 6; ++n) store().SetInt("dayNmae" + std::to_string(n), 1);
  store().SetString("loginPaidDates", "2026-02-24,2026-02-25");
  ui().LoginEveryDayDlg->SetActive(false);
  ui().LoginEveryDayDlg->SetActive(true);
  Frames(10);
  Click("Day6/Have_True");
  EXPECT_EQ(store().GetInt("DayTimeNum"), 0);
  // Starts from a default of -1, so every key must really have been written as 0. The range runs
  // to 8, past the seven cards, because the reset clears those keys as well.
  for (int n = 0; n <= 8; ++n) EXPECT_EQ(store().GetInt("dayNmae" + std::to_string(n), -1), 0) << n;
  // The old cycle's dates are dropped, but today's has to remain, or the first card of the new
  // cycle could be claimed on the same date.
  EXPECT_EQ(store().GetString("loginPaidDates"), "2026-03-02") << "a new cycle; today stays paid";
}

// ---- the red packet ---------------------------------------------------------------

TEST_F(MenuTest, TheRedPacketPaysLocksForItsStepAndIsReadyAgainAfterItsWindow) {
  Launch(kMonday);
  ToMenu();
  ASSERT_TRUE(ShownAt("MainDlg/CountDown/CountDownBtn/Unlocked"));
  const int before = store().GetInt("DiamondsNum");
  Click("CountDownBtn");
  EXPECT_TRUE(Analytics(82, "点击红包按钮"));
  EXPECT_EQ(store().GetInt("DiamondsNum"), before + 50) << "step 1 of the table";
  EXPECT_EQ(store().GetInt("NowTimeIndx"), 2);
  EXPECT_EQ(store().GetString("ShowTime"), "true");
  // Stored in whole seconds; less than one second has passed since the start, so it still reads
  // 09:30:00.
  EXPECT_EQ(store().GetString("ReceiveTime"), "2026-03-02 09:30:00");
  Frames(2);
  EXPECT_TRUE(ShownAt("MainDlg/CountDown/CountDownBtn/Lock"));
  EXPECT_EQ(TextAt("MainDlg/CountDown/CountDownBtn/Lock/CountDownText"), "00:01:00");
  Frames(60);
  EXPECT_EQ(TextAt("MainDlg/CountDown/CountDownBtn/Lock/CountDownText"), "00:00:59") << "a second per 60 frames";
  Click("CountDownBtn");
  EXPECT_EQ(store().GetInt("NowTimeIndx"), 2) << "a locked packet pays nothing";
  EXPECT_EQ(store().GetInt("DiamondsNum"), before + 50);

  // 30 s after ReceiveTime, a 60 s lock has 60 - 30 = 30 s left.
  Launch(DateTime{2026, 3, 2, 9, 30, 30});  // closed and back half-way through the lock
  CloseLogin();
  EXPECT_EQ(TextAt("MainDlg/CountDown/CountDownBtn/Lock/CountDownText"), "00:00:30");
  // 65 s after ReceiveTime is past the 60 s lock, so this start finds the packet open again.
  Launch(DateTime{2026, 3, 2, 9, 31, 5});  // after the window
  CloseLogin();
  EXPECT_EQ(store().GetString("ShowTime"), "false");
  EXPECT_TRUE(ShownAt("MainDlg/CountDown/CountDownBtn/Unlocked"));
  Click("CountDownBtn");
  EXPECT_EQ(store().GetInt("DiamondsNum"), before + 50 + 60) << "step 2";
  EXPECT_EQ(store().GetInt("NowTimeIndx"), 3);
  Frames(2);
  // The lock grows with the step: one minute after the first payment, three after the second.
  EXPECT_EQ(TextAt("MainDlg/CountDown/CountDownBtn/Lock/CountDownText"), "00:03:00");
}

TEST_F(MenuTest, AStoredMomentThatDoesNotParseCountsAsLongAgo) {
  Launch(kMonday);
  // Sets up a locked packet whose two stored times cannot be read. If that counted as "just now",
  // the packet could stay locked for good.
  store().SetInt("NowTimeIndx", 4);
  store().SetString("ShowTime", "true");
  store().SetString("ReceiveTime", "yesterday-ish");
  store().SetString("adShowTime", "not a time");
  Launch(kMonday);
  ToMenu();
  EXPECT_EQ(store().GetString("ShowTime"), "false") << "the packet is ready";
  EXPECT_TRUE(ShownAt("MainDlg/CountDown/CountDownBtn/Unlocked"));
  EXPECT_TRUE(store().GetBool("hideObj2")) << "the advert box's window is over";
  EXPECT_FALSE(ShownAt("MainDlg/BoxImgBtn"));
  // Text that does not parse gives the fixed value kLongAgo, which is longer than the windows it
  // is compared with.
  EXPECT_EQ(stored_moment::SecondsSince("k", "garbage", kMonday), stored_moment::kLongAgo);
  EXPECT_EQ(stored_moment::SecondsSince("k", "2026-03-02 09:29:00", kMonday), 60);
  // The distance is taken without its sign: 09:31 seen from 09:30 is 60 and not -60, so setting
  // the clock back cannot stretch a lock.
  EXPECT_EQ(stored_moment::SecondsSince("k", "2026-03-02 09:31:00", kMonday), 60) << "a clock set back";
  Click("CountDownBtn");
  // Taking the packet writes a fresh time over the unreadable text, so the save repairs itself.
  EXPECT_NE(store().GetString("ReceiveTime"), "yesterday-ish") << "rewritten at the next write";
}

// ---- the advert box ---------------------------------------------------------------

TEST_F(MenuTest, TheAdvertBoxPaysAfterAWatchedVideoAndCountsItsVideosDown) {
  Launch(kMonday);
  ToMenu();
  ASSERT_TRUE(ShownAt("MainDlg/BoxImgBtn")) << "the day's window is open";
  Frames(60);
  // The window is 30 minutes and counts whole seconds. A little over one second has passed, so
  // 1800 - 1 = 1799 s shows as 29:59.
  EXPECT_EQ(TextAt("MainDlg/BoxImgBtn/Timer/countDownTimeMain"), "29:59") << "the window since the day began";
  Click("BoxImgBtn");
  ASSERT_TRUE(Shown(ui().countDownAd));
  EXPECT_EQ(TextAt("countDownAd/Panel/Left/timeNum"), "3");
  EXPECT_FALSE(ShownAt("countDownAd/Panel/BtnClose"));
  // 125 frames are about 2.08 s, just past the delay.
  Frames(125);
  EXPECT_TRUE(ShownAt("countDownAd/Panel/BtnClose")) << "the close button after two seconds";
  int diamonds = store().GetInt("DiamondsNum");
  // One round per video, counting what is left afterwards: 2, 1, 0. `diamonds` follows the
  // balance, which grows by 100 a round and 300 in all.
  for (int left = 2; left >= 0; --left) {
    Click("countDownAd/Panel/AdBtn");
    EXPECT_EQ(store().GetInt("DiamondsNum"), diamonds) << "nothing before the video is watched";
    Frames(100);  // the desktop stand-in reports the video watched
    diamonds += 100;
    EXPECT_EQ(store().GetInt("DiamondsNum"), diamonds);
    EXPECT_EQ(store().GetInt("adTimeNum"), left);
    EXPECT_EQ(TextAt("countDownAd/Panel/Left/timeNum"), std::to_string(left));
    // The double popup shows the paid amount over the box; closing it keeps just that.
    Frames(40);
    Click("Popups/showDouble/Panel/CloseBtn");
    Frames(40);
    EXPECT_EQ(store().GetInt("DiamondsNum"), diamonds);
  }
  // Exactly one video per round, so closing the double popup did not ask for another.
  EXPECT_EQ(Count(Ads(), "showAd", "Video"), 3);
  EXPECT_TRUE(ShownAt("countDownAd/Panel/AdBtnNo"));
  EXPECT_FALSE(ShownAt("countDownAd/Panel/AdBtn"));
  // The same flag a new day sets back to false; while it is true the menu leaves the box button
  // out.
  EXPECT_TRUE(store().GetBool("hideObj2"));
  Click("countDownAd/Panel/BtnClose");
  Frames(2);
  EXPECT_FALSE(ShownAt("MainDlg/BoxImgBtn")) << "no video left today";
}

// ---- the gold pig -----------------------------------------------------------------

TEST_F(MenuTest, ThePigDialogShowsTheGoalsAndPaysEachTierOnce) {
  Launch(kMonday);
  ToMenu();
  // The goals come from the scene, and the texts and rewards below hold just for these four
  // numbers.
  ASSERT_EQ(profile().scene().targetDayNumList, (std::vector<int>{10, 30, 60, 100}));
  // 35 lies between the second and third goal, so two day goals are reached and two are not.
  store().SetInt("pigNumDay", 35);
  store().SetInt("pigNumWeek", 1000);
  store().SetInt("weekDiamonds", 2400);
  profile().Refresh();
  Click("PigInfoBtn");
  ASSERT_TRUE(Shown(DlgId::PigInfoDlg));
  EXPECT_TRUE(Analytics(83, "点击主界面金猪按钮"));
  // The count is capped at its goal: 35 pigs read 10/10 and 30/30, then 35/60 and 35/100. The last
  // entry is the week's goal.
  const char* shown[] = {"10/10", "30/30", "35/60", "35/100", "1000/1000"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TextAt("PigInfoDlg/Panel/Goals/Item" + std::to_string(i) + "/haveNumPig"), shown[i]);
  EXPECT_TRUE(ShownAt("PigInfoDlg/Panel/Goals/Item0/have_True"));
  EXPECT_TRUE(ShownAt("PigInfoDlg/Panel/Goals/Item2/mLock"));

  const int before = store().GetInt("DiamondsNum");
  Click("PigInfoDlg/Panel/Goals/Item0/have_True");
  EXPECT_EQ(store().GetInt("DiamondsNum"), before + 100);
  EXPECT_TRUE(store().GetBool("dayBool0"));
  EXPECT_TRUE(ShownAt("PigInfoDlg/Panel/Goals/Item0/have_False"));
  EXPECT_FALSE(ShownAt("PigInfoDlg/Panel/Goals/Item0/have_True"));
  ASSERT_TRUE(Shown(ui().ShowNewInfo)) << "the reward is shown once paid";
  EXPECT_EQ(CloseRewardPopup(), 1) << "a diamond reward makes no skin offer";
  EXPECT_TRUE(Shown(DlgId::PigInfoDlg)) << "closing the reward comes back to the goals";
  EXPECT_EQ(store().GetInt("DiamondsNum"), before + 100) << "the popup pays nothing more";
  // A second press (a stale binding, a double tap) pays nothing more; neither does a goal not reached.
  auto* item0 = Find("PigInfoDlg/Panel/Goals/Item0")->GetComponent<PigInfoItem>();
  auto* item2 = Find("PigInfoDlg/Panel/Goals/Item2")->GetComponent<PigInfoItem>();
  // Calls the handler directly because Item0's button is hidden by now. The handler itself must
  // turn both presses down: Item0 is already taken, and Item2 stands at 35 of 60.
  item0->onBtnLisenter(*Find("PigInfoDlg/Panel/Goals/Item0/have_True"));
  item2->onBtnLisenter(*Find("PigInfoDlg/Panel/Goals/Item2/have_True"));
  EXPECT_EQ(store().GetInt("DiamondsNum"), before + 100);

  Click("PigInfoDlg/Panel/Goals/Item4/have_True");
  // The week's reward is the amount stored in weekDiamonds, set to 2400 above, and it adds to the
  // 100 already paid.
  EXPECT_EQ(store().GetInt("DiamondsNum"), before + 100 + 2400) << "the week pays weekDiamonds";
  EXPECT_TRUE(store().GetBool("weekBool"));
  EXPECT_EQ(CloseRewardPopup(), 1);
  EXPECT_TRUE(Shown(DlgId::PigInfoDlg));
  EXPECT_EQ(store().GetInt("DiamondsNum"), before + 100 + 2400);

  Click("PigInfoDlg/Panel/CloseBtn");
  Frames(5);
  EXPECT_TRUE(Shown(DlgId::MainDlg));
  EXPECT_TRUE(Shown(ui().Bottom));
}

TEST_F(MenuTest, TheMenusPigIndicatorShowsTheNextGoalOrTheRewardWaiting) {
  // `left` and `right` are the two numbers on the button, and `prompt` tells whether a reward is
  // waiting. With 35 pigs and the goals of 10 and 30 taken, the next goal is 60, so it shows 35
  // and 60.
  struct Case {
    const char* what;
    int pigs, week;
    std::vector<bool> taken;  // dayBool0..3
    bool weekTaken;
    std::string left, right;
    bool prompt;
  } cases[] = {
      {"below the first goal", 5, 0, {false, false, false, false}, false, "5", "10", false},
      {"a goal reached exactly", 10, 0, {false, false, false, false}, false, "10", "10", true},
      {"two taken, the third ahead", 35, 0, {true, true, false, false}, false, "35", "60", false},
      {"every day goal taken", 120, 400, {true, true, true, true}, false, "120", "1000", false},
      {"the week's reward waiting", 120, 1200, {true, true, true, true}, false, "1000", "1000", true},
  };
  Launch(kMonday);
  ToMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store().SetInt("pigNumDay", c.pigs);
    store().SetInt("pigNumWeek", c.week);
    // Writes all four flags every time, so no case inherits a taken goal from the one before.
    for (int k = 0; k < 4; ++k) store().SetBool("dayBool" + std::to_string(k), c.taken[static_cast<size_t>(k)]);
    store().SetBool("weekBool", c.weekTaken);
    profile().Refresh();
    // The indicator is refreshed when the menu is shown, so reloading the profile is not enough.
    ShowMenuAgain();
    EXPECT_EQ(TextAt("MainDlg/PigInfoBtn/pigNumDay"), c.left);
    EXPECT_EQ(TextAt("MainDlg/PigInfoBtn/targetPigNumDay"), c.right);
    EXPECT_EQ(ShownAt("MainDlg/PigInfoBtn/prompt"), c.prompt);
  }
}

// ---- rating prompt, guide, adverts, sky ----------------------------------------------

TEST_F(MenuTest, TwoFinishedEndlessRunsBringTheRatingButtonUntilThePlayerRates) {
  Launch(kMonday);
  ToMenu();
  // Plays a run through events alone: one RunStarted, then a RunEnded for each death. The ends are
  // queued, so a frame has to pass before endlessNum can be read.
  auto finishRun = [&](bool endless, int deaths) {
    profile().SetGameType(endless ? "Endless" : "Checkpoint");
    ctx().events().Trigger(RunStarted{});
    for (int i = 0; i < deaths; ++i) ctx().events().Enqueue(RunEnded{100, 100, false});
    Frames(1);
  };
  finishRun(true, 2);  // a revive gives one run two deaths
  // Two ends after a single start count as one run.
  EXPECT_EQ(store().GetInt("endlessNum"), 1);
  finishRun(false, 1);
  EXPECT_EQ(store().GetInt("endlessNum"), 1) << "checkpoint runs do not count";
  ShowMenuAgain();
  EXPECT_FALSE(ShownAt("MainDlg/CommentBtn"));
  finishRun(true, 1);
  EXPECT_EQ(store().GetInt("endlessNum"), 2);
  ShowMenuAgain();
  ASSERT_TRUE(ShownAt("MainDlg/CommentBtn"));

  Click("MainDlg/CommentBtn");
  ASSERT_TRUE(Shown(ui().commentDlg));
  // The skin given is not known beforehand, so the test counts the owned ones before and after. A
  // skin is owned when its key holds 1.
  int owned = 0;
  for (int i = 0; i <= 49; ++i) owned += store().GetInt("Player" + std::to_string(i)) == 1;
  Click("commentDlg/Panel/CommentBtn");
  EXPECT_TRUE(store().GetBool("comment"));
  EXPECT_FALSE(Shown(ui().commentDlg));
  EXPECT_FALSE(ShownAt("MainDlg/CommentBtn"));
  int ownedAfter = 0;
  for (int i = 0; i <= 49; ++i) ownedAfter += store().GetInt("Player" + std::to_string(i)) == 1;
  EXPECT_EQ(ownedAfter, owned + 1) << "rating gives a new skin";
  // Starts again on the same save, so the button has to stay away because of the stored flag and
  // not just because the dialog was closed.
  Launch(kMonday);
  Frames(20);
  EXPECT_FALSE(ShownAt("MainDlg/CommentBtn")) << "for good";
}

TEST_F(MenuTest, TheEndlessGuideHidesWithTheMenuAndItsButtonStartsAnEndlessRun) {
  Launch(kMonday);
  // These two keys hold the words "true" and "false" as strings, not stored booleans, so they must
  // be written with SetString.
  store().SetString("fristControl", "true");
  store().SetString("guideEndless", "false");
  // The second start reads the values just written, as for a player who comes back with the guide
  // still open.
  Launch(kMonday);
  ToMenu();
  ui().ShowDlg(DlgId::MainDlg);
  ASSERT_TRUE(ShownAt("MainDlg/GuideEndlessDlg"));
  EXPECT_EQ(TextAt("MainDlg/GuideEndlessDlg/Bubble/Text"), "无尽模式已解锁！");
  ui().ShowDlg(DlgId::RunIngDlg);
  EXPECT_FALSE(ShownAt("MainDlg/GuideEndlessDlg")) << "never over a run";
  ui().ShowDlg(DlgId::MainDlg);
  Frames(2);
  // One press does everything: it marks the guide as done, selects the endless mode and opens the
  // run.
  Click("EndlessBtn");
  EXPECT_EQ(store().GetString("guideEndless"), "true");
  EXPECT_EQ(profile().gameType(), "Endless");
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
  EXPECT_FALSE(ShownAt("MainDlg/GuideEndlessDlg"));
}

TEST_F(MenuTest, TheMenuPlacesItsAdvertsAsTheGameShowsThem) {
  Launch(kMonday);
  ToMenu();
  auto ads = Ads();
  // The counts below are totals since SetUp, so they include the adverts asked for while the scene
  // was starting.
  EXPECT_EQ(Count(ads, "showAd", "Interstitial"), 0) << "never at the first show";
  EXPECT_EQ(Count(ads, "showAd", "PasterAd"), 1);
  EXPECT_GE(Count(ads, "hideAd", "Banner"), 1) << "the menu closes the banner";
  Click("StartBtn");
  // Ads() returns a copy made at the time of the call, so it has to be fetched again after each
  // action.
  ads = Ads();
  EXPECT_EQ(Count(ads, "showAd", "Banner"), 1) << "a run shows the banner";
  EXPECT_GE(Count(ads, "hideAd", "Information"), 1) << "leaving the menu closes its information advert";
  ASSERT_FALSE(store().GetString("firstTime").empty()) << "the first help was closed";
  ui().ShowDlg(DlgId::MainDlg);
  Frames(2);
  ads = Ads();
  // A total of 1 means that this second show of the menu placed the advert, since the first count
  // was 0.
  EXPECT_EQ(Count(ads, "showAd", "Interstitial"), 1) << "a later show of the menu";
  EXPECT_EQ(Count(ads, "showAd", "PasterAd"), 2);
}

TEST_F(MenuTest, TheSkyColourChosenShowsAtOnceOnTheMenuAndInARun) {
  Launch(kMonday);
  ToMenu();
  SkyColor* sky = ctx().skyColor();
  // Both pointers are followed further down, so a scene without them skips the test here.
  if (!sky || !sky->MainCamera) GTEST_SKIP() << "no world camera in this scene";
  Click("MainDlg/HelpBtn");
  ASSERT_TRUE(Shown(ui().ChangeLightBtn));
  Click("LightBtn3");
  Frames(1);
  EXPECT_EQ(store().GetInt("NewSkyColor"), 3);
  // Takes the expected colour from the swatch the player presses, so the palette can change
  // without touching this test.
  auto* swatch = Find("ChangeLightBtn/Panel/Swatches/LightBtn3/Swatch")->GetComponent<engine::Image>();
  engine::Color want = swatch->color;
  // Only the colour part is compared with the swatch; the sky and fog are expected to be fully
  // opaque.
  want.a = 1;
  EXPECT_EQ(sky->MainCamera->backgroundColor, want);
  EXPECT_EQ(engine::RenderSettings::fogColor, want);
  // Closes the colour panel by hand so that it does not lie over the start button.
  ui().ChangeLightBtn->SetActive(false);
  Click("StartBtn");
  Frames(30);
  EXPECT_EQ(sky->MainCamera->backgroundColor, want) << "the run starts under the chosen sky";
  Launch(kMonday);
  Frames(2);
  // Fetches the sky again through ctx(), because the restart replaced the scene that `sky` pointed
  // into.
  EXPECT_EQ(ctx().skyColor()->MainCamera->backgroundColor, want) << "and the next start too";
}

TEST(AvatarNumberTest, OnlyTheSixAvatarNumbersAreTakenAnythingElseIsAvatarZero) {
  struct Case {
    const char* text;
    int avatar;
  } cases[] = {{"0", 0}, {"3", 3}, {"5", 5}, {"", 0}, {"-1", 0}, {"6", 0}, {"12", 0}, {"3x", 0}, {" 3", 0}, {"+2", 0}};
  // The whole text must be one digit from 0 to 5. "3x", " 3" and "+2" would pass a lenient number
  // parser as 3, 3 and 2, so they prove that the match is exact.
  for (const Case& c : cases) EXPECT_EQ(avatar_number::FromStore(c.text), c.avatar) << '"' << c.text << '"';
}

TEST_F(MenuTest, LeavingTheMenuPutsTheRedPacketBackInItsPlaceAndTheHelpPageCloses) {
  Launch(kMonday);
  ToMenu();
  engine::Transform& packet = Find("MainDlg/CountDown")->transform();
  // Read before the packet is moved, so it holds the place the layout gave it.
  const engine::Vector3 rest = packet.localPosition();
  packet.SetLocalPosition({40, -25, 0});  // where an animation left it
  ui().ShowDlg(DlgId::RunIngDlg);
  // Hiding the menu must undo the shift to (40, -25), or the packet would show up there the next
  // time.
  EXPECT_EQ(packet.localPosition(), rest) << "its place in this layout";

  ui().ShowDlg(DlgId::MainDlg);
  Click("Bottom/HelpBtn");
  ASSERT_TRUE(Shown(DlgId::HelpDlg));
  Click("HelpDlg/Panel/CloseBtn");
  EXPECT_FALSE(Shown(DlgId::HelpDlg));
  // The help page was opened from the bottom bar, so closing it has to leave that bar on screen
  // again.
  EXPECT_TRUE(Shown(ui().Bottom));
}
