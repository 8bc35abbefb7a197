// The run HUD and the revive offer on the game scene's interface data. The ball's numbers
// are set directly while it stands still behind the interface (it is dead until a run
// starts), so each case shows exactly the score it sets.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/config/config_list.h"
#include "game/context/game_context.h"
#include "game/run/player_control.h"
#include "game/run/transcend_item.h"
#include "game/ui/screens/run_ing_dlg.h"
#include "game_ui_fixture.h"

// Feeds numbers to the run HUD by hand and reads back what its widgets, notices and sounds do,
// then follows the revive offer to the result and the menu. ShowHud picks the mode and opens the
// dialog. After that a test writes to the ball or the profile, lets frames pass and checks the
// outcome, since the HUD takes over new values during a frame. The endless band follows the ball's
// `score`, the checkpoint bar its `score2`. Keeping the ball dead stops a run from changing these
// numbers between the write and the check.
class RunHudTest : public GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    Launch();
    CloseLogin();
    // A skip in SetUp also keeps the test body from running, so the tests use `ball` without
    // checking it for null.
    if (!ctx().player()) GTEST_SKIP() << "the game scene has no ball";
    ball = ctx().player();
    ball->death = true;
  }
  // Shows the HUD in `mode` without starting the ball.
  RunIngDlg& ShowHud(const char* mode) {
    // The mode must be in the profile before the dialog opens: which of the two progress displays
    // is active is already settled when ShowDlg returns, before any frame.
    profile().SetGameType(mode);
    ui().ShowDlg(DlgId::RunIngDlg);
    return *ctx().runIngDlg();
  }
  // The score at which level i ends and level i + 1 begins; Threshold(0) is the first score of
  // level 1.
  int Threshold(int i) { return ctx().config()->LevelConfig()->GetInfo(i)->Score; }
  PlayerControl* ball = nullptr;
};

TEST_F(RunHudTest, TheEndlessBandShowsTheLevelReachedAndTheNextOne) {
  RunIngDlg& hud = ShowHud("Endless");
  auto& band = hud.endlessSliderObj;
  ASSERT_TRUE(band.endlessSliderObj->activeSelf());
  ASSERT_FALSE(hud.MaxScoreObj->activeSelf());
  int L0 = Threshold(0), L4 = Threshold(4), L5 = Threshold(5);
  // The bar shows progress inside the band: (score - lower limit) / (upper limit - lower limit),
  // with 0 as the lower limit of level 0. With limits of 160 and 260, a score of 259 gives 99 /
  // 100. At level 6 `next` stays 6, as no level follows.
  struct Case {
    int score, now, next;
    float bar;  // < 0: not checked
  } cases[] = {
      {0, 0, 1, 0},
      {L0 - 1, 0, 1, float(L0 - 1) / float(L0)},
      {L0, 1, 2, 0},  // exactly L0: the next band, empty
      {L4, 5, 6, 0},
      {L5 - 1, 5, 6, float(L5 - 1 - L4) / float(L5 - L4)},
      {L5, 6, 6, 1},  // the last level: no next icon, a full bar
      {Threshold(6) + 500, 6, 6, 1},
  };
  for (const Case& c : cases) {
    ball->score = c.score;
    Frames(1);
    EXPECT_EQ(hud._index, c.now) << c.score;
    EXPECT_EQ(hud._index2, c.next) << c.score;
    EXPECT_EQ(band.NowLvImg->sprite, "level_" + std::to_string(c.now)) << c.score;
    EXPECT_EQ(band.NextLvImg->gameObject().activeSelf(), c.now != 6) << c.score;
    // At the last level the next icon is hidden, so its picture is not checked.
    if (c.now != 6) {
      EXPECT_EQ(band.NextLvImg->sprite, "level_" + std::to_string(c.next)) << c.score;
    }
    EXPECT_NEAR(band.endlessSlider->value(), c.bar, 1e-4) << c.score;
  }
}

TEST_F(RunHudTest, CheckpointProgressNamesTheLevelsAndClampsTheBar) {
  // Checkpoints are stored from 0 and shown from 1: 2 reads as level 3, with level 4 as the next.
  // The config is indexed by the stored number.
  profile().SetNowCheckpointNum(2);
  RunIngDlg& hud = ShowHud("Checkpoint");
  ASSERT_TRUE(hud.MaxScoreObj->activeSelf());
  EXPECT_FALSE(hud.endlessSliderObj.endlessSliderObj->activeSelf());
  EXPECT_EQ(hud.nowNum->text, "关卡3");
  EXPECT_EQ(hud.nextNum->text, "关卡4");
  int length = ctx().config()->CheckpointConfig()->GetInfo(2)->Number;
  EXPECT_EQ(hud.MaxScoreSlider->text, std::to_string(length) + "M");
  // Integer division, repeated in the expected value so that both drop the same remainder: a
  // length of 102 gives 25, and the bar 25/102.
  ball->score2 = length / 4;
  Frames(1);
  EXPECT_NEAR(hud.slider->value(), float(length / 4) / float(length), 1e-4);
  ball->score2 = length * 2;  // past the line while coasting
  Frames(1);
  EXPECT_FLOAT_EQ(hud.slider->value(), 1);
}

TEST_F(RunHudTest, TheOvertakeCounterPopsUpAndShrinksDown) {
  RunIngDlg& hud = ShowHud("Endless");
  Frames(1);
  engine::Animation* pop = hud.TranscendAnim.get();
  ASSERT_NE(pop, nullptr);
  profile().SetTranscendNun(3);
  Frames(1);
  EXPECT_EQ(hud.transcendText->text, "3");
  // A rising count plays TranscendAnim and a falling one TranscendAnim2, so the HUD has to compare
  // the count with the one it showed before.
  EXPECT_TRUE(pop->IsPlaying("TranscendAnim"));
  Frames(30);
  EXPECT_FALSE(pop->isPlaying());
  EXPECT_FLOAT_EQ(hud.transcendText->transform().localScale().x, 1) << "back at rest after the pop";
  profile().SetTranscendNun(2);  // a rival passed the ball back
  Frames(1);
  EXPECT_EQ(hud.transcendText->text, "2");
  EXPECT_TRUE(pop->IsPlaying("TranscendAnim2"));

  // A best score of 0 makes every run a new best from its first frame.
  store().SetInt("maxScore", 0);
  // Going through the menu makes the next ShowHud a new opening, after which the new-best flag
  // must be off until a frame has run.
  ui().ShowDlg(DlgId::MainDlg);
  ShowHud("Endless");
  EXPECT_FALSE(profile().newScore());
  Frames(1);
  EXPECT_TRUE(profile().newScore());
}

TEST_F(RunHudTest, OvertakeNoticesAreDrawnOnScreenAboveTheBallWithTheirSound) {
  ShowHud("Endless");
  Frames(1);
  engine::Audio::ClearEvents();
  // The count rises one step at a time with a frame between, so the HUD sees 1 before 2 and puts
  // up a notice for each.
  profile().SetTranscendNun(1);
  Frames(1);
  profile().SetTranscendNun(2);
  Frames(20);  // both slide in
  std::vector<engine::UIDrawItem> items;
  // The draw list holds what is really drawn and where; finding the objects in the scene would not
  // prove that they can be seen.
  engine::CollectUIDrawList(items);
  std::vector<engine::Rect> notices;
  for (const engine::UIDrawItem& it : items)
    if (it.graphic->gameObject().GetComponent<TranscendItem>()) notices.push_back(it.rect);
  ASSERT_EQ(notices.size(), 2u) << "both notices are in the draw list";
  // y is the lower edge and grows upwards, so a notice is above the lower third when y is at least
  // a third of the canvas height.
  for (const engine::Rect& r : notices) {
    // Whole on the canvas, and above the lower third where the ball runs.
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, engine::kCanvasWidth);
    EXPECT_GE(r.y, engine::kCanvasHeight / 3);
    EXPECT_LE(r.y + r.height, engine::kCanvasHeight);
  }
  // Lower edges at least one height apart leave no shared strip: with a height of 60, notices at
  // 400 and 460 just touch.
  EXPECT_GE(std::abs(notices[0].y - notices[1].y), notices[0].height) << "two notices do not overlap";
  size_t cheers = 0;
  for (const engine::AudioEvent& e : engine::Audio::Events()) cheers += e.action == "play" && e.clip == "Transcend";
  EXPECT_EQ(cheers, 2u);
}

TEST_F(RunHudTest, APigCountsOnTheHudWhenItsIconLandsAndSoundsOnAPooledPlayer) {
  ShowHud("Endless");
  Frames(1);
  PickupEffects* fx = ctx().pickupEffects();
  ASSERT_TRUE(fx);
  engine::Audio::ClearEvents();
  // The day's count is compared with its starting value, so the test does not depend on what the
  // store already holds.
  const int before = profile().pigNumDay();
  fx->PlayPooledSound("AddPig");
  fx->PigUp({-180, -815, 0});
  // Two counters are kept apart: the run's own rises within the PigUp call, the day's only when
  // the icon arrives.
  EXPECT_EQ(profile().oneAddPig(), 1) << "the run has it at once";
  Frames(1);
  EXPECT_EQ(profile().pigNumDay(), before) << "the counter waits for the icon";
  // Long enough for the icon to land, with time left over to show that the pig is not counted
  // again.
  Frames(180);
  EXPECT_EQ(profile().pigNumDay(), before + 1) << "counted once, when it landed";
  // The pool's players in use hang under its holder of working units.
  const std::string kWorkingPlayer = std::string("AudioPool/") + "work" + "/AudioItem";
  size_t pooled = 0;
  // The clip name alone would also match a sound played elsewhere; the source path ties the event
  // to a player in use by the pool.
  for (const engine::AudioEvent& e : engine::Audio::Events())
    pooled += e.action == "play" && e.clip == "AddPig" && e.source.find(kWorkingPlayer) != std::string::npos;
  EXPECT_EQ(pooled, 1u) << "played by one of the pool's players";
}

TEST_F(RunHudTest, ThePlacePillKeepsTheFinishingPlaceAndHidesWholeOnADeath) {
  RunIngDlg& hud = ShowHud("Checkpoint");
  ASSERT_NE(hud.rankNumText.get(), nullptr);
  engine::GameObject& text = hud.rankNumText->gameObject();
  // The pill is the text's parent. Hiding the text alone would leave its background on screen, so
  // both objects are checked.
  engine::GameObject& pill = text.transform().parent()->gameObject();
  for (bool passed : {true, false}) {
    // The ball is marked dead in both rounds, so the passed flag alone must tell a finish from a
    // death.
    profile().SetCheckpointPassed(passed);
    Frames(1);  // the ball is stopped: past the end line, or dead
    EXPECT_EQ(text.activeSelf(), passed) << "passed " << passed;
    EXPECT_EQ(pill.activeSelf(), passed) << "no empty pill is left; passed " << passed;
  }
}

TEST_F(RunHudTest, FocusAndApplicationPauseOnlyNoteTheirFlags) {
  RunIngDlg& hud = ShowHud("Endless");
  hud.gameObject().SendMessage("OnApplicationFocus", "false");
  hud.gameObject().SendMessage("OnApplicationPause", "true");
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale, 1) << "losing focus does not pause the run";
  EXPECT_TRUE(hud.isPause);
  EXPECT_TRUE(Logged("OnApplicationPause  True  False"));
  // Now the run is really paused and time stands still; regaining focus afterwards must not set it
  // going again.
  Click("StopBtn");
  hud.gameObject().SendMessage("OnApplicationFocus", "true");
  EXPECT_EQ(engine::Time::timeScale, 0) << "a pause stays a normal pause";
  EXPECT_TRUE(Shown(ui().StotDlg));
}

TEST_F(RunHudTest, TheReviveOfferCountsNineToZeroWithTheCloseButtonFromSeven) {
  ui().ShowDlg(DlgId::InSituReviveDlg);
  engine::GameObject* offer = ui().Dlg(DlgId::InSituReviveDlg);
  auto* num = Find("InSituReviveDlg/Panel/CountDownAnim/numText")->GetComponent<engine::Text>();
  engine::GameObject* close = Find("InSituReviveDlg/Panel/CloseBtn");
  ASSERT_TRUE(offer->activeSelf());
  EXPECT_EQ(num->text, "9");
  EXPECT_FALSE(close->activeSelf());
  // Each number lasts 60 frames: 8 appears after 60, 7 with the close button after 120, and 0
  // after 540. The offer closes after 600.
  for (int shown = 8; shown >= 0; --shown) {
    Frames(60);
    EXPECT_EQ(num->text, std::to_string(shown));
    EXPECT_EQ(close->activeSelf(), shown <= 7) << shown;
  }
  EXPECT_TRUE(offer->activeSelf()) << "0 is shown for a whole step";
  Frames(60);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_TRUE(Shown(DlgId::ResultDlg));
  EXPECT_TRUE(Shown(DlgId::RunIngDlg)) << "the HUD stays behind the result";
  EXPECT_TRUE(Shown(ui().BackMainBtn));
  EXPECT_EQ(ui().startNum, 1);

  // Declining with the close button goes the same way, and the result's home button
  // brings the menu back.
  ui().ShowDlg(DlgId::InSituReviveDlg);
  // A reopened offer starts again from 9, so two steps bring it to 7, where the close button
  // becomes active and can be clicked.
  Frames(2 * 60);
  Click("InSituReviveDlg/Panel/CloseBtn");
  EXPECT_TRUE(Shown(DlgId::ResultDlg));
  Frames(30);  // the panel springs in first
  Click("ResultDlg/Control/control/Panel/BackMainBtn");
  EXPECT_TRUE(Shown(DlgId::MainDlg));
  // Unlike the result screen, which leaves the HUD behind it, the menu takes the HUD away.
  EXPECT_FALSE(Shown(DlgId::RunIngDlg));
  EXPECT_TRUE(Shown(ui().Bottom));
}
