/*
 * Runs the end-of-run screen, from paying the run's takings to leaving for a new run or the main
 * menu. OnEnable settles what must be saved, chooses the panel and starts Opening, which waits for
 * the animations and calls NewBest when the profile flags a new best. NewBest starts two timed
 * routines, one for the score reward and one for the title level and local ranking. The offer
 * buttons go through onBtnLisenter, which pays diamonds or reaches GiveSkin by way of Unlock or
 * Btn3Click. The saved store is the shared state: methods write it first, then refresh the profile
 * and update the labels.
 */
#include "game/ui/screens/result_dlg.h"

#include <algorithm>
#include <utility>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "game/config/config_list.h"
#include "game/config/config_tables.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/screens/num_roll.h"
#include "game/ui/screens/run_ing_dlg.h"
#include "game/ui/screens/success_control.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(ResultDlg);

using engine::GameObject;

namespace {
// Accepts an empty reference, so a panel or button that is not set up is skipped.
void Show(const engine::Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void BtnRandomNum::Reflect(engine::FieldVisitor& v) {
  v.Field("Btn0", Btn0);
  v.Field("Btn1", Btn1);
  v.Field("Btn2", Btn2);
  v.Field("Btn3", Btn3);
}

void ResultDlg::Reflect(engine::FieldVisitor& v) {
  UIDlg::Reflect(v);
  v.Field("maxScore", maxScore);
  v.Field("ResultDlgAnim", ResultDlgAnim);
  v.Field("Control", Control);
  v.Field("newScore", newScore);
  v.Field("numList", numList);
  v.Field("BtnList", BtnList);
  v.Field("ScoreReward", ScoreReward);
  v.Field("scoreRewardText", scoreRewardText);
  v.Field("score", score);
  v.Field("btnRandomNum", btnRandomNum);
  v.Field("ShowPlayer", ShowPlayer);
  v.Field("ShowPlayer2", ShowPlayer2);
  v.Field("ShowPlayer3", ShowPlayer3);
  v.Field("showPlayerName", showPlayerName);
  v.Field("showPlayerId", showPlayerId);
  v.Field("control", control);
  v.Field("successControl", successControl);
  v.Field("failControl", failControl);
  v.Field("SuccessBtnList", SuccessBtnList);
  v.Field("FailBtnList", FailBtnList);
  v.Field("numRoll", numRoll);
  v.Field("runScoreTexts", runScoreTexts);
  v.Field("runDiamondsTexts", runDiamondsTexts);
}

bool ResultDlg::OnUIEvent(std::string_view method, GameObject& sender) {
  // The offer buttons share one method and are told apart by the sender's object name, so renaming
  // those objects breaks them.
  if (method == "onBtnLisenter") onBtnLisenter(sender.name);
  else if (method == "BtnRestartClick") BtnRestartClick();
  else if (method == "BackMain") BackMain();
  else return false;
  return true;
}

bool ResultDlg::HaveVideo() const {
  DeviceBridge* t = GameContext::Of(*this).device();
  // Without a device bridge this is false, and RandomBtn then falls back to offer 0.
  return t && t->VideoReady();
}

void ResultDlg::PlayEffect(const std::string& name) const {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect(name);
}

// ---- opening ---------------------------------------------------------------------------

void ResultDlg::PayRun() {
  GameContext& ctx = GameContext::Of(*this);
  GameData& g = ctx.store();
  UserData* u = ctx.profile();
  // Without a profile both takings are 0, so the stored totals keep their values and the labels
  // read "+0".
  const int diamonds = u ? u->oneAddDiamonds() : 0;
  const int pigs = u ? u->oneAddPig() : 0;
  // The landing pigs raised the profile's own counts for the HUD: the stored counts are
  // the ones the run adds to, so each pig counts once.
  g.Set(save_keys::DiamondsNum, g.Get(save_keys::DiamondsNum) + diamonds);
  g.Set(save_keys::pigNumDay, g.Get(save_keys::pigNumDay) + pigs);
  g.Set(save_keys::pigNumWeek, g.Get(save_keys::pigNumWeek) + pigs);
  if (u) {
    // Paid: opening the dialog again for the same run pays nothing more.
    u->ClearRunTakings();
    u->Refresh();
  }
  // The event carries the new total and the change: 100 stored and 12 collected send 112 and 12. A
  // run without diamonds sends none.
  if (diamonds != 0) ctx.events().Enqueue(DiamondsChanged{g.Get(save_keys::DiamondsNum), diamonds});
  ctx.FlushNow();
  for (auto& t : runDiamondsTexts)
    if (engine::Text* x = t.get()) x->text = "+" + std::to_string(diamonds);
  if (UI* ui = ctx.ui()) {
    ui->SetDiamondsShown(g.Get(save_keys::DiamondsNum));
    ui->SetDiamondsText(std::to_string(g.Get(save_keys::DiamondsNum)));
  }
}

void ResultDlg::OnEnable() {
  GameContext& ctx = GameContext::Of(*this);
  UserData* u = ctx.profile();
  UI* ui = ctx.ui();
  RunIngDlg* hud = ctx.runIngDlg();
  const int runScore = ctx.run().Score();
  for (auto& t : runScoreTexts)
    if (engine::Text* x = t.get()) x->text = std::to_string(u ? u->transcendNun() : runScore);

  PayRun();
  RandomBtn();
  if (hud) Show(hud->MaxScoreObj, false);
  // Normal time is restored before the opening animations and the timed routines start, whatever
  // scale the run left.
  engine::Time::timeScale = 1;

  if (u && u->gameType() == "Checkpoint") {
    Show(control, false);
    if (u->NowCheckpointOk().ok) {
      PlayEffect("Huanhu");
      // The level's skin is decided with the pass: given now, shown by the panel.
      if (GameObject* p = successControl.get())
        if (auto* panel = p->GetComponent<SuccessControl>()) panel->GiveLevelReward();
      Show(successControl, true);
      Show(failControl, false);
    } else {
      Show(successControl, false);
      Show(failControl, true);
      // The HUD's best-score object was hidden above for all results; a failed level is the one
      // case that brings it back.
      if (hud) Show(hud->MaxScoreObj, true);
    }
  } else {
    Show(control, true);
    Show(successControl, false);
    Show(failControl, false);
  }
  // Runs for endless and level runs alike, with the run's own score rather than the figure taken
  // from the profile.
  JudgeSpeedId(ctx, runScore);
  if (engine::Animation* a = ScoreReward.get()) a->gameObject().SetActive(false);
  Show(newScore, false);
  // The controls stay collapsed to nothing until Opening restores their scale after the
  // animations.
  if (engine::Transform* c = Control.get()) c->SetLocalScale({0, 0, 0});
  // Written before the store takes this run's result further down, so it shows the best as stored
  // up to now.
  if (engine::Text* t = maxScore.get()) t->text = std::to_string(ctx.store().Get(save_keys::maxScore));
  StartCoroutine(Opening());
  if (DeviceBridge* t = ctx.device()) {
    // Stays up while the dialog is open; OnDisable closes it by the same name.
    t->ShowAdOrbo("Information", 11);
    t->ShowAdOrbo("Interstitial", 0);
  }
  // An equal score passes too and writes the same number again. The store has to be up to date
  // before LevelCheck reads maxScore after its half-second wait.
  if (u && u->transcendNun() >= ctx.store().Get(save_keys::maxScore)) {
    ctx.store().Set(save_keys::maxScore, u->transcendNun());
    ctx.FlushNow();
  }
  if (ui) {
    if (engine::Text* t = ui->maxScore.get()) t->text = std::to_string(ctx.store().Get(save_keys::maxScore)) + "超越";
    ui->inspectBuyPlayer();
  }
}

engine::Routine ResultDlg::Opening() {
  UI* ui = GameContext::Of(*this).ui();
  engine::Ref<engine::Animation> bottom;
  if (ui && ui->Bottom) {
    if (auto* a = ui->Bottom->GetComponent<engine::Animation>()) {
      a->Play("BottomAnim");
      bottom = engine::Ref<engine::Animation>(a);
    }
  }
  // Tests the reference and the active state on each frame, so the waits below end if the animated
  // object is destroyed or hidden instead of holding the controls back.
  auto playing = [](const engine::Ref<engine::Animation>& a, const char* clip) {
    return a && a->gameObject().activeInHierarchy() && a->IsPlaying(clip);
  };
  while (playing(bottom, "BottomAnim")) co_await engine::NextFrame{};
  if (engine::Animation* a = ResultDlgAnim.get()) a->Play("ResultDlgAnim");
  while (playing(ResultDlgAnim, "ResultDlgAnim")) co_await engine::NextFrame{};
  if (engine::Transform* c = Control.get()) c->SetLocalScale({1, 1, 1});
  UserData* u = GameContext::Of(*this).profile();
  // Comes after the controls are restored, because NewBest plays another clip on the same
  // Animation and would cut into the opening one.
  if (u && u->newScore()) NewBest();
}

void ResultDlg::NewBest() {
  if (engine::Animation* a = ResultDlgAnim.get()) a->Play("newScore");
  PlayEffect("maxScore2");
  // Clearing the flag keeps a later opening of the dialog from celebrating the same best again.
  if (UserData* u = GameContext::Of(*this).profile()) u->SetNewScore(false);
  Show(newScore, true);
  // The two routines run side by side: LevelCheck resumes after 0.5 seconds and the score reward
  // after 1, so a title card comes up first.
  StartCoroutine(ScoreRewardRoutine());
  StartCoroutine(LevelCheck());
}

engine::Routine ResultDlg::ScoreRewardRoutine() {
  co_await engine::WaitForSeconds{1};
  GameContext& ctx = GameContext::Of(*this);
  // Integer division gives the 500-point band: a score of 1730 is band 3, is shown as "1500M" and
  // is worth 3 * 10 + 10 = 40 diamonds.
  const int b = ctx.run().Score() / 500;
  if (engine::Text* t = score.get()) t->text = std::to_string(b * 500) + "M";
  GameData& g = ctx.store();
  // The stored band is the last one paid, so a best within the same band earns nothing. A jump
  // from band 1 to band 3 pays 40 once; band 2 is not paid separately.
  if (b == g.Get(save_keys::scoreReward)) co_return;
  const int r = b * 10 + 10;
  const int before = g.Get(save_keys::DiamondsNum);
  // The band and its reward are saved together, now; the roll only counts the label up.
  g.Set(save_keys::scoreReward, b);
  g.Set(save_keys::DiamondsNum, before + r);
  if (UserData* u = ctx.profile()) {
    u->SetScoreReward(b);
    u->Refresh();
  }
  ctx.events().Enqueue(DiamondsChanged{before + r, r});
  ctx.FlushNow();
  if (UI* ui = ctx.ui()) ui->SetDiamondsShown(before + r);
  if (engine::Text* t = scoreRewardText.get()) t->text = std::to_string(r);
  // The total is already saved at this point. Without a roll the label is set straight to the
  // final number.
  if (NumRoll* roll = numRoll.get()) {
    if (engine::Animation* a = ScoreReward.get()) a->gameObject().SetActive(true);
    roll->StartRoll(before, r, ScoreReward, "ScoreRewardAnim");
  } else if (UI* ui = ctx.ui()) {
    ui->SetDiamondsText(std::to_string(before + r));
  }
}

int ResultDlg::LevelIndex(GameContext& ctx, int m) {
  ConfigList* config = ctx.config();
  LevelConfig* levels = config ? config->LevelConfig().get() : nullptr;
  // Without a level table the result is the top index, the same as for a best beyond all the
  // thresholds.
  if (!levels) return 6;
  // A level's Score is its exclusive upper bound, and the first one above m wins. If levels 0 and
  // 1 had bounds 100 and 300, a best of 99 would give 0 and 100 would give 1. Missing rows are
  // passed over.
  for (int i = 0; i <= 6; ++i)
    if (const LevelInfo* row = levels->GetInfo(i); row && m < row->Score) return i;
  return 6;
}

engine::Routine ResultDlg::LevelCheck() {
  co_await engine::WaitForSeconds{0.5f};
  GameContext& ctx = GameContext::Of(*this);
  const int m = ctx.store().Get(save_keys::maxScore);
  UserData* u = ctx.profile();
  // Without a best there is no level to reach: no level-up after every run at 0.
  if (m == 0 || !u) co_return;
  ConfigList* config = ctx.config();
  LevelConfig* levels = config ? config->LevelConfig().get() : nullptr;
  const LevelInfo* row = levels ? levels->GetInfo(LevelIndex(ctx, m)) : nullptr;
  // The title is compared by name with the one the profile holds. After a change the card is shown
  // and the title saved; the ranking is updated just when the title stays the same or its row is
  // missing.
  if (row && row->Name != u->Lv()) {
    if (UI* ui = ctx.ui()) Show(ui->ShowLvAddDlg, true);
    u->SaveLv();
  } else if (!u->localRankData().empty()) {
    ShowRanking();
  } else {
    u->ChangeLocalRankData(20, 0);
  }
}

// Opens no page: it rebuilds the player's row from the saved best, name and avatar, hands it to
// the profile together with the old place, and has the ranking sorted again.
void ResultDlg::ShowRanking() {
  GameContext& ctx = GameContext::Of(*this);
  UserData* u = ctx.profile();
  if (!u || u->localRankData().empty()) return;
  rankData me;
  me.score = ctx.store().Get(save_keys::maxScore);
  me.nickName = ctx.store().Get(save_keys::nickName);
  me.avatarID = ctx.store().Get(save_keys::avatarID);
  // "myrankIndex" is the player's 1-based place: its row is at p - 1.
  int p = std::atoi(ctx.store().Get(save_keys::myrankIndex).c_str());
  u->RequeuePlayerRow(p, std::move(me));
  u->mSort();
}

void ResultDlg::JudgeSpeedId(GameContext& ctx, int s) {
  GameData& g = ctx.store();
  UserData* u = ctx.profile();
  const int before = g.Get(save_keys::noFiveHundred);
  // Counts runs in a row below 500. A score of 500 or more resets the stored counter, while this
  // local copy keeps the earlier count for the test below.
  const int count = s < 500 ? before + 1 : before;
  g.Set(save_keys::noFiveHundred, s < 500 ? before + 1 : 0);
  if (u) u->Refresh();
  int id = g.Get(save_keys::speedId);
  int target = 0;
  if (id == 0) {
    // The target is the column a good run moves to: 0 leads to 1, while 1 and 2 lead to 2.
    target = 1;
  } else if (id == 1 || id == 2) {
    target = 2;
    // The third weak run in a row moves one column down and restarts the count: column 2 with a
    // stored count of 2 and a score of 450 becomes column 1 with count 0. Column 0 does not enter
    // this branch, so the value cannot go negative.
    if (count >= 3) {
      g.Set(save_keys::speedId, id - 1);
      g.Set(save_keys::noFiveHundred, 0);
      if (u) u->Refresh();
    }
  }
  // Scores from 500 to 599 clear the counter but leave the column as it is; it takes 600 to move
  // up.
  if (s >= 600) {
    g.Set(save_keys::speedId, target);
    if (u) u->Refresh();
  }
}

// ---- the offer ---------------------------------------------------------------------------

void ResultDlg::RandomBtn() {
  GameContext& ctx = GameContext::Of(*this);
  const int w0 = btnRandomNum.Btn0, w1 = btnRandomNum.Btn1, w2 = btnRandomNum.Btn2;
  const bool video = HaveVideo();
  int a = ctx.random().Range(1, 101);
  // The weights are stacked into one scale from 1 to 100. With 20, 40 and 35, draws 1-20 give
  // offer 0, 21-60 offer 1, 61-95 offer 2 and 96-100 offer 3.
  int pick = a <= w0 ? 0 : a <= w0 + w1 ? 1 : a <= w0 + w1 + w2 ? 2 : 3;
  if (pick == 3) {
    Unlock2();
    // No ordinary skin left to preselect: offer 3 would pay nothing, draw among the others.
    if (numList.empty()) {
      // The second draw covers the first three weights alone, 1 to 95 with the defaults. The lower
      // limit of 2 keeps the range from being empty when all three weights are 0.
      a = ctx.random().Range(1, std::max(2, w0 + w1 + w2 + 1));
      pick = a <= w0 ? 0 : a <= w0 + w1 ? 1 : 2;
    }
  }
  // Without a video only the offer that needs none is shown.
  if (!video) pick = 0;
  offer_ = pick;
  for (size_t i = 0; i < BtnList.size(); ++i) Show(BtnList[i], static_cast<int>(i) == pick);
  // Offer 3 swaps the buttons on the level panels: their first entry serves the other offers and
  // their second serves this one.
  const bool last = video && !BtnList.empty() && pick == static_cast<int>(BtnList.size()) - 1;
  for (auto* list : {&SuccessBtnList, &FailBtnList}) {
    if (list->size() > 0) Show((*list)[0], !last);
    if (list->size() > 1) Show((*list)[1], last);
  }
}

// Unlocks nothing despite its name. It lists the ordinary skins not yet owned, draws one into
// showPlayerId and tints the preview images with that skin's colour.
void ResultDlg::Unlock2() {
  GameContext& ctx = GameContext::Of(*this);
  numList.clear();
  for (int i = 1; i <= 46; ++i)
    if (ctx.store().Get(save_keys::Player, i) != 1) numList.push_back(i);
  // The empty list is the signal RandomBtn tests to replace offer 3.
  if (numList.empty()) return;
  showPlayerId = numList[static_cast<size_t>(ctx.random().Range(0, static_cast<int>(numList.size())))];
  showPlayerName = "Player" + std::to_string(showPlayerId);
  UserData* u = ctx.profile();
  // YuanTexture is indexed directly by skin number. If it is too short the drawn skin still stands
  // and the previews keep their former colours.
  if (!u || static_cast<size_t>(showPlayerId) >= u->scene().YuanTexture.size()) return;
  for (auto* o : {&ShowPlayer, &ShowPlayer2, &ShowPlayer3})
    if (GameObject* g = o->get())
      if (auto* img = g->GetComponent<engine::Image>()) img->color = u->scene().YuanTexture[static_cast<size_t>(showPlayerId)];
}

void ResultDlg::Update() {
  for (auto* o : {&ShowPlayer, &ShowPlayer2, &ShowPlayer3})
    if (GameObject* g = o->get()) g->transform().Rotate({0, 0, -2});
}

void ResultDlg::onBtnLisenter(const std::string& name) {
  PlayEffect("Btn");
  GameContext& ctx = GameContext::Of(*this);
  engine::Ref<ResultDlg> self(this);
  DeviceBridge* ads = ctx.device();
  if (name == "Btn0") {
    // This is the one balance check for the purchase, as Unlock subtracts without looking. The
    // figure must match the ordinary price there.
    if (ctx.store().Get(save_keys::DiamondsNum) < 320) {
      if (RewardPopup* p = ctx.rewardPopup()) p->NotDiamonds("钻石不足！");
      // Leaves before the redraw at the end, so the same offer stays up after a refused purchase.
      return;
    }
    Unlock("Ordinary", true);
  } else if (name == "Btn1") {
    if (ads)
      ads->ShowAdOrbo("Video", 2, [self] {
        ResultDlg* d = self.get();
        if (!d) return;
        GameContext& c = GameContext::Of(*d);
        if (UserData* u = c.profile()) u->GiveDiamonds(c.random().Range(125, 176));
      });
  } else if (name == "Btn2") {
    if (ads)
      ads->ShowAdOrbo("Video", 2, [self] {
        ResultDlg* d = self.get();
        if (!d) return;
        GameContext& c = GameContext::Of(*d);
        // A draw of 71 to 100, three chances in ten, gives a free skin; otherwise diamonds are
        // paid. The scan stops at the first skin not owned.
        bool anyLeft = false;
        for (int i = 1; i <= 46 && !anyLeft; ++i) anyLeft = c.store().Get(save_keys::Player, i) != 1;
        // With every ordinary skin owned the skin branch pays its diamonds instead.
        if (c.random().Range(1, 101) > 70 && anyLeft)
          d->Unlock("Ordinary", false);
        else if (UserData* u = c.profile())
          u->GiveDiamonds(c.random().Range(125, 176));
      });
  } else if (name == "Btn3") {
    if (ads)
      ads->ShowAdOrbo("Video", 2, [self] {
        if (ResultDlg* d = self.get()) d->Btn3Click();
      });
  }
  RandomBtn();
}

void ResultDlg::Unlock(const std::string& type, bool reduce) {
  GameContext& ctx = GameContext::Of(*this);
  GameData& g = ctx.store();
  const bool senior = type == "senior";
  std::vector<int> free;
  // Senior skins are 48 to 58 and ordinary ones 1 to 46; number 47 belongs to neither group and is
  // not drawn here.
  for (int i = senior ? 48 : 1; i <= (senior ? 58 : 46); ++i)
    if (g.Get(save_keys::Player, i) != 1) free.push_back(i);
  // Returning here, before the price is taken, means a player who owns the whole group is not
  // charged.
  if (free.empty()) {
    if (RewardPopup* p = ctx.rewardPopup()) p->NotDiamonds("该类型的球体已经解锁完");
    return;
  }
  const int before = g.Get(save_keys::DiamondsNum);
  const int skin = free[static_cast<size_t>(ctx.random().Range(0, static_cast<int>(free.size())))];
  if (ConfigList* c = ctx.config(); c && c->RoleConfig()) c->RoleConfig()->SetInfo(skin);
  if (reduce) {
    const int price = senior ? 800 : 320;
    // Not flushed here: GiveSkin saves the price and the skin together. With 500 diamonds an
    // ordinary skin leaves 180, and the event reports 180 and -320.
    g.Set(save_keys::DiamondsNum, before - price);
    ctx.events().Enqueue(DiamondsChanged{before - price, -price});
  }
  GiveSkin(skin);
}

void ResultDlg::Btn3Click() { GiveSkin(showPlayerId); }

void ResultDlg::GiveSkin(int skin) {
  GameContext& ctx = GameContext::Of(*this);
  GameData& g = ctx.store();
  // The value 1 marks a skin as owned and is what the searches for locked skins compare with. The
  // new skin also becomes the current one.
  g.Set(save_keys::Player, skin, 1);
  g.Set(save_keys::NowPlayer, "Player" + std::to_string(skin));
  g.Set(save_keys::NowMaterialID, skin);
  // Statistics number the skins one higher than the store does: skin 5 is reported as 6.
  if (DeviceBridge* t = ctx.device()) t->UMStatisticsBtn(skin + 1, "球" + std::to_string(skin + 1));
  if (UserData* u = ctx.profile()) u->Refresh();
  ctx.FlushNow();  // the skin (and its price) are saved before the popup shows it
  if (UI* ui = ctx.ui()) {
    ui->SetDiamondsShown(g.Get(save_keys::DiamondsNum));
    ui->SetDiamondsText(std::to_string(g.Get(save_keys::DiamondsNum)));
  }
  if (RewardPopup* p = ctx.rewardPopup()) p->ShowNewInfo(RewardKind::Skin, 0, {});
}

// ---- leaving -----------------------------------------------------------------------------

void ResultDlg::BtnRestartClick() {
  UI* ui = GameContext::Of(*this).ui();
  if (!ui) return;
  // The run HUD is switched off before the next run is started through the UI.
  ui->SetDialogActive(DlgId::RunIngDlg, false);
  ui->StarPlayGameEndless();
}

// Static, so a caller can start a level run with just the context and no open result dialog.
void ResultDlg::StartCheckpointRun(GameContext& ctx) {
  UI* ui = ctx.ui();
  if (!ui) return;
  ui->SetDialogActive(DlgId::RunIngDlg, false);
  ui->StarPlayGame();
}

void ResultDlg::BackMain() {
  // Switching the dialog off leads to OnDisable, which closes the "Information" ad opened in
  // OnEnable.
  gameObject().SetActive(false);
  if (UI* ui = GameContext::Of(*this).ui()) {
    ui->startNum = 0;
    ui->ShowBtn("SetUpBtn");
    ui->ShowDlg(DlgId::MainDlg);
    ui->BottomRefresh(2);
  }
}

void ResultDlg::OnDisable() {
  engine::Debug::Log("关闭...");
  if (DeviceBridge* t = GameContext::Of(*this).device()) t->CloseAdOrbo("Information");
}
