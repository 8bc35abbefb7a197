// The settings page, the exit panel and the other small panels on the game scene's own
// interface data, checked in the save, the audio request record and the device bridge's
// record.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "game/services/native_sdk.h"
#include "game/ui/screens/more_game.h"
#include "game/ui/screens/set_up_dlg.h"
#include "game_ui_fixture.h"

namespace {
bool IsMusic(const std::string& clip) { return clip == "Main" || clip.rfind("BG", 0) == 0; }

// The plays recorded since the last clear, by clip.
std::vector<std::string> Plays() {
  std::vector<std::string> out;
  for (const auto& e : engine::Audio::Events())
    if (e.action == "play") out.push_back(e.clip);
  return out;
}
int Count(const std::vector<std::string>& v, bool (*pred)(const std::string&)) {
  return static_cast<int>(std::count_if(v.begin(), v.end(), pred));
}
bool IsBtn(const std::string& clip) { return clip == "Btn"; }

DesktopSdk& Sdk() { return *dynamic_cast<DesktopSdk*>(NativeSdk::Find("com.quill.sdk.controls.SDKControl")); }
int SdkCalls(const std::string& method, const std::vector<std::string>& args = {}) {
  int n = 0;
  for (const NativeCall& c : Sdk().calls)
    if (c.method == method && (args.empty() || c.args == args)) ++n;
  return n;
}
}  // namespace

class SettingsTest : public GameUITest {
 protected:
  void LaunchMenu() {
    Launch();
    CloseLogin();
  }
  void OpenSettings() {
    Click("Bottom/SetUpBtn");
    ASSERT_TRUE(Shown(DlgId::SetUpDlg));
  }
  SetUpDlg& dlg() { return *Find("SetUpDlg")->GetComponent<SetUpDlg>(); }
  // The switch's state as its pictures show it: 0, 1, or -1 when they disagree.
  int Picture(const std::vector<engine::Ref<engine::GameObject>>& pair) {
    bool a = pair[0]->activeSelf(), b = pair[1]->activeSelf();
    return a && !b ? 0 : (!a && b ? 1 : -1);
  }
};

TEST_F(SettingsTest, WithNothingStoredEverySwitchIsInStateZero) {
  LaunchMenu();
  OpenSettings();
  for (auto* pair : {&dlg().MusicImg, &dlg().SoundImg, &dlg().ShockImg, &dlg().ChangeSkyImg}) EXPECT_EQ(Picture(*pair), 0);
}

TEST_F(SettingsTest, MusicOffReachesNoMusicToTheDeviceAndStaysOffAfterARestart) {
  LaunchMenu();
  OpenSettings();
  engine::Audio::ClearEvents();
  Click("MusicBtn");
  EXPECT_EQ(store().GetInt("Music"), 1);
  EXPECT_EQ(Picture(dlg().MusicImg), 1);
  bool stopped = false;
  for (const auto& e : engine::Audio::Events()) stopped = stopped || (e.action == "stop" && IsMusic(e.clip));
  EXPECT_TRUE(stopped) << "the menu music stops at once";
  EXPECT_GT(Count(Plays(), IsBtn), 0) << "effects still sound";

  Click("Bottom/StartBtn");  // back to the menu, which asks for its music
  Click("MainDlg/StartBtn");  // a run, which asks for a run track
  Frames(30);
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
  EXPECT_EQ(Count(Plays(), IsMusic), 0);

  engine::Audio::ClearEvents();
  Launch();  // a restart on the same data
  CloseLogin();
  Frames(30);
  EXPECT_EQ(store().GetInt("Music"), 1);
  EXPECT_EQ(Count(Plays(), IsMusic), 0) << "the menu music of a restart does not play";
  OpenSettings();
  EXPECT_EQ(Picture(dlg().MusicImg), 1);

  Click("MusicBtn");  // back on: the menu music starts again at once
  EXPECT_EQ(store().GetInt("Music"), 0);
  std::vector<std::string> plays = Plays();
  EXPECT_NE(std::find(plays.begin(), plays.end(), "Main"), plays.end());
}

TEST_F(SettingsTest, SoundOffSilencesEveryEffectAndStaysOffAfterARestart) {
  LaunchMenu();
  OpenSettings();
  Click("SoundBtn");
  EXPECT_EQ(store().GetInt("Sound"), 1);
  engine::Audio::ClearEvents();
  Click("Bottom/RankingsBtn");
  Click("Bottom/SetUpBtn");
  Click("ShockBtn");
  EXPECT_EQ(Count(Plays(), IsBtn), 0);

  Launch();
  CloseLogin();
  engine::Audio::ClearEvents();
  OpenSettings();
  Click("MusicBtn");
  EXPECT_EQ(store().GetInt("Sound"), 1);
  EXPECT_EQ(Count(Plays(), IsBtn), 0);
}

TEST_F(SettingsTest, VibrationOffMakesNoVibrationCall) {
  LaunchMenu();
  const int before = SdkCalls("vibrations");
  ctx().Vibrate();
  EXPECT_EQ(SdkCalls("vibrations"), before + 1);
  OpenSettings();
  Click("ShockBtn");
  EXPECT_EQ(store().GetInt("Shock"), 1);
  EXPECT_TRUE(Logged("ShockBtn..."));
  ctx().Vibrate();
  EXPECT_EQ(SdkCalls("vibrations"), before + 1);
  Click("ShockBtn");
  ctx().Vibrate();
  EXPECT_EQ(SdkCalls("vibrations"), before + 2);
}

TEST_F(SettingsTest, ResetTurnsMusicAndSoundOnAndLeavesVibrationAndSky) {
  LaunchMenu();
  store().SetInt("Music", 1);
  store().SetInt("Sound", 1);
  store().SetInt("Shock", 1);
  store().SetInt("NewSkyColor", 5);
  Launch();
  CloseLogin();
  OpenSettings();
  engine::Audio::ClearEvents();
  Click("ResetBtn");
  EXPECT_EQ(store().GetInt("Music"), 0);
  EXPECT_EQ(store().GetInt("Sound"), 0);
  EXPECT_EQ(store().GetInt("Shock"), 1);
  EXPECT_EQ(store().GetInt("NewSkyColor"), 5);
  EXPECT_EQ(Picture(dlg().MusicImg), 0);
  EXPECT_EQ(Picture(dlg().ShockImg), 1);
  std::vector<std::string> plays = Plays();
  EXPECT_NE(std::find(plays.begin(), plays.end(), "Main"), plays.end()) << "the menu music plays again";
}

TEST_F(SettingsTest, TheSkySwitchFlipsAnyColourToOneThenZero) {
  LaunchMenu();
  store().SetInt("NewSkyColor", 5);
  OpenSettings();
  EXPECT_EQ(Picture(dlg().ChangeSkyImg), 0) << "only 1 counts as the second state";
  Click("ChangeSkyBtn");
  EXPECT_EQ(store().GetInt("NewSkyColor"), 1);
  EXPECT_EQ(profile().skyTheme(), 1) << "the scene is re-coloured at once";
  Click("ChangeSkyBtn");
  EXPECT_EQ(store().GetInt("NewSkyColor"), 0);
}

TEST_F(SettingsTest, HelpOpensOverTheSettingsAndClosesBackToThem) {
  LaunchMenu();
  OpenSettings();
  Click("SetUpDlg/Panel/HelpBtn");
  EXPECT_TRUE(Shown(DlgId::HelpDlg));
  EXPECT_TRUE(Shown(DlgId::SetUpDlg));
  EXPECT_FALSE(Shown(ui().Bottom));
  EXPECT_EQ(ui().startNum, 0) << "the controller's help tab was not reached";
  Click("HelpDlg/Panel/CloseBtn");
  EXPECT_FALSE(Shown(DlgId::HelpDlg));
  EXPECT_TRUE(Shown(DlgId::SetUpDlg));
  EXPECT_TRUE(Shown(ui().Bottom));
}

TEST_F(SettingsTest, MenuButtonsPlayTheButtonSound) {
  LaunchMenu();
  // The bar's home button, shown in the settings tab's place after a run.
  ui().ShowBtn("BackMainBtn");
  // The sky control, the back buttons and the start button (which alone makes no other
  // sound of its own: the sky panel's and the bar's tabs play theirs as they change).
  struct Step {
    const char* click;
    const char* before;
  } steps[] = {{"MainDlg/HelpBtn", nullptr},
               {"Bottom/BackMainBtn", nullptr},
               {"TopBar/allBackMainBtn", "Bottom/RankingsBtn"},
               {"MainDlg/StartBtn", nullptr}};
  for (const Step& s : steps) {
    if (s.before) Click(s.before);
    engine::Audio::ClearEvents();
    Click(s.click);
    EXPECT_GE(Count(Plays(), IsBtn), 1) << s.click;
  }
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
}

TEST_F(SettingsTest, PressingTheStartButtonStartsExactlyOneRun) {
  LaunchMenu();
  const int before = store().GetInt("runTime");
  Run("press StartBtn\nframes 5");
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
  EXPECT_EQ(store().GetInt("runTime"), before + 1);
}

TEST_F(SettingsTest, MoreGamesHandsTheChosenEntryToTheBridge) {
  LaunchMenu();
  MoreGame& panel = *Find("MoreGame")->GetComponent<MoreGame>();
  panel.urlList = {"a", "b", "c", "d"};
  Find("MoreGame")->SetActive(true);
  Frames(20);
  const int before = SdkCalls("moreGame");
  Click("MoreGame/Panel/GameBtn2");
  EXPECT_EQ(panel.id, 2);
  EXPECT_EQ(panel.url, "c");
  EXPECT_EQ(SdkCalls("moreGame"), before + 1);
  panel.MoreGameBtnClick(*Find("MoreGame/Panel/CloseBtn"));
  EXPECT_EQ(panel.id, 2) << "another name keeps the last entry";
}

// ---- the exit panel ----

class ExitPanelTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    LaunchMenu();
  }
  // The back key; then the panel's pop-in plays, as a player would wait for it.
  void Back() { Run("native AndroidExitGame\nframes 20"); }
  bool PanelShown() { return Shown(ui().ExitGame); }
};

TEST_F(ExitPanelTest, OnTheMenuItFreezesAndClosingResumesWithAnAdvert) {
  Back();
  ASSERT_TRUE(PanelShown());
  EXPECT_EQ(engine::Time::timeScale, 0);
  const int ads = SdkCalls("showAd", {"Interstitial", "9"});
  Click("ExitGame/Panel/CloseBtn");
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_EQ(SdkCalls("showAd", {"Interstitial", "9"}), ads + 1);
}

TEST_F(ExitPanelTest, DuringARunItResumesWithoutAnAdvert) {
  Click("MainDlg/StartBtn");
  Frames(30);
  Back();
  EXPECT_EQ(engine::Time::timeScale, 0);
  const int ads = SdkCalls("showAd", {"Interstitial", "9"});
  Click("ExitGame/Panel/CloseBtn");
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_EQ(SdkCalls("showAd", {"Interstitial", "9"}), ads);
}

TEST_F(ExitPanelTest, ClosingGivesBackTheTimeScaleInForceWhenItOpened) {
  // While paused the back key is the pause dialog's; a panel opened then (as when the
  // device sends the key to a frozen game) closes back to the pause.
  Click("MainDlg/StartBtn");
  Frames(30);
  Click("StopBtn");
  ASSERT_EQ(engine::Time::timeScale, 0);
  ui().ExitGame->SetActive(true);
  Frames(20);
  Click("ExitGame/Panel/CloseBtn");
  EXPECT_EQ(engine::Time::timeScale, 0) << "still paused";
  EXPECT_TRUE(Find("RunIngDlg/StopDlg")->activeSelf());

  // Opened and closed during the resume count-down: the count-down goes on and ends the
  // pause.
  Click("ContinueBtn");
  Frames(30);
  Back();
  Click("ExitGame/Panel/CloseBtn");
  EXPECT_EQ(engine::Time::timeScale, 0) << "the count-down is still playing";
  Frames(200);
  EXPECT_EQ(engine::Time::timeScale, 1);
}

TEST_F(ExitPanelTest, ACountDownThatEndsWhileItIsUpLeavesTheGameFrozenUntilItCloses) {
  Click("MainDlg/StartBtn");
  Frames(30);
  Click("StopBtn");
  Click("ContinueBtn");
  Frames(30);
  Back();
  Frames(200);  // the count-down ends behind the panel
  EXPECT_EQ(engine::Time::timeScale, 0) << "the panel keeps the game frozen";
  Click("ExitGame/Panel/CloseBtn");
  EXPECT_EQ(engine::Time::timeScale, 1) << "and closes to the running game";
}

TEST_F(ExitPanelTest, ItsExitButtonQuitsTheGame) {
  Back();
  Click("ExitGame/Panel/ExitGameBtn");
  EXPECT_TRUE(engine::Application::quitRequested);
  EXPECT_TRUE(runner->quitRequested());
}
