/*
 * Goal is the single reading of a card's count, target and taken mark; Info draws from it and a
 * click checks it again before paying. A payment goes through the store, the profile, a flush and
 * a redraw, and only then to the reward popup, whose continuation redraws the card once more. The
 * dialog around the cards turns its pig model and returns to the menu page after its closing clip.
 */
#include "game/ui/screens/pig_info_dlg.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/ui/screens/screen_helpers.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(PigInfoItem);
ROLLRUN_COMPONENT(PigInfoDlg);

using engine::GameObject;
using screen::SetActive;
using screen::SetText;

namespace {
void PlayBtn(GameContext& ctx) {
  if (GameAudio* a = ctx.audio()) a->PlayAudioEffect("Btn");
}
}  // namespace

// ---- PigInfoItem -------------------------------------------------------------------

void PigInfoItem::Reflect(engine::FieldVisitor& v) {
  v.Field("index", index);
  v.Field("cardType", type);  // "type" names the component in scene data
  v.Field("ImgList", ImgList);
  v.Field("typeImage", typeImage);
  v.Field("have_True", have_True);
  v.Field("have_False", have_False);
  v.Field("mLock", mLock);
  v.Field("haveNumPig", haveNumPig);
  v.Field("diamondsNum", diamondsNum);
}

void PigInfoItem::Show(bool have_TrueBool, bool have_FalseBool, bool mLockBool, int Id) {
  SetActive(have_True, have_TrueBool);
  SetActive(have_False, have_FalseBool);
  SetActive(mLock, mLockBool);
  // An Id outside ImgList keeps the picture already shown.
  if (engine::Image* i = typeImage.get())
    if (Id >= 0 && static_cast<size_t>(Id) < ImgList.size()) i->sprite = ImgList[static_cast<size_t>(Id)];
}

PigInfoItem::Progress PigInfoItem::Goal(GameContext& ctx, const UserData& p) const {
  // The weekly card ignores index and takes all three values from the profile; a daily card's
  // taken mark comes straight from the store, under its index.
  if (Weekly()) return {p.pigNumWeek(), p.targetPigNumWeek(), p.weekBool()};
  const int goal = static_cast<size_t>(index) < p.scene().targetDayNumList.size() ? p.scene().targetDayNumList[static_cast<size_t>(index)] : 0;
  return {p.pigNumDay(), goal, ctx.store().Get(save_keys::dayBoolN, index)};
}

void PigInfoItem::Info() {
  GameContext& ctx = GameContext::Of(*this);
  UserData* p = ctx.profile();
  if (!p) return;
  const auto [have, goal, taken] = Goal(ctx, *p);
  // The count is capped at the goal: 12 pigs for a goal of 10 read "10/10".
  if (engine::Text* t = haveNumPig.get()) t->text = std::to_string(std::min(have, goal)) + "/" + std::to_string(goal);
  // Pictures 0 and 1 belong to the daily cards, 2 and 3 to the weekly one. A taken card and an
  // unreached one share the "other" picture and differ only in the mark or lock.
  const int ready = Weekly() ? 2 : 0, other = Weekly() ? 3 : 1;
  // Taken is tested first, since a paid goal is normally also a reached one and would otherwise
  // offer its button again.
  if (taken)
    Show(false, true, false, other);
  else if (have < goal)
    Show(false, false, true, other);
  else
    Show(true, false, false, ready);
}

void PigInfoItem::onBtnLisenter(GameObject& btn) {
  GameContext& ctx = GameContext::Of(*this);
  PlayBtn(ctx);
  UI* ui = ctx.ui();
  if (btn.name == "CloseBtn") {
    if (ui) ui->ShowDlg(DlgId::MainDlg);
    return;
  }
  UserData* p = ctx.profile();
  if (!p) return;
  // Only a reached goal not yet taken pays; the diamonds and the taken mark are written
  // together before the popup shows them.
  GameData& g = ctx.store();
  const auto [have, goal, taken] = Goal(ctx, *p);
  if (taken || have < goal) {
    // The redraw brings the buttons back in line with the saved state, for example after a second
    // click on a goal just paid.
    Info();
    return;
  }
  const int amount = Weekly() ? p->weekDiamonds() : diamondsNum;
  const int total = g.Get(save_keys::DiamondsNum) + amount;
  g.Set(save_keys::DiamondsNum, total);
  if (Weekly())
    g.Set(save_keys::weekBool, true);
  else
    g.Set(save_keys::dayBoolN, index, true);
  // Carries the new balance and the gain: 250 diamonds plus 100 sends {350, 100}.
  ctx.events().Enqueue(DiamondsChanged{total, amount});
  // Goal reads the weekly taken mark from the profile, so the profile is refreshed before the card
  // is redrawn.
  p->Refresh();
  p->SetNum(amount);
  p->SetType("Diamonds");
  // Flushed before the popup opens, so the payment does not depend on the popup being there or
  // being closed.
  ctx.FlushNow();
  Back();
  // The card's refresh as the popup's continuation: a diamond reward with one closes back
  // onto this dialog (its diamonds fly to the counter) instead of leading on to the shop.
  if (RewardPopup* popup = ctx.rewardPopup()) {
    // The popup may outlive this card, so the continuation holds a Ref and tests it.
    engine::Ref<PigInfoItem> self(this);
    popup->AddAct2([self] {
      if (PigInfoItem* item = self.get()) item->Back();
    });
    popup->ShowNewInfo(RewardKind::Diamonds, amount, {});
  }
}

void PigInfoItem::Back() {
  if (UserData* p = GameContext::Of(*this).profile()) p->Refresh();
  Info();
}

bool PigInfoItem::OnUIEvent(std::string_view method, GameObject& sender) {
  if (method != "onBtnLisenter") return false;
  onBtnLisenter(sender);
  return true;
}

// ---- PigInfoDlg --------------------------------------------------------------------

void PigInfoDlg::Reflect(engine::FieldVisitor& v) {
  UIDlg::Reflect(v);
  v.Field("anin", anin);
  v.Field("showPig", showPig);
}

void PigInfoDlg::OnEnable() {
  // Each opening starts the pig from the same angle, wherever Update had turned it.
  if (GameObject* pig = showPig.get()) pig->transform().SetLocalEulerAngles({0, -232, 0});
}

void PigInfoDlg::Update() {
  // Scaled by frame time: 10 degrees a second, a full turn in 36 seconds.
  if (GameObject* pig = showPig.get()) pig->transform().Rotate({0, 10 * engine::Time::deltaTime, 0});
}

// Undoes what the menu's pig button did: the tab bar comes back with its clip, then the menu page
// is shown.
void PigInfoDlg::BackToMenu() {
  UI* ui = GameContext::Of(*this).ui();
  if (!ui) return;
  if (GameObject* b = ui->Bottom.get()) {
    b->SetActive(true);
    if (auto* a = b->GetComponent<engine::Animation>()) a->Play("BottomAnim");
  }
  ui->ShowDlg(DlgId::MainDlg);
}

void PigInfoDlg::onBtnLisenter(GameObject& btn) {
  GameContext& ctx = GameContext::Of(*this);
  PlayBtn(ctx);
  if (btn.name != "CloseBtn") return;
  engine::Animation* a = anin.get();
  // If the closing clip is missing or will not play, the dialog goes back at once, as there is no
  // clip end to wait for.
  if (!a || !a->Play("ControlClose")) {
    BackToMenu();
    return;
  }
  engine::Ref<PigInfoDlg> self(this);
  StartCoroutine(UI::AnimListener(anin, "ControlClose", [self] {
    if (PigInfoDlg* d = self.get()) d->BackToMenu();
  }));
}

bool PigInfoDlg::OnUIEvent(std::string_view method, GameObject& sender) {
  if (method != "onBtnLisenter") return false;
  onBtnLisenter(sender);
  return true;
}
