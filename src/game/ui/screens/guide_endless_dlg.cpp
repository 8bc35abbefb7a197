/*
 * Plays the unlocking of the endless mode and starts an endless run from its button. Each showing
 * goes back to the locked icon and starts the Unlock routine, which swaps in the open icon when
 * the clip has ended; the button does not wait for it.
 */
#include "game/ui/screens/guide_endless_dlg.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(GuideEndlessDlg);

void GuideEndlessDlg::Reflect(engine::FieldVisitor& v) {
  v.Field("lockBigAnim", lockBigAnim);
  v.Field("noLockBigAinim", noLockBigAinim);
}

void GuideEndlessDlg::OnEnable() {
  if (engine::Animation* a = lockBigAnim.get()) a->gameObject().SetActive(true);
  if (engine::GameObject* o = noLockBigAinim.get()) o->SetActive(false);
  StartCoroutine(Unlock());
}

engine::Routine GuideEndlessDlg::Unlock() {
  co_await engine::WaitForSeconds{1.0f};
  // Read after the wait, so an icon that went away during that second is not used.
  engine::Animation* a = lockBigAnim.get();
  if (!a) co_return;
  a->Play("LockBigAnim");
  while (a->IsPlaying("LockBigAnim")) co_await engine::NextFrame{};
  a->gameObject().SetActive(false);
  if (engine::GameObject* o = noLockBigAinim.get()) {
    o->SetActive(true);
    if (auto* b = o->GetComponent<engine::Animation>()) b->Play("noLockBigAinim");
  }
}

void GuideEndlessDlg::EndlessBtn() {
  GameContext& ctx = GameContext::Of(*this);
  // The guide is marked as done before the UI is looked up, so the mark is kept even when there is
  // no UI to start the run.
  ctx.store().Set(save_keys::guideEndless, "true");
  if (UserData* p = ctx.profile()) p->SetGuideEndless(ctx.store().Get(save_keys::guideEndless));
  UI* ui = ctx.ui();
  if (!ui) return;
  ui->SetDialogActive(DlgId::RunIngDlg, false);
  ui->StarPlayGameEndless();
}

bool GuideEndlessDlg::OnUIEvent(std::string_view method, engine::GameObject&) {
  if (method != "EndlessBtn") return false;
  EndlessBtn();
  return true;
}
