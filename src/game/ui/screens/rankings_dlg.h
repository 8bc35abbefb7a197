// RankingsDlg: the rankings page. The local list is the profile's ranking of the player
// among 139 rivals, best first, one row per entry, with the player's own row highlighted
// and the list scrolled to the player's part of it; the panel above it shows the player's
// place, name, avatar, best score and level badge, and its badge opens the level card.
//
// The world list holds the rows the ranking service sends (asked for each time the page
// opens, and again when the list is dragged to its end, up to 100 rows); while no reply has
// come it shows no rows.
//
// Rows are made the first time the page opens and refilled on every later opening; when
// the ranking has fewer rows than were made, the extra ones are hidden, and rows are made
// when it has more. Rows outside the list's view are not drawn.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/context/services.h"
#include "game/save/rank_data.h"
#include "game/ui/screens/rank_item.h"
#include "game/ui/ui_dlg.h"

class RankingsDlg : public UIDlg {
 public:
  std::vector<rankData> _rankData;   // world rows received since the page opened
  std::vector<rankData> _rankData2;  // the local rows shown
  engine::Ref<engine::GameObject> RankItem;  // the row template
  engine::Ref<engine::RectTransform> Content;
  std::vector<std::string> AvatarImage;
  engine::Ref<engine::Text> RankIndex, NickName, Score;
  engine::Ref<engine::Image> AvatarID;
  bool YesNull = false;  // the last world answer was empty: ask no more
  std::vector<engine::Color> myColo;  // places 1, 2, 3, others
  std::vector<std::string> leveSprite;
  engine::Ref<engine::Image> leveImage;
  std::vector<engine::Ref<::RankItem>> objRankItem;  // local rows made so far, in place order

  // The two lists and their tabs.
  engine::Ref<engine::ScrollRect> LocalList, WorldList;
  engine::Ref<engine::RectTransform> WorldContent;
  engine::Ref<engine::GameObject> NoWorld;  // "no world rows" notice
  engine::Ref<engine::GameObject> LocalTabOn, WorldTabOn;
  std::vector<engine::Ref<::RankItem>> worldItems;
  float rowSpacing = 70;  // a row's height and gap; the list scrolls ten places at a time

  void InitInfo();
  void CreateItem();
  void Refresh();
  engine::Routine Move();
  void LeveBtn();
  void WorldRankings();
  void RankingsReciver(const RankingClient::WorldRows& page);
  void onBtnLisenter(engine::GameObject& btn);
  void ShowWorld(bool world);

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void Awake() override;
  void OnEnable() override { InitInfo(); }
  void LateUpdate() override;

 private:
  // Makes or refills `items` for `rows` under `content`; rows past the list are hidden.
  void Fill(std::vector<engine::Ref<::RankItem>>& items, engine::RectTransform* content, const std::vector<rankData>& rows,
            bool local);
  void FillWorld();
  int opening_ = 0;  // counts openings: a world reply for an earlier one is dropped
};
