#include "game/audio/audio_manager_pool.h"
#include "game/context/game_context.h"

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "game/audio/audio_manager.h"
#include "game/foundation/singletons.h"

ROLLRUN_COMPONENT(AudioManagerPool);

void AudioManagerPool::Reflect(engine::FieldVisitor& v) {
  v.Field("item", item);
  v.Field("audioClip", audioClip);
  v.Field("v0", v0);
  v.Field("v1", v1);
  v.Field("_y", _y);
}

void AudioManagerPool::OnInitFirst() {
  GameContext::Of(*this).audioPool.Bind(this);
  // The players made ready for the working-size table, placed as Create places them. The
  // template is a hidden scene object: its copies stay asleep until taken.
  if (AudioItem* t = item.get())
    if (Pool_Comp* pool = Pool_Comp::Placed("AudioPool", m_transform, v0, v1)) pool->Prepare<AudioItem>(&t->gameObject());
}

void AudioManagerPool::OnDestroy() {
  GameContext::Of(*this).audioPool.Unbind(this);
}

void AudioManagerPool::Create(const std::string& _name) {
  GameAudio* manager = GameContext::Of(*this).audio();
  bool known = manager ? manager->HasClip(_name) : engine::Audio::ClipExists(_name);
  if (!known) {
    engine::Debug::Log("没有该音效...");
    return;
  }
  audioClip = _name;
  m_compPool = Singletons::Get<Pool_Comp>("AudioPool");
  Pool_Comp* pool = m_compPool.get();
  if (!pool) return;
  pool->getList<AudioItem>()->setTemplate(item ? &item->gameObject() : nullptr);
  engine::Transform& t = pool->transform();
  t.SetParent(m_transform, false);
  t.SetLocalPosition(v0);
  t.SetLocalScale(v1);
  AudioItem* unit = pool->takeUnit<AudioItem>();
  if (!unit) return;
  unit->gameObject().SetActive(true);  // copies of the parked template start hidden
  unit->transform().SetLocalScale(v1);
  unit->transform().SetLocalPosition(v0);
  unit->PlayAuido(audioClip);
}
