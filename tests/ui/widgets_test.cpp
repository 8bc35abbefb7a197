/*
 * Drives buttons, toggles, sliders and scroll views with simulated touches and direct calls, and
 * checks what they report. The fixture puts a Receiver on the canvas, and widget bindings without
 * a target end up there as "method:sender" strings. Tests clear that list between steps and
 * compare it whole, so a missing, extra or misordered report fails. Touch positions are canvas
 * points on a 720 x 1280 canvas, whose centre is (360, 640).
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "ui_fixture.h"

using namespace engine;

namespace {
// Records the widget events bound to it as "method:sender".
class Receiver : public Behaviour, public UIEventReceiver {
 public:
  std::vector<std::string> got;
  bool OnUIEvent(std::string_view method, GameObject& sender) override {
    // Returning false means "not handled". The bindings test uses this name to get the error
    // logged for an event that nobody takes.
    if (method == "ignored") return false;
    got.push_back(std::string(method) + ":" + sender.name);
    return true;
  }
};

// Takes messages by name, as game components that predate the bindings do.
class MessageTaker : public Behaviour {
 public:
  std::vector<std::string> got;
  bool OnMessage(std::string_view method, std::string_view argument) override {
    // For a button's click the argument is the name of the button, so the entry reads like
    // "onBtnLisenter(AdRebornBtn)".
    got.push_back(std::string(method) + "(" + std::string(argument) + ")");
    return true;
  }
};

using Log = std::vector<std::string>;
}  // namespace

class WidgetsTest : public UITest {
 protected:
  // The base set-up has to run first because it creates the canvas that the receiver is added to.
  void SetUp() override {
    UITest::SetUp();
    receiver = canvas->AddComponent<Receiver>();
  }
  // The click binding has no target, so it reaches the receiver on the canvas. A pressed scale of
  // 1 keeps the button at its full size while held, so the hit area stays as laid out. With a
  // parent, x and y count from the parent's centre instead of being canvas points.
  Button* MakeButton(const char* name, float x, float y, GameObject* parent = nullptr) {
    GameObject* o = Box(name, x, y, 200, 100, parent);
    auto* b = o->AddComponent<Button>();
    b->onClick.push_back({nullptr, "onBtnLisenter"});
    b->pressedScale = 1;
    return b;
  }
  Receiver* receiver = nullptr;
};

TEST_F(WidgetsTest, TheTopmostTargetGetsTheClickAndOnlyOnReleaseOverIt) {
  MakeButton("Under", 360, 640);
  // Made after "Under" at the same place, so it lies on top and must be the only one to hear the
  // click.
  Button* over = MakeButton("Over", 360, 640);
  GameObject* label = Box("Label", 360, 640, 200, 100);
  label->GetComponent<Image>()->raycastTarget = false;  // a picture that is not a target lets the press through
  (void)over;

  Down({360, 640});
  EXPECT_TRUE(receiver->got.empty()) << "a click waits for the release";
  Up({360, 640});
  EXPECT_EQ(receiver->got, (Log{"onBtnLisenter:Over"}));

  // Pressed on the button, released off it: no click.
  receiver->got.clear();
  Down({360, 640});
  Up({100, 100});
  EXPECT_TRUE(receiver->got.empty());

  // Pressed elsewhere, released on the button: no click either.
  Down({100, 100});
  Up({360, 640});
  EXPECT_TRUE(receiver->got.empty());
}

TEST_F(WidgetsTest, CanvasGroupsPassOrBlockPresses) {
  MakeButton("Behind", 360, 640);
  // Covers the whole canvas and is made after the button, so it lies over it.
  GameObject* cover = Box("Cover", 360, 640, 720, 1280);
  auto* group = cover->AddComponent<CanvasGroup>();

  Tap({360, 640});
  EXPECT_TRUE(receiver->got.empty()) << "a full-screen picture catches the press";

  group->blocksRaycasts = false;
  Tap({360, 640});
  EXPECT_EQ(receiver->got, (Log{"onBtnLisenter:Behind"}));

  // A button under a group that is not interactable hears nothing.
  receiver->got.clear();
  Button* inside = MakeButton("Inside", 360, 200, cover);
  // With a parent, the 360 and 200 passed above are offsets, which would put the centre at canvas
  // (720, 840), on the right edge. The offset (0, -440) gives (360, 200), well inside the cover.
  inside->gameObject().GetComponent<RectTransform>()->anchoredPosition = {0, -440};
  // Blocking is turned on again so that the silence below comes from the interactable flag and not
  // from the press passing through the group.
  group->blocksRaycasts = true;
  group->interactable = false;
  Tap(Centre(&inside->gameObject()));
  EXPECT_TRUE(receiver->got.empty());
}

TEST_F(WidgetsTest, PressDownFiresOnTouchAndDisabledButtonsStayQuiet) {
  Button* b = MakeButton("StartBtn", 360, 640);
  b->onDown.push_back({nullptr, "StartClik"});
  Down({360, 640});
  EXPECT_EQ(receiver->got, (Log{"StartClik:StartBtn"}));
  Up({360, 640});
  // The same touch gives both reports, the press binding first and the click on release.
  EXPECT_EQ(receiver->got, (Log{"StartClik:StartBtn", "onBtnLisenter:StartBtn"}));

  receiver->got.clear();
  Color before = b->gameObject().GetComponent<Image>()->color;
  b->SetInteractable(false);
  EXPECT_NE(b->gameObject().GetComponent<Image>()->color, before) << "a disabled button looks disabled";
  Tap({360, 640});
  EXPECT_TRUE(receiver->got.empty());
  b->SetInteractable(true);
  EXPECT_EQ(b->gameObject().GetComponent<Image>()->color, before);
}

TEST_F(WidgetsTest, BindingsReachTheirTargetOrMessageTakersAndReportWhatNobodyHandles) {
  GameObject* screen = Make("Screen");
  auto* taker = screen->AddComponent<MessageTaker>();
  Button* b = MakeButton("AdRebornBtn", 360, 640);
  // Replaces the binding made by MakeButton. The screen object carries no Receiver, only a
  // MessageTaker, so the event arrives there as a message by name.
  b->onClick = {{screen, "onBtnLisenter"}};
  b->Click();
  EXPECT_EQ(taker->got, (Log{"onBtnLisenter(AdRebornBtn)"}));
  EXPECT_TRUE(receiver->got.empty()) << "a binding with a target goes only there";

  // Emptied first, so that the last entry read below comes from this click.
  Debug::ClearRecent();
  b->onClick = {{nullptr, "ignored"}};
  b->Click();
  auto log = Debug::Recent();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().level, LogLevel::Error);
  EXPECT_NE(log.back().text.find("\"ignored\""), std::string::npos);
}

TEST_F(WidgetsTest, ToggleGroupReportsTheOldChoiceOffBeforeTheNewOneOn) {
  auto* group = canvas->AddComponent<ToggleGroup>();
  std::vector<Toggle*> tabs;
  for (int i = 0; i < 3; ++i) {
    // The centres are x 120, 360 and 600. At 200 wide the tabs leave gaps of 40, so a tap hits
    // just one of them.
    GameObject* o = Box(("Tab" + std::to_string(i)).c_str(), 120 + 240.0f * i, 100, 200, 100);
    GameObject* check = Box("On", 0, 0, 200, 100, o);
    auto* t = o->AddComponent<Toggle>();
    t->group = group;
    t->graphic = check;
    t->pressedScale = 1;
    t->onValueChanged.push_back({nullptr, "OnToggleClick"});
    // The index is captured by value because the listener outlives the loop pass that made it.
    t->AddListener([&, i](bool on) { receiver->got.push_back("listener" + std::to_string(i) + (on ? ":on" : ":off")); });
    tabs.push_back(t);
  }
  // Puts the group into a known state; the reports this causes are cleared before the tap.
  tabs[0]->SetIsOn(true);
  receiver->got.clear();

  Tap(Centre(&tabs[2]->gameObject()));
  // Each toggle tells its binding first and its listener second, and the old tab is finished
  // before the new one starts. A handler for the new tab can therefore rely on the old page having
  // been told to close.
  EXPECT_EQ(receiver->got, (Log{"OnToggleClick:Tab0", "listener0:off", "OnToggleClick:Tab2", "listener2:on"}));
  EXPECT_FALSE(tabs[0]->isOn);
  EXPECT_TRUE(tabs[2]->isOn);
  EXPECT_FALSE(tabs[0]->graphic->activeSelf());
  EXPECT_TRUE(tabs[2]->graphic->activeSelf());

  // Tapping the tab that is on keeps it on and reports it again.
  receiver->got.clear();
  Tap(Centre(&tabs[2]->gameObject()));
  EXPECT_EQ(receiver->got, (Log{"OnToggleClick:Tab2", "listener2:on"}));
  EXPECT_TRUE(tabs[2]->isOn);

  // Setting from code reports only changes; a group that allows it can be emptied.
  receiver->got.clear();
  tabs[1]->SetIsOn(false);
  EXPECT_TRUE(receiver->got.empty());
  group->allowSwitchOff = true;
  Tap(Centre(&tabs[2]->gameObject()));
  EXPECT_EQ(receiver->got, (Log{"OnToggleClick:Tab2", "listener2:off"}));
  // Unlike the earlier tap on the chosen tab, this one turns it off, because the group now allows
  // having no choice.
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(WidgetsTest, SlidersClampAndDrawTheirFill) {
  GameObject* o = Box("Bar", 360, 640, 400, 40);
  GameObject* fill = Box("Fill", 0, 0, 0, 0, o);
  // The fill has no size of its own. It starts at the bar's left edge and the slider sets its
  // right anchor to the value, so 0.25 fills a quarter of the bar.
  fill->GetComponent<RectTransform>()->anchorMin = {0, 0};
  auto* s = o->AddComponent<Slider>();
  s->fillRect = fill->GetComponent<RectTransform>();
  // This blocks the finger only; SetValue from code still works and still reports.
  s->interactable = false;
  std::vector<float> reports;
  s->AddListener([&](float v) { reports.push_back(v); });

  struct Case {
    float set, value;
  } cases[] = {{0.25f, 0.25f}, {1.7f, 1.0f}, {-3, 0}, {NAN, 0}, {0.5f, 0.5f}};
  // The reports are 0.25, 1, 0 and 0.5. The NaN step comes after -3 has already brought the value
  // to 0, so it changes nothing and adds no fifth report.
  for (const Case& c : cases) {
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.value) << c.set;
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, c.value) << c.set;
  }
  EXPECT_EQ(reports.size(), 4u) << "NaN reads as empty, which it already was";
  s->SetValue(0.5f);
  EXPECT_EQ(reports.size(), 4u) << "no report without a change";

  // A display-only bar ignores the finger; an interactive one follows it.
  Tap({560, 640});
  // The tap at x 560 is at the bar's right end and would have set 1 if the bar had listened.
  EXPECT_FLOAT_EQ(s->value(), 0.5f);
  s->interactable = true;
  Down({460, 640});
  // The bar runs from x 160 to 560, so x 460 gives (460 - 160) / 400 = 0.75, and the move to 260
  // gives 0.25.
  EXPECT_NEAR(s->value(), 0.75f, 1e-4);
  Move({260, 640});
  EXPECT_NEAR(s->value(), 0.25f, 1e-4);
  Up({260, 640});
}

TEST_F(WidgetsTest, ScrollViewsDragWithinTheirEndsSettleOnPagesAndCancelClicksBeneath) {
  GameObject* view = Box("Pages", 360, 640, 600, 400);
  auto* scroll = view->AddComponent<ScrollRect>();
  // Four pages of 600 in a view of 600 leave 1800 to scroll, which is the distance between
  // normalized positions 0 and 1. With its pivot on the left edge and an offset of -300, the
  // content starts flush with the view's left edge.
  GameObject* content = Box("Content", 0, 0, 600 * 4, 400, view, false);
  content->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  content->GetComponent<RectTransform>()->anchoredPosition = {-300, 0};
  scroll->content = content->GetComponent<RectTransform>();
  scroll->pageCount = 4;
  scroll->snapToPages = true;
  Button* card = MakeButton("Card", 0, 0, content);
  // The content's centre is 1200 from its left edge, so -900 puts the card 300 in, the middle of
  // page 0. On the canvas that is (360, 640), where the touches below land.
  card->gameObject().GetComponent<RectTransform>()->anchoredPosition = {-900, 0};
  int begins = 0, ends = 0;
  scroll->AddBeginDragListener([&] { ++begins; });
  scroll->AddEndDragListener([&] { ++ends; });

  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
  scroll->SetHorizontalNormalizedPosition(2);  // kept within the ends
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
  scroll->SetHorizontalNormalizedPosition(0);

  // A drag that starts on a card moves the pages and does not press the card.
  Down({360, 640});
  Move({300, 640});
  Move({150, 640});
  // Two moves belong to one drag, so it begins once.
  EXPECT_EQ(begins, 1);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 210.0f / 1800, 1e-3) << "the pages follow the finger";
  Up({150, 640});
  EXPECT_EQ(ends, 1);
  // The card has moved 210 to the left along with the finger and is still under it at the release.
  // The click is dropped because of the drag, not because the finger left the card.
  EXPECT_TRUE(receiver->got.empty());
  // It settles on the nearest page (page 0 here) within a second.
  Step(60);
  // The drag stopped near 0.117. Pages are 1/3 apart, so page 0 is nearer than page 1 until 1/6.
  EXPECT_EQ(scroll->currentPage(), 0);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-3);

  scroll->GoToPage(2);
  Step(60);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 2.0f / 3, 1e-3);

  // A short touch on a card is still a tap.
  scroll->SetHorizontalNormalizedPosition(0);
  Tap({360, 640});
  EXPECT_EQ(receiver->got, (Log{"onBtnLisenter:Card"}));
}

TEST_F(WidgetsTest, LocalPositionMovesUiObjectsAndRotationTurnsTheirHitArea) {
  GameObject* o = Box("Needle", 360, 640, 200, 20);
  o->transform().SetLocalPosition({-11, 420, 0});
  Rect r = o->GetComponent<RectTransform>()->screenRect();
  // Local positions count from the canvas centre: 360 - 11 = 349 and 640 + 420 = 1060.
  EXPECT_FLOAT_EQ(r.center().x, 349);
  EXPECT_FLOAT_EQ(r.center().y, 1060);

  o->transform().SetLocalPosition({0, 0, 0});
  auto* rt = o->GetComponent<RectTransform>();
  rt->pivot = {1, 0.5f};  // turns about its right end
  // The right end stays at (360, 640). Before the turn the needle reached left to x 160; a quarter
  // turn clockwise makes it point up, to y 840. So (300, 640) falls outside and (360, 800) inside.
  o->transform().SetLocalEulerAngles({0, 0, -90});
  EXPECT_FALSE(rt->ContainsCanvasPoint({300, 640})) << "where it pointed before turning";
  EXPECT_TRUE(rt->ContainsCanvasPoint({360, 800}));
  std::vector<UIDrawItem> draw;
  CollectUIDrawList(draw);
  // The canvas has no picture of its own, so the needle is the only item to draw.
  ASSERT_EQ(draw.size(), 1u);
  EXPECT_NEAR(draw[0].rotation, -90, 1e-3);
  EXPECT_NEAR(draw[0].rect.center().x, 360, 1e-3);
  // Halfway along the turned needle, between y 640 and 840. The draw item carries the turned
  // centre and the angle separately.
  EXPECT_NEAR(draw[0].rect.center().y, 740, 1e-3);
}
