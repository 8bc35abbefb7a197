// The dialog base and the window registry on a bare scene.
#include "engine/animation.h"
#include "game/ui/ui_dlg.h"
#include "support/scene_fixture.h"

using namespace engine;

namespace {
// The clip's single event sits at 0.25 s, the same moment as its length, so it fires as the clip
// ends. The dialog learns from that event that a show or hide has finished.
AnimationClip Clip(const char* name, const char* endEvent) {
  AnimationClip c;
  c.name = name;
  c.length = 0.25f;
  c.events = {{0.25f, endEvent, ""}};
  return c;
}
}  // namespace

class UIDlgTest : public SceneTest {};

TEST_F(UIDlgTest, HidingWithAnAnimatorWaitsForTheHideClipBeforeClosing) {
  GameObject* o = Make("RankingsDlg");
  auto* animator = o->AddComponent<Animator>();
  animator->states = {{"Idle", Clip("Idle", ""), ""},
                      {"Show", Clip("Show", "ShowAnimComplete"), "Idle"},
                      {"Hide", Clip("Hide", "HideAnimComplete"), ""}};
  // Clip() adds an event even for an empty name; Idle drops it so that reaching Idle sends the
  // dialog nothing.
  animator->states[0].motion.events.clear();
  animator->transitions = {{"", "Show", "Show"}, {"", "Hide", "Hide"}};
  auto* dlg = o->AddComponent<UIDlg>();
  dlg->anim = animator;
  int closed = 0;
  dlg->onClose = [&] { ++closed; };

  dlg->OnShow();
  EXPECT_FALSE(dlg->showComplete);
  // At 60 frames a second, 20 frames are about 0.33 s, enough to pass the 0.25 s end event.
  Step(20);
  EXPECT_TRUE(dlg->showComplete) << "the show clip's end marks the dialog shown";

  dlg->OnHide();
  EXPECT_TRUE(o->activeSelf());
  EXPECT_EQ(closed, 0) << "nothing closes before the hide clip has played";
  Step(20);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_FALSE(dlg->showComplete);
  EXPECT_EQ(closed, 1);

  // Without an animator the dialog closes at once.
  dlg->anim = nullptr;
  o->SetActive(true);
  dlg->OnHide();
  // No frame is stepped between OnHide and this check, so the close has to happen inside the call.
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(closed, 2);
}

TEST_F(UIDlgTest, MountingTheCurrentWindowAgainChangesNothing) {
  GameObject* reg = Make("UIMount");
  auto* mount = reg->AddComponent<UIMount>();
  GameObject* backdrop = Make("Backdrop");
  UIWindow* windows[2];
  for (int i = 0; i < 2; ++i) {
    GameObject* w = Make(i == 0 ? "Main" : "Game");
    windows[i] = w->AddComponent<UIWindow>();
    // The loop index doubles as the id: 0 is MainWindow and 1 is GameWindow, as the mounts below
    // rely on.
    windows[i]->id = static_cast<WindowId>(i);
    w->SetActive(false);
    mount->windows.emplace_back(windows[i]);
  }
  windows[1]->backWinow = backdrop;
  backdrop->SetActive(false);

  mount->MountWindow(WindowId::GameWindow);
  EXPECT_TRUE(windows[1]->gameObject().activeSelf());
  EXPECT_TRUE(backdrop->activeSelf());
  windows[1]->gameObject().SetActive(false);  // if it were shown again this would flip back
  mount->MountWindow(WindowId::GameWindow);
  EXPECT_FALSE(windows[1]->gameObject().activeSelf());

  // Switched back on by hand, so that the next mount has something to hide.
  windows[1]->gameObject().SetActive(true);
  mount->MountWindow(WindowId::MainWindow);
  EXPECT_FALSE(windows[1]->gameObject().activeSelf());
  // The backdrop belongs to the Game window and goes away with it, since Main has none of its own.
  EXPECT_FALSE(backdrop->activeSelf());
  EXPECT_TRUE(windows[0]->gameObject().activeSelf());

  // An id nobody has hides the current window and leaves none current.
  mount->MountWindow(WindowId::RewardWindow);
  EXPECT_FALSE(windows[0]->gameObject().activeSelf());
  EXPECT_EQ(mount->curWindow.get(), nullptr);
}
