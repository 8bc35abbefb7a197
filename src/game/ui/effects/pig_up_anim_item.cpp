/*
 * Flies a pooled icon to a target and reports its landing. Launch arms it, OnUpdate moves and
 * shrinks it, and Land waits for the clip, runs the call-back and returns the unit to its pool.
 */
#include "game/ui/effects/pig_up_anim_item.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/transform.h"

ROLLRUN_COMPONENT(PigUpAnimItem);

void PigUpAnimItem::Reflect(engine::FieldVisitor& v) {
  v.Field("countDown", countDown);
  v.Field("step", step);
  v.Field("dis", dis);
  v.Field("mSize", mSize);
  v.Field("anim", anim);
}

void PigUpAnimItem::Launch(engine::Ref<engine::Transform> end, std::function<void()> landed) {
  step = 0;
  dis = 100;
  countDown = true;
  mSize = 3;
  endObj = std::move(end);
  onLand = std::move(landed);
}

void PigUpAnimItem::OnUpdate() {
  if (!countDown) return;
  step = 25;
  mSize -= 0.08f;
  if (mSize >= 1) transform().SetLocalScale({mSize, mSize, mSize});
  engine::Transform* parent = transform().parent();
  engine::Vector3 target = transform().localPosition();
  // Worked out anew each frame, so a moving target is followed. Without an end or a parent the
  // target stays the icon's own place, and it lands in this same frame.
  if (engine::Transform* end = endObj.get(); end && parent) target = parent->InverseTransformPoint(end->position());
  engine::Vector3 p = engine::Vector3::MoveTowards(transform().localPosition(), target, step);
  transform().SetLocalPosition(p);
  dis = engine::Vector3::Distance(p, target);
  if (dis <= 1) {
    countDown = false;
    if (engine::Animation* a = anim.get()) a->Play("PigUpAnimItem");
    StartCoroutine(Land());
  }
}

engine::Routine PigUpAnimItem::Land() {
  while (anim && anim->IsPlaying("PigUpAnimItem")) co_await engine::NextFrame{};
  // Emptied before the call, so the call-back runs once and a reused unit does not keep it.
  if (auto landed = std::exchange(onLand, nullptr)) landed();
  restore();
}
