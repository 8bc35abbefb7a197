#include "game/ui/screens/reward_popups.h"

#include <utility>

#include "engine/automation.h"
#include "engine/reflect.h"
#include "game/services/native_sdk.h"
#include "game/services/show_ad_tool.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/screens/not_diamonds.h"
#include "game/ui/screens/show_double.h"
#include "game/ui/screens/show_new_info.h"

ROLLRUN_COMPONENT(RewardPopups);

void RewardPopups::Reflect(engine::FieldVisitor& v) {
  v.Field("showNewInfo", showNewInfo);
  v.Field("showDouble", showDouble);
  v.Field("notDiamonds", notDiamonds);
}

namespace {
// Script command "video yes|no": whether the desktop bridge has a rewarded video to show, so
// a script can see the offers and popups both ways.
bool VideoCommand(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1 || (args[0] != "yes" && args[0] != "no")) {
    error = "usage: video yes|no";
    return false;
  }
  if (auto* sdk = dynamic_cast<DesktopSdk*>(NativeSdk::Find("com.quill.sdk.controls.SDKControl"))) sdk->haveVideo = args[0];
  GameContext* ctx = GameContext::OfCurrent();
  if (ShowAdTool* t = ctx ? ctx->device() : nullptr) t->haveVideo = args[0];
  return true;
}
}  // namespace

void RewardPopups::Awake() {
  GameContext::Of(*this).rewardPopup.Bind(this);
  engine::Automation::AddCommand("video", VideoCommand);
}
void RewardPopups::OnDestroy() { GameContext::Of(*this).rewardPopup.Unbind(this); }

void RewardPopups::ShowNewInfo(RewardKind kind, int num, std::function<void()> act) {
  if (UserData* u = GameContext::Of(*this).profile()) {
    u->type = kind == RewardKind::Skin ? "Player" : "Diamonds";
    if (kind == RewardKind::Diamonds) u->num = num;
  }
  if (::ShowNewInfo* p = showNewInfo.get()) {
    p->add(std::move(act));
  } else if (act) {
    act();
  }
}

void RewardPopups::AddAct2(std::function<void()> act) {
  if (::ShowNewInfo* p = showNewInfo.get()) p->AddAct2(std::move(act));
}

bool RewardPopups::OfferSkin() {
  ::ShowNewInfo* p = showNewInfo.get();
  return p && p->OfferSkin();
}

int RewardPopups::PlayerID() {
  ::ShowNewInfo* p = showNewInfo.get();
  return p ? p->PlayerID() : 0;
}

void RewardPopups::ShowDouble(int num, std::function<void()> act) {
  if (::ShowDouble* p = showDouble.get()) {
    p->add(num, std::move(act));
    return;
  }
  // Without the popup the offer is simply taken.
  GameContext& ctx = GameContext::Of(*this);
  ctx.store().Set(save_keys::DiamondsNum, ctx.store().Get(save_keys::DiamondsNum) + num);
  ctx.events().Enqueue(DiamondsChanged{ctx.store().Get(save_keys::DiamondsNum), num});
  if (UserData* u = ctx.profile()) u->Refresh();
  if (act) act();
}

void RewardPopups::NotDiamonds(const std::string& text) {
  if (::NotDiamonds* p = notDiamonds.get()) p->Show(text);
}
