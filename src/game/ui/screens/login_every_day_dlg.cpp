/*
 * Shows the log-in reward cards and pays the one of the day. The dialog makes one card per table
 * row at the first showing and refreshes them later; a press on a card goes through
 * EveryDayItem::BtnClick, which checks, pays, saves and then hides the dialog. Both classes work
 * on the same saved state: DayTimeNum is the card that is next, the dayNmae flags mark the cards
 * taken in this cycle, and loginPaidDates lists the dates already paid.
 */
#include "game/ui/screens/login_every_day_dlg.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/reflect.h"
#include "game/config/config_list.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/ui/screens/stored_moment.h"
#include "game/ui/screens/screen_helpers.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(EveryDayItem);
ROLLRUN_COMPONENT(LoginEveryDayDlg);

using engine::GameObject;
using screen::SetActive;
using screen::SetText;

namespace {
LoginEveryDayConfig* LoginTable(GameContext& ctx) {
  ConfigList* c = ctx.config();
  return c ? c->LoginEveryDayConfig().get() : nullptr;
}
LoginEveryDayInfo* Row(GameContext& ctx, int id) {
  LoginEveryDayConfig* t = LoginTable(ctx);
  if (!t || id < 0 || static_cast<size_t>(id) >= t->list().size()) return nullptr;
  return &t->list()[static_cast<size_t>(id)];
}
}  // namespace

// ---- EveryDayItem ------------------------------------------------------------------

void EveryDayItem::Reflect(engine::FieldVisitor& v) {
  v.Field("DayNum", DayNum);
  v.Field("Diamonds", Diamonds);
  v.Field("DiamondsNum", DiamondsNum);
  v.Field("Lock", Lock);
  v.Field("Have_False", Have_False);
  v.Field("Have_True", Have_True);
  v.Field("DayNumText", DayNumText);
  v.Field("Liang", Liang);
  v.Field("An", An);
  v.Field("DiamondImage", DiamondImage);
  v.Field("PlayerImage", PlayerImage);
  v.Field("StartColor", StartColor);
  v.Field("dayNmae", dayNmae);
  v.Field("recovery", recovery);
}

void EveryDayItem::InitInfo(int id) {
  GameContext& ctx = GameContext::Of(*this);
  GameData& g = ctx.store();
  const int t = g.Get(save_keys::DayTimeNum);
  LoginEveryDayInfo* r = Row(ctx, id);
  // No table or an id outside it leaves the card as it was.
  if (!r) return;
  // DayNumText takes the row's Index, while the look below compares the row's position with the
  // day. BtnClick compares DayNumText, so Index has to equal the position in the table for the lit
  // card to be the one that pays.
  DayNumText = r->Index;
  if (engine::Text* d = DayNum.get()) d->text = "第" + std::to_string(r->Index + 1) + "天";
  dayNmae = save_keys::dayNmae.Name(r->Index);
  DiamondsNum = r->Number;
  const bool skinDay = r->Type == "Player";
  if (engine::Text* d = Diamonds.get()) d->text = skinDay ? "常规" : std::to_string(r->Number);
  SetActive(PlayerImage, skinDay);
  SetActive(DiamondImage, !skinDay);

  // Liang and An are opposites, so a card shows just one of them.
  auto look = [&](bool locked, bool taken, bool take, bool lit) {
    SetActive(Lock, locked);
    SetActive(Have_False, taken);
    SetActive(Have_True, take);
    SetActive(Liang, lit);
    SetActive(An, !lit);
  };
  if (id == t) {
    look(false, false, true, true);
    if (engine::Text* d = DayNum.get()) d->color = engine::Color::FromBytes(0, 0, 0, 255);
    if (engine::Text* d = Diamonds.get()) d->color = engine::Color::FromBytes(255, 255, 255, 255);
  } else if (r->Have) {
    look(false, true, false, false);
  } else {
    look(true, false, false, false);
  }
  // The saved flag comes last because it overrules the table and the day: a card taken in this
  // cycle looks taken whichever branch ran above.
  if (g.Get(save_keys::dayNmae, r->Index) == 1) look(false, true, false, false);
}

void EveryDayItem::BtnClick() {
  GameContext& ctx = GameContext::Of(*this);
  GameData& g = ctx.store();
  if (GameAudio* a = ctx.audio()) a->PlayAudioEffect("Btn");
  UI* ui = ctx.ui();
  auto hideDialog = [&] {
    if (ui) SetActive(ui->LoginEveryDayDlg, false);
  };
  // Only the card of the day pays, and a calendar date pays once in a cycle.
  const std::string today = stored_moment::DateText(ctx.clock().Now());
  std::string paid = g.Get(save_keys::loginPaidDates);
  // A payment moves DayTimeNum on at once, so the next card passes the first test on the same day;
  // the date test is what holds it back until the date changes.
  if (DayNumText != g.Get(save_keys::DayTimeNum) || LoginEveryDayDlg::PaidOn(paid, today)) {
    engine::Debug::LogWarning("log-in reward of " + today + " already taken");
    hideDialog();
    return;
  }

  // The cycle has days 0 to 6: after day 5 comes 6, and after day 6 the sum 7 goes back to 0 and
  // asks for the cleanup below.
  int a = g.Get(save_keys::DayTimeNum) + 1;
  if (a > 6) {
    a = 0;
    recovery = true;
  }
  g.Set(save_keys::DayTimeNum, a);
  SetActive(Have_False, true);
  SetActive(Have_True, false);
  g.Set(save_keys::dayNmae, DayNumText, 1);

  UserData* p = ctx.profile();
  LoginEveryDayInfo* r = Row(ctx, DayNumText);
  int diamonds = DiamondsNum;
  bool skin = false;
  if (r && r->Type == "Player") {
    const int n = p ? p->EveryDayNumPlayer() : g.Get(save_keys::EveryDayNumPlayer);
    // The skin is given only when the row has a number other than 0, the skin's number lies in 1
    // to 47 and the player does not own it yet. Otherwise the day pays diamonds.
    skin = r->Number != 0 && n >= 1 && n <= 47 && g.Get(save_keys::Player, n) != 1;
    if (skin) {
      if (ConfigList* c = ctx.config(); c && c->RoleConfig()) c->RoleConfig()->SetInfo(n);
      SetActive(Liang, false);
      SetActive(An, true);
      if (p) p->SetType("Player");
      g.Set(save_keys::NowMaterialID, n);
      // Skin 12 is stored as "Player12", while the statistics call counts from one higher and gets
      // 13.
      g.Set(save_keys::NowPlayer, "Player" + std::to_string(n));
      g.Set(save_keys::Player, n, 1);
      if (p) p->Refresh();
      if (DeviceBridge* ads = ctx.device()) ads->UMStatisticsBtn(n + 1, "球" + std::to_string(n + 1));
    } else {
      // Nothing left to give on this skin day: its diamonds instead.
      auto* dlg = gameObject().GetComponentInParent<LoginEveryDayDlg>();
      // The amount is set on the dialog; 300 stands in when the card has no dialog above it.
      diamonds = dlg ? dlg->skinDayDiamonds : 300;
    }
  }
  if (!skin) {
    if (p) p->SetType("Diamonds");
    const int total = g.Get(save_keys::DiamondsNum) + diamonds;
    g.Set(save_keys::DiamondsNum, total);
    // The event carries both the new total and the gain: 500 diamonds and a reward of 100 send 600
    // and 100.
    ctx.events().Enqueue(DiamondsChanged{total, diamonds});
  }
  if (engine::Text* d = DayNum.get()) d->color = engine::Color::FromBytes(255, 255, 255, 255);
  if (engine::Text* d = Diamonds.get()) d->color = StartColor;
  if (LoginEveryDayConfig* t = LoginTable(ctx)) t->SetInfo(DayNumText);

  if (recovery) {
    // This has to follow the flag set for today's card above, or the last day would still look
    // taken in the new cycle.
    for (int n = 0; n <= 8; ++n) g.Set(save_keys::dayNmae, n, 0);
    paid.clear();  // a new cycle; today stays paid in it
  }
  // Dates are joined with commas, so "A" and today's "B" become "A,B". After a full cycle only
  // today is left, which keeps the first card of the new cycle from paying on the same date.
  g.Set(save_keys::loginPaidDates, paid.empty() ? today : paid + "," + today);
  if (p) {
    p->SetNum(skin ? DiamondsNum : diamonds);
    p->Refresh();
  }
  ctx.FlushNow();  // paid before the popup shows it

  if (RewardPopup* popup = ctx.rewardPopup())
    popup->ShowNewInfo(skin ? RewardKind::Skin : RewardKind::Diamonds, skin ? 0 : diamonds, {});
  hideDialog();
}

bool EveryDayItem::OnUIEvent(std::string_view method, GameObject&) {
  if (method != "BtnClick") return false;
  BtnClick();
  return true;
}

// ---- LoginEveryDayDlg --------------------------------------------------------------

void LoginEveryDayDlg::Reflect(engine::FieldVisitor& v) {
  UIDlg::Reflect(v);
  // The key differs from the member's name, so renaming the member must not change it.
  v.Field("EveryDayItem", cardTemplate);
  v.Field("Content", Content);
  v.Field("ShowPlayer", ShowPlayer);
  v.Field("moveSteps", moveSteps);
  v.Field("cardPlaces", cardPlaces);
  v.Field("skinDayDiamonds", skinDayDiamonds);
}

// Compares whole entries between commas, so a date that is only part of an entry does not match.
// In "A,B" it tests "A" at 0 and "B" at 2, then stops because 4 is past the length of 3.
bool LoginEveryDayDlg::PaidOn(const std::string& paidDates, const std::string& date) {
  size_t start = 0;
  while (start <= paidDates.size()) {
    size_t end = paidDates.find(',', start);
    if (end == std::string::npos) end = paidDates.size();
    if (paidDates.compare(start, end - start, date) == 0) return true;
    start = end + 1;
  }
  return false;
}

void LoginEveryDayDlg::OnEnable() {
  if (GameObject* c = Content.get()) c->transform().SetLocalPosition({0, 0, 0});
  // Cards are made once and then kept; later showings only repaint them, since the day may have
  // moved on. If CreateItem had no table, template or parent, the list is still empty and the next
  // showing tries again.
  if (cards_.empty()) CreateItem();
  else
    for (size_t i = 0; i < cards_.size(); ++i)
      if (cards_[i]) cards_[i]->InitInfo(static_cast<int>(i));
  StartCoroutine(Move());
}

void LoginEveryDayDlg::CreateItem() {
  GameContext& ctx = GameContext::Of(*this);
  LoginEveryDayConfig* t = LoginTable(ctx);
  EveryDayItem* tpl = cardTemplate.get();
  GameObject* content = Content.get();
  if (!t || !tpl || !content) return;
  for (size_t row = 0; row < t->list().size(); ++row) {
    GameObject* card = engine::InstantiateAny(tpl->gameObject(), &content->transform());
    if (!card) continue;
    // The copy is switched on here, so the template itself can stay inactive.
    card->SetActive(true);
    card->name = "Day" + std::to_string(row);
    card->transform().SetLocalScale({1, 1, 1});
    // Cards beyond the listed places keep the position they were created with.
    if (row < cardPlaces.size())
      if (auto* r = card->GetComponent<engine::RectTransform>()) r->anchoredPosition = cardPlaces[row];
    auto* item = card->GetComponent<EveryDayItem>();
    if (!item) continue;
    item->InitInfo(static_cast<int>(row));
    cards_.emplace_back(item);
  }
}

engine::Routine LoginEveryDayDlg::Move() {
  co_await engine::WaitForSeconds{0.1f};
  const int d = GameContext::Of(*this).store().Get(save_keys::DayTimeNum);
  // Day 0 uses step 0, day 1 step 1 and days 2 to 6 step 2. The short wait above lets this run
  // after OnEnable has put the content back to 0; a step not in the list leaves it there.
  const size_t step = d <= 0 ? 0 : (d == 1 ? 1 : 2);
  float y = step < moveSteps.size() ? moveSteps[step] : 0;
  if (GameObject* c = Content.get()) c->transform().SetLocalPosition({0, y, 0});
}

void LoginEveryDayDlg::Start() {
  GameContext& ctx = GameContext::Of(*this);
  UserData* p = ctx.profile();
  GameObject* ball = ShowPlayer.get();
  if (!p || !ball) return;
  const int n = p->EveryDayNumPlayer();
  // Tints the ball with the colour of the skin the profile names for the skin day; a number
  // outside the list or an empty slot leaves the ball as it is.
  if (n >= 0 && static_cast<size_t>(n) < p->scene().PlayerMaterial.size() && p->scene().PlayerMaterial[static_cast<size_t>(n)])
    if (auto* r = ball->GetComponent<engine::Image>()) r->color = p->scene().PlayerMaterial[static_cast<size_t>(n)]->color;
}

void LoginEveryDayDlg::Update() {
  if (GameObject* ball = ShowPlayer.get()) ball->transform().Rotate({0, 0, -3});
}

void LoginEveryDayDlg::BtnClose() {
  GameContext& ctx = GameContext::Of(*this);
  gameObject().SetActive(false);
  GameData& g = ctx.store();
  // An empty firstTime means the first help was not opened yet. It is filled below, so later
  // closes end here.
  if (!g.Get(save_keys::firstTime).empty()) return;
  if (UI* ui = ctx.ui()) {
    // The tab bar is hidden under the help overlay; HelpDlg::FirstHelpClose brings it back.
    SetActive(ui->Bottom, false);
    SetActive(ui->FirstHelp, true);
  }
  g.Set(save_keys::firstTime, "false");
  if (UserData* p = ctx.profile()) p->SetFirstTime(g.Get(save_keys::firstTime));
}

bool LoginEveryDayDlg::OnUIEvent(std::string_view method, GameObject&) {
  if (method != "BtnClose") return false;
  BtnClose();
  return true;
}
