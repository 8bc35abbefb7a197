// The real game scene, run in-process by the automation's runner on a fresh data directory:
// the interface as the scene file builds it, with the profile, tables and (when present)
// the run. Frames step at 1/60 s; `Click` presses and releases like the `click` command.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/runner.h"
#include "backend/headless/headless_platform.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/ui/ui.h"

class GameUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir = (std::filesystem::temp_directory_path() /
           ("rollrun-ui-" + std::to_string(getpid()) + "-" + std::to_string(++counter)))
              .string();
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    runner.reset();
    engine::LocalClock::UseSystem();
    std::filesystem::remove_all(dir);
  }

  // Starts (or restarts, on the same data) the game scene, optionally on a given day, and
  // runs its first frames so every component has started.
  void Launch(std::optional<engine::DateTime> day = std::nullopt, int frames = 2) {
    runner.reset();
    if (day) {
      engine::Time::Reset();  // the runner starts its clocks at 0: the day is anchored there
      engine::LocalClock::Set(*day);
    }
    app::RunnerOptions o;
    o.dataDir = dir;
    o.firstScene = "Game";
    runner = std::make_unique<app::Runner>(o, std::make_unique<backend::HeadlessPlatform>());
    std::string error;
    ASSERT_TRUE(runner->Start(error)) << error;
    engine::Debug::ClearRecent();
    runner->Frames(frames);
    ASSERT_NE(ctx().ui(), nullptr);
  }
  // Closes the daily log-in panel a first start opens, as a player would.
  // On the very first start closing it brings the first-time help, closed too.
  void CloseLogin() {
    if (ui().LoginEveryDayDlg && ui().LoginEveryDayDlg->activeSelf()) Click("LoginEveryDayDlg/Panel/CloseBtn");
    if (ui().FirstHelp && ui().FirstHelp->activeSelf()) Click("FirstHelp/CloseBtn");
  }
  void Click(const std::string& target) { Run("click " + target); }
  // Lets the new-reward popup's entrance play, then closes it by whichever close button it
  // shows, as a player would; a second-skin offer that follows is declined once its own
  // close button has appeared. Returns the presses it took (1 when no offer followed).
  int CloseRewardPopup() {
    const std::string panel = "Popups/ShowNewInfo/Panel/";
    Frames(60);
    int presses = 0;
    for (int round = 0; round < 4 && Shown(ui().ShowNewInfo); ++round) {
      const char* pressed = nullptr;
      for (int wait = 0; wait < 200 && !pressed; ++wait) {
        for (const char* b : {"BtnClose", "btnClose3Obj", "btnClose2"}) {
          engine::GameObject* o = Find(panel + b);
          if (o && o->activeInHierarchy()) {
            pressed = b;
            break;
          }
        }
        if (!pressed) Frames(1);
      }
      if (!pressed) {
        ADD_FAILURE() << "the new-reward popup shows no close button";
        return presses;
      }
      Click(panel + pressed);
      ++presses;
      Frames(60);
    }
    if (Shown(ui().ShowNewInfo)) ADD_FAILURE() << "the new-reward popup stays open";
    return presses;
  }
  void Run(const std::string& script) {
    std::string error;
    ASSERT_TRUE(runner->RunScript(script + "\n", "test", error)) << error;
  }
  void Frames(int n) { runner->Frames(n); }

  // The game scene's context, as its components see it.
  GameContext& ctx() const { return GameContext::Of(*runner->scene()); }
  UI& ui() const { return *ctx().ui(); }
  UserData& profile() const { return *ctx().profile(); }
  GameData& store() const { return ctx().store(); }
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  bool Shown(DlgId id) const { return ui().DlgShown(id); }
  engine::GameObject* Find(const std::string& path) const {
    engine::Transform* t = ui().transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  static bool Logged(const std::string& text) {
    for (auto& l : engine::Debug::Recent())
      if (l.text == text) return true;
    return false;
  }

  std::string dir;
  std::unique_ptr<app::Runner> runner;
};
