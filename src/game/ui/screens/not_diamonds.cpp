/*
 * Keeps the notice's text in mTextName and copies it to the label on enabling, so the text can be
 * set while the object is still hidden.
 */
#include "game/ui/screens/not_diamonds.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(NotDiamonds);

void NotDiamonds::Reflect(engine::FieldVisitor& v) {
  v.Field("mText", mText);
  v.Field("mTextName", mTextName);
}

bool NotDiamonds::OnUIEvent(std::string_view method, engine::GameObject& sender) {
  if (method != "onBtnLisenter") return false;
  onBtnLisenter(sender.name);
  return true;
}

void NotDiamonds::OnEnable() {
  if (engine::Text* t = mText.get()) t->text = mTextName;
}

void NotDiamonds::Show(const std::string& text) {
  mTextName = text;
  engine::GameObject& self = gameObject();
  // Shown again from the start, so a second notice replays its clip.
  if (self.activeSelf()) self.SetActive(false);
  self.SetActive(true);
  // Called directly so the label holds the new text when Show returns; a second run after
  // SetActive only copies the same text again.
  OnEnable();
}

void NotDiamonds::onBtnLisenter(const std::string& name) {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("Btn");
  if (name == "CloseBtn") gameObject().SetActive(false);
}
