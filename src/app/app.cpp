#include "app/app.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/runner.h"
#include "app/version.h"
#include "backend/headless/headless_platform.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/prefs.h"
#if defined(ROLLRUN_HAVE_SDL) && __has_include("backend/sdl/sdl_platform.h")
#include "backend/sdl/sdl_platform.h"
#define ROLLRUN_WINDOW 1
#endif

namespace app {

namespace {
enum Exit { kOk = 0, kScriptFailed = 1, kUsage = 2, kNoDisplay = 3, kStartFailed = 4 };

const char* kUsageText =
    "usage: rollrun [OPTION]...\n"
    "A casual 3D ball-runner. Without options it opens the game window.\n"
    "\n"
    "  --headless         run without a window (tests, automation, simulation)\n"
    "  --seed N           seed of the shared random generator (default 1)\n"
    "  --data-dir DIR     where the save lives (default: $XDG_DATA_HOME/rollrun,\n"
    "                     else ~/.local/share/rollrun)\n"
    "  --frames N         run N frames (after the script, if any), then quit\n"
    "  --script FILE      run the automation script FILE\n"
    "  --dump FILE        write the state as JSON when done\n"
    "  --screenshot FILE  write the last frame as PNG when done (window build)\n"
    "  --scene NAME       start in scene NAME (default: Loading)\n"
    "  --size WxH         window size in pixels (default 540x960)\n"
    "  --no-vsync         do not wait for the display's refresh\n"
    "  --quiet            do not echo the game's log to the terminal\n"
    "  --verbose          echo the game's detail lines too\n"
    "  --version          print the version and the build's commit, then quit\n"
    "  -h, --help         print this help, then quit\n"
    "\n"
    "Environment: ROLLRUN_ASSETS (the asset folder when the game is not installed),\n"
    "ROLLRUN_DEVICE_ID (the device identifier the save is keyed to).\n"
    "Exit status: 0 done, 1 script or output failed, 2 bad usage, 3 no display, 4 start failed.\n";

struct Args {
  bool headless = false, vsync = true, quiet = false, verbose = false, version = false;
  RunnerOptions runner;
  long frames = -1;
  std::string script, dump, screenshot;
  int width = 540, height = 960;
};

bool ParseArgs(int argc, char** argv, Args& a, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      a.headless = true;
    } else if (arg == "--no-vsync") {
      a.vsync = false;
    } else if (arg == "--quiet") {
      a.quiet = true;
    } else if (arg == "--verbose") {
      a.verbose = true;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      a.runner.seed = std::strtoull(v.c_str(), &end, 10);
      if (*end) return (error = "--seed needs a whole number"), false;
    } else if (arg == "--frames") {
      if (!value(v)) return false;
      char* end = nullptr;
      a.frames = std::strtol(v.c_str(), &end, 10);
      if (*end || a.frames < 0) return (error = "--frames needs a whole number, 0 or more"), false;
    } else if (arg == "--data-dir") {
      if (!value(a.runner.dataDir)) return false;
    } else if (arg == "--script") {
      if (!value(a.script)) return false;
    } else if (arg == "--dump") {
      if (!value(a.dump)) return false;
    } else if (arg == "--screenshot") {
      if (!value(a.screenshot)) return false;
    } else if (arg == "--scene") {
      if (!value(a.runner.firstScene)) return false;
    } else if (arg == "--size") {
      if (!value(v)) return false;
      if (std::sscanf(v.c_str(), "%dx%d", &a.width, &a.height) != 2 || a.width < 64 || a.height < 64)
        return (error = "--size needs WIDTHxHEIGHT"), false;
    } else if (arg == "--version") {
      a.version = true;
    } else if (arg == "--help" || arg == "-h") {
      error = "";
      return false;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}
}  // namespace

int Main(int argc, char** argv) {
  Args args;
  std::string error;
  if (!ParseArgs(argc, argv, args, error)) {
    if (!error.empty()) std::fprintf(stderr, "rollrun: %s\n", error.c_str());
    std::fputs(kUsageText, error.empty() ? stdout : stderr);
    return error.empty() ? kOk : kUsage;
  }
  if (args.version) {
    std::printf("rollrun %s (commit %s)\n", kVersion, kCommit);
    return kOk;
  }
  engine::Debug::SetEcho(!args.quiet);
  engine::Debug::SetVerbose(args.verbose);

  std::unique_ptr<engine::Platform> platform;
  if (args.headless) {
    platform = std::make_unique<backend::HeadlessPlatform>();
  } else {
#ifdef ROLLRUN_WINDOW
    backend::WindowOptions w;
    w.width = args.width;
    w.height = args.height;
    w.vsync = args.vsync;
    platform = backend::CreateSdlPlatform(w, error);
    if (!platform) {
      std::fprintf(stderr,
                   "rollrun: cannot open the game window: %s\n"
                   "On a machine without a display, run `rollrun --headless` (see --help).\n",
                   error.c_str());
      return kNoDisplay;
    }
#else
    std::fprintf(stderr,
                 "rollrun: this build has no window (SDL2 was not found when it was built).\n"
                 "Run `rollrun --headless` (see --help).\n");
    return kNoDisplay;
#endif
  }

  Runner runner(args.runner, std::move(platform));
  if (!runner.Start(error)) {
    std::fprintf(stderr, "rollrun: %s\n", error.c_str());
    return kStartFailed;
  }
  if (!args.script.empty()) {
    auto text = engine::ReadFileText(args.script);
    if (!text) {
      std::fprintf(stderr, "rollrun: cannot read the script %s\n", args.script.c_str());
      return kUsage;
    }
    if (!runner.RunScript(*text, args.script, error)) {
      std::fprintf(stderr, "rollrun: %s\n", error.c_str());
      return kScriptFailed;
    }
  }
  if (args.frames >= 0) {
    runner.Frames(static_cast<int>(args.frames));
  } else if (args.script.empty()) {
    if (runner.platform().HasWindow())
      while (!runner.quitRequested()) runner.Frame();
    else
      runner.Frames(600);
  }
  if (!args.screenshot.empty() && !runner.platform().SaveScreenshot(args.screenshot, error)) {
    std::fprintf(stderr, "rollrun: %s\n", error.c_str());
    return kScriptFailed;
  }
  // Entries written without a save of their own (the day-rollover stamp) reach storage now.
  engine::PlayerPrefs::Save();
  if (!args.dump.empty() && !runner.WriteDump(args.dump, error)) {
    std::fprintf(stderr, "rollrun: %s\n", error.c_str());
    return kScriptFailed;
  }
  return kOk;
}

}  // namespace app
