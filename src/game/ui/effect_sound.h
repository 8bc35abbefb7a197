// Plays a sound effect when an animation event "PlayEffectSound" reaches its object: the
// overtake notice's in-animation cheers with it. The clip goes through the audio manager,
// so the "Sound" switch silences it like every other effect.
#pragma once
#include <string>
#include <string_view>

#include "engine/component.h"

class EffectSound : public engine::Behaviour {
 public:
  std::string clip;  // an effect name of the audio manager
  void Reflect(engine::FieldVisitor& v) override;
  bool OnMessage(std::string_view method, std::string_view argument) override;
};
