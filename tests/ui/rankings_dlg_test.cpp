// The rankings page and the level card on the game scene's own interface data.
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "game/config/config_list.h"
#include "game/config/config_tables.h"
#include "game/ui/screens/leve_info_dlg.h"
#include "game/ui/screens/level_badge.h"
#include "game/ui/screens/rankings_dlg.h"
#include "game_ui_fixture.h"
#include "support/fake_services.h"

// Drives the rankings page and the level card through the launched game scene and compares their
// widgets with the store and the profile's local ranking. A test changes the data and then calls
// Open, since an opening is what refills the rows, the top panel and the scroll position. The
// stored "myrankIndex" is text counting from 1, while the rows and the ranking data are indexed
// from 0. World rows take another path: a client bound to the context's ranking service gets a
// reply callback, which the test keeps and calls when it chooses.
class RankingsTest : public GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    Launch();
    CloseLogin();
  }
  RankingsDlg& dlg() { return *Find("RankingsDlg")->GetComponent<RankingsDlg>(); }
  // Opens the page by its tab (leaving it first by another tab when it is open).
  void Open() {
    // The click on the rankings tab has to be a real opening, because the tests count on it to
    // refill the rows and to ask the service again.
    if (Shown(DlgId::RankingsDlg)) Click("Bottom/HelpBtn");
    Click("Bottom/RankingsBtn");
    Frames(10);  // the list settles on the player's part after 0.1 s
    ASSERT_TRUE(Shown(DlgId::RankingsDlg));
  }
  int ShownRows() {
    int n = 0;
    // The page keeps row objects it no longer needs and only deactivates them, so the size of
    // objRankItem can be larger than the number shown: 140 objects but 50 rows after the ranking
    // shrinks to 50.
    for (auto& r : dlg().objRankItem)
      if (r && r->gameObject().activeSelf()) ++n;
    return n;
  }
  // The places whose row is highlighted.
  std::vector<int> Highlighted() {
    std::vector<int> out;
    for (size_t i = 0; i < dlg().objRankItem.size(); ++i) {
      RankItem* r = dlg().objRankItem[i].get();
      // Inactive rows are skipped so that a highlight left on a hidden row does not count. The
      // index becomes a place by adding 1: row 139 is place 140.
      if (r && r->gameObject().activeSelf() && r->Bg && r->Bg->activeSelf()) out.push_back(static_cast<int>(i) + 1);
    }
    return out;
  }
  bool RowDrawn(int place) {
    // The place must lie between 1 and the number of row objects. Rows scrolled out of view stay
    // active and differ in their alpha, so ShownRows can count 140 while this is false for place
    // 1.
    RankItem* r = dlg().objRankItem[static_cast<size_t>(place - 1)].get();
    return r->gameObject().GetComponent<engine::CanvasGroup>()->alpha == 1;
  }
  // What the result screen does with a new best: the player's old row leaves, the new
  // one joins, and the ranking is sorted and saved.
  void NewBest(int score) {
    store().SetInt("maxScore", score);
    // The place is read before the sort, as it names the row's position in the present order;
    // mSort then stores the new one.
    int p = std::stoi(store().GetString("myrankIndex"));
    profile().RequeuePlayerRow(p, {"", store().GetString("avatarID"), store().GetString("nickName"), score});
    profile().mSort();
  }
  // The scroll offset: 0 with the list at its top, growing by rowSpacing for each row scrolled
  // past.
  float ContentY() { return dlg().Content->transform().localPosition().y; }
};

TEST_F(RankingsTest, ShowsTheWholeLocalRankingWithThePlayersRowAndTopPanel) {
  Open();
  ASSERT_EQ(profile().localRankData().size(), 140u);
  EXPECT_EQ(ShownRows(), 140);
  const int place = std::stoi(store().GetString("myrankIndex"));
  // The braces make a list with the single element `place`; parentheses would make a list of that
  // many zeros.
  EXPECT_EQ(Highlighted(), std::vector<int>{place});
  EXPECT_EQ(dlg().RankIndex->text, std::to_string(place));
  EXPECT_EQ(dlg().Score->text, std::to_string(store().GetInt("maxScore")) + "超越");
  RankItem& first = *dlg().objRankItem[0];
  EXPECT_EQ(first.RankIndex->text, "1");
  EXPECT_EQ(first.Score->text, std::to_string(profile().localRankData()[0].score) + "超越");
  EXPECT_EQ(first.NickName->text, profile().localRankData()[0].nickName);
  // Places 1 to 3 have their own colours, every later place the fourth.
  auto same = [](engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  EXPECT_TRUE(same(first.RankIndex->color, first.textColor[0]));
  EXPECT_TRUE(same(dlg().objRankItem[3]->RankIndex->color, first.textColor[3]));
  // A fresh player is last; the list stops at its end with the player's row in view.
  EXPECT_EQ(place, 140);
  EXPECT_TRUE(RowDrawn(140));
  EXPECT_FALSE(RowDrawn(1)) << "rows outside the list's view are not drawn";
}

TEST_F(RankingsTest, ANewBestMovesThePlayersRowAndPlace) {
  Open();
  const int before = std::stoi(store().GetString("myrankIndex"));
  // Higher than any other score in the ranking, so the sort has to put the player first.
  NewBest(100000);
  ASSERT_EQ(store().GetString("myrankIndex"), "1");
  Open();
  EXPECT_EQ(ShownRows(), 140) << "the rows made at the first opening are refilled";
  EXPECT_EQ(Highlighted(), std::vector<int>{1});
  // Rules out a player who was first from the start, for whom the other checks would hold without
  // any move.
  EXPECT_NE(before, 1);
  EXPECT_EQ(dlg().RankIndex->text, "1");
  EXPECT_EQ(dlg().Score->text, "100000超越");
  EXPECT_EQ(dlg().objRankItem[0]->Score->text, "100000超越");
  EXPECT_EQ(dlg().RankIndex->color.r, dlg().myColo[0].r);
  EXPECT_EQ(ContentY(), 0);
  EXPECT_TRUE(RowDrawn(1));
}

TEST_F(RankingsTest, TheListScrollsTenPlacesAtATimeToThePlayer) {
  const float ten = 10 * dlg().rowSpacing;
  // The offset follows the full tens of the place: 25 gives 2 tens and 79 gives 7, so places 70 to
  // 79 would share one position. Place 19 still leaves the list at its top, and so does text that
  // is no number, such as "x".
  struct Case {
    const char* place;
    float y;
  } cases[] = {{"1", 0}, {"19", 0}, {"25", 2 * ten}, {"79", 7 * ten}, {"", 0}, {"x", 0}};
  for (const Case& c : cases) {
    // Only the stored place changes here, not the ranking itself: the scroll position is taken
    // from the store.
    store().SetString("myrankIndex", c.place);
    Open();
    EXPECT_FLOAT_EQ(ContentY(), c.y) << "place \"" << c.place << "\"";
  }
}

TEST_F(RankingsTest, AShorterRankingHidesTheExtraRowsAndALongerOneGetsNewRows) {
  Open();
  ASSERT_EQ(dlg().objRankItem.size(), 140u);
  // A copy, because SetLocalRanking below replaces the profile's rows while the full list is still
  // needed to build the longer one.
  const std::vector<rankData> full = profile().localRankData();
  profile().SetLocalRanking({full.begin(), full.begin() + 50});
  Open();
  EXPECT_EQ(ShownRows(), 50);
  // The 90 rows beyond the first 50 are hidden, not removed, ready for a later and longer ranking.
  EXPECT_EQ(dlg().objRankItem.size(), 140u);
  std::vector<rankData> longer = full;
  // 140 + 20 = 160 rows, so 20 new row objects must join the 140 kept ones. The source is `full`,
  // since a vector may not insert a range of its own elements.
  longer.insert(longer.end(), full.begin(), full.begin() + 20);
  profile().SetLocalRanking(longer);
  Open();
  EXPECT_EQ(ShownRows(), 160);
  EXPECT_EQ(dlg().objRankItem[159]->RankIndex->text, "160");
  profile().SetLocalRanking({});
  Open();
  EXPECT_EQ(ShownRows(), 0) << "an empty ranking shows no rows";
  EXPECT_EQ(dlg().Score->text, std::to_string(store().GetInt("maxScore")) + "超越") << "the top panel is still filled";
}

TEST_F(RankingsTest, AvatarNumbersOutsideThePicturesShowTheFirstOne) {
  // With 6 pictures the valid numbers are 0 to 5, so "5" is kept and "6" falls back to 0. The
  // whole text must be a number: "2a" gives 0, not 2.
  struct Case {
    const char* text;
    int avatar;
  } cases[] = {{"3", 3}, {"5", 5}, {"6", 0}, {"-1", 0}, {"", 0}, {"2a", 0}, {"x", 0}};
  for (const Case& c : cases) EXPECT_EQ(level_badge::AvatarIndex(c.text, 6), c.avatar) << c.text;

  std::vector<rankData> rows = profile().localRankData();
  rows[0].avatarID = "9";
  profile().SetLocalRanking(rows);
  // The top panel takes its picture from the store and the rows take theirs from the ranking, so
  // each source gets its own number out of range.
  store().SetString("avatarID", "77");
  Open();
  EXPECT_EQ(dlg().objRankItem[0]->AvatarID->sprite, "avatar_0");
  EXPECT_EQ(dlg().AvatarID->sprite, "avatar_0");
}

TEST_F(RankingsTest, WorldRowsShowWhenTheRankingServiceAnswers) {
  FakeRanking client;
  std::vector<int> asked;  // rows held at each request
  RankingClient::WorldReply pending;
  client.worldRankings = [&](int rowsHeld, RankingClient::WorldReply reply) {
    asked.push_back(rowsHeld);
    pending = std::move(reply);
  };
  auto page = [](std::vector<ranking::WorldRow> rows) {
    RankingClient::WorldRows p;
    p.ok = true;
    // Read before the move on the next line, after which `rows` can no longer be relied on to hold
    // its elements.
    p.end = rows.empty();
    p.rows = std::move(rows);
    return p;
  };
  // Bound before the page opens, because the opening itself sends the first request, ahead of any
  // click on the world tab.
  ctx().ranking.Bind(&client);
  Open();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], 0);
  Click("RankingsDlg/Panel/WorldTab");
  EXPECT_TRUE(Shown(dlg().NoWorld)) << "no rows before a reply";
  EXPECT_TRUE(dlg().worldItems.empty());

  // The rows are filled within the reply call; no frame has to pass before they can be checked.
  pending(page({{"1", "2", "A", 90}, {"2", "4", "B", 80}}));
  EXPECT_FALSE(Shown(dlg().NoWorld));
  ASSERT_EQ(dlg().worldItems.size(), 2u);
  EXPECT_EQ(dlg().worldItems[1]->NickName->text, "B");
  EXPECT_EQ(dlg().worldItems[1]->Score->text, "80超越");
  EXPECT_FALSE(dlg().worldItems[0]->Bg->activeSelf()) << "world places are not the local ranking's";

  // A drag that ends at the bottom of the world list asks for the rows after those held.
  engine::PointerEventData drag;
  dlg().WorldList->OnBeginDrag(drag);
  dlg().WorldList->OnEndDrag(drag);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], 2);
  EXPECT_TRUE(Logged("到底了..."));

  // A failed request shows nothing and asks nothing more by itself.
  RankingClient::WorldRows failed;
  pending(failed);
  EXPECT_EQ(dlg().worldItems.size(), 2u);

  // A reply that arrives after the page was opened again belongs to the old opening.
  RankingClient::WorldReply first;
  client.worldRankings = [&](int, RankingClient::WorldReply reply) { pending = std::move(reply); };
  first = pending;
  // Cleared so that a filled `pending` after Open can only come from the new opening's request.
  pending = nullptr;
  Open();
  ASSERT_TRUE(pending) << "each opening asks again";
  // This reply is successful and carries a row, yet it must leave the data empty because the page
  // has been opened again since its request.
  first(page({{"1", "2", "Old", 90}}));
  EXPECT_TRUE(dlg()._rankData.empty());
  pending(page({}));
  EXPECT_TRUE(dlg().YesNull) << "an empty answer: no more rows to ask for";
  // The client is a local object, so the service has to let go of it before the test ends.
  ctx().ranking.Unbind(&client);
}

TEST_F(RankingsTest, LevelCardShowsTheRangesAndMarksTheCurrentTitle) {
  const std::vector<std::string> ranges = {"0超越~10超越",   "10超越~30超越",   "30超越~60超越", "60超越~100超越",
                                           "100超越~160超越", "160超越~260超越", "260超越~"};
  // The bar is the best score over the level's own score, not the progress inside the range: 35
  // gives 35/60 although the level starts at 30. A score equal to a limit belongs to the next
  // level, so 10 is level 1. At the last level the bar is full even at 399 of 400, and the text
  // keeps the real score past the limit.
  struct Case {
    int best;
    int level;
    const char* score;
    float bar;
  } cases[] = {{0, 0, "(0/10)", 0}, {10, 1, "(10/30)", 10.0f / 30}, {35, 2, "(35/60)", 35.0f / 60},
               {399, 6, "(399/400)", 1}, {5000, 6, "(5000/400)", 1}};
  Open();
  for (const Case& c : cases) {
    // Stored while the card is closed; the click then opens it with the new score, which is why
    // each round ends by closing it.
    store().SetInt("maxScore", c.best);
    Click("RankingsDlg/Panel/Me/LeveBtn");
    ASSERT_TRUE(Shown(ui().LeveInfoDlg));
    LeveInfoDlg& card = *ui().LeveInfoDlg->GetComponent<LeveInfoDlg>();
    for (size_t k = 0; k < ranges.size(); ++k) EXPECT_EQ(card.NumList[k]->text, ranges[k]);
    for (size_t k = 0; k < card.currentMarks.size(); ++k)
      EXPECT_EQ(card.currentMarks[k]->activeSelf(), static_cast<int>(k) == c.level) << c.best << " level " << k;
    EXPECT_EQ(card.LvScore->text, c.score);
    EXPECT_EQ(card.leve->text, ctx().config()->LevelConfig()->GetInfo(c.level)->Name);
    EXPECT_EQ(card.leveImage->sprite, "level_" + std::to_string(c.level));
    EXPECT_FLOAT_EQ(card.LvSlider->value(), c.bar) << c.best;
    Click("LeveInfoDlg/Panel/CloseBtn");
    EXPECT_FALSE(Shown(ui().LeveInfoDlg));
  }
}

TEST_F(RankingsTest, LevelCardWithALevelScoreOfZeroShowsAFullBar) {
  // The tables live for the whole process: the row is put back whatever happens here.
  int& score = ctx().config()->LevelConfig()->GetInfo(0)->Score;
  // Copies the old score when built, before the change below, and writes it back in its destructor
  // on leaving the test.
  struct Restore {
    int& ref;
    int value;
    ~Restore() { ref = value; }
  } restore{score, score};
  score = 0;
  // Dividing -5 by 0 as floats would give minus infinity; the card must show a full bar instead.
  store().SetInt("maxScore", -5);
  ui().LeveInfoDlg->SetActive(true);
  LeveInfoDlg& card = *ui().LeveInfoDlg->GetComponent<LeveInfoDlg>();
  EXPECT_EQ(card.LvScore->text, "(-5/0)");
  EXPECT_FLOAT_EQ(card.LvSlider->value(), 1);
}
