// AudioManagerPool: plays the one sound that may overlap itself (the gold pig) on pooled
// one-shot players, so two pigs picked up in quick succession are both heard.
#pragma once
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "game/audio/audio_item.h"
#include "game/context/services.h"
#include "game/foundation/base_behavior.h"
#include "game/foundation/pool.h"

class AudioManagerPool : public BaseBehavior, public SoundPool {
 public:
  engine::Ref<AudioItem> item;  // template of the one-shot players (scene data)
  engine::Ref<Pool_Comp> m_compPool;
  engine::Ref<engine::AudioSource> mAuido;  // not used
  std::string audioClip;
  engine::Vector3 v0{0, 0, 0};
  engine::Vector3 v1{1, 1, 1};
  int _y = 41;  // not used

  // Plays `_name` on a pooled player; an unknown clip is logged and skipped.
  void Create(const std::string& _name) override;

  void Reflect(engine::FieldVisitor& v) override;
  void OnDestroy() override;

 protected:
  void OnInitFirst() override;
  void OnInitSecond() override {}
  void OnUpdate() override {}

 private:
};
