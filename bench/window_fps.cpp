// A timed run of the window build: frames per second during an endless run on autopilot,
// with what each frame asks of GL (draws, uniform-location look-ups, buffer and texture
// allocations, texture binds), beside two floors measured in the same run: a bare SDL2 +
// OpenGL ES program that only clears and swaps, and our renderer drawing an empty scene.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/.../bench/bench_window_fps [--frames N] [--vsync]
//
// Without --vsync the game runs flat out (no frame pacing), which is what the frame rate
// figures measure. "Game thread busy" is that thread's own processor time a frame: the
// game, draw submission and llvmpipe's vertex work, without the waits for its pixel
// threads, so it moves less when other programs share the machine. Prints one line per
// figure, with the goals beside them; without a display it says so and exits 0.
#include <SDL.h>

#include <time.h>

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
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "gl_counters.h"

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

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Sample {
  double fps = 0, median = 0, p95 = 0, worst = 0;
  double cpu = 0;  // the game thread's own processor time a frame (ms), waits left out
  double allCpu = 0;  // every thread's processor time a frame (ms): the game and llvmpipe's pixel threads
  double draws = 0, vertices = 0, lookups = 0, buffers = 0, textures = 0, binds = 0, programs = 0;
};

// Times `frames` calls of `frame`, counting GL calls per frame on the way.
template <class F>
Sample Measure(int frames, F&& frame) {
  std::vector<double> times;
  times.reserve(static_cast<size_t>(frames));
  bench::GlCounts before = bench::Counts();
  double cpu0 = CpuMs(CLOCK_THREAD_CPUTIME_ID), all0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
  auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    auto a = Clock::now();
    if (!frame()) break;
    times.push_back(Ms(Clock::now() - a));
  }
  double total = Ms(Clock::now() - start);
  double cpu = CpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu0, all = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - all0;
  const bench::GlCounts& after = bench::Counts();
  Sample s;
  if (times.empty()) return s;
  double n = static_cast<double>(times.size());
  std::sort(times.begin(), times.end());
  s.fps = 1000.0 * n / total;
  s.median = times[times.size() / 2];
  s.p95 = times[std::min(times.size() - 1, static_cast<size_t>(0.95 * n))];
  s.worst = times.back();
  s.cpu = cpu / n;
  s.allCpu = all / n;
  s.draws = static_cast<double>(after.draws - before.draws) / n;
  s.vertices = static_cast<double>(after.vertices - before.vertices) / n;
  s.lookups = static_cast<double>(after.uniformLookups - before.uniformLookups) / n;
  s.buffers = static_cast<double>(after.bufferAllocations - before.bufferAllocations) / n;
  s.textures = static_cast<double>(after.textureAllocations - before.textureAllocations) / n;
  s.binds = static_cast<double>(after.textureBinds - before.textureBinds) / n;
  s.programs = static_cast<double>(after.programSwitches - before.programSwitches) / n;
  return s;
}

void Print(const char* what, const Sample& s) {
  std::printf("%-34s %7.1f fps (frame median %.2f ms, 95%% %.2f ms, worst %.2f ms; game thread busy %.2f ms, "
              "all threads %.2f ms)\n",
              what, s.fps, s.median, s.p95, s.worst, s.cpu, s.allCpu);
  std::printf("%-34s per frame: %.1f draws of %.0f vertices, %.1f uniform look-ups, %.2f buffer allocations, %.2f texture allocations, "
              "%.1f texture binds, %.1f program switches\n",
              "", s.draws, s.vertices, s.lookups, s.buffers, s.textures, s.binds, s.programs);
}

// The floor: a window and an OpenGL ES 3.0 context that only clear and swap.
bool BareWindow(int width, int height, int frames, Sample& out, std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return (error = SDL_GetError()), false;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
  if (!w) return (error = SDL_GetError()), false;
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    error = SDL_GetError();
    SDL_DestroyWindow(w);
    return false;
  }
  SDL_GL_SetSwapInterval(0);
  bench::InstallGlCounters(SDL_GL_GetProcAddress);
  float k = 0;
  auto frame = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    k = k > 1 ? 0 : k + 0.01f;
    glClearColor(0.2f, 0.4f, k, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    return true;
  };
  for (int i = 0; i < 30; ++i) frame();
  out = Measure(frames, frame);
  SDL_GL_DeleteContext(c);
  SDL_DestroyWindow(w);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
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

  Sample bare;
  if (!BareWindow(w.width, w.height, frames, bare, error)) {
    std::printf("skipped: no window (%s)\n", error.c_str());
    return 0;
  }

  auto t0 = Clock::now();
  auto platform = backend::CreateSdlPlatform(w, error);
  if (!platform) {
    std::printf("skipped: %s\n", error.c_str());
    return 0;
  }
  auto tWindow = Clock::now();
  bench::InstallGlCounters(SDL_GL_GetProcAddress);

  // Our renderer with nothing to draw but the sky under a camera.
  Sample empty;
  {
    engine::Scene scene("Empty");
    engine::Scene::SetCurrent(&scene);
    engine::GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->transform().SetLocalPosition({0, 2, -5});
    cam->AddComponent<engine::Camera>();
    engine::Platform* p = platform.get();
    auto frame = [&] {
      p->PollEvents();
      scene.Tick(1.0f / 60, [&] { p->Render(scene); });
      p->Present();
      return true;
    };
    for (int i = 0; i < 30; ++i) frame();
    empty = Measure(frames, frame);
    engine::Scene::SetCurrent(nullptr);
  }
  engine::Time::Reset();

  app::RunnerOptions opts;
  opts.dataDir = (std::filesystem::temp_directory_path() / "rollrun-bench-window").string();
  std::filesystem::remove_all(opts.dataDir);
  auto tStart = Clock::now();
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
  std::printf("window and GL context open, shaders ready: %.1f ms\n", Ms(tWindow - t0));
  std::printf("game start to first frame drawn (loading screen): %.1f ms\n", Ms(tFirst - tStart));
  std::printf("game start to first menu frame: %.1f ms (after %d loading frames)\n", Ms(tMenu - tStart), loadingFrames);

  // The day's log-in reward greets a new player, and closing it brings the first-time help
  // over the whole screen: take both away as a player would, or the run is timed under a
  // dimmed overlay no player keeps.
  if (engine::GameObject::Find("UI/LoginEveryDayDlg/Panel/CloseBtn")) Command(runner, {"click", "UI/LoginEveryDayDlg/Panel/CloseBtn"});
  runner.Frame();
  if (engine::GameObject* help = engine::GameObject::Find("UI/FirstHelp/CloseBtn"); help && help->activeInHierarchy())
    Command(runner, {"click", "UI/FirstHelp/CloseBtn"});
  bool running = Command(runner, {"start", "endless"});
  if (running) Command(runner, {"autopilot", "on"});
  for (int i = 0; i < 60; ++i) runner.Frame();  // warm up: textures and texts are made once
  Sample run = Measure(frames, [&] {
    if (runner.quitRequested()) return false;
    runner.Frame();
    return true;
  });

  Print("floor: bare window, clear + swap", bare);
  Print("floor: our renderer, empty scene", empty);
  Print(running ? "endless run on autopilot" : "game scene", run);
  std::printf("ratio run / bare window: %.3f, run / empty scene: %.3f\n", run.fps / bare.fps, run.fps / empty.fps);
  std::printf("goals: >= 180 fps (%s), <= 40 draws (%s), 0 uniform look-ups (%s), 0 buffer allocations (%s) a frame\n",
              run.fps >= 180 ? "met" : "not met", run.draws <= 40 ? "met" : "not met", run.lookups == 0 ? "met" : "not met",
              run.buffers == 0 ? "met" : "not met");
  std::filesystem::remove_all(opts.dataDir);
  return 0;
}
