#include "game/ui/screens/exit_game.h"

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/context/game_context.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(ExitGame);

void ExitGame::OnEnable() {
  restore_ = engine::Time::timeScale;
  engine::Time::timeScale = 0;
}

void ExitGame::LateUpdate() {
  // Something that was waiting (the resume count-down, a video) ended while the panel is
  // up: keep the game frozen, and give its new time scale back on closing.
  if (engine::Time::timeScale != 0) {
    restore_ = engine::Time::timeScale;
    engine::Time::timeScale = 0;
  }
}

bool ExitGame::OnUIEvent(std::string_view method, engine::GameObject& sender) {
  if (method != "onBtnLisenter") return false;
  onBtnLisenter(sender);
  return true;
}

void ExitGame::onBtnLisenter(engine::GameObject& btn) {
  GameContext& ctx = GameContext::Of(*this);
  if (GameAudio* a = ctx.audio()) a->PlayAudioEffect("Btn");
  if (btn.name == "CloseBtn") {
    UI* ui = ctx.ui();
    const bool inRun = ui && ui->DlgShown(DlgId::RunIngDlg);
    if (!inRun)
      if (DeviceBridge* t = ctx.device()) t->ShowAdOrbo("Interstitial", 9);
    engine::Time::timeScale = restore_;
    gameObject().SetActive(false);
  } else if (btn.name == "ExitGameBtn") {
    engine::Debug::Log("退出游戏...");
    engine::Application::Quit();
  }
}
