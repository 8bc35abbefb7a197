#include "game/run/transcend_item.h"
#include "game/context/game_context.h"

#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/ui/ui.h"
#include "game/run/transcend_pool.h"

ROLLRUN_COMPONENT(TranscendItem);

void TranscendItem::Reflect(engine::FieldVisitor& v) {
  v.Field("headImgList", headImgList);
  v.Field("headImg", headImg);
  v.Field("text", text);
  v.Field("restoreTime", restoreTime);
  v.Field("anin", anin);
}

void TranscendItem::Info(int restore, int slot, int place) {
  index = place;
  num = slot;
  restoreTime = restore;
  if (TranscendPool* pool = GameContext::Of(*this).transcendPool(); pool && !pool->str.empty() && text)
    text->text = pool->str[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool->str.size())))];
  time = 0;
  countDown = true;
  if (!headImgList.empty() && headImg)
    headImg->sprite = headImgList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(headImgList.size())))];
  if (anin) anin->Play(num == 1 ? "TranscendItemIn1" : "TranscendItemIn2");
}

void TranscendItem::OnUpdate() {
  if (!countDown) return;
  time += 1;
  if (restoreTime <= 0 || time % restoreTime != 0) return;
  if (anin) anin->Play(num == 1 ? "TranscendItemOut1" : "TranscendItemOut2");
  StartCoroutine(RestoreAfterOut());
  countDown = false;
}

engine::Routine TranscendItem::RestoreAfterOut() {
  while (anin && anin->isPlaying()) co_await engine::NextFrame{};
  restore();
}
