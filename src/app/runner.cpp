/*
 * Runs the game as a series of fixed-step frames on a given platform. Start must succeed first: it
 * seeds the random generator, sets the data directory and loads the first scene. Each Frame then
 * polls events, lets the automation act, ticks and draws the scene, and clears the spent input.
 * Quit requests from the platform or the game end up in quit_, which stops Frames.
 */
#include "app/runner.h"

#include "automation/automation.h"
#include "engine/application.h"
#include "engine/assets.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/time.h"

namespace app {

using engine::Input;

Runner::Runner(RunnerOptions options, std::unique_ptr<engine::Platform> platform)
    : options_(std::move(options)), platform_(std::move(platform)), automation_(automation::Install(*this)) {
  engine::Application::drawsFrames = platform_->HasWindow();
}

// Done in the destructor's body, while the platform and the automation still exist; members are
// destroyed after it.
Runner::~Runner() { engine::SceneManager::Shutdown(); }

engine::Scene* Runner::scene() const { return engine::SceneManager::Active(); }

bool Runner::Start(std::string& error) {
  engine::Time::Reset();
  uint64_t seed = options_.seed ? *options_.seed : engine::Random::EntropySeed();
  engine::Random::InitState(seed);
  // Logged so that a run with a drawn seed can be repeated by passing it in.
  engine::Debug::Log("random seed " + std::to_string(seed));
  if (!options_.dataDir.empty()) {
    if (!engine::MakeDirectories(options_.dataDir)) {
      error = "cannot create the data directory " + options_.dataDir;
      return false;
    }
    engine::PlayerPrefs::SetDataDirectory(options_.dataDir);
  }
  std::string first = options_.firstScene;
  if (first.empty()) first = engine::ReadAssetText("Scenes/Loading.json") ? "Loading" : "Game";
  if (!engine::ReadAssetText("Scenes/" + first + ".json")) {
    error = "no scene file Scenes/" + first + ".json under " + engine::AssetRoot();
    return false;
  }
  // The flag is shared by the whole process; left set by an earlier Runner, it would end this run
  // after one frame.
  engine::Application::quitRequested = false;
  engine::SceneManager::LoadScene(first);
  return true;
}

void Runner::Frame() {
  if (!platform_->PollEvents()) quit_ = true;
  automation_->BeforeFrame();
  // Drawing is passed in as a callback, so Tick decides when in the frame it happens.
  if (engine::Scene* s = scene()) s->Tick(options_.step, [&] { platform_->Render(*s); });
  platform_->Present();
  if (engine::Application::quitRequested) quit_ = true;
  EndInputFrame();
  engine::SceneManager::AfterFrame();
}

void Runner::Frames(int n) {
  for (int i = 0; i < n && !quit_; ++i) Frame();
}

bool Runner::SaveScreenshot(const std::string& path, std::string& error) {
  return platform_->SaveScreenshot(path, error);
}

// Finished touches leave; moving ones stay down until their drag ends.
void Runner::EndInputFrame() {
  auto& touches = Input::state().touches;
  // i moves on only when a touch is kept, because erase shifts the next one into its place.
  for (size_t i = 0; i < touches.size();) {
    if (touches[i].phase == engine::TouchPhase::Ended || touches[i].phase == engine::TouchPhase::Canceled)
      touches.erase(touches.begin() + static_cast<long>(i));
    else {
      // Otherwise the last movement would count again in the next frame.
      touches[i].deltaPosition = {};
      touches[i].phase = engine::TouchPhase::Stationary;
      ++i;
    }
  }
  Input::EndFrame();
}

}  // namespace app
