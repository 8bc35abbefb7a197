// The interface's part of the automation: the "ui" section of state dumps (the dialogs and
// panels shown, the tab that is on, the start-tab counter, the HUD's pause state and the
// texts of every visible label).
#include "automation/automation.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/context/game_context.h"
#include "game/services/native_sdk.h"
#include "game/services/show_ad_tool.h"
#include "game/ui/screens/run_ing_dlg.h"
#include "game/ui/ui.h"

namespace automation {

namespace {

nlohmann::json UiSection() {
  using nlohmann::json;
  json d = json::object();
  GameContext* ctx = GameContext::OfCurrent();
  UI* ui = ctx ? ctx->ui() : nullptr;
  if (!ui) return nullptr;
  json dialogs = json::array();
  for (auto& r : ui->DlgList)
    if (engine::GameObject* o = r.get(); o && o->activeSelf()) dialogs.push_back(o->name);
  d["dialogs"] = dialogs;
  // Every other top-level panel of the interface that is shown.
  json panels = json::array();
  for (engine::Transform* c : ui->transform().children()) {
    engine::GameObject& o = c->gameObject();
    bool isDialog = false;
    for (auto& r : ui->DlgList)
      if (r.get() == &o) isDialog = true;
    if (!isDialog && o.activeSelf()) panels.push_back(o.name);
  }
  d["panels"] = panels;
  json tab = nullptr;
  for (auto& t : ui->BottomToggleList)
    if (t && t->isOn) tab = t->gameObject().name;
  d["tabOn"] = tab;
  d["startNum"] = ui->startNum;
  d["DiamondsNum"] = ui->DiamondsNum;
  if (RunIngDlg* hud = ctx->runIngDlg()) {
    auto shown = [](const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); };
    d["hud"] = {{"paused", shown(hud->StopDlg)},
                {"countDown", shown(hud->CountDownAnim)},
                {"stopBtnInteractable", hud->StopBtn && hud->StopBtn->interactable},
                {"rankNum", hud->rankNum},
                {"transcend", hud->_transcendnum},
                {"index", hud->_index},
                {"index2", hud->_index2}};
  }
  // What a player can read: every label in the draw list, in drawing order.
  std::vector<engine::UIDrawItem> draw;
  engine::CollectUIDrawList(draw);
  json labels = json::array();
  for (auto& item : draw)
    if (auto* t = dynamic_cast<engine::Text*>(item.graphic); t && !t->text.empty() && t->color.a * item.alpha > 0.01f)
      labels.push_back({{"path", t->gameObject().Path()}, {"text", t->text}});
  d["labels"] = labels;
  return d;
}

}  // namespace

namespace {
// "video yes|no": whether the desktop bridge has a rewarded video to show, so a script can
// see the offers and popups both ways.
bool VideoCommand(Session&, const Args& args, std::string& error) {
  if (args[0] != "yes" && args[0] != "no") return (error = "usage: video yes|no"), false;
  if (auto* sdk = dynamic_cast<DesktopSdk*>(NativeSdk::Find(NativeSdk::kControlClass))) sdk->haveVideo = args[0];
  GameContext* ctx = GameContext::OfCurrent();
  if (ShowAdTool* t = ctx ? ShowAdTool::Of(*ctx) : nullptr) t->haveVideo = args[0];
  return true;
}
}  // namespace

void AddUiCommands(Session& s) {
  s.AddDumpSection("ui", UiSection);
  s.AddCommand("video", {"video yes|no", 1, 1, VideoCommand});
}

}  // namespace automation
