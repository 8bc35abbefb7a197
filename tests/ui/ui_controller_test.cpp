// The UI controller on the game scene's own interface data.
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"
#include "game/ui/screens/shop_dlg.h"
#include "game_ui_fixture.h"

using engine::GameObject;
using engine::Toggle;

class UIControllerTest : public GameUITest {
 protected:
  Toggle* Tab(int i) { return ui().BottomToggleList[static_cast<size_t>(i)].get(); }
};

TEST_F(UIControllerTest, StartTabCountsPressesAndRefusesEndlessBeforeTheFirstLevel) {
  Launch();
  CloseLogin();
  ASSERT_EQ(ui().startNum, 1) << "armed after the controller is enabled";
  ASSERT_TRUE(Tab(2)->isOn);
  EXPECT_TRUE(Shown(ui().lockNormal) || Shown(ui().lockBig)) << "locked before the first level is passed";

  for (int press : {2, 3}) {
    Click("Bottom/StartBtn");
    EXPECT_EQ(ui().startNum, press);
    EXPECT_TRUE(Logged("没有过第一关，无法解锁无尽模式"));
    EXPECT_TRUE(Shown(DlgId::MainDlg));
    EXPECT_FALSE(Shown(DlgId::RunIngDlg));
    EXPECT_EQ(store().GetInt("runTime"), 0) << "a refused start counts nothing";
  }

  // First level passed: the armed tab starts the endless mode at once.
  store().SetString("fristControl", "true");
  store().SetString("guideEndless", "true");
  Click("Bottom/StartBtn");
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
  EXPECT_FALSE(Shown(ui().Bottom));
  EXPECT_EQ(profile().gameType(), "Endless");
  EXPECT_EQ(store().GetInt("runTime"), 1);
  EXPECT_TRUE(store().GetBool("firstEndless"));
  EXPECT_EQ(ui().startNum, 0);

  // Back to the menu the way the result screens go: the first press only resets the ball
  // behind the menu, the second one starts the run.
  ui().startNum = 0;
  ui().ShowBtn("SetUpBtn");
  ui().ShowDlg(DlgId::MainDlg);
  ui().BottomRefresh(2);
  EXPECT_EQ(ui().startNum, 0) << "the bar turning its start tab on is not a press";
  EXPECT_TRUE(Shown(DlgId::MainDlg));
  Click("Bottom/StartBtn");
  EXPECT_TRUE(Shown(DlgId::MainDlg)) << "the first press only resets the ball";
  EXPECT_FALSE(Shown(DlgId::RunIngDlg));
  EXPECT_EQ(ui().startNum, 1);
  EXPECT_EQ(store().GetInt("runTime"), 1);
  Click("Bottom/StartBtn");
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
  EXPECT_EQ(store().GetInt("runTime"), 2);
}

TEST_F(UIControllerTest, OtherTabsDisarmTheStartTabAndOpenTheirPages) {
  Launch();
  CloseLogin();
  struct Case {
    const char* tab;
    DlgId page;
    bool backShown;
  } cases[] = {{"Bottom/RankingsBtn", DlgId::RankingsDlg, true},
               {"Bottom/HelpBtn", DlgId::HelpDlg, true},
               {"Bottom/SetUpBtn", DlgId::SetUpDlg, true}};
  for (const Case& c : cases) {
    ui().startNum = 1;
    engine::Audio::ClearEvents();
    Click(c.tab);
    EXPECT_TRUE(Shown(c.page)) << c.tab;
    // The tab turned off reports too; the press still clicks once.
    size_t clicks = 0;
    for (const engine::AudioEvent& e : engine::Audio::Events()) clicks += e.action == "play" && e.clip == "Btn";
    EXPECT_EQ(clicks, 1u) << c.tab;
    EXPECT_EQ(ui().startNum, 0) << c.tab;
    EXPECT_EQ(Shown(ui().allBackMainBtn), c.backShown) << c.tab;
  }
  // The settings tab takes the bar's left place.
  EXPECT_FLOAT_EQ(Find("Bottom/SetUpBtn")->transform().localPosition().x, -290);

  // The start tab brings the menu back (startNum 0 -> 1) and arms it for the next press.
  Click("Bottom/StartBtn");
  EXPECT_TRUE(Shown(DlgId::MainDlg));
  EXPECT_EQ(ui().startNum, 1);

  // The skin tab opens the shop without the bar; buttons are ignored while it is open.
  Click("Bottom/RoleSkinBtn");
  EXPECT_TRUE(Shown(DlgId::ShopDlg));
  EXPECT_FALSE(Shown(ui().Bottom));
  // The tab asks for page 0; the shop's pages take the request when they open.
  ASSERT_NE(Find("ShopDlg")->GetComponent<ShopDlg>(), nullptr);
  EXPECT_EQ(Find("ShopDlg")->GetComponent<ShopDlg>()->pageIndex, 0);
  EXPECT_FALSE(profile().firstPag());
  ui().onBtnLisenter(*Find("MainDlg/StartBtn"));
  EXPECT_TRUE(Shown(DlgId::ShopDlg));
  Click("ShopDlg/BackBtn");
  EXPECT_TRUE(Shown(DlgId::MainDlg));
  EXPECT_TRUE(Shown(ui().Bottom));
}

TEST_F(UIControllerTest, APendingGuideClosesByRunCount) {
  // Endless starts close it from the second run, checkpoint starts from the third.
  struct Case {
    bool endless;
    int runTimeBefore;
    const char* guideAfter;
  } cases[] = {{true, 0, "false"}, {true, 1, "true"}, {false, 1, "false"}, {false, 2, "true"}};
  for (const Case& c : cases) {
    Launch();
    CloseLogin();
    store().SetString("fristControl", "true");
    store().SetString("guideEndless", "false");
    store().SetInt("runTime", c.runTimeBefore);
    profile().Refresh();
    ui().ShowDlg(DlgId::MainDlg);
    EXPECT_TRUE(Shown(ui().GuideEndlessDlg)) << "a pending guide shows";
    EXPECT_FALSE(Shown(ui().lockNormal) || Shown(ui().noLockNormal) || Shown(ui().noLockBig));
    if (c.endless) {
      ui().startNum = 1;
      Click("Bottom/StartBtn");
    } else {
      Click("MainDlg/StartBtn");
    }
    ASSERT_TRUE(Shown(DlgId::RunIngDlg));
    EXPECT_EQ(store().GetInt("runTime"), c.runTimeBefore + 1);
    EXPECT_EQ(store().GetString("guideEndless"), c.guideAfter) << (c.endless ? "endless" : "checkpoint")
                                                                 << " run " << c.runTimeBefore + 1;
  }
}

TEST_F(UIControllerTest, SkyColoursWriteNewSkyColorAndTheLastWriteIsTheNewChoice) {
  Launch();
  CloseLogin();
  store().SetInt("NewSkyColor", 2);
  Click("MainDlg/HelpBtn");
  ASSERT_TRUE(Shown(ui().ChangeLightBtn));
  EXPECT_TRUE(ui().ChangeLightBtnToggle[2]->isOn) << "the panel opens on the colour in use";
  EXPECT_EQ(store().GetInt("NewSkyColor"), 2);

  Click("LightBtn5");
  EXPECT_EQ(store().GetInt("NewSkyColor"), 5);
  EXPECT_FALSE(ui().ChangeLightBtnToggle[2]->isOn);

  // A colour turned off on its own writes 1.
  ui().ChangeLightBtnToggle[5]->SetIsOn(false);
  EXPECT_EQ(store().GetInt("NewSkyColor"), 1);

  // The same control closes the panel.
  Click("MainDlg/HelpBtn");
  EXPECT_FALSE(Shown(ui().ChangeLightBtn));
  EXPECT_TRUE(Shown(ui().ChangeSkyImg[1]));
  EXPECT_FALSE(Shown(ui().ChangeSkyImg[0]));
}

TEST_F(UIControllerTest, ShowDlgMinusOneHidesEveryDialogAndStillRefreshesTheStartTab) {
  Launch();
  CloseLogin();
  ASSERT_TRUE(Shown(ui().lockNormal) || Shown(ui().lockBig));
  store().SetString("fristControl", "true");
  store().SetString("guideEndless", "true");
  ui().ShowDlg(DlgId::NoDlg);
  for (auto& d : ui().DlgList) EXPECT_FALSE(d->activeSelf()) << d->name;
  EXPECT_TRUE(Shown(ui().noLockBig)) << "the start tab is on and the mode now unlocked";
  EXPECT_FALSE(Shown(ui().noLockNormal));
}

TEST_F(UIControllerTest, TheBuyHintWantsAnUnownedSkinDiamondsAndAFinishedFirstHelp) {
  Launch();
  struct Case {
    const char* firstTime;
    int diamonds;
    int ownedUpTo;  // skins 1..ownedUpTo owned
    bool shown;
  } cases[] = {
      {"", 5000, 0, false},       // a fresh profile never sees it
      {"false", 400, 0, true},    // 400 is enough
      {"false", 399, 0, false},
      {"false", 400, 46, true},   // skin 47 is still to buy
      {"false", 5000, 47, false}, // everything from 1 to 47 owned
  };
  for (const Case& c : cases) {
    for (int i = 1; i <= 47; ++i) store().SetInt("Player" + std::to_string(i), i <= c.ownedUpTo ? 1 : 0);
    store().SetString("firstTime", c.firstTime);
    store().SetInt("DiamondsNum", c.diamonds);
    ui().inspectBuyPlayer();
    EXPECT_EQ(Shown(ui().ConformingBuyAmin), c.shown)
        << "firstTime '" << c.firstTime << "', " << c.diamonds << " diamonds, owned to " << c.ownedUpTo;
  }
}

TEST_F(UIControllerTest, PauseFreezesTheRunWhileTheCountDownPlays) {
  Launch();
  CloseLogin();
  Click("MainDlg/StartBtn");
  ASSERT_TRUE(Shown(DlgId::RunIngDlg));
  ASSERT_FALSE(Shown(ui().Bottom));
  Frames(30);

  Click("StopBtn");
  EXPECT_EQ(engine::Time::timeScale, 0);
  EXPECT_TRUE(Shown(ui().StotDlg));
  double frozen = engine::Time::time;
  Frames(60);
  EXPECT_EQ(engine::Time::time, frozen) << "game time stands still";

  Click("ContinueBtn");
  EXPECT_FALSE(Shown(ui().StotDlg));
  GameObject* countDown = Find("RunIngDlg/CountDownAnim");
  EXPECT_TRUE(countDown->activeSelf());
  Frames(120);
  EXPECT_EQ(engine::Time::timeScale, 0) << "still frozen two seconds into the count-down";
  EXPECT_EQ(engine::Time::time, frozen);
  Frames(62);
  EXPECT_EQ(engine::Time::timeScale, 1) << "the count-down's end resumes the run";
  EXPECT_FALSE(countDown->activeSelf());
  auto* stop = Find("RunIngDlg/stopBtn/StopBtn")->GetComponent<engine::Button>();
  EXPECT_TRUE(stop->interactable);
  Frames(10);
  EXPECT_GT(engine::Time::time, frozen);

  // Leaving a paused run restores the time scale before the menu comes back.
  Click("StopBtn");
  ASSERT_EQ(engine::Time::timeScale, 0);
  Click("ExitBtn");
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_TRUE(Shown(DlgId::MainDlg));
  EXPECT_TRUE(Shown(ui().Bottom));
  EXPECT_EQ(ui().startNum, 1);
}
