/*
 * Turns one named message into a sound effect.
 */
#include "game/ui/effect_sound.h"

#include "engine/reflect.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(EffectSound);

void EffectSound::Reflect(engine::FieldVisitor& v) { v.Field("clip", clip); }

bool EffectSound::OnMessage(std::string_view method, std::string_view) {
  if (method != "PlayEffectSound") return false;
  // Without audio or a clip nothing plays, yet the message still counts as handled.
  if (GameAudio* a = GameContext::Of(*this).audio(); a && !clip.empty()) a->PlayAudioEffect(clip);
  return true;
}
