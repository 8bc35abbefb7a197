// A timed run of the window build: how long until the first picture, how long until the
// first picture of the menu, and frames per second during an endless run on autopilot.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/.../bench/bench_window_fps [--frames N] [--vsync]
//
// Without --vsync the game runs flat out (no frame pacing), which is what the frame rate
// figure measures; with --vsync the start-up times are those a player sees at 60 frames a
// second. Prints one line per figure; without a display it says so and exits 0.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/runner.h"
#include "backend/sdl/sdl_platform.h"
#include "automation/session.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool Command(app::Runner& r, std::vector<std::string> words) {
  std::string error;
  if (!r.automation().FindCommand(words[0])) {
    std::printf("note: \"%s\" is not available in this build; measuring without it\n", words[0].c_str());
    return false;
  }
  if (!r.RunCommand(words, error)) {
    std::printf("note: %s\n", error.c_str());
    return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  const auto t0 = Clock::now();
  int frames = 1200;
  backend::WindowOptions w;
  w.vsync = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::max(60, std::atoi(argv[++i]));
    if (a == "--vsync") w.vsync = true;
  }
  engine::Debug::SetEcho(false);
  std::string error;
  auto platform = backend::CreateSdlPlatform(w, error);
  if (!platform) {
    std::printf("skipped: %s\n", error.c_str());
    return 0;
  }
  auto tWindow = Clock::now();

  app::RunnerOptions opts;
  opts.dataDir = (std::filesystem::temp_directory_path() / "rollrun-bench-window").string();
  std::filesystem::remove_all(opts.dataDir);
  app::Runner runner(opts, std::move(platform));
  if (!runner.Start(error)) {
    std::printf("cannot start: %s\n", error.c_str());
    return 1;
  }
  runner.Frame();
  auto tFirst = Clock::now();
  int loadingFrames = 1;
  while (engine::SceneManager::Active() && engine::SceneManager::Active()->name() != "Game" && loadingFrames < 2000) {
    runner.Frame();
    ++loadingFrames;
  }
  runner.Frame();  // the first frame drawn in the game scene: the menu
  auto tMenu = Clock::now();

  std::printf("window %dx%d, vsync %s\n", w.width, w.height, w.vsync ? "on (60 fps pacing)" : "off");
  std::printf("window and GL context open: %.1f ms\n", Ms(tWindow - t0));
  std::printf("first frame drawn (loading screen): %.1f ms\n", Ms(tFirst - t0));
  std::printf("first menu frame drawn: %.1f ms (after %d loading frames)\n", Ms(tMenu - t0), loadingFrames);

  // The day's log-in reward greets a new player: take it away as a player would.
  if (engine::GameObject::Find("UI/LoginEveryDayDlg/Panel/CloseBtn")) Command(runner, {"click", "UI/LoginEveryDayDlg/Panel/CloseBtn"});
  bool running = Command(runner, {"start", "endless"});
  if (running) Command(runner, {"autopilot", "on"});
  for (int i = 0; i < 60; ++i) runner.Frame();  // warm up: textures and texts are made once
  std::vector<double> times;
  times.reserve(static_cast<size_t>(frames));
  auto start = Clock::now();
  for (int i = 0; i < frames && !runner.quitRequested(); ++i) {
    auto a = Clock::now();
    runner.Frame();
    times.push_back(Ms(Clock::now() - a));
  }
  double total = Ms(Clock::now() - start);
  std::sort(times.begin(), times.end());
  auto pct = [&](double p) { return times.empty() ? 0.0 : times[std::min(times.size() - 1, static_cast<size_t>(p * static_cast<double>(times.size())))]; };
  std::printf("%s: %zu frames in %.0f ms: %.1f fps (frame median %.2f ms, 95%% %.2f ms, worst %.2f ms)\n",
              running ? "endless run on autopilot" : "game scene", times.size(), total,
              1000.0 * static_cast<double>(times.size()) / total, pct(0.5), pct(0.95), times.empty() ? 0.0 : times.back());
  std::filesystem::remove_all(opts.dataDir);
  return 0;
}
