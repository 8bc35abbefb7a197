/*
 * Closes the hint panel: the "CloseBtn" event plays the button sound, if there is audio, and
 * deactivates the panel's own object.
 */
#include "game/ui/screens/dou_yin_ti_shi.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(DouYinTiShi);

void DouYinTiShi::CloseBtn() {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("Btn");
  gameObject().SetActive(false);
}

bool DouYinTiShi::OnUIEvent(std::string_view method, engine::GameObject&) {
  if (method != "CloseBtn") return false;
  CloseBtn();
  return true;
}
