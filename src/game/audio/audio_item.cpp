/*
 * Plays one named clip through an AudioSource on its own object and calls restore() once enough
 * updates have passed since it was last enabled.
 */
#include "game/audio/audio_item.h"
#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/audio/audio_manager.h"

ROLLRUN_COMPONENT(AudioItem);

void AudioItem::Reflect(engine::FieldVisitor& v) {
  v.Field("mAudio", mAudio);
  v.Field("time", time);
  v.Field("countDown", countDown);
}

void AudioItem::OnInitFirst() {
  // A source that is already assigned or already on the object is reused; one is added only when
  // neither exists.
  if (!mAudio) mAudio = gameObject().GetComponent<engine::AudioSource>();
  if (!mAudio) mAudio = gameObject().AddComponent<engine::AudioSource>();
}

void AudioItem::OnEnable() {
  time = 0;
  countDown = true;
}

void AudioItem::OnUpdate() {
  if (!countDown) return;
  time += 1;
  // The count is raised before this test, so a fresh 0 never matches and the 200th update is the
  // first that does.
  if (time % kLifeFrames == 0) restore();
}

void AudioItem::PlayAuido(const std::string& _name) {
  engine::AudioSource* s = mAudio.get();
  if (!s) return;
  // The sound switch silences the pooled players too, as it does the effect player.
  if (GameAudio* m = GameContext::Of(*this).audio()) s->SetEnabled(!m->SoundOff());
  s->clip = _name;
  s->loop = false;
  s->Play();
}
