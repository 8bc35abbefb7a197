/*
 * Shows a granted reward and then routes the player onward. add plays the entrance, InitInfo fills
 * the popup by the profile's type, and onBtnClose decides between the help, a waiting
 * continuation, the shop and a second-skin offer. An offer goes through add and InitInfo again
 * with showAgainBtn set, and goShop or banckMain remembers where to go after it. Hiding the popup
 * clears these switches and both continuations, so whatever is still needed must be read or taken
 * out before Hide.
 */
#include "game/ui/screens/show_new_info.h"

#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/screens/shop_pages.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(ShowNewInfo);

using engine::GameObject;

namespace {
void Show(const engine::Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void ShowNewInfo::Reflect(engine::FieldVisitor& v) {
  v.Field("Player", Player);
  v.Field("Diamonds", Diamonds);
  v.Field("DiamondsText", DiamondsText);
  v.Field("BtnClose", BtnClose);
  v.Field("ShowNewAnim", ShowNewAnim);
  v.Field("ShowNewPlayer", ShowNewPlayer);
  v.Field("DiamondsBg", DiamondsBg);
  v.Field("animName", animName);
  v.Field("backBtn", backBtn);
  v.Field("addDiamondAnim", addDiamondAnim);
  v.Field("btnClose2", btnClose2);
  v.Field("adAgainBtn", adAgainBtn);
  v.Field("btnClose2Bool", btnClose2Bool);
  v.Field("time1", time1);
  v.Field("time2", time2);
  v.Field("showAgainBtn", showAgainBtn);
  v.Field("_nowSongaterialID", _nowSongaterialID);
  v.Field("banckMain", banckMain);
  v.Field("goShop", goShop);
  v.Field("qiu_guangAnin", qiu_guangAnin);
  v.Field("btnClose3Obj", btnClose3Obj);
  v.Field("guangAnin", guangAnin);
}

bool ShowNewInfo::OnUIEvent(std::string_view method, GameObject&) {
  if (method == "onBtnClose") onBtnClose();
  else if (method == "onBtnClose2") onBtnClose2();
  else if (method == "onBtnClose3") onBtnClose3();
  else if (method == "AdAgainBtnClick") AdAgainBtnClick();
  else if (method == "BackMain") BackMain();
  else if (method == "BtnRestartClick") engine::Debug::LogError("重新开始...");
  else if (method == "BtnNextPassClick") engine::Debug::LogError("下一关...");
  else return false;
  return true;
}

bool ShowNewInfo::HaveVideo() const {
  DeviceBridge* t = GameContext::Of(*this).device();
  return t && t->VideoReady();
}

void ShowNewInfo::Hide() { gameObject().SetActive(false); }

// ---- opening and fill ----------------------------------------------------------------

void ShowNewInfo::add(std::function<void()> act) {
  // A previous entrance still playing hands over its act now, so none runs twice or never.
  if (auto pending = std::exchange(entranceAct_, nullptr)) pending();
  // Stops the previous entrance's listener, which would otherwise fill the popup in the middle of
  // the new one.
  StopAllCoroutines();
  gameObject().SetActive(true);
  for (auto* o : {&btnClose3Obj, &btnClose2, &adAgainBtn, &Player, &Diamonds, &BtnClose}) Show(*o, false);
  // An offer follows a popup the player has just seen or a button press, so it skips the entrance
  // clip: act and the fill run at once.
  if (HaveVideo() && showAgainBtn) {
    engine::Debug::LogError("不要动画...");
    if (act) act();
    InitInfo();
    return;
  }
  if (engine::Animation* a = ShowNewAnim.get()) a->Play(animName);
  // Kept in a member rather than in the callback, so that a new add can run it early and OnDisable
  // can drop it. Each taker empties the member before calling, which keeps it to a single run.
  entranceAct_ = std::move(act);
  engine::Ref<ShowNewInfo> self(this);
  StartCoroutine(UI::AnimListener(ShowNewAnim, animName, [self] {
    ShowNewInfo* s = self.get();
    if (!s) return;
    if (auto a = std::exchange(s->entranceAct_, nullptr)) a();
    s->InitInfo();
  }));
}

// An empty act leaves an earlier continuation in place. It waits until a close runs it or the
// popup is disabled.
void ShowNewInfo::AddAct2(std::function<void()> act) {
  if (act) act2 = std::move(act);
}

// A negative id or a missing image leaves the ball as it was. Id 12 gives the icon prefix followed
// by "12".
void ShowNewInfo::ShowSkin(int id) {
  engine::Image* ball = ShowNewPlayer.get();
  if (!ball || id < 0) return;
  // The preview ball is the skin's own picture, the one its shop card shows, untinted.
  ball->sprite = shop_pages::kIconPrefix + std::to_string(id);
  ball->color = engine::Color::white();
}

// Fills the popup in one of three ways: a granted skin, the offer of another skin, or a diamond
// amount. The first and last end with BtnClose shown; the offer returns early without it.
void ShowNewInfo::InitInfo() {
  Show(Player, true);
  UserData* u = GameContext::Of(*this).profile();
  if (u && u->type() == "Player") {
    // "Guang" plays first, and its end starts "Guang2".
    if (HaveVideo() && showAgainBtn && guangAnin) {
      guangAnin->Play("Guang");
      engine::Ref<ShowNewInfo> self(this);
      StartCoroutine(UI::AnimListener(guangAnin, "Guang", [self] {
        ShowNewInfo* s = self.get();
        if (!s) return;
        engine::Debug::LogError("播放完...");
        if (s->guangAnin) s->guangAnin->Play("Guang2");
        Show(s->Player, true);
      }));
    }
    Show(Diamonds, false);
    // An offered skin is not owned yet, so its id comes from the popup; a granted one is already
    // the skin in use.
    ShowSkin(showAgainBtn ? _nowSongaterialID : u->NowMaterialID());
    // The offer's buttons need the first-time flag to be "false", so they cannot appear before the
    // first close. btnClose2Bool starts the wait after which Update shows the decline button.
    if (u->firstTime() == "false" && HaveVideo() && showAgainBtn) {
      Show(BtnClose, false);
      Show(adAgainBtn, true);
      Show(qiu_guangAnin, true);
      btnClose2Bool = true;
      return;
    }
    Show(btnClose2, false);
    Show(adAgainBtn, false);
  } else {
    Show(btnClose2, false);
    Show(adAgainBtn, false);
    Show(Player, false);
    Show(Diamonds, true);
    if (engine::Text* t = DiamondsText.get()) t->text = "X" + std::to_string(u ? u->num() : 0);
  }
  Show(BtnClose, true);
}

void ShowNewInfo::OnEnable() {
  Show(backBtn, true);
  if (engine::Animation* a = addDiamondAnim.get()) a->gameObject().SetActive(false);
}

// Puts the popup back to a plain state, so a later opening does not inherit an offer, a
// destination or a half-run count.
void ShowNewInfo::OnDisable() {
  Show(btnClose3Obj, false);
  btnClose2Bool = showAgainBtn = goShop = banckMain = false;
  time1 = time2 = 0;
  Show(qiu_guangAnin, false);
  // A continuation that did not run by now never runs: it cannot come late.
  act2 = nullptr;
  entranceAct_ = nullptr;
}

void ShowNewInfo::Update() {
  UserData* u = GameContext::Of(*this).profile();
  if (u && u->type() != "Player")
    if (GameObject* bg = DiamondsBg.get()) bg->transform().Rotate({0, 0, -1});
  if (btnClose2Bool) {
    time1 += 1;
    // time1 counts 60 frames per step and time2 counts the steps: two steps, 120 updates in all,
    // bring up btnClose2.
    if (time1 % 60 == 0) {
      time1 = 0;
      time2 += 1;
    }
    if (time2 >= 2) {
      time1 = time2 = 0;
      Show(btnClose2, true);
      btnClose2Bool = false;
    }
  }
}

// ---- closing ---------------------------------------------------------------------------

void ShowNewInfo::onBtnClose() {
  GameContext& ctx = GameContext::Of(*this);
  UI* ui = ctx.ui();
  UserData* u = ctx.profile();
  Show(backBtn, false);
  Show(Player, false);
  Show(Diamonds, false);
  if (ctx.store().Get(save_keys::firstTime).empty()) {
    // The very first close: the help comes first, whatever else is pending.
    showAgainBtn = false;
    if (ui) {
      if (GameObject* b = ui->Bottom.get()) b->SetActive(false);
      if (GameObject* h = ui->FirstHelp.get()) h->SetActive(true);
    }
    ctx.store().Set(save_keys::firstTime, "false");
    // Taken out before Hide, because OnDisable clears act2. It runs last, when the help is up and
    // the flag is stored.
    auto pending = std::exchange(act2, nullptr);
    Hide();
    if (u) u->SetFirstTime(ctx.store().Get(save_keys::firstTime));
    if (pending) pending();
    return;
  }
  const bool video = HaveVideo();
  const bool shop = ui && ui->DlgShown(DlgId::ShopDlg);
  // Outside the shop, a waiting act2 runs after the diamond clip, runs at once without a video, or
  // waits behind an offer. With no act2 the way leads to the shop, directly or after an offer.
  // With the shop already open, the popup hides or makes an offer.
  if (!shop && act2 && u && u->type() == "Diamonds") {
    if (engine::Animation* a = addDiamondAnim.get()) {
      a->gameObject().SetActive(true);
      a->Play("AddDiamondAnim");
    }
    // The popup stays active until the clip ends, since hiding it earlier would drop act2.
    engine::Ref<ShowNewInfo> self(this);
    StartCoroutine(UI::AnimListener(addDiamondAnim, "AddDiamondAnim", [self] {
      ShowNewInfo* s = self.get();
      if (!s) return;
      auto pending = std::exchange(s->act2, nullptr);
      if (pending) pending();
      s->Hide();
    }));
  } else if (!shop && act2 && !video) {
    auto pending = std::exchange(act2, nullptr);
    pending();
    if (ui) ui->SetDialogActive(DlgId::ResultDlg, false);
    Hide();
  } else if (!shop && act2) {
    Offer();  // the continuation stays for this popup's next close, or leaves when it hides
  } else if (!shop && !video) {
    if (ui) {
      ui->SetDialogActive(DlgId::ResultDlg, false);
      ui->ShowDlg(DlgId::ShopDlg);
    }
    Hide();
  } else if (!shop) {
    // Read by VideoAdBack and onBtnClose2, so the shop opens whether the offer is accepted or
    // declined.
    goShop = true;
    Offer();
  } else if (!video) {
    Hide();
  } else {
    Offer();
  }
}

// showAgainBtn is set before add, which checks it to skip the entrance. A PlayerID of 0 means no
// offer, and the popup closes.
void ShowNewInfo::Offer() {
  showAgainBtn = true;
  int n = PlayerID();
  _nowSongaterialID = n;
  if (n != 0) {
    add({});
  } else {
    showAgainBtn = false;
    Hide();
  }
}

bool ShowNewInfo::OfferSkin() {
  if (!HaveVideo()) return false;
  int n = PlayerID();
  if (n == 0) return false;
  gameObject().SetActive(true);  // before the switches: enabling clears them
  // InitInfo chooses the skin layout by this type, which may still be "Diamonds" from an earlier
  // reward.
  if (UserData* u = GameContext::Of(*this).profile()) u->SetType("Player");
  showAgainBtn = true;
  banckMain = true;
  _nowSongaterialID = n;
  add({});
  return true;
}

// Picks at random among ids 0 to 47 whose stored value is not 1. With only 5 and 9 left, the
// result is 5 or 9. The pick is also written to the profile, where VideoAdBack reads it; 0 is
// returned when none is left.
int ShowNewInfo::PlayerID() {
  GameContext& ctx = GameContext::Of(*this);
  std::vector<int> free;
  for (int i = 0; i <= 47; ++i)
    if (ctx.store().Get(save_keys::Player, i) != 1) free.push_back(i);
  if (free.empty()) return 0;
  int n = free[static_cast<size_t>(ctx.random().Range(0, static_cast<int>(free.size())))];
  if (UserData* u = ctx.profile()) u->SetNowSongaterialID(n);
  return n;
}

// ---- the offer's buttons ------------------------------------------------------------------

void ShowNewInfo::AdAgainBtnClick() {
  engine::Ref<ShowNewInfo> self(this);
  if (DeviceBridge* t = GameContext::Of(*this).device())
    t->ShowAdOrbo("Video", 4, [self] {
      if (ShowNewInfo* s = self.get()) s->VideoAdBack();
    });
}

void ShowNewInfo::VideoAdBack() {
  GameContext& ctx = GameContext::Of(*this);
  UserData* u = ctx.profile();
  // Stops the wait, so the decline button cannot appear after the skin has been won.
  btnClose2Bool = false;
  // The popup's own copy serves only when there is no profile.
  const int id = u ? u->_nowSongaterialID() : _nowSongaterialID;
  GameData& g = ctx.store();
  // For id 12 this stores 12 as the skin in use, 1 as its owned mark and "Player12" as its name.
  // Refresh comes after the writes so that the profile reads the new values.
  g.Set(save_keys::NowMaterialID, id);
  g.Set(save_keys::Player, id, 1);
  g.Set(save_keys::NowPlayer, "Player" + std::to_string(id));
  if (u) u->Refresh();
  ctx.FlushNow();  // the skin is the player's before the popup says so
  UI* ui = ctx.ui();
  if (banckMain) {
    BackMain();
    return;
  }
  // The shop opens, but the popup stays up to show the won skin until onBtnClose3 hides it.
  if (goShop && ui) {
    ui->SetDialogActive(DlgId::ResultDlg, false);
    ui->ShowDlg(DlgId::ShopDlg);
  }
  for (auto* o : {&btnClose2, &adAgainBtn, &Diamonds, &BtnClose}) Show(*o, false);
  Show(Player, true);
  Show(btnClose3Obj, true);
  showAgainBtn = false;
  Show(qiu_guangAnin, false);
  ShowSkin(id);
}

// Declines the offer. The main menu takes precedence over the shop, and both switches are read
// before Hide clears them.
void ShowNewInfo::onBtnClose2() {
  if (banckMain) {
    BackMain();
    return;
  }
  if (goShop)
    if (UI* ui = GameContext::Of(*this).ui()) {
      ui->SetDialogActive(DlgId::ResultDlg, false);
      ui->ShowDlg(DlgId::ShopDlg);
    }
  Hide();
  showAgainBtn = false;
}

void ShowNewInfo::onBtnClose3() { Hide(); }

void ShowNewInfo::BackMain() {
  Show(Player, false);
  Show(Diamonds, false);
  engine::Debug::LogError("返回主页...");
  Hide();
  if (UI* ui = GameContext::Of(*this).ui()) {
    ui->startNum = 0;
    ui->ShowBtn("SetUpBtn");
    ui->ShowDlg(DlgId::MainDlg);
    ui->BottomRefresh(2);
  }
}
