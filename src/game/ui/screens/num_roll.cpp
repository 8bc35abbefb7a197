/*
 * Runs the count as a coroutine, with rolling_ true while it lasts, and finishes on the stored
 * balance instead of its own sum.
 */
#include "game/ui/screens/num_roll.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(NumRoll);

void NumRoll::Reflect(engine::FieldVisitor& v) {
  v.Field("text", text);
  v.Field("icon", icon);
}

void NumRoll::StartRoll(int startNum, int num, engine::Ref<engine::Animation> anim, std::string animName) {
  // Two rolls at once would write to the same label in turn.
  StopAllCoroutines();
  StartCoroutine(Roll(startNum, num, std::move(anim), std::move(animName)));
}

engine::Routine NumRoll::Roll(int startNum, int num, engine::Ref<engine::Animation> anim, std::string animName) {
  rolling_ = true;
  int shown = startNum;
  // From 100 with num 3 the label reads 101, 102, 103, each after its wait. With num at 0 or below
  // the loop is skipped and the saved balance appears at once.
  for (int i = 0; i < num; ++i) {
    if (engine::Animation* a = anim.get()) a->Play(animName);
    co_await engine::WaitForSeconds{0.05f};
    shown += 1;
    if (engine::Text* t = text.get()) t->text = std::to_string(shown);
  }
  engine::Debug::Log("变化...");
  // The label ends on the balance as saved now: diamonds spent or won meanwhile count.
  if (engine::Text* t = text.get()) t->text = std::to_string(GameContext::Of(*this).store().Get(save_keys::DiamondsNum));
  rolling_ = false;
}
