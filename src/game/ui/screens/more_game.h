// MoreGame: the panel of four other games; an entry hands its configured link to the
// device bridge.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ui/selectable.h"

class MoreGame : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  std::vector<std::string> urlList;  // four links (scene)
  int id = 0;                        // the entry last chosen
  std::string url;                   // the link last chosen

  // "GameBtn0" to "GameBtn3" choose their entry; another name keeps the last one.
  void MoreGameBtnClick(engine::GameObject& obj);

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
};
