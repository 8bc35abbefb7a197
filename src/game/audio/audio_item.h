// AudioItem: a pooled one-shot player. It lives 200 frames from the moment it is taken,
// long enough for the gold-pig sound, then parks itself back in its pool.
#pragma once
#include <string>

#include "engine/audio.h"
#include "engine/object.h"
#include "game/foundation/pool.h"

class AudioItem : public Pooled_BehaviorUnit {
 public:
  static constexpr int kLifeFrames = 200;

  engine::Ref<engine::AudioSource> mAudio;
  int time = 0;
  bool countDown = false;

  void PlayAuido(const std::string& _name);

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;

 protected:
  void OnInitFirst() override;
  void OnInitSecond() override {}
  void OnUpdate() override;
};
