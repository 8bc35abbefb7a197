/*
 * Draws a rival's name at random shortly after its plate is enabled and writes it as the plate's
 * text. The profile's list of taken names keeps rivals apart: a draw skips the indices already in
 * it, then records its own.
 */
#include "game/run/ai_name.h"
#include "game/context/game_context.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "game/run/ai_player.h"
#include "game/config/config_list.h"
#include "game/config/table_numbers.h"
#include "game/save/user_data.h"

ROLLRUN_COMPONENT(AIName);

void AIName::Reflect(engine::FieldVisitor& v) {
  v.Field("AINameImageList", AINameImageList);
  v.Field("aiPlayer", aiPlayer);
  v.Field("plate", plate);
}

void AIName::Show(int index) {
  if (index < 0 || index >= static_cast<int>(AINameImageList.size())) return;
  engine::TextMesh* t = plate ? plate.get() : gameObject().GetComponent<engine::TextMesh>();
  if (t) t->text = AINameImageList[static_cast<size_t>(index)];
}

void AIName::OnEnable() { StartCoroutine(DrawName()); }

engine::Routine AIName::DrawName() {
  co_await engine::WaitForSeconds{0.1f};
  if (AINameImageList.empty()) co_return;
  int count = static_cast<int>(AINameImageList.size());
  UserData* u = GameContext::Of(*this).profile();
  // Show a name without claiming it when there is no profile or the list is full. With 5 names and
  // all 5 taken, the redraw loop below could not end.
  if (!u || u->AINameID().size() > 98 || static_cast<int>(u->AINameID().size()) >= count) {
    Show(engine::Random::Range(0, count));
    co_return;
  }
  int index = engine::Random::Range(0, count);
  while (u->AINameTaken(index))
    index = engine::Random::Range(0, count);
  if (AIPlayer* ai = aiPlayer.get()) ai->AINameID = index;
  u->TakeAIName(index);
  Show(index);
}
