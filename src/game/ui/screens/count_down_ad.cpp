/*
 * Runs the advert box, which pays diamonds for watched videos, and the timed offer on the menu. A
 * press on the advert button starts a video, whose end pays through VideoAdBack, and Info then
 * takes one off the day's count. The two components do not call each other: they meet in the saved
 * flag hideObj2, set when the last video is used up or the offer's window runs out, and read by
 * the offer to hide its boxes. Flag and count are kept both in the store and in the profile, and
 * the profile is read first when there is one.
 */
#include "game/ui/screens/count_down_ad.h"

#include <cstdio>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/ui/screens/stored_moment.h"
#include "game/ui/screens/screen_helpers.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(CountDownAd);
ROLLRUN_COMPONENT(CountDownAdTime);

using engine::GameObject;
using screen::SetActive;
using screen::SetText;


// ---- CountDownAd -------------------------------------------------------------------

void CountDownAd::Reflect(engine::FieldVisitor& v) {
  v.Field("timeNum", timeNum);
  v.Field("btnClose", btnClose);
  v.Field("go", go);
  v.Field("diamondsNum", diamondsNum);
  v.Field("adBtn", adBtn);
  v.Field("adBtnNo", adBtnNo);
  v.Field("rotateBg", rotateBg);
}

void CountDownAd::OnEnable() {
  UserData* p = GameContext::Of(*this).profile();
  const int left = p ? p->adTimeNum() : GameContext::Of(*this).store().Get(save_keys::adTimeNum);
  SetActive(adBtn, left > 0);
  SetActive(adBtnNo, left <= 0);
  SetText(timeNum, left <= 0 ? "0" : std::to_string(left));
  // The counters start from 0 at each showing, so while videos are left the close button is held
  // back anew.
  time3 = time4 = 0;
  go = true;
  SetActive(btnClose, false);
}

void CountDownAd::Update() {
  if (GameObject* bg = rotateBg.get()) bg->transform().Rotate({0, 0, -1});
  UserData* p = GameContext::Of(*this).profile();
  const int left = p ? p->adTimeNum() : 0;
  if (!go || left <= 0) {
    SetActive(btnClose, true);
    return;
  }
  // Time is counted in updates: 60 make one step of time4 and two steps show the close button, so
  // 120 updates, or two seconds at 60 frames a second.
  if (++time3 % 60 == 0) {
    time3 = 0;
    if (++time4 % 2 == 0) {
      SetActive(btnClose, true);
      go = false;
    }
  }
}

void CountDownAd::onBtnLisenter(GameObject& btn) {
  GameContext& ctx = GameContext::Of(*this);
  if (GameAudio* a = ctx.audio()) a->PlayAudioEffect("Btn");
  const std::string& name = btn.name;
  // The buttons share this handler and are told apart by object name, so a renamed button would do
  // nothing but play the sound.
  if (name == "AdBtnNo") {
    if (RewardPopup* popup = ctx.rewardPopup()) {
      popup->NotDiamonds("明天再来！");
    } else if (UI* ui = ctx.ui()) {
      if (GameObject* n = ui->NotDiamonds.get()) {
        if (auto* t = n->GetComponentInChildren<engine::Text>(true)) t->text = "明天再来！";
        n->SetActive(true);
      }
    }
  } else if (name == "BtnClose") {
    gameObject().SetActive(false);
  } else if (name == "AdBtn") {
    DeviceBridge* ads = ctx.device();
    UserData* p = ctx.profile();
    if (!ads || (p && p->adTimeNum() <= 0)) return;
    // The panel may be gone when the video ends, so the callback holds a Ref and checks it instead
    // of using this.
    engine::Ref<CountDownAd> self(this);
    ads->ShowAdOrbo("Video", 3, [self] {
      if (CountDownAd* s = self.get()) s->VideoAdBack();
    });
  }
}

void CountDownAd::VideoAdBack() {
  GameContext& ctx = GameContext::Of(*this);
  GameData& g = ctx.store();
  UserData* p = ctx.profile();
  // The video's diamonds and the count it uses are written together, before the popup.
  const int total = g.Get(save_keys::DiamondsNum) + diamondsNum;
  g.Set(save_keys::DiamondsNum, total);
  ctx.events().Enqueue(DiamondsChanged{total, diamondsNum});
  if (p) {
    p->SetType("Diamonds");
    p->SetNum(diamondsNum);
  }
  // Info runs before Refresh and FlushNow so that the lowered count goes out with the diamonds: 3
  // videos and 500 diamonds become 2 and 600 at 100 a video.
  Info();
  if (p) p->Refresh();
  ctx.FlushNow();
  if (RewardPopup* popup = ctx.rewardPopup()) popup->ShowDouble(diamondsNum, {});
}

void CountDownAd::Info() {
  GameContext& ctx = GameContext::Of(*this);
  GameData& g = ctx.store();
  UserData* p = ctx.profile();
  int c = p ? p->adTimeNum() : g.Get(save_keys::adTimeNum);
  // c is the count before this video, so 1 means the last one was just used: the buttons swap, the
  // menu offer is hidden and the count becomes 0. A count already at 0 stays there instead of
  // going negative.
  if (c <= 1) {
    SetActive(adBtn, false);
    SetActive(adBtnNo, true);
    g.Set(save_keys::hideObj2, true);
    if (p) p->SetHideObj2(true);
    c = 0;
  } else {
    SetActive(adBtn, true);
    c -= 1;
  }
  g.Set(save_keys::adTimeNum, c);
  if (p) p->SetAdTimeNum(c);
  if (c >= 0) SetText(timeNum, std::to_string(c));
}

bool CountDownAd::OnUIEvent(std::string_view method, GameObject& sender) {
  if (method != "onBtnLisenter") return false;
  onBtnLisenter(sender);
  return true;
}

// ---- CountDownAdTime ---------------------------------------------------------------

void CountDownAdTime::Reflect(engine::FieldVisitor& v) {
  v.Field("box", box);
  v.Field("resultBox", resultBox);
  v.Field("countDownTimeMain", countDownTimeMain);
  v.Field("countDownTimeMain2", countDownTimeMain2);
  v.Field("countDownTimeMain3", countDownTimeMain3);
  v.Field("windowSeconds", windowSeconds);
  v.Field("timeReward", timeReward);
  v.Field("out1", out1);
}

bool CountDownAdTime::HaveVideo() const {
  DeviceBridge* ads = GameContext::Of(*this).device();
  return ads && ads->VideoReady();
}

void CountDownAdTime::Awake() {
  dayRolled_ = GameContext::Of(*this).events().Subscribe<DayRolledOver>([this](const DayRolledOver&) {
    // An inactive box needs nothing here, since OnEnable runs when it is next shown.
    if (gameObject().activeInHierarchy()) OnEnable();
  });
}

void CountDownAdTime::OnEnable() {
  // Each showing starts from the full window; TimeInterval then takes off the seconds already
  // gone, and RefreshCountDown has to come after it to print what is left.
  timeReward = windowSeconds;
  time1 = 0;
  out1 = true;
  if (HaveVideo()) {
    TimeInterval();
    RefreshCountDown();
  } else {
    SetActive(box, false);
    SetActive(resultBox, false);
  }
}

void CountDownAdTime::TimeInterval() {
  GameContext& ctx = GameContext::Of(*this);
  UserData* p = ctx.profile();
  GameData& g = ctx.store();
  if (p ? p->hideObj2() : g.Get(save_keys::hideObj2)) return;
  int64_t e = stored_moment::SecondsSince(save_keys::adShowTime.name, g.Get(save_keys::adShowTime), ctx.clock().Now());
  if (e != 0) {
    // With a window of 1800, 600 seconds gone leave 1200, while 1800 gone leave 0 and hide the
    // offer. The test comes before the cast to int, so a start long past never reaches the cast.
    if (timeReward - e >= 1) {
      timeReward -= static_cast<int>(e);
      g.Set(save_keys::hideObj2, false);
    } else {
      g.Set(save_keys::hideObj2, true);
    }
  }
  // Update reads the profile first, so the store's flag is copied there whichever branch was
  // taken.
  if (p) p->SetHideObj2(g.Get(save_keys::hideObj2));
}

void CountDownAdTime::RefreshCountDown() {
  // 1230 seconds print as 20:30; the hour is worked out but not printed.
  hour = timeReward / 3600;
  minite = (timeReward % 3600) / 60;
  second = timeReward % 60;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minite, second);
  for (auto* t : {&countDownTimeMain, &countDownTimeMain2, &countDownTimeMain3}) SetText(*t, buf);
}

void CountDownAdTime::Update() {
  if (!HaveVideo()) {
    SetActive(box, false);
    SetActive(resultBox, false);
    return;
  }
  GameContext& ctx = GameContext::Of(*this);
  UserData* p = ctx.profile();
  const bool hidden = p ? p->hideObj2() : ctx.store().Get(save_keys::hideObj2);
  if (hidden) {
    SetActive(box, false);
    SetActive(resultBox, false);
    return;
  }
  SetActive(box, true);
  SetActive(resultBox, true);
  // time1 moves only while the offer is shown and has time left; 60 updates count as one second.
  if (timeReward > 0 && ++time1 % 60 == 0) {
    time1 = 0;
    timeReward -= 1;
    RefreshCountDown();
  }
  // out1 lets this run once a showing. The boxes go on the next Update, which reads the flag as
  // hidden.
  if (timeReward <= 0 && out1) {
    engine::Debug::Log("时间到...");
    out1 = false;
    ctx.store().Set(save_keys::hideObj2, true);
    if (p) p->SetHideObj2(true);
  }
}
