// The skin shop on the real game scene: opening, paging by swipe and arrows, random
// unlocks and the marquee's landing, premium video skins, the diamond video and wearing a
// skin. And the marquee's step counts, which must land on the drawn slot from any start.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/render.h"
#include "game/save/save_keys.h"
#include "game/services/show_ad_tool.h"
#include "game/ui/screens/not_diamonds.h"
#include "game/ui/screens/rotary_table.h"
#include "game/ui/screens/scroll_rect_helper.h"
#include "game/ui/screens/shop_dlg.h"
#include "game/ui/screens/shop_pages.h"
#include "game/ui/screens/shop_player_btn.h"
#include "game_ui_fixture.h"

TEST(RotaryTableSteps, EveryStartLandsOnTheTarget) {
  // The counts the marquee has always made: a first spin to skin 5 takes 42 steps; after a stop on slot 5 a
  // spin to slot 2 makes 45.
  EXPECT_EQ(RotaryTable::StepsFor(-1, 5, 12), 42);
  EXPECT_EQ(RotaryTable::StepsFor(5, 2, 12), 45);
  EXPECT_EQ(shop_pages::SlotOf(70), 6);
  EXPECT_EQ(shop_pages::SlotOf(48), 0);
  EXPECT_EQ(shop_pages::SlotOf(59), 11);
  // From any slot a spin might have been cut short on, the frame ends on the target, and a
  // spin is never shorter than three rounds.
  for (int from = -1; from < 12; ++from)
    for (int to = 0; to < 12; ++to) {
      const int steps = RotaryTable::StepsFor(from, to, 12);
      EXPECT_EQ((from + steps) % 12, to) << from << " -> " << to;
      EXPECT_GE(steps, 36) << from << " -> " << to;
    }
}

TEST(RotaryTableSteps, TheFrameSlowsDownOverTheLastSteps) {
  const int turns = 41;  // 42 steps
  std::vector<float> waits;
  float t = 0.05f;
  for (int i = 0; i <= turns; ++i) waits.push_back(t = RotaryTable::StepWait(i, turns, t));
  EXPECT_FLOAT_EQ(waits[0], 0.05f);
  EXPECT_FLOAT_EQ(waits[30], 0.05f);
  EXPECT_FLOAT_EQ(waits[31], 0.15f);  // the last eleven
  EXPECT_FLOAT_EQ(waits[36], 0.2f);   // the last six
  EXPECT_FLOAT_EQ(waits[39], 0.3f);   // the last three
  EXPECT_FLOAT_EQ(waits[41], 0.3f);
}

TEST(ShopPagingMath, ADragLandsOnTheNearestPageAndATieOnTheLowerOne) {
  const std::vector<float> pages{0, 1 / 6.f, 2 / 6.f, 3 / 6.f, 4 / 6.f, 5 / 6.f, 1};
  struct Case {
    float pos;
    int page;
  } cases[] = {{-0.2f, 0}, {0.0f, 0}, {1 / 12.f, 0}, {0.09f, 1}, {0.5f, 3}, {0.75f, 4}, {0.98f, 6}, {1.3f, 6}};
  for (auto c : cases) EXPECT_EQ(ScrollRectHelper::NearestPage(pages, c.pos), c.page) << c.pos;
}

TEST(ShopPagingMath, EverySkinHasItsPage) {
  struct Case {
    int skin, page;
  } cases[] = {{0, 1}, {11, 1}, {12, 2}, {47, 4}, {48, 0}, {59, 0}, {60, 6}, {63, 6}, {64, 5}, {75, 5}, {76, 6}, {200, 6}};
  for (auto c : cases) EXPECT_EQ(shop_pages::PageOf(c.skin), c.page) << c.skin;
  EXPECT_EQ(shop_pages::UnlockRange(5).first, 64);
  EXPECT_EQ(shop_pages::UnlockRange(6).last, 0);
}

class ShopTest : public GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    Launch();
    CloseLogin();
    // Past the first start, whose gifts come again at every start until its help is closed.
    store().Set(save_keys::firstTime, "false");
  }
  void OpenShop() {
    Click("Bottom/RoleSkinBtn");
    Frames(10);
    ASSERT_TRUE(Shown(DlgId::ShopDlg));
  }
  ShopDlg& shop() { return *Find("ShopDlg")->GetComponent<ShopDlg>(); }
  ScrollRectHelper& pager() { return *shop().pager; }
  RotaryTable& marquee() { return *shop().RotaryTable; }
  bool Active(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // The page the view has settled on, from the scroll view's own position.
  int PageOnView() { return ScrollRectHelper::NearestPage(pager().listPageValue, shop().scrollRect->horizontalNormalizedPosition()); }
  std::vector<int> OwnedIn(int first, int last) {
    std::vector<int> out;
    for (int k = first; k <= last; ++k)
      if (store().Get(save_keys::Player, k) == 1) out.push_back(k);
    return out;
  }
  int Played(const std::string& clip, int sinceFrame = 0) {
    int n = 0;
    for (auto& e : engine::Audio::Events())
      if (e.clip == clip && e.action == "play" && e.frame >= sinceFrame) ++n;
    return n;
  }
  nlohmann::json Dump() { return nlohmann::json::parse(runner->DumpJson()); }
  // The message the notice shows the player, while it is shown (its own text label, not
  // the panel's title).
  void CloseNotice() {
    Click("Popups/NotDiamonds/Panel/CloseBtn");
    EXPECT_EQ(NoticeText(), "") << "the notice closes";
  }
  std::string NoticeText() {
    engine::GameObject* n = ui().NotDiamonds.get();
    if (!n || !n->activeInHierarchy()) return "";
    auto* notice = n->GetComponent<NotDiamonds>();
    return notice && notice->mText ? notice->mText->text : "";
  }
};

TEST_F(ShopTest, TheSkinTabOpensThePremiumPageAndCountsTheVisit) {
  OpenShop();
  EXPECT_EQ(shop().pageIndex, 0);
  EXPECT_EQ(PageOnView(), 0);
  bool counted = false;
  const nlohmann::json dump = Dump();
  for (auto& a : dump["analytics"])
    if (a["id"] == 77 && a["label"] == "进入商店皮肤界面") counted = true;
  EXPECT_TRUE(counted);
  EXPECT_FALSE(Active("ShopDlg/PayBtn2")) << "the 1000-diamond unlock waits while videos can be watched";
  EXPECT_TRUE(Active("ShopDlg/RegularBg"));
  EXPECT_FALSE(Active("ShopDlg/AdBtn"));
  EXPECT_TRUE(Active("ShopDlg/PageList/Dot0/On"));
  // Seventy-six cards, twelve on each ordinary and the premium page, each with its own ball.
  int cards = 0;
  for (int p = 0; p < shop_pages::kPages; ++p) {
    engine::Transform* page = shop().LeveList[static_cast<size_t>(p)].get();
    ASSERT_NE(page, nullptr);
    if (p < 6) {
      EXPECT_EQ(page->childCount(), 12) << p;
    }
    cards += page->childCount();
  }
  EXPECT_EQ(cards, 76);
  auto sprite = [&](int skin) { return shop().Card(skin)->Player->GetComponent<engine::Image>()->sprite; };
  EXPECT_EQ(sprite(53), "SkinIcons/icon_53");
  EXPECT_NE(sprite(1), sprite(2));
  // Locked and owned cards look different; the skin in use carries the mark.
  EXPECT_TRUE(shop().Card(5)->lockedLook());
  EXPECT_FALSE(shop().Card(0)->lockedLook());
}

TEST_F(ShopTest, ASwipeAndTheArrowsTurnThePageTheButtonsActOn) {
  OpenShop();
  Run("swipe 600 500 -300 0 10");
  Frames(90);
  EXPECT_EQ(shop().pageIndex, 1);
  EXPECT_EQ(PageOnView(), 1);
  EXPECT_TRUE(Active("ShopDlg/PageList/Dot1/On"));
  EXPECT_FALSE(Active("ShopDlg/PageList/Dot0/On"));
  EXPECT_TRUE(Active("ShopDlg/PayBtn1"));
  EXPECT_TRUE(Active("ShopDlg/AdBtn")) << "the diamond video is offered on the ordinary pages";
  // Only the skin in use carries the mark, from the frame its page comes into view.
  EXPECT_TRUE(shop().Card(0)->SelectOk->activeSelf());
  for (int k = 1; k < 12; ++k) {
    EXPECT_FALSE(shop().Card(k)->SelectOk->activeSelf()) << k;
  }

  Click("ShopDlg/RightBtn");
  Frames(90);
  EXPECT_EQ(shop().pageIndex, 2);
  EXPECT_EQ(PageOnView(), 2);
  EXPECT_TRUE(Active("ShopDlg/PageList/Dot2/On"));
  Click("ShopDlg/LeftBtn");
  Click("ShopDlg/LeftBtn");
  Frames(90);
  EXPECT_EQ(shop().pageIndex, 0);
  EXPECT_EQ(PageOnView(), 0);
  EXPECT_TRUE(Active("ShopDlg/PageList/Dot0/On"));
  EXPECT_FALSE(Active("ShopDlg/PayBtn1"));
  Click("ShopDlg/LeftBtn");
  EXPECT_EQ(shop().pageIndex, 0) << "no page before the first";
}

TEST_F(ShopTest, ARandomUnlockPaysAndGrantsBeforeTheMarqueeAndLandsOnTheSkin) {
  ASSERT_EQ(store().Get(save_keys::DiamondsNum), 600);
  OpenShop();
  Click("ShopDlg/RightBtn");
  Frames(60);
  const int startFrame = engine::Time::frameCount;
  Click("PayBtn1");
  // Paid and owned at once, before the first step of the frame.
  EXPECT_EQ(store().Get(save_keys::DiamondsNum), 200);
  const std::vector<int> owned = OwnedIn(1, 11);
  ASSERT_EQ(owned.size(), 1u);
  const int skin = owned[0];
  EXPECT_EQ(marquee().drawnSkin(), skin);
  EXPECT_TRUE(marquee().operation);
  EXPECT_EQ(marquee().GoodsTransform.size(), 12u);
  EXPECT_EQ(store().Get(save_keys::NowPlayer), "Player0") << "put in use only when shown";

  // Taps on the cards and the other buttons wait while the frame runs.
  Click("Player0");
  Click("ShopDlg/LeftBtn");
  EXPECT_EQ(shop().pageIndex, 1);
  EXPECT_EQ(shop().id2, -1) << "no skin was put on the showcase by a tap";

  for (int i = 0; i < 600 && marquee().operation; ++i) Frames(1);
  ASSERT_FALSE(marquee().operation);
  const int steps = RotaryTable::StepsFor(-1, skin % 12, 12);
  EXPECT_EQ(marquee().stepsTaken(), steps);
  EXPECT_EQ(marquee().Index, skin % 12);
  EXPECT_EQ(marquee().Number, skin % 12);
  // The sound of every step, then the closing sound once.
  EXPECT_EQ(Played("turnAudio", startFrame), steps);
  EXPECT_EQ(Played("endAudio", startFrame), 1);
  int lastTurn = -1, end = -1;
  for (auto& e : engine::Audio::Events()) {
    if (e.frame < startFrame || e.action != "play") continue;
    if (e.clip == "turnAudio") lastTurn = e.frame;
    if (e.clip == "endAudio") end = e.frame;
  }
  EXPECT_LE(lastTurn, end);
  // The reveal: in use, marked, and the new-skin panel shows its ball.
  Frames(60);  // the popup's entrance, after which the skin is put in use
  EXPECT_TRUE(Shown(ui().ShowNewInfo));
  EXPECT_EQ(store().Get(save_keys::NowPlayer), "Player" + std::to_string(skin));
  EXPECT_EQ(store().Get(save_keys::NowMaterialID), skin);
  EXPECT_FALSE(shop().Card(skin)->lockedLook());
  EXPECT_TRUE(shop().Card(skin)->SelectOk->activeSelf());
  EXPECT_EQ(Find("Popups/ShowNewInfo/Panel/Player/ShowNewPlayer")->GetComponent<engine::Image>()->sprite,
            shop().Card(skin)->Player->GetComponent<engine::Image>()->sprite)
      << "the popup's ball is the skin won, as its card shows it";
  CloseRewardPopup();

  // A second unlock with 200 diamonds: the notice, nothing spent or granted.
  Click("PayBtn1");
  EXPECT_EQ(NoticeText(), "钻石不足！");
  EXPECT_EQ(store().Get(save_keys::DiamondsNum), 200);
  EXPECT_EQ(OwnedIn(1, 11).size(), 1u);
  EXPECT_FALSE(marquee().operation);
  CloseNotice();

  // A later spin counts from where the frame stopped and lands again.
  store().Set(save_keys::DiamondsNum, 400);
  Click("PayBtn1");
  const std::vector<int> now = OwnedIn(1, 11);
  ASSERT_EQ(now.size(), 2u);
  const int second = now[0] == skin ? now[1] : now[0];
  for (int i = 0; i < 600 && marquee().operation; ++i) Frames(1);
  EXPECT_EQ(marquee().stepsTaken(), 48 + second % 12 - skin % 12);
  EXPECT_EQ(marquee().Number, second % 12);
}

TEST_F(ShopTest, ASpinCutShortKeepsThePurchaseAndTheNextLandingExact) {
  OpenShop();
  Click("ShopDlg/RightBtn");
  Frames(60);
  Click("PayBtn1");
  const int skin = OwnedIn(1, 11).at(0);
  Frames(40);  // part way round
  ASSERT_TRUE(marquee().operation);
  // The game closes mid-spin and starts again on the same data.
  Launch();
  EXPECT_EQ(store().Get(save_keys::DiamondsNum), 200);
  EXPECT_EQ(store().Get(save_keys::Player, skin), 1);

  // In one scene the player leaves mid-spin and comes back: the frame is wherever it was.
  CloseLogin();
  store().Set(save_keys::DiamondsNum, 800);
  OpenShop();
  Click("ShopDlg/RightBtn");
  Frames(60);
  Click("PayBtn1");
  Frames(25);
  const int from = marquee().Number;
  ASSERT_GE(from, 0);
  shop().gameObject().SetActive(false);
  shop().gameObject().SetActive(true);
  Frames(60);
  Click("PayBtn1");
  const std::vector<int> owned = OwnedIn(1, 11);
  ASSERT_EQ(owned.size(), 3u);
  const int target = marquee().drawnSkin();
  for (int i = 0; i < 600 && marquee().operation; ++i) Frames(1);
  EXPECT_FALSE(marquee().operation);
  EXPECT_EQ(marquee().Number, target % 12) << "landed on the drawn skin after a cut spin from slot " << from;
  Frames(60);  // the new-skin popup's entrance, after which the skin is put in use
  EXPECT_EQ(store().Get(save_keys::NowMaterialID), target);
}

TEST_F(ShopTest, PremiumSkinsUnlockAfterTheirVideosAndAreSavedAtTheLastOne) {
  OpenShop();
  struct Case {
    int skin, videos, countAfter;
  } cases[] = {{50, 1, 0}, {53, 2, 2}, {57, 3, 3}};
  for (auto c : cases) {
    SCOPED_TRACE("skin " + std::to_string(c.skin));
    const std::string card = "Player" + std::to_string(c.skin);
    for (int v = 1; v <= c.videos; ++v) {
      EXPECT_EQ(store().Get(save_keys::Player, c.skin), 0) << "before video " << v;
      Click(card);
      Frames(100);  // the desktop bridge reports the video watched
      if (v < c.videos) {
        EXPECT_EQ(store().Get(save_keys::HaveAdNum, c.skin), v);
      }
    }
    EXPECT_EQ(store().Get(save_keys::Player, c.skin), 1);
    EXPECT_EQ(store().Get(save_keys::HaveAdNum, c.skin), c.countAfter);
    ASSERT_TRUE(Shown(ui().ShowNewInfo)) << "the new skin is announced";
    Frames(60);  // its entrance, after which the skin is put in use
    EXPECT_EQ(store().Get(save_keys::NowMaterialID), c.skin);
    EXPECT_FALSE(shop().Card(c.skin)->lockedLook());
    CloseRewardPopup();
  }
  // Kept after a restart.
  Launch();
  for (auto c : cases) EXPECT_EQ(store().Get(save_keys::Player, c.skin), 1) << c.skin;
}

TEST_F(ShopTest, TheDiamondVideoPays100) {
  OpenShop();
  Click("ShopDlg/RightBtn");
  Frames(60);
  Click("AdBtn");
  EXPECT_EQ(store().Get(save_keys::DiamondsNum), 600) << "paid when the video was watched";
  Frames(100);
  EXPECT_EQ(store().Get(save_keys::DiamondsNum), 700);
}

TEST_F(ShopTest, WearingASkinSavesItAndTheNextRunRollsIt) {
  store().Set(save_keys::Player, 3, 1);
  OpenShop();
  Click("ShopDlg/RightBtn");
  Frames(60);
  Click("Player3");
  EXPECT_EQ(store().Get(save_keys::NowPlayer), "Player3");
  EXPECT_EQ(store().Get(save_keys::NowMaterialID), 3);
  Frames(2);
  EXPECT_TRUE(shop().Card(3)->SelectOk->activeSelf());
  EXPECT_FALSE(shop().Card(0)->SelectOk->activeSelf());
  // A locked skin is only previewed.
  Click("Player7");
  EXPECT_EQ(store().Get(save_keys::NowMaterialID), 3);
  EXPECT_EQ(shop().ShowPlayer->GetComponent<engine::Image>()->sprite, "SkinIcons/icon_7");

  Launch();
  CloseLogin();
  ASSERT_EQ(profile().NowMaterialID(), 3);
  ASSERT_GT(profile().scene().PlayerMaterial.size(), 3u);
  EXPECT_EQ(profile().NowMaterial(), profile().scene().PlayerMaterial[3]);
  ASSERT_TRUE(profile().scene().TailMaterial);
  ASSERT_GT(profile().scene().TailSprite.size(), 3u);
  EXPECT_EQ(profile().scene().TailMaterial->mainTexture, profile().scene().TailSprite[3]);
  if (!ctx().run().Ball()) {
    GTEST_SKIP() << "the game scene has no ball";
  }
  Click("StartBtn");
  Frames(5);
  auto* r = ctx().run().Ball()->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sharedMaterial, profile().scene().PlayerMaterial[3]);
}

TEST_F(ShopTest, TheBackButtonLeadsToTheMenuAndTheControllerKeepsItsButtons) {
  OpenShop();
  Click("ShopDlg/BackBtn");
  EXPECT_TRUE(Shown(DlgId::MainDlg));
  EXPECT_TRUE(Shown(ui().Bottom));
  Click("Bottom/SetUpBtn");
  EXPECT_TRUE(Shown(DlgId::SetUpDlg));
}

TEST_F(ShopTest, WithoutVideosThePremiumPageSellsForDiamondsAndAFullPageSaysSo) {
  ShowAdTool::Of(ctx())->haveVideo = "no";
  OpenShop();
  Frames(2);
  EXPECT_TRUE(Active("ShopDlg/PayBtn2"));
  EXPECT_FALSE(Active("ShopDlg/RegularBg"));
  EXPECT_FALSE(Active("ShopDlg/Pages/Content/Page0/Player48/AdPlayer"));
  Click("PayBtn2");
  EXPECT_EQ(NoticeText(), "钻石不足！");
  EXPECT_EQ(store().Get(save_keys::DiamondsNum), 600);
  CloseNotice();

  store().Set(save_keys::DiamondsNum, 1000);
  Click("PayBtn2");
  EXPECT_EQ(store().Get(save_keys::DiamondsNum), 0);
  ASSERT_EQ(OwnedIn(48, 59).size(), 1u);
  for (int i = 0; i < 600 && marquee().operation; ++i) Frames(1);
  EXPECT_EQ(marquee().Number, shop_pages::SlotOf(OwnedIn(48, 59)[0]));
  Frames(2);
  CloseRewardPopup();

  // On an ordinary page with every skin owned nothing is spent.
  Click("ShopDlg/RightBtn");
  Frames(60);
  EXPECT_FALSE(Active("ShopDlg/AdBtn")) << "no video to watch";
  for (int k = 0; k <= 11; ++k) store().Set(save_keys::Player, k, 1);
  store().Set(save_keys::DiamondsNum, 500);
  Click("PayBtn1");
  EXPECT_EQ(NoticeText(), "该页角色已经解锁完!");
  EXPECT_TRUE(Logged("该页角色已经解锁完.."));
  EXPECT_EQ(store().Get(save_keys::DiamondsNum), 500);
  EXPECT_FALSE(marquee().operation);
}
