/*
 * Runs one diamond offer from entrance to payout. add starts it and plays the entrance clip,
 * InitInfo then reveals the amount and the buttons that fit, and Update counts the frames until
 * the plain button appears. The take buttons, the finished video and the close button all settle
 * through Take, where paid_ lets only the first of them through. Take writes the money before it
 * starts the closing clip, so the clip's end only hides the popup and may open the shop.
 */
#include "game/ui/screens/show_double.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(ShowDouble);

using engine::GameObject;

namespace {
void Show(const engine::Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

// paid_ is not visited here, so it keeps its initial true, and Take does nothing until add has
// opened an offer.
void ShowDouble::Reflect(engine::FieldVisitor& v) {
  v.Field("Diamonds", Diamonds);
  v.Field("DiamondsText", DiamondsText);
  v.Field("BtnDouble", BtnDouble);
  v.Field("ShowNewAnim", ShowNewAnim);
  v.Field("DiamondsBg", DiamondsBg);
  v.Field("startNum", startNum);
  v.Field("BtnOk", BtnOk);
  v.Field("AddDiamondAnim", AddDiamondAnim);
  v.Field("countDown", countDown);
  v.Field("time1", time1);
  v.Field("btnOk2", btnOk2);
}

bool ShowDouble::OnUIEvent(std::string_view method, GameObject& sender) {
  if (method == "onBtnLisenter") {
    onBtnLisenter(sender.name);
    return true;
  }
  if (method == "onBtnClose") {
    onBtnClose();
    return true;
  }
  return false;
}

void ShowDouble::OnEnable() {
  if (engine::Animation* a = ShowNewAnim.get()) a->gameObject().SetActive(true);
  if (engine::Animation* a = AddDiamondAnim.get()) a->gameObject().SetActive(false);
}

void ShowDouble::add(int num, std::function<void()> act) {
  // The caller has already paid and saved `num`; the offer is only the video's second
  // helping. An offer still open when a new one comes is settled without it.
  StopAllCoroutines();
  gameObject().SetActive(true);
  // Called by hand so that the two clip objects are reset even when the popup was already active.
  OnEnable();
  startNum = num;
  // Arms Take for this offer. The buttons below stay hidden until the entrance ends, so nothing
  // can be chosen while it plays.
  paid_ = false;
  Show(Diamonds, false);
  Show(BtnDouble, false);
  Show(BtnOk, false);
  Show(btnOk2, false);
  if (engine::Animation* a = ShowNewAnim.get()) a->Play("ShowNewAnim");
  engine::Ref<ShowDouble> self(this);
  // The callback holds a Ref and tests it, since the popup may be gone when the clip ends. act
  // runs before the fill.
  StartCoroutine(UI::AnimListener(ShowNewAnim, "ShowNewAnim", [self, act = std::move(act)] {
    ShowDouble* s = self.get();
    if (!s) return;
    if (act) act();
    s->InitInfo(s->startNum);
  }));
}

// With num 20 the text reads "X20". With a video ready the double button shows and the countdown
// for BtnOk starts; otherwise btnOk2 shows at once and nothing is counted.
void ShowDouble::InitInfo(int num) {
  Show(Diamonds, true);
  if (engine::Text* t = DiamondsText.get()) t->text = "X" + std::to_string(num);
  DeviceBridge* tool = GameContext::Of(*this).device();
  if (tool && tool->VideoReady()) {
    Show(BtnDouble, true);
    countDown = true;
    Show(btnOk2, false);
  } else {
    Show(BtnDouble, false);
    countDown = false;
    Show(btnOk2, true);
  }
}

void ShowDouble::Update() {
  if (GameObject* bg = DiamondsBg.get()) bg->transform().Rotate({0, 0, -1});
  if (countDown) {
    // Counts frames, not seconds: from 0, the 90th counted Update shows BtnOk and ends the count.
    time1 += 1;
    if (time1 % 90 == 0) {
      time1 = 0;
      Show(BtnOk, true);
      countDown = false;
    }
  }
}

void ShowDouble::onBtnLisenter(const std::string& name) {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("Btn");
  if (name == "BtnOk" || name == "BtnOk2") {
    Take(0);
  } else if (name == "BtnDouble") {
    engine::Ref<ShowDouble> self(this);
    if (DeviceBridge* t = GameContext::Of(*this).device())
      t->ShowAdOrbo("Video", 3, [self] {
        // With 50 on offer the caller has already paid 50, and this pays 50 more, 100 in all. If
        // the offer was settled while the video ran, Take returns without paying.
        if (ShowDouble* s = self.get()) s->Take(s->startNum);  // the doubling: once more
      });
  }
}

// An extra of 0 settles the offer without adding diamonds. paid_ is set before anything else, so a
// second call during the payout returns at once.
void ShowDouble::Take(int extra) {
  if (paid_) return;
  paid_ = true;
  GameContext& ctx = GameContext::Of(*this);
  UserData* u = ctx.profile();
  if (u) u->SetType("Diamonds");
  // The extra is paid now, before the clip: a kill during it loses nothing and nothing
  // pays twice.
  if (extra > 0) {
    // With 120 in the store and an extra of 50, the store becomes 170 and the event carries 170
    // and 50.
    ctx.store().Set(save_keys::DiamondsNum, ctx.store().Get(save_keys::DiamondsNum) + extra);
    ctx.events().Enqueue(DiamondsChanged{ctx.store().Get(save_keys::DiamondsNum), extra});
    if (u) u->Refresh();
    ctx.FlushNow();
  }
  if (UI* ui = ctx.ui()) {
    ui->SetDiamondsShown(ctx.store().Get(save_keys::DiamondsNum));
    ui->SetDiamondsText(std::to_string(ui->DiamondsShown()));
  }
  // The payment is complete by here; the rest is only display, which a hidden popup skips.
  if (!gameObject().activeInHierarchy()) return;
  countDown = false;
  Show(BtnOk, false);
  Show(btnOk2, false);
  Show(BtnDouble, false);
  if (engine::Animation* a = AddDiamondAnim.get()) {
    a->gameObject().SetActive(true);
    a->Play("AddDiamondAnim");
  }
  if (engine::Animation* a = ShowNewAnim.get()) a->gameObject().SetActive(false);
  engine::Ref<ShowDouble> self(this);
  StartCoroutine(UI::AnimListener(AddDiamondAnim, "AddDiamondAnim", [self] {
    ShowDouble* s = self.get();
    if (!s) return;
    s->gameObject().SetActive(false);
    GameContext& c = GameContext::Of(*s);
    UI* ui = c.ui();
    UserData* p = c.profile();
    // Take set the type to "Diamonds", so this branch needs the type to have become "Player" again
    // by the end of the clip.
    if (ui && p && !ui->DlgShown(DlgId::ShopDlg) && p->type() == "Player") {
      engine::Debug::LogError("展示商店...");
      ui->SetDialogActive(DlgId::ResultDlg, false);
      ui->ShowDlg(DlgId::ShopDlg);
    }
  }));
}

void ShowDouble::onBtnClose() {
  // Closing keeps the plain amount, paid before the popup opened: leaving forfeits nothing.
  Take(0);
  // If the offer was already settled, Take returned at once and hiding is all that happens.
  gameObject().SetActive(false);
}
