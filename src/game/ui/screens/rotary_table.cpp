/*
 * Runs the marquee from the shop's call to the skin being shown as owned. Move_Marquee turns a
 * skin number into a slot and a step count, StarMove walks the frame there one wait at a time, and
 * AddPlayer has the shop announce the skin with AddPlayerBack as the callback. Number outlives a
 * spin and is where the next one starts counting, while drawnSkin_ carries the drawn skin to the
 * end, independent of the frame's position.
 */
#include "game/ui/screens/rotary_table.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/ui/ui.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/screens/shop_dlg.h"
#include "game/ui/screens/shop_pages.h"
#include "game/ui/screens/shop_player_btn.h"

ROLLRUN_COMPONENT(RotaryTable);

void RotaryTable::Reflect(engine::FieldVisitor& v) {
  v.Field("GoodsTransform", GoodsTransform);
  v.Field("Marquee", Marquee);
  v.Field("shop", shop);
  v.Field("Number", Number);
  v.Field("Number_Turns", Number_Turns);
  v.Field("NumRandom", NumRandom);
  v.Field("Index", Index);
  v.Field("OldNum", OldNum);
  v.Field("Twinkle", Twinkle);
  v.Field("operation", operation);
}

void RotaryTable::OnEnable() {
  // A spin cut short by closing the dialog leaves the flag set, so opening clears it; Number is
  // kept.
  operation = false;
  if (engine::GameObject* m = Marquee.get()) m->SetActive(false);
}

// The double remainder brings a negative target into range: -1 of 12 becomes 11. From -1 the first
// step lands on slot 0, hence the extra 1: reaching slot 5 takes 42 steps. From slot 3 to slot 5
// takes 48 + 5 - 3 = 50 steps, and (3 + 50) % 12 is 5.
int RotaryTable::StepsFor(int from, int to, int slots) {
  if (slots <= 0) return 0;
  to = ((to % slots) + slots) % slots;
  // With twelve slots: 37 + s the first time, 48 + s - from after that (the counts the
  // marquee has always made), whatever an earlier spin left behind.
  if (from < 0 || from >= slots) return 3 * slots + 1 + to;
  return 4 * slots + to - from;
}

// The tests overlap and the last one that holds wins. With turns at 41, steps 0 to 30 keep the
// previous wait, 31 to 35 wait 0.15 s, 36 to 38 wait 0.2 s and 39 to 41 wait 0.3 s.
float RotaryTable::StepWait(int i, int turns, float previous) {
  float time = previous;
  if (i >= turns - 10) time = 0.15f;
  if (i >= turns - 5) time = 0.2f;
  if (i >= turns - 2) time = 0.3f;
  return time;
}

void RotaryTable::Move_Marquee(int index) {
  const int slots = static_cast<int>(GoodsTransform.size());
  if (slots == 0) {
    operation = false;
    return;
  }
  drawnSkin_ = index;
  const int s = shop_pages::SlotOf(index) % slots;
  Index = s;
  // A slot beyond the present list counts as not placed, so the first step goes to slot 0.
  if (Number >= slots) Number = -1;
  Number_Turns = StepsFor(Number, s, slots) - 1;
  StartCoroutine(StarMove(0.05f));
}

void RotaryTable::PlaceFrame(int slot) {
  engine::GameObject* frame = Marquee.get();
  if (!frame || slot < 0 || slot >= static_cast<int>(GoodsTransform.size())) return;
  engine::Transform* unlockedObj = GoodsTransform[static_cast<size_t>(slot)].get();
  if (!unlockedObj) return;
  // The frame sits on the card (the slot's parent), over everything on it: the slot itself
  // is hidden on a locked card.
  engine::Transform* card = unlockedObj->parent() ? unlockedObj->parent() : unlockedObj;
  frame->transform().SetParent(card, false);
  frame->transform().SetLocalPosition({0, 0, 0});
  if (auto* rt = frame->GetComponent<engine::RectTransform>()) rt->anchoredPosition = {0, 0};
}

engine::Routine RotaryTable::StarMove(float time) {
  engine::Ref<RotaryTable> self(this);
  if (engine::GameObject* m = Marquee.get()) m->SetActive(true);
  stepsTaken_ = 0;
  const int slots = static_cast<int>(GoodsTransform.size());
  for (int i = 0; i <= Number_Turns; ++i) {
    time = StepWait(i, Number_Turns, time);
    co_await engine::WaitForSeconds{time};
    // The table may have been destroyed during the wait, so self is tested before a member is
    // touched.
    if (!self) co_return;
    Number = Number + 1 >= slots ? 0 : Number + 1;
    PlaceFrame(Number);
    ++stepsTaken_;
    if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("turnAudio");
  }
  // The frame is on the slot the steps were counted for; the skin granted is the one the
  // shop drew, whatever is under the frame.
  Index = Number;
  OldNum = Index;
  Number_Turns = 47 - OldNum;
  if (engine::Animation* t = Twinkle.get()) t->Play("Twinkle");
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("endAudio");
  while (self && Twinkle && Twinkle->IsPlaying("Twinkle")) co_await engine::NextFrame{};
  if (self) AddPlayer();
}

void RotaryTable::AddPlayer() {
  operation = false;
  GameContext& ctx = GameContext::Of(*this);
  if (UserData* p = ctx.profile()) p->SetType("Player");
  engine::Ref<RotaryTable> self(this);
  auto after = [self] {
    if (self) self->AddPlayerBack();
  };
  if (ShopDlg* s = shop.get())
    s->AnnounceNewSkin(after);
  else
    after();
}

void RotaryTable::AddPlayerBack() {
  if (engine::GameObject* m = Marquee.get()) m->SetActive(false);
  ShopDlg* s = shop.get();
  if (!s) return;
  if (ShopPlayerBtn* card = s->Card(drawnSkin_)) card->ShowOk();
  s->Refresh();
}
