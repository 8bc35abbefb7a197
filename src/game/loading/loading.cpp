#include "game/loading/loading.h"

#include <string>

#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/time.h"

ROLLRUN_COMPONENT(Loading);
ROLLRUN_COMPONENT(AsyncLoadScene);

using engine::EndOfFrame;
using engine::Routine;
using engine::WaitForSeconds;

void Loading::Reflect(engine::FieldVisitor& v) {
  v.Field("slider", slider);
  v.Field("percent", percent);
  v.Field("displayProgress", displayProgress);
}

void Loading::Start() { StartCoroutine(StartRoutine()); }

Routine Loading::StartRoutine() {
  displayProgress = engine::Random::Range(10, 30);  // 10 to 29
  SetProgress();
  co_await WaitForSeconds{0.05f};
  StartCoroutine(LoadingRoutine());
}

Routine Loading::LoadingRoutine() {
  op_ = engine::SceneManager::LoadSceneAsync("Game");
  op_->allowSceneActivation = false;
  while (op_->progress < 0.9f) {
    int toProgress = static_cast<int>(op_->progress * 100);
    while (displayProgress < toProgress) {
      ++displayProgress;
      SetProgress();
      co_await EndOfFrame{};
    }
    // Look again at the end of the next frame: the count only ever moves at frame ends,
    // so it rises at most one point a frame.
    co_await EndOfFrame{};
  }
  while (displayProgress < 100) {
    ++displayProgress;
    SetProgress();
    co_await EndOfFrame{};
  }
  op_->allowSceneActivation = true;
}

void Loading::SetProgress() {
  // The label stops at 99%: the next thing the player sees is the game itself.
  if (displayProgress >= 100) {
    if (op_) op_->allowSceneActivation = true;
    if (auto* t = percent.get()) t->text = "99%";
  } else if (auto* t = percent.get()) {
    t->text = std::to_string(displayProgress) + "%";
  }
  if (auto* s = slider.get()) s->SetValue(static_cast<float>(displayProgress) / 100.0f);
}

void AsyncLoadScene::Reflect(engine::FieldVisitor& v) {
  v.Field("loadingSlider", loadingSlider);
  v.Field("loadingText", loadingText);
  v.Field("loadingSpeed", loadingSpeed);
  v.Field("targetValue", targetValue);
}

void AsyncLoadScene::Start() {
  if (auto* s = loadingSlider.get()) s->SetValue(0);
  engine::Scene* active = engine::SceneManager::Active();
  if (!active) active = engine::Scene::Current();
  if (active && active->name() == "Loading") StartCoroutine(AsyncLoading());
}

Routine AsyncLoadScene::AsyncLoading() {
  co_await WaitForSeconds{0.1f};
  operation = engine::SceneManager::LoadSceneAsync("Game");
  operation->allowSceneActivation = false;
  // Frame waits rather than a WaitUntil with a capturing predicate: GCC 12 destroys such
  // a predicate twice when the routine is stopped while it waits.
  auto op = operation;
  while (!op->isDone) co_await engine::NextFrame{};
}

void AsyncLoadScene::Update() {
  if (!operation) return;
  targetValue = operation->progress;
  if (operation->progress >= 0.9f) {
    targetValue = 1;
    operation->allowSceneActivation = true;
  }
  engine::Slider* bar = loadingSlider.get();
  if (!bar) return;
  if (bar->value() != targetValue) {
    bar->SetValue(engine::Mathf::Lerp(bar->value(), targetValue, engine::Time::deltaTime * loadingSpeed));
    if (engine::Mathf::Abs(bar->value() - targetValue) < 0.01f) bar->SetValue(targetValue);
  }
  int shown = static_cast<int>(bar->value() * 100);
  if (auto* t = loadingText.get()) t->text = std::to_string(shown) + "%";
  if (shown == 100) operation->allowSceneActivation = true;
}
