/*
 * Forwards reward requests made through the context's rewardPopup slot to the popups wired in the
 * scene. Awake binds the slot and OnDestroy releases it. Each call copes with an empty reference:
 * ShowNewInfo and ShowDouble then still run the caller's callback, so whatever was chained to the
 * popup still happens.
 */
#include "game/ui/screens/reward_popups.h"

#include <utility>

#include "engine/reflect.h"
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


void RewardPopups::Awake() {
  GameContext::Of(*this).rewardPopup.Bind(this);
}
void RewardPopups::OnDestroy() { GameContext::Of(*this).rewardPopup.Unbind(this); }

void RewardPopups::ShowNewInfo(RewardKind kind, int num, std::function<void()> act) {
  // The count is stored for Diamonds only; for a skin the profile keeps the number it had.
  if (UserData* u = GameContext::Of(*this).profile()) {
    u->SetType(kind == RewardKind::Skin ? "Player" : "Diamonds");
    if (kind == RewardKind::Diamonds) u->SetNum(num);
  }
  // The leading :: is needed because the method of the same name hides the popup class in this
  // scope.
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
  // The event carries the new total, then the gain: 100 held and 20 won gives 120 and 20.
  ctx.events().Enqueue(DiamondsChanged{ctx.store().Get(save_keys::DiamondsNum), num});
  if (UserData* u = ctx.profile()) u->Refresh();
  if (act) act();
}

void RewardPopups::NotDiamonds(const std::string& text) {
  if (::NotDiamonds* p = notDiamonds.get()) p->Show(text);
}
