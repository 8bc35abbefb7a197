/*
 * Turns button presses on the settings page into saved switch values, pictures and audio changes.
 * OnUIEvent passes the pressed object to onBtnLisenter, which picks an action by the object's
 * name; the switches all go through ShowAndHide, which reads the saved value, flips it if asked
 * and redraws the pair of pictures. No switch value is kept in the object, so a write to the store
 * has to come before any redraw.
 */
#include "game/ui/screens/set_up_dlg.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(SetUpDlg);

namespace {
// The saved key of a switch, or null for another name.
const IntKey* SwitchKey(std::string_view name) {
  if (name == "Music") return &save_keys::Music;
  if (name == "Sound") return &save_keys::Sound;
  if (name == "Shock") return &save_keys::Shock;
  if (name == "NewSkyColor") return &save_keys::NewSkyColor;
  return nullptr;
}
void SetShown(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void SetUpDlg::Reflect(engine::FieldVisitor& v) {
  UIDlg::Reflect(v);
  v.Field("MusicImg", MusicImg);
  v.Field("SoundImg", SoundImg);
  v.Field("ShockImg", ShockImg);
  v.Field("ChangeSkyImg", ChangeSkyImg);
}

void SetUpDlg::PlayEffect(const std::string& name) const {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect(name);
}

// An unknown name reads as 0, and SetInt ignores one, so a new switch has to be added to SwitchKey
// as well as to the picture choice in ShowAndHide.
int SetUpDlg::GetInt(const std::string& name) const {
  const IntKey* key = SwitchKey(name);
  return key ? GameContext::Of(*this).store().Get(*key) : 0;
}

void SetUpDlg::SetInt(const std::string& name, int num) {
  if (const IntKey* key = SwitchKey(name)) GameContext::Of(*this).store().Set(*key, num);
}

void SetUpDlg::Init() {
  ShowAndHide("Music", false);
  ShowAndHide("Sound", false);
  ShowAndHide("Shock", false);
  ShowAndHide("NewSkyColor", false);
}

// With `change` and a saved 0, `one` is false and state1 becomes true: 1 is saved, entry 0 is
// hidden and entry 1 shown. Without `change`, state1 is just the saved state and nothing is
// written.
void SetUpDlg::ShowAndHide(const std::string& name, bool change) {
  // A press clicks; showing the four switches as the page opens does not (it would play
  // four clicks over the tab's own).
  if (change) PlayEffect("Btn");
  const std::vector<engine::Ref<engine::GameObject>>* pair = nullptr;
  if (name == "Music") pair = &MusicImg;
  else if (name == "Sound") pair = &SoundImg;
  else if (name == "Shock") pair = &ShockImg;
  else if (name == "NewSkyColor") pair = &ChangeSkyImg;
  // Leaves before anything is saved, so a switch without both pictures keeps its value when
  // pressed.
  if (!pair || pair->size() < 2) return;
  const bool one = GetInt(name) == 1;
  bool state1 = one;
  if (change) {
    state1 = !one;
    SetInt(name, state1 ? 1 : 0);
  }
  SetShown((*pair)[0], !state1);
  SetShown((*pair)[1], state1);
  if (!change) return;
  // From here on the new value is already in the store, ready for the profile and the audio.
  GameContext& ctx = GameContext::Of(*this);
  if (name == "NewSkyColor") {
    if (UserData* p = ctx.profile()) {
      p->Refresh();
      p->ChangeColor();
    }
  }
  // The audio receives the same number as the key: 1 for off, 0 for on.
  if (name == "Music" || name == "Sound")
    if (GameAudio* a = ctx.audio()) a->Voluation(name, state1 ? 1 : 0);
}

bool SetUpDlg::OnUIEvent(std::string_view method, engine::GameObject& sender) {
  if (method != "onBtnLisenter") return false;
  onBtnLisenter(sender);
  return true;
}

void SetUpDlg::onBtnLisenter(engine::GameObject& btn) {
  PlayEffect("Btn");
  const std::string& name = btn.name;
  GameContext& ctx = GameContext::Of(*this);
  if (name == "MusicBtn") {
    ShowAndHide("Music", true);
  } else if (name == "SoundBtn") {
    ShowAndHide("Sound", true);
  } else if (name == "ShockBtn") {
    ShowAndHide("Shock", true);
    engine::Debug::Log("ShockBtn...");
  } else if (name == "NoAdBtn") {
    engine::Debug::Log("NoAdBtn...");
  } else if (name == "ShareBtn") {
    engine::Debug::Log("ShareBtn...");
  } else if (name == "MoreGameBtn") {
    engine::Debug::Log("MoreGameBtn...");
  } else if (name == "ChangeSkyBtn") {
    engine::Debug::Log("ChangeSkyBtn...");
    ShowAndHide("NewSkyColor", true);
  } else if (name == "HelpBtn") {
    // The help page opens over the settings, which stay shown behind it.
    if (UI* ui = ctx.ui()) {
      if (engine::GameObject* bottom = ui->Bottom.get()) bottom->SetActive(false);
      if (engine::GameObject* help = ui->Dlg(DlgId::HelpDlg)) help->SetActive(true);
    }
  } else if (name == "ResetBtn") {
    // Music and sound back on; vibration and the sky colour stay as they are.
    SetInt("Music", 0);
    SetInt("Sound", 0);
    if (GameAudio* a = ctx.audio()) {
      a->Voluation("Music", 0);
      a->Voluation("Sound", 0);
    }
    // Redraws from the store, so the zeros have to be written first.
    Init();
    if (GameAudio* a = ctx.audio()) a->PlayBGAudio("Main");
  }
}
