/*
 * Drives the run's HUD by polling the run and the profile each frame instead of waiting for change
 * events. OnEnable takes the stored best score and calls InitInfo, which sets the HUD up for
 * checkpoint or endless mode; Update then refreshes score, place, progress, overtake count and
 * pigs, writing a label only when its text differs. The pause is a separate path: the stop button
 * freezes game time, the continue button starts the count-down, and CountDownAnim calls Hide to
 * let time run again. Leaving through the exit button restores the time scale itself, because Hide
 * is not part of that path.
 */
#include "game/ui/screens/run_ing_dlg.h"
#include "game/context/game_context.h"

#include <algorithm>
#include <limits>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "engine/time.h"
#include "game/config/config_list.h"
#include "game/foundation/ordinal.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(RunIngDlg);
ROLLRUN_COMPONENT(CountDownAnim);

using engine::GameObject;

namespace {
void SetActive(const engine::Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
bool Shown(const engine::Ref<GameObject>& o) {
  GameObject* g = o.get();
  return g && g->activeSelf();
}
void SetText(const engine::Ref<engine::Text>& t, std::string s) {
  if (engine::Text* x = t.get()) x->text = std::move(s);
}
}  // namespace

void EndlessSliderObj::Reflect(engine::FieldVisitor& v) {
  v.Field("endlessSliderObj", endlessSliderObj);
  v.Field("endlessSlider", endlessSlider);
  v.Field("NowLvImg", NowLvImg);
  v.Field("NextLvImg", NextLvImg);
  v.Field("LvSpriteList", LvSpriteList);
}

void RunIngDlg::Reflect(engine::FieldVisitor& v) {
  UIDlg::Reflect(v);
  v.Field("RunMi", RunMi);
  v.Field("MaxScoreObj", MaxScoreObj);
  v.Field("MaxScoreSlider", MaxScoreSlider);
  v.Field("slider", slider);
  v.Field("maxScore", maxScore);
  v.Field("PlayerMaterial", PlayerMaterial);
  v.Field("PlayerMaterial2", PlayerMaterial2);
  v.Field("StopDlg", StopDlg);
  v.Field("isPause", isPause);
  v.Field("isFocus", isFocus);
  v.Field("CountDownAnim", CountDownAnim);
  v.Field("StopBtn", StopBtn);
  v.Field("rankNum", rankNum);
  v.Field("rankNumText", rankNumText);
  v.Field("transcendText", transcendText);
  v.Field("TranscendAnim", TranscendAnim);
  v.Field("checkpointNumber", checkpointNumber);
  v.Field("runMiAnim", runMiAnim);
  v.Field("SuccessControl", SuccessControl);
  v.Field("FailControl", FailControl);
  v.Field("endlessSliderObj", endlessSliderObj);
  v.Field("_score", _score);
  v.Field("speedInfo", speedInfo);
  v.Field("pigNum", pigNum);
  v.Field("nowNum", nowNum);
  v.Field("nextNum", nextNum);
  v.Field("stopBtn", stopBtn);
  v.Field("_transcendnum", _transcendnum);
  v.Field("start_v3", start_v3);
  v.Field("move_Top", move_Top);
  v.Field("move_Botton", move_Botton);
  v.Field("move_Center", move_Center);
  v.Field("moveSpeed", moveSpeed);
  v.Field("_value", _value);
  v.Field("_index", _index);
  v.Field("_index2", _index2);
}

void RunIngDlg::Awake() {
  GameContext& ctx = GameContext::Of(*this);
  // One object fills two context slots, so OnDestroy has to release both.
  ctx.runIngDlg.Bind(this);
  ctx.runHud.Bind(this);
  if (ctx.config()) checkpointConfig = ctx.config()->CheckpointConfig();
}

void RunIngDlg::OnDestroy() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.runIngDlg.Unbind(this);
  ctx.runHud.Unbind(this);
}

void RunIngDlg::Start() {
  if (GameContext::Of(*this).config()) LevelConfig = GameContext::Of(*this).config()->LevelConfig();
}

// Without a UI the result dialog counts as not shown.
bool RunIngDlg::ResultShown() const { return GameContext::Of(*this).ui() && GameContext::Of(*this).ui()->DlgShown(DlgId::ResultDlg); }

// ---- run set-up --------------------------------------------------------------------

void RunIngDlg::OnEnable() {
  // OnDisable makes the matching TranscendRestoreLive call, so the two go together each time the
  // HUD is shown and hidden.
  if (GameContext::Of(*this).run().TranscendPoolExists()) GameContext::Of(*this).run().TranscendForgetLive();
  if (engine::Text* t = transcendText.get()) {
    t->transform().SetLocalScale(start_v3);
    t->transform().SetLocalPosition({0, 0, 0});
  }
  // The best score is read once per showing, so Update compares the run with the record as it
  // stood at the start. The new-score flag is cleared here and Update only ever sets it.
  maxScore = GameContext::Of(*this).store().Get(save_keys::maxScore);
  if (GameContext::Of(*this).profile()) GameContext::Of(*this).profile()->SetNewScore(false);
  InitInfo();
  if (engine::Text* t = RunMi.get()) t->gameObject().SetActive(true);
}

void RunIngDlg::OnDisable() { GameContext::Of(*this).run().TranscendRestoreLive(); }

void RunIngDlg::InitInfo() {
  GameContext::Of(*this).run().Rivals(listPlayer);
  // One entry for each rival and a last one for the ball. The starting score of 1 is a filler:
  // _Ranking writes every entry before it sorts.
  numlist.assign(listPlayer.size() + 1, runingRankData{1});

  UserData* p = GameContext::Of(*this).profile();
  if (p && p->NowMaterial()) {
    // The two ball pictures wear the skin in use.
    for (GameObject* o : {PlayerMaterial.get(), PlayerMaterial2.get()}) {
      if (!o) continue;
      // The texture goes into the renderer's shared material object, so anything else drawn with
      // that same material changes too.
      if (auto* r = o->GetComponent<engine::MeshRenderer>(); r && r->sharedMaterial)
        r->sharedMaterial->mainTexture = p->NowMaterial()->mainTexture;
      if (auto* img = o->GetComponent<engine::Image>()) img->color = p->NowMaterial()->color;
    }
  }
  // Levels count from 0 while the labels count from 1: level 0 shows 1 as the current level and 2
  // as the next.
  int level = p ? p->nowCheckpointNum() : 0;
  // When the level has no entry, checkpointNumber keeps its earlier value, which both the end
  // label and the progress slider use.
  if (checkpointConfig)
    if (const CheckpointInfo* info = checkpointConfig->GetInfo(level)) checkpointNumber = info->Number;

  // A missing profile is treated as endless mode; RefreshSlider makes the same choice, so the
  // group shown here is the one it updates.
  bool endless = p ? p->gameType() == "Endless" : true;
  if (!endless) {
    SetText(nowNum, "关卡" + std::to_string(level + 1));
    SetText(nextNum, "关卡" + std::to_string(level + 2));
    SetActive(MaxScoreObj, true);
    SetText(MaxScoreSlider, std::to_string(checkpointNumber) + "M");
    SetActive(endlessSliderObj.endlessSliderObj, false);
  } else {
    SetActive(MaxScoreObj, false);
    SetActive(endlessSliderObj.endlessSliderObj, true);
  }
  // A death hides the place; a new run shows it again.
  ShowPlace(true);
  SetActive(StopDlg, false);
  // A new run must not inherit the pause of the last one: leaving through ExitBtn closes the
  // dialog but does not make StopBtn pressable again, which happens just below.
  isPause = isFocus = false;
  SetActive(CountDownAnim, false);
  if (engine::Button* b = StopBtn.get()) {
    b->SetInteractable(true);
    if (!ResultShown()) b->gameObject().SetActive(true);
  }
}

// ---- each frame --------------------------------------------------------------------

void RunIngDlg::ShowPlace(bool on) {
  engine::Text* t = rankNumText.get();
  if (!t) return;
  t->gameObject().SetActive(on);
  // The pill is the label's parent object, so both are switched together.
  if (engine::Transform* pill = t->transform().parent()) pill->gameObject().SetActive(on);
}

void RunIngDlg::Update() {
  bool result = ResultShown();
  SetActive(speedInfo, !result);
  SetActive(stopBtn, !result);

  MoveRunMi();

  if (GameContext::Of(*this).run().BallExists()) {
    ShowNumber(RunMi, shownScore_, GameContext::Of(*this).run().Score(), "M");
    // A ball stopped past the end line keeps its finishing place on show; a death hides the
    // place with its pill, so no empty pill is left behind.
    if (GameContext::Of(*this).run().Dead()) {
      UserData* u = GameContext::Of(*this).profile();
      ShowPlace(u && u->NowCheckpointOk().ok);
    }
    // The place is worked out every frame of a run, so its label means something.
    if (!GameContext::Of(*this).run().Dead()) _Ranking();
  }

  RefreshSlider();

  UserData* p = GameContext::Of(*this).profile();
  // Equalling the record is enough: with a best of 120, a score of 120 sets the flag. A best of 0
  // sets it from the first frame.
  if (p && (maxScore == 0 || GameContext::Of(*this).run().Score() >= maxScore)) p->SetNewScore(true);

  // This comes after _Ranking so the label shows the place worked out in the same frame.
  if (engine::Text* x = rankNumText.get(); x && x->text != PlaceLabel(rankNum)) x->text = PlaceLabel(rankNum);

  int t = p ? p->transcendNun() : 0;
  // Compares the count with last frame's. A rise plays one clip and creates one item however large
  // the jump, so going from 2 to 5 still calls TranscendCreate once; a fall plays the other clip,
  // and an equal count plays nothing.
  if (_transcendnum < t) {
    if (engine::Animation* a = TranscendAnim.get()) a->Play("TranscendAnim");
    if (GameContext::Of(*this).run().TranscendPoolExists()) GameContext::Of(*this).run().TranscendCreate();
  } else if (_transcendnum > t) {
    if (engine::Animation* a = TranscendAnim.get()) a->Play("TranscendAnim2");
  }
  ShowNumber(transcendText, shownTranscend_, t, "");
  // Stored only after the comparison above; set earlier, a change would never be noticed.
  _transcendnum = t;
  // Put back every frame, so a scale given to the label elsewhere does not last beyond the next
  // Update.
  if (engine::Text* x = transcendText.get()) x->transform().SetLocalScale(start_v3);

  if (p) ShowNumber(pigNum, shownPigs_, p->pigNumDay(), "");
}

void RunIngDlg::ShowNumber(const engine::Ref<engine::Text>& text, ShownNumber& shown, int value, const char* suffix) {
  engine::Text* x = text.get();
  if (!x) return;
  // The shown flag covers the first call: a first value of 0 equals the default value, and without
  // the flag the label would never be built.
  if (!shown.shown || shown.value != value) {
    shown.label = std::to_string(value);
    shown.label += suffix;
    shown.value = value;
    shown.shown = true;
  }
  // Compared with the widget's own text as well, so a label overwritten by other code is restored
  // on the next call.
  if (x->text != shown.label) x->text = shown.label;
}

// The list is filled up to the index asked for, so place 3 on an empty list makes entries 0 to 3.
// The returned reference points into a vector and can dangle once a later call with a higher place
// makes it grow, so use it before calling again.
const std::string& RunIngDlg::PlaceLabel(int place) {
  if (place < 0) place = 0;
  while (placeLabels_.size() <= static_cast<size_t>(place)) placeLabels_.push_back(Ordinal(static_cast<int>(placeLabels_.size())));
  return placeLabels_[static_cast<size_t>(place)];
}

void RunIngDlg::MoveRunMi() {
  engine::Transform* r = runMiAnim.get();
  if (!r) return;
  // With the default speed of 7 this is 700 units per second: a 0.02 s frame moves 14 units, and
  // the 140 units from move_Center to move_Top take about 0.2 s.
  float step = static_cast<float>(moveSpeed) * engine::Time::deltaTime * 100;
  if (ResultShown()) {
    if (Shown(SuccessControl)) r->SetLocalPosition(engine::Vector3::MoveTowards(r->localPosition(), move_Top, step));
    if (Shown(FailControl)) r->SetLocalPosition(engine::Vector3::MoveTowards(r->localPosition(), move_Botton, step));
  }
  if (!GameContext::Of(*this).run().Dead()) r->SetLocalPosition(engine::Vector3::MoveTowards(r->localPosition(), move_Center, step));
}

void RunIngDlg::RefreshSlider() {
  UserData* p = GameContext::Of(*this).profile();
  bool endless = p ? p->gameType() == "Endless" : true;
  if (endless) {
    EndlessSliderInfo();
    return;
  }
  // Both sides are converted before dividing to keep the fraction: 250 of 1000 gives 0.25.
  if (engine::Slider* s = slider.get())
    s->SetValue(static_cast<float>(GameContext::Of(*this).run().Distance()) / static_cast<float>(checkpointNumber));
}

// Finds the score band and how far the score is into it. With L[0] = 100 and L[1] = 250, a score
// of 160 falls in band 1: _value is 150, _score is 60 and the slider stands at 0.4.
void RunIngDlg::EndlessSliderInfo() {
  // Thresholds without an entry stay 0. With no LevelConfig at all, a score of 0 or more therefore
  // lands in the top band.
  float L[7] = {};
  if (LevelConfig)
    for (int i = 0; i < 7; ++i)
      if (const LevelInfo* info = LevelConfig->GetInfo(i)) L[i] = static_cast<float>(info->Score);
  float s = static_cast<float>(GameContext::Of(*this).run().Score());
  if (s >= 0 && s < L[0]) {
    _value = L[0];
    _score = s;
    _index = 0;
    _index2 = 1;
  } else if (s >= L[5]) {
    // Band 6 has no next level: _value and _score are left alone, and the drawing below tests
    // _index before using them.
    _index = _index2 = 6;
  } else {
    for (int k = 1; k <= 5; ++k)
      if (s >= L[k - 1] && s < L[k]) {
        _value = L[k] - L[k - 1];
        _score = s - L[k - 1];
        _index = k;
        _index2 = k + 1;
        break;
      }
  }
  auto& e = endlessSliderObj;
  // Static because the lambda returns a reference, which must outlive the call when the index is
  // outside the list.
  static const std::string kNone;
  auto sprite = [&](int i) -> const std::string& {
    return i >= 0 && static_cast<size_t>(i) < e.LvSpriteList.size() ? e.LvSpriteList[static_cast<size_t>(i)] : kNone;
  };
  if (_index == 6) {
    if (engine::Image* n = e.NextLvImg.get()) n->gameObject().SetActive(false);
    if (engine::Slider* sl = e.endlessSlider.get()) sl->SetValue(1);
  } else {
    if (engine::Image* n = e.NextLvImg.get()) {
      if (n->sprite != sprite(_index2)) n->sprite = sprite(_index2);
      n->gameObject().SetActive(true);
    }
    // Skips the division while no band width is known, and leaves the slider alone if the ratio
    // would pass 1.
    if (_value != 0 && _score / _value <= 1)
      if (engine::Slider* sl = e.endlessSlider.get()) sl->SetValue(_score / _value);
  }
  if (engine::Image* n = e.NowLvImg.get(); n && n->sprite != sprite(_index)) n->sprite = sprite(_index);
}

// Ranks the ball and the rivals by world z, the largest first. Sorting loses track of who owns
// which entry, so each sorted z is matched back to its owner by value. With rivals at 30 and 12
// and the ball at 20, the order is 30, 20, 12 and rankNum becomes 2. Without rivals rankNum keeps
// its last value.
void RunIngDlg::_Ranking() {
  GameContext::Of(*this).run().Rivals(scratch_);
  size_t n = scratch_.size();
  if (n == 0) return;
  if (numlist.size() != n + 1) numlist.assign(n + 1, runingRankData{1});
  GameObject* root = GameContext::Of(*this).run().BallRoot();
  float ballZ = root ? root->transform().position().z : 0;
  rivalZ_.resize(n);
  // rivalZ_ keeps the positions in the order of scratch_, which numlist loses in the sort.
  for (size_t i = 0; i < n; ++i) numlist[i].score = rivalZ_[i] = scratch_[i]->position().z;
  numlist[n].score = ballZ;
  std::sort(numlist.begin(), numlist.end(),
            [](const runingRankData& a, const runingRankData& b) { return a.CompareTo(&b) < 0; });
  for (size_t pos = 0; pos < numlist.size(); ++pos) {
    float z = numlist[pos].score;
    const std::string& label = PlaceLabel(static_cast<int>(pos) + 1);
    // A difference below the smallest positive float can only be 0, so this is an exact match; it
    // works because the sorted values are unchanged copies. On a tie the later position wins:
    // sharing positions 1 and 2 gives 2.
    if (std::abs(z - ballZ) < std::numeric_limits<float>::denorm_min()) rankNum = static_cast<int>(pos) + 1;
    for (size_t i = 0; i < n; ++i)
      if (std::abs(rivalZ_[i] - z) < std::numeric_limits<float>::denorm_min())
        if (engine::TextMesh* t = GameContext::Of(*this).run().RivalRankText(*scratch_[i]); t && t->text != label)
          t->text = label;
  }
}

// ---- pause -------------------------------------------------------------------------

bool RunIngDlg::OnUIEvent(std::string_view method, GameObject& sender) {
  if (method == "onBtnLisenter") {
    onBtnLisenter(sender);
    return true;
  }
  return false;
}

// The buttons are told apart by object name, so renaming one in the scene disconnects it here.
void RunIngDlg::onBtnLisenter(GameObject& btn) {
  GameAudio* audio = GameContext::Of(*this).audio();
  if (audio) audio->PlayAudioEffect("Btn");
  const std::string& name = btn.name;
  if (name == "StopBtn") {
    if (DeviceBridge* t = GameContext::Of(*this).device()) t->ShowAdOrbo("Interstitial", 0);
    if (audio) audio->BGAudioPause();
    SetActive(StopDlg, true);
    engine::Time::timeScale = 0;  // everything on game time stops
    // Keeps a second press from reaching this branch while paused; Hide makes the button usable
    // again.
    if (engine::Button* b = StopBtn.get()) b->SetInteractable(false);
  } else if (name == "ContinueBtn") {
    if (audio) audio->PlayAudioEffect("CountDown1");
    SetActive(CountDownAnim, true);  // the run stays frozen until the count-down ends
    SetActive(StopDlg, false);
  } else if (name == "ExitBtn") {
    if (audio) audio->PlayBGAudio("Main");
    SetActive(StopDlg, false);
    // Time has to be restored here, since no count-down follows and Hide will not run.
    engine::Time::timeScale = 1;
    GameContext::Of(*this).run().SetDead(true);
    GameContext::Of(*this).run().ReviveBack();
    if (GameObject* x = GameContext::Of(*this).run().Streaks()) x->SetActive(false);
    if (UI* ui = GameContext::Of(*this).ui()) {
      ui->ShowDlg(DlgId::MainDlg);
      if (GameObject* b = ui->Bottom.get()) b->SetActive(true);
      ui->startNum = 1;
    }
    GameContext::Of(*this).run().SetIncreaseNum3(0);
  }
}

// Undoes what StopBtn did. The time scale, the button and the two objects are set to fixed values,
// whatever their state before.
void RunIngDlg::Hide() {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->BGAudioUnPause();
  engine::Time::timeScale = 1;
  if (engine::Button* b = StopBtn.get()) b->SetInteractable(true);
  SetActive(CountDownAnim, false);
  SetActive(StopDlg, false);
}

bool RunIngDlg::OnMessage(std::string_view method, std::string_view argument) {
  if (method == "OnApplicationPause" || method == "OnApplicationFocus") {
    // Any argument other than these two spellings counts as false.
    bool on = argument == "true" || argument == "True";
    if (method == "OnApplicationPause")
      isPause = on;
    else
      isFocus = on;
    // Only noted: a lost focus does not pause the run.
    engine::Debug::Log(std::string(method) + "  " + (isPause ? "True" : "False") + "  " + (isFocus ? "True" : "False"));
    return true;
  }
  return UIDlg::OnMessage(method, argument);
}

// ---- the count-down ----------------------------------------------------------------

void CountDownAnim::Reflect(engine::FieldVisitor& v) { v.Field("RunIngDlg", RunIngDlg); }

bool CountDownAnim::OnMessage(std::string_view method, std::string_view) {
  if (method != "Hide") return false;
  // Cleared before Hide so that Update does not end the same pause a second time.
  watching_ = false;
  Hide();
  return true;
}

void CountDownAnim::Update() {
  // The clip's last event ends the pause; should a clip end without it, its end does.
  if (!watching_) return;
  // OnEnable sets watching_ each time the count-down is shown. Without an Animation component this
  // fallback does nothing, and only the Hide message ends the pause.
  auto* a = gameObject().GetComponent<engine::Animation>();
  if (a && !a->isPlaying()) {
    watching_ = false;
    Hide();
  }
}
