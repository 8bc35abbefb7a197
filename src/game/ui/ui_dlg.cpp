#include "game/ui/ui_dlg.h"
#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/ui/screens/login_every_day_dlg.h"
#include "game/ui/screens/stored_moment.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(UIDlg);
ROLLRUN_COMPONENT(UIWindow);
ROLLRUN_COMPONENT(UIMount);

// ---- UIDlg -------------------------------------------------------------------------

void UIDlg::Reflect(engine::FieldVisitor& v) {
  v.Field("id", id);
  v.Field("anim", anim);
  v.Field("showComplete", showComplete);
}

void UIDlg::OnShow(const std::string&) {
  gameObject().SetActive(true);
  if (engine::Animator* a = anim.get()) a->SetTrigger("Show");
}

void UIDlg::OnHide() {
  if (engine::Animator* a = anim.get()) {
    // The hide clip ends with HideAnimComplete, which finishes the job.
    a->SetTrigger("Hide");
    return;
  }
  showComplete = false;
  gameObject().SetActive(false);
  if (onClose) {
    engine::Debug::LogError("关闭...");
    onClose();
  }
}

void UIDlg::ShowAnimComplete() { showComplete = true; }

void UIDlg::HideAnimComplete() {
  gameObject().SetActive(false);
  showComplete = false;
  if (onClose) onClose();
}

bool UIDlg::OnMessage(std::string_view method, std::string_view) {
  if (method == "ShowAnimComplete") {
    ShowAnimComplete();
    return true;
  }
  if (method == "HideAnimComplete") {
    HideAnimComplete();
    return true;
  }
  return false;
}

// ---- UIWindow ----------------------------------------------------------------------

void UIWindow::Reflect(engine::FieldVisitor& v) {
  v.Field("id", id);
  v.Field("backWinow", backWinow);
}

void UIWindow::OnShow(const std::string&) {
  gameObject().SetActive(true);
  if (engine::GameObject* b = backWinow.get()) b->SetActive(true);
}

void UIWindow::OnHide() {
  gameObject().SetActive(false);
  if (engine::GameObject* b = backWinow.get()) b->SetActive(false);
}

// ---- UIMount -----------------------------------------------------------------------

void UIMount::Reflect(engine::FieldVisitor& v) {
  v.Field("windows", windows);
  v.Field("dlgs", dlgs);
  v.Field("NextDay", NextDay);
}

void UIMount::MountWindow(WindowId windowId, const std::string& param) {
  if (UIWindow* cur = curWindow.get()) {
    if (cur->id == windowId) return;
    cur->OnHide();
  }
  curWindow = nullptr;
  for (auto& w : windows)
    if (w && w->id == windowId) {
      curWindow = w;
      break;
    }
  if (UIWindow* w = curWindow.get()) w->OnShow(param);
}

void UIMount::MountDlg(DlgId dlgId, const std::string& param) {
  if (dlgs.empty()) return;
  for (auto& d : dlgs)
    if (d && d->id == dlgId) {
      d->OnShow(param);
      return;
    }
}

std::string UIMount::DayStamp(const engine::DateTime& d) {
  return std::to_string(d.year) + std::to_string(d.month) + std::to_string(d.day);
}

void UIMount::EveryDayNumPlayer() {
  GameData& g = GameContext::Of(*this).store();
  numList.clear();
  for (int i = 1; i <= 47; ++i)
    if (g.Get(save_keys::Player, i) != 1) numList.push_back(i);
  if (numList.empty()) return;  // every skin owned: yesterday's offer stays
  int pick = numList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(numList.size())))];
  g.Set(save_keys::EveryDayNumPlayer, pick);
  if (GameContext::Of(*this).profile()) GameContext::Of(*this).profile()->Refresh();
}

namespace {

void ShowLoginDialog(GameContext& ctx) {
  if (UI* ui = ctx.ui())
    if (engine::GameObject* d = ui->LoginEveryDayDlg.get()) d->SetActive(true);
}

// Monday of the week holding `d`, as days since the epoch.
int64_t WeekStart(const engine::DateTime& d) {
  int64_t day = d.Date().ToUnixSeconds() / 86400;
  int sinceMonday = (d.DayOfWeek() + 6) % 7;
  return day - sinceMonday;
}

}  // namespace

void UIMount::TimeInFo() {
  GameData& g = GameContext::Of(*this).store();
  NextDay = g.Get(save_keys::NextDay);
  engine::DateTime now = engine::LocalClock::Now();
  std::string today = DayStamp(now);
  int days = g.Get(save_keys::DayTimeNum);

  // The stamp has no separators, so 11 January and 1 November of a year share one. The
  // full date of the last rollover ("adShowTime", written by every rollover) tells those
  // days apart, so a new day is never missed; a store without it relies on the stamp.
  std::optional<engine::DateTime> last = engine::DateTime::Parse(g.Get(save_keys::adShowTime));
  bool newDay = g.GetTime() != today || (last && last->Date() != now.Date());

  if (newDay) {
    GameContext::Of(*this).events().Enqueue(DayRolledOver{});
    g.Set(save_keys::adShowTime, now.ToString());
    g.Set(save_keys::hideObj2, false);
    g.Set(save_keys::adTimeNum, 3);
    EveryDayNumPlayer();
    // A clock moved back to a date already paid in this cycle offers nothing that day.
    const bool paidToday =
        LoginEveryDayDlg::PaidOn(g.Get(save_keys::loginPaidDates), stored_moment::DateText(now));
    if (!paidToday) ShowLoginDialog(GameContext::Of(*this));
    NextDay = paidToday ? days : (days + 1 >= 7 ? 0 : days + 1);
    g.Set(save_keys::NextDay, NextDay);
    g.Set(save_keys::NowTimeIndx, 1);
    g.Set(save_keys::ShowTime, "false");
    g.Set(save_keys::pigNumDay, 0);
    g.Set(save_keys::targetPigNumDay, engine::Random::Range(10, 40));  // 10 to 39
    g.Set(save_keys::dayBool, false);
    for (int k = 0; k < 4; ++k) g.Set(save_keys::dayBoolN, k, false);
    // The week starts afresh on a Monday, and also on the first day of a week that began
    // while the game was not opened: the weekly goal must not carry over into the next week.
    bool monday = now.DayOfWeek() == 1;
    bool weekMissed = last && WeekStart(*last) < WeekStart(now);
    if (monday || weekMissed) {
      g.Set(save_keys::pigNumWeek, 0);
      engine::Debug::Log("星期一....");
      g.Set(save_keys::targetPigNumWeek, 1000);
      g.Set(save_keys::weekBool, false);
      g.Set(save_keys::weekDiamonds, engine::Random::Range(2000, 3000));  // 2000 to 2999
    }
    // The stamp is a preference written by the same durable write as the store (the
    // frame's write), and set last: a kill leaves the whole reset or none of it.
    g.SaveTime(today);
    if (GameContext::Of(*this).profile()) GameContext::Of(*this).profile()->Refresh();
  } else if (days != NextDay) {
    ShowLoginDialog(GameContext::Of(*this));  // today's log-in reward is still waiting
  }
  if (GameContext::Of(*this).profile()) GameContext::Of(*this).profile()->Refresh();
}
