// The loading screen's counters against a load whose progress the test sets by hand, and
// one full start-up through the scene manager into a stand-in "Game" scene.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets.h"
#include "engine/random.h"
#include "engine/scene_manager.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/loading/loading.h"
#include "support/scene_fixture.h"

namespace {

int Percent(const engine::Text& t) {
  EXPECT_FALSE(t.text.empty());
  EXPECT_EQ(t.text.back(), '%') << t.text;
  return std::atoi(t.text.c_str());
}

class LoadingTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Random::InitState(11);
  }
  void TearDown() override {
    engine::SceneManager::Shutdown();
    SceneTest::TearDown();
  }
  // A bar and a label, as the loading scene has them.
  template <class Counter>
  Counter* Build(engine::Ref<engine::Slider>& bar, engine::Ref<engine::Text>& label) {
    engine::GameObject* canvas = Make("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    engine::GameObject* s = Make("Slider", canvas);
    s->AddComponent<engine::RectTransform>();
    bar = s->AddComponent<engine::Slider>();
    engine::GameObject* t = Make("Percent", canvas);
    t->AddComponent<engine::RectTransform>();
    label = t->AddComponent<engine::Text>();
    return Make("Loader")->AddComponent<Counter>();
  }
};

TEST_F(LoadingTest, CountsOnePointPerFrameUpToTheLoadAndWaitsThere) {
  engine::Ref<engine::Slider> bar;
  engine::Ref<engine::Text> label;
  Loading* l = Build<Loading>(bar, label);
  l->slider = bar.get();
  l->percent = label.get();
  Step();
  int start = Percent(*label);
  EXPECT_GE(start, 10);
  EXPECT_LE(start, 29);
  EXPECT_FLOAT_EQ(bar->value(), static_cast<float>(start) / 100);
  Step(4);  // the 0.05 s pause, then the load starts
  ASSERT_NE(l->operation(), nullptr);
  EXPECT_FALSE(l->operation()->allowSceneActivation);

  l->operation()->progress = 0.45f;
  int last = Percent(*label);
  for (int i = 0; i < 80; ++i) {
    Step();
    int now = Percent(*label);
    EXPECT_GE(now, last);
    EXPECT_LE(now - last, 1);
    last = now;
  }
  EXPECT_EQ(last, 45);
  EXPECT_FLOAT_EQ(bar->value(), 0.45f);
  EXPECT_FALSE(l->operation()->allowSceneActivation);

  // The load reaches 0.9: the count runs on to the end, the label stops at 99%.
  l->operation()->progress = 0.9f;
  bool sawLast = false;
  for (int i = 0; i < 120; ++i) {
    Step();
    int now = Percent(*label);
    EXPECT_LE(now - last, 1);
    EXPECT_LT(now, 100);
    last = now;
    sawLast = sawLast || l->displayProgress >= 100;
  }
  EXPECT_TRUE(sawLast);
  EXPECT_EQ(label->text, "99%");
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
  EXPECT_TRUE(l->operation()->allowSceneActivation);
}

TEST_F(LoadingTest, AsyncBarEasesTowardProgressAndSnapsNearIt) {
  scene = std::make_unique<engine::Scene>("Loading");
  engine::Scene::SetCurrent(scene.get());
  engine::Ref<engine::Slider> bar;
  engine::Ref<engine::Text> label;
  AsyncLoadScene* a = Build<AsyncLoadScene>(bar, label);
  a->loadingSlider = bar.get();
  a->loadingText = label.get();
  Step(5);
  EXPECT_EQ(a->operation, nullptr);  // 0.1 s before the load starts
  Step(2);
  ASSERT_NE(a->operation, nullptr);
  EXPECT_FALSE(a->operation->allowSceneActivation);

  a->operation->progress = 0.6f;
  Step();
  EXPECT_NEAR(bar->value(), 0.6f / 60, 1e-5f);  // 1/60 of the gap at 60 frames a second
  float before = bar->value();
  Step();
  EXPECT_NEAR(bar->value(), before + (0.6f - before) / 60, 1e-5f);
  EXPECT_EQ(label->text, std::to_string(static_cast<int>(bar->value() * 100)) + "%");
  Step(600);
  EXPECT_FLOAT_EQ(bar->value(), 0.6f);  // snapped, not creeping forever
  EXPECT_FALSE(a->operation->allowSceneActivation);

  a->operation->progress = 0.9f;  // the held load: the bar heads for 1 and the scene may come
  Step();
  EXPECT_TRUE(a->operation->allowSceneActivation);
  EXPECT_FLOAT_EQ(a->targetValue, 1.0f);
}

TEST_F(LoadingTest, AsyncBarOutsideTheLoadingSceneLoadsNothing) {
  engine::Ref<engine::Slider> bar;
  engine::Ref<engine::Text> label;
  AsyncLoadScene* a = Build<AsyncLoadScene>(bar, label);
  a->loadingSlider = bar.get();
  bar->SetValue(0.5f);
  Step(60);
  EXPECT_EQ(a->operation, nullptr);
  EXPECT_FLOAT_EQ(bar->value(), 0.0f);
}

// Start-up as the game does it: the loading scene from its file, then "Game" once the
// count is through (a stand-in "Game" keeps the test about the hand-over).
TEST_F(LoadingTest, LoadingSceneHandsOverToGame) {
  auto loadingText = engine::ReadAssetText("Scenes/Loading.json");
  ASSERT_TRUE(loadingText.has_value());
  std::string previousRoot = engine::AssetRoot();
  char tmpl[] = "/tmp/rollrun-loading-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::filesystem::path root = tmpl;
  std::filesystem::create_directories(root / "Scenes");
  std::ofstream(root / "Scenes" / "Loading.json") << *loadingText;
  std::ofstream(root / "Scenes" / "Game.json") << R"({"roots": [{"name": "GameMarker"}]})";
  engine::SetAssetRoot(root.string());

  engine::Scene* s = engine::SceneManager::LoadScene("Loading");
  ASSERT_NE(s, nullptr);
  scene.reset();  // the scene manager owns the scenes from here
  int frames = 0;
  std::string lastLabel;
  while (engine::SceneManager::Active()->name() == "Loading" && frames < 400) {
    engine::SceneManager::Active()->Tick(1.0f / 60);
    if (auto* g = engine::GameObject::Find("Canvas/Slider/Percent"))
      if (auto* t = g->GetComponent<engine::Text>()) lastLabel = t->text;
    engine::SceneManager::AfterFrame();
    ++frames;
  }
  EXPECT_EQ(engine::SceneManager::Active()->name(), "Game");
  EXPECT_NE(engine::GameObject::Find("GameMarker"), nullptr);
  EXPECT_EQ(lastLabel, "99%");
  EXPECT_GT(frames, 70);  // at most one point a frame from a start of 10 to 29
  EXPECT_LT(frames, 140);

  engine::SceneManager::Shutdown();
  engine::SetAssetRoot(previousRoot);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace
