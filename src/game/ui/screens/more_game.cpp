/*
 * Turns a click on a game entry into one call to the device bridge, with the sender's object name
 * choosing the link.
 */
#include "game/ui/screens/more_game.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(MoreGame);

void MoreGame::Reflect(engine::FieldVisitor& v) {
  v.Field("urlList", urlList);
  v.Field("id", id);
  v.Field("url", url);
}

void MoreGame::MoreGameBtnClick(engine::GameObject& obj) {
  const std::string& name = obj.name;
  // The exact length and the digit range are both required: "GameBtn2" gives 2, while "GameBtn12"
  // and "GameBtn7" leave id as it was.
  if (name.size() == 8 && name.compare(0, 7, "GameBtn") == 0 && name[7] >= '0' && name[7] <= '3') id = name[7] - '0';
  // A negative id becomes a huge size_t, so one comparison covers both ends of the list.
  url = static_cast<size_t>(id) < urlList.size() ? urlList[static_cast<size_t>(id)] : "";
  if (DeviceBridge* t = GameContext::Of(*this).device()) t->MoreGame(id, url);
}

bool MoreGame::OnUIEvent(std::string_view method, engine::GameObject& sender) {
  if (method == "MoreGameBtnClick") {
    if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("Btn");
    MoreGameBtnClick(sender);
    return true;
  }
  return false;
}
