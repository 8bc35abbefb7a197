/*
 * Turns a command line into one run of the game and the result into an exit status. ParseArgs
 * fills Args, except for the ranking URL, which goes straight to the ranking settings. Main then
 * reads the script, chooses a platform and gives it to a Runner, which starts the game, plays the
 * script and runs the frames. The results follow in a fixed order: screenshot, save, dump. Without
 * --headless, build macros decide whether the window opens here, another program takes over, or
 * the run ends with a message.
 */
#include "app/app.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "app/runner.h"
#include "app/version.h"
#include "backend/headless/headless_platform.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "ranking/settings.h"
#if defined(ROLLRUN_HAVE_SDL) && __has_include("backend/sdl/sdl_platform.h")
#include "backend/sdl/sdl_platform.h"
#define ROLLRUN_WINDOW 1
#endif

namespace app {

namespace {
// These numbers are promised to callers in kUsageText, so the two must change together.
enum Exit { kOk = 0, kScriptFailed = 1, kUsage = 2, kNoDisplay = 3, kStartFailed = 4, kSaveFailed = 5 };

const char* kUsageText =
    "usage: rollrun [OPTION]...\n"
    "A casual 3D ball-runner. Without options it opens the game window.\n"
    "\n"
    "  --headless         run without a window (tests, automation, simulation)\n"
    "  --seed N           seed of the shared random generator; the same seed repeats a\n"
    "                     run exactly (default: drawn from the system's entropy)\n"
    "  --data-dir DIR     where the save lives (default: $XDG_DATA_HOME/rollrun,\n"
    "                     else ~/.local/share/rollrun)\n"
    "  --frames N         run N frames (after the script, if any), then quit\n"
    "  --script FILE      run the automation script FILE\n"
    "  --dump FILE        write the state as JSON when done\n"
    "  --screenshot FILE  write the last frame as PNG when done (window build)\n"
    "  --scene NAME       start in scene NAME (default: Loading)\n"
    "  --ranking-url URL  the ranking server (http:// or https://; empty: none)\n"
    "  --size WxH         window size in pixels (default 540x960)\n"
    "  --no-vsync         do not wait for the display's refresh\n"
    "  --quiet            do not echo the game's log to the terminal\n"
    "  --verbose          echo the game's detail lines too\n"
    "  --version          print the version and the build's commit, then quit\n"
    "  -h, --help         print this help, then quit\n"
    "\n"
    "Environment: ROLLRUN_ASSETS (the asset folder when the game is not installed),\n"
    "ROLLRUN_DEVICE_ID (the device identifier the save is keyed to), ROLLRUN_RANKING_URL.\n"
    "Exit status: 0 done, 1 script or output failed, 2 bad usage, 3 no display, 4 start failed,\n"
    "5 the game could not be saved.\n";

// As many frames as a script's "frames" command takes.
constexpr long kMaxFrames = 100000000;

// The initial values are what an option means when it isn't given.
struct Args {
  bool headless = false, vsync = true, quiet = false, verbose = false, version = false;
  RunnerOptions runner;
  long frames = -1;  // -1: not given
  std::string script, dump, screenshot;
  int width = 540, height = 960;
};

// A whole number from 0 to `max`, digits only: no sign, no blanks, no wrap-around.
template <class T>
bool ParseWhole(const std::string& option, const std::string& text, T max, T& out, std::string& error) {
  T v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character that doesn't fit, so "12x" gives 12 with end at the
  // 'x' and is refused. A value too large for T sets ec instead of wrapping, and the '-' test also
  // refuses "-0", which a signed T would accept.
  if (text.empty() || text[0] == '-' || ec != std::errc() || end != text.data() + text.size() || v > max) {
    error = option + " needs a whole number from 0 to " + std::to_string(max) + ", not \"" + text + "\"";
    return false;
  }
  // Written only on success, so a refused value leaves the caller's default in place.
  out = v;
  return true;
}

// False with an empty error means help was asked for; false with a text means bad usage. Words are
// taken from left to right, so a mistake before --help wins and anything after it isn't looked at.
bool ParseArgs(int argc, char** argv, Args& a, std::string& error) {
  // RunnerOptions starts with seed 1; an empty seed makes Runner::Start draw one from the system.
  a.runner.seed.reset();  // unless --seed says otherwise
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next word as the option's value and moves i past it, even if that word itself
    // looks like an option.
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
      // Parsed into a local because the target is an optional: it must stay empty on failure, and
      // 0 is a valid seed.
      uint64_t seed = 0;
      if (!value(v) || !ParseWhole(arg, v, std::numeric_limits<uint64_t>::max(), seed, error)) return false;
      a.runner.seed = seed;
    } else if (arg == "--frames") {
      if (!value(v) || !ParseWhole(arg, v, kMaxFrames, a.frames, error)) return false;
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
    } else if (arg == "--ranking-url") {
      if (!value(v)) return false;
      // An empty value is passed on as well, since the help gives it the meaning "none".
      ranking::SetCommandLineUrl(v);
    } else if (arg == "--size") {
      if (!value(v)) return false;
      const size_t x = v.find('x');
      // For "540x960" x is 3, giving "540" and "960". In "1x2x3" the second part is "2x3", which
      // ParseWhole refuses. ParseWhole allows 0 to 63, so the lower limit is tested separately,
      // and one message replaces whichever error came first.
      if (x == std::string::npos || !ParseWhole(arg, v.substr(0, x), 16384, a.width, error) ||
          !ParseWhole(arg, v.substr(x + 1), 16384, a.height, error) || a.width < 64 || a.height < 64)
        return (error = "--size needs WIDTHxHEIGHT, each from 64 to 16384, not \"" + v + "\""), false;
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
    // Requested help is normal output and goes to stdout with status 0; after a mistake it goes to
    // stderr.
    std::fputs(kUsageText, error.empty() ? stdout : stderr);
    return error.empty() ? kOk : kUsage;
  }
  // Tested only after the whole line was parsed, so "--version --bad" is still a usage error.
  if (args.version) {
    std::printf("rollrun %s (commit %s)\n", kVersion, kCommit);
    return kOk;
  }
  engine::Debug::SetEcho(!args.quiet);
  engine::Debug::SetVerbose(args.verbose);
  // The script is read before anything starts, so a bad path is a usage error at once.
  std::string scriptText;
  if (!args.script.empty()) {
    std::string why;
    // A missing file gets its own wording and then shares the message with a refused one, which
    // keeps the reason already in why.
    switch (engine::ReadRegularFile(args.script, scriptText, why)) {
      case engine::FileRead::Read: break;
      case engine::FileRead::Missing: why = "no such file"; [[fallthrough]];
      case engine::FileRead::Refused:
        std::fprintf(stderr, "rollrun: cannot read the script %s: %s\n", args.script.c_str(), why.c_str());
        return kUsage;
    }
  }

  std::unique_ptr<engine::Platform> platform;
  if (args.headless) {
    platform = std::make_unique<backend::HeadlessPlatform>();
  } else {
#ifdef ROLLRUN_WINDOW
    backend::WindowOptions w;
    w.width = args.width;
    w.height = args.height;
    w.vsync = args.vsync;
    // Scripts and --screenshot may save the last frame; a player's window draws straight
    // to the screen.
    w.keepFrames = !args.script.empty() || !args.screenshot.empty();
    w.firstScene = args.runner.firstScene.empty() ? "Loading" : args.runner.firstScene;
    // Worked out here because the window is created before Runner::Start points the preferences at
    // the data directory.
    w.shaderCacheDir =
        (args.runner.dataDir.empty() ? engine::PlayerPrefs::DefaultDataDirectory() : args.runner.dataDir) + "/shaders";
    platform = backend::CreateSdlPlatform(w, error);
    if (!platform) {
      std::fprintf(stderr,
                   "rollrun: cannot open the game window: %s\n"
                   "On a machine without a display, run `rollrun --headless` (see --help).\n",
                   error.c_str());
      return kNoDisplay;
    }
#elif defined(ROLLRUN_WINDOW_PROGRAM)
    // This program links no window, sound or font library, so headless runs start at
    // once; the window is the program beside it, which takes the same arguments.
    std::string program = ROLLRUN_WINDOW_PROGRAM;
    // readlink doesn't end the text with a null character, so the path is built from the returned
    // length n.
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
      std::string path(self, static_cast<size_t>(n));
      // Keeps everything up to the last slash: for /opt/game/rollrun the program is looked for in
      // /opt/game/.
      program = path.substr(0, path.rfind('/') + 1) + program;
    }
    // On success execv doesn't return, so the lines below run only when it failed and errno tells
    // why. The new program parses the same arguments again.
    execv(program.c_str(), argv);
    std::fprintf(stderr, "rollrun: cannot start the window program %s: %s\n", program.c_str(), std::strerror(errno));
    return kNoDisplay;
#else
    std::fprintf(stderr,
                 "rollrun: this build has no window (SDL2 was not found when it was built).\n"
                 "Run `rollrun --headless` (see --help).\n");
    return kNoDisplay;
#endif
  }

  // The platform now belongs to the runner, and the local pointer is empty; later code reaches it
  // through runner.platform().
  Runner runner(args.runner, std::move(platform));
  if (!runner.Start(error)) {
    std::fprintf(stderr, "rollrun: %s\n", error.c_str());
    return kStartFailed;
  }
  if (!args.script.empty()) {
    // scriptText was read earlier; the file name goes along as a separate argument.
    if (!runner.RunScript(scriptText, args.script, error)) {
      std::fprintf(stderr, "rollrun: %s\n", error.c_str());
      return kScriptFailed;
    }
  }
  // 0 counts as given: "--frames 0" runs no frames and also skips the default run below. The cast
  // is in range because kMaxFrames is 100000000, below the largest 32-bit int.
  if (args.frames >= 0) {
    runner.Frames(static_cast<int>(args.frames));
  } else if (args.script.empty()) {
    // With neither frames nor script, a window plays until quit is requested. A headless run has
    // no player to end it, so it stops after 600 frames, 10 seconds of game time at the default
    // step of 1/60.
    if (runner.platform().HasWindow())
      while (!runner.quitRequested()) runner.Frame();
    else
      runner.Frames(600);
  }
  if (!args.screenshot.empty() && !runner.platform().SaveScreenshot(args.screenshot, error)) {
    std::fprintf(stderr, "rollrun: %s\n", error.c_str());
    return kScriptFailed;
  }
  // Entries written without a save of their own (the day-rollover stamp) reach storage now;
  // a save that failed during the run is tried once more here.
  const bool saved = engine::PlayerPrefs::Save();
  // The dump is written even when the save failed. If both fail, the dump's status is the one
  // returned.
  if (!args.dump.empty() && !runner.WriteDump(args.dump, error)) {
    std::fprintf(stderr, "rollrun: %s\n", error.c_str());
    return kScriptFailed;
  }
  if (!saved) {
    std::fprintf(stderr, "rollrun: the game could not be saved in %s (see the log); this run's progress is lost\n",
                 engine::PlayerPrefs::DataDirectory().c_str());
    return kSaveFailed;
  }
  return kOk;
}

}  // namespace app
