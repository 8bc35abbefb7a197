/*
 * Runs a stepped reward button: a press pays the current step, moves to the next and locks the
 * button for that step's wait. The step, the lock and the moment of the press are kept in the
 * store, so OnEnable can work out the remaining wait when the panel is shown again. Update then
 * counts it down and unlocks at zero. ShowTime is a text flag, and "true" means locked.
 */
#include "game/ui/screens/count_down.h"

#include <algorithm>
#include <cstdio>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/config/config_list.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/ui/screens/stored_moment.h"

ROLLRUN_COMPONENT(CountDown);

void CountDown::Reflect(engine::FieldVisitor& v) {
  v.Field("CountDownBtn", CountDownBtn);
  v.Field("ReceiveTime", ReceiveTime);
  v.Field("NowTimeIndx", NowTimeIndx);
  v.Field("ShowTime", ShowTime);
  v.Field("timeReward", timeReward);
  v.Field("Number", Number);
  v.Field("Unlocked", Unlocked);
  v.Field("Lock", Lock);
  v.Field("CountDownText", CountDownText);
}

// Loads a step's full wait and its pay. Without a config or a matching row, both fields keep their
// earlier values.
void CountDown::LoadRow(int index) {
  ConfigList* c = GameContext::Of(*this).config();
  if (!c || !c->TimeRewardConfig()) return;
  auto& rows = c->TimeRewardConfig()->list();
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) return;
  timeReward = rows[static_cast<size_t>(index)].Time;
  Number = rows[static_cast<size_t>(index)].Number;
}

void CountDown::Awake() {
  dayRolled_ = GameContext::Of(*this).events().Subscribe<DayRolledOver>([this](const DayRolledOver&) {
    // A hidden panel can skip this, because OnEnable reads the store again when it is next shown.
    if (gameObject().activeInHierarchy()) OnEnable();
  });
}

void CountDown::OnEnable() {
  GameData& g = GameContext::Of(*this).store();
  ShowTime = g.Get(save_keys::ShowTime);
  NowTimeIndx = std::max(1, g.Get(save_keys::NowTimeIndx));  // never written: the first step
  if (NowTimeIndx > 1) {
    LoadRow(NowTimeIndx);
    TimeInterval();
  }
  // The first step has no wait before it, so it is open whatever the stored flag says.
  if (NowTimeIndx <= 1)
    ShowTime = "false";
  else if (ShowTime == "true")
    RefreshCountDown();
  time1 = 0;
}

// Expects timeReward to hold the full wait, so LoadRow must run first. With a wait of 300 and 120
// seconds passed, 180 remain; with 300 passed, the button unlocks. An elapsed time of 0 leaves the
// stored flag as it is.
void CountDown::TimeInterval() {
  GameContext& ctx = GameContext::Of(*this);
  GameData& g = ctx.store();
  ReceiveTime = g.Get(save_keys::ReceiveTime);
  int64_t e = stored_moment::SecondsSince(save_keys::ReceiveTime.name, ReceiveTime, ctx.clock().Now());
  if (e != 0) {
    if (timeReward - e >= 1) {
      timeReward -= static_cast<int>(e);
      g.Set(save_keys::ShowTime, "true");
    } else {
      g.Set(save_keys::ShowTime, "false");
    }
  }
  ShowTime = g.Get(save_keys::ShowTime);
}

// 3725 seconds become 1, 2 and 5, shown as 01:02:05.
void CountDown::RefreshCountDown() {
  hour = timeReward / 3600;
  minite = (timeReward % 3600) / 60;
  second = timeReward % 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minite, second);
  if (engine::Text* t = CountDownText.get()) t->text = buf;
}

void CountDown::Update() {
  auto set = [](const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->SetActive(on);
  };
  engine::Button* btn = CountDownBtn.get();
  if (ShowTime != "true") {
    if (btn) btn->interactable = true;
    set(Unlocked, true);
    set(Lock, false);
    return;
  }
  set(Unlocked, false);
  set(Lock, true);
  if (btn) btn->interactable = false;
  if (timeReward > 0) {
    // Sixty updates count as one second here; OnEnable goes back to the clock.
    if (++time1 % 60 == 0) {
      time1 = 0;
      timeReward -= 1;
      RefreshCountDown();
    }
  }
  // Tested after the decrement, so reaching zero unlocks in the same update.
  if (timeReward <= 0) {
    GameData& g = GameContext::Of(*this).store();
    g.Set(save_keys::ShowTime, "false");
    ShowTime = g.Get(save_keys::ShowTime);
    if (btn) btn->interactable = true;
    LoadRow(NowTimeIndx);
    if (UserData* p = GameContext::Of(*this).profile()) p->Refresh();
  }
}

void CountDown::BtnClick() {
  GameContext& ctx = GameContext::Of(*this);
  GameData& g = ctx.store();
  if (ShowTime == "true") return;  // locked: a stray press pays nothing
  if (DeviceBridge* ads = ctx.device()) ads->UMStatisticsBtn(82, "点击红包按钮");
  if (GameAudio* a = ctx.audio()) a->PlayAudioEffect("Btn");
  UserData* p = ctx.profile();
  if (p) p->SetType("Diamonds");
  LoadRow(NowTimeIndx);
  // Copied now, because the second LoadRow below replaces Number with the next step's pay.
  const int paid = Number;
  // Step 7 is the last and repeats from then on.
  NowTimeIndx = std::min(NowTimeIndx + 1, 7);
  g.Set(save_keys::NowTimeIndx, NowTimeIndx);
  g.Set(save_keys::ShowTime, "true");
  ShowTime = g.Get(save_keys::ShowTime);
  // Paid here, with the lock and its start, in one write before the popup shows it.
  const int total = g.Get(save_keys::DiamondsNum) + paid;
  g.Set(save_keys::DiamondsNum, total);
  ctx.events().Enqueue(DiamondsChanged{total, paid});
  // The new step's wait is the one that starts now: the first press pays row 1 and then waits for
  // row 2's time.
  LoadRow(NowTimeIndx);
  ReceiveTime = ctx.clock().Now().ToString();
  g.Set(save_keys::ReceiveTime, ReceiveTime);
  if (p) {
    p->SetNum(paid);
    p->Refresh();
  }
  ctx.FlushNow();
  RefreshCountDown();
  // Starts the frame count afresh, so the first second shown is a whole one.
  time1 = 0;
  if (RewardPopup* popup = ctx.rewardPopup()) popup->ShowDouble(paid, {});
}

bool CountDown::OnUIEvent(std::string_view method, engine::GameObject&) {
  if (method != "BtnClick") return false;
  BtnClick();
  return true;
}
