// How long the game takes to start: each program is started, draws its first frame and
// ends, several times in turn, beside the floors measured in the same run (a program that
// does nothing, and a bare SDL2 + OpenGL ES program that clears and swaps once).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/.../bench/bench_startup [--runs N]
//
// Without a display the window figures are left out. Each figure is the median of the
// runs (the fastest in brackets). A window program is timed from its start to its first
// frame handed to the display (it writes that moment to the file named by
// ROLLRUN_REPORT_FIRST_FRAME, the bare window as the game) and, on a second line, to its end.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Run {
  double toEndMs = -1;         // -1: the program failed
  double toFirstFrameMs = -1;  // -1: it reported no frame
};

// Runs the program with its output thrown away, timed from just before it is started.
Run RunOnce(const std::vector<std::string>& argv, const std::string& frameFile) {
  std::filesystem::remove(frameFile);
  long long start = MonotonicNs();
  pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv("ROLLRUN_REPORT_FIRST_FRAME", frameFile.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Run run;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  run.toEndMs = static_cast<double>(MonotonicNs() - start) / 1e6;
  long long shown = 0;
  if (std::ifstream in(frameFile); in >> shown && shown > start) run.toFirstFrameMs = static_cast<double>(shown - start) / 1e6;
  return run;
}

struct Times {
  std::vector<double> ms;
  double Median() const {
    std::vector<double> t = ms;
    std::sort(t.begin(), t.end());
    return t.empty() ? 0 : t[t.size() / 2];
  }
  double Fastest() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

struct Figure {
  std::string name;
  std::vector<std::string> argv;
  std::function<void()> before;  // run before each start (a fresh data directory)
  Times toEnd, toFirstFrame;
  bool failed = false;
  bool window = false;  // draws a frame, and says when
};
}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
  const std::string bin = ROLLRUN_BINARY_DIR;
  const std::string benchBin = bin + "/bench";
  auto tmp = std::filesystem::temp_directory_path();
  const std::string data = (tmp / "rollrun-bench-startup").string(), fresh = (tmp / "rollrun-bench-startup-fresh").string();
  const std::string frameFile = (tmp / "rollrun-bench-startup-frame").string();
  std::filesystem::remove_all(data);
  auto clearFresh = [fresh] { std::filesystem::remove_all(fresh); };
  bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");

  std::vector<Figure> figures = {
      {"floor: a program that does nothing", {benchBin + "/bench_trivial_process"}, {}, {}},
      {"rollrun --headless, first frame", {bin + "/rollrun", "--headless", "--quiet", "--frames", "1", "--data-dir", data}, {}, {}},
      {"the window program run headless", {bin + "/rollrun-window", "--headless", "--quiet", "--frames", "1", "--data-dir", data}, {}, {}},
  };
  if (display) {
    figures.push_back({"floor: bare SDL2 + GLES window, one frame", {benchBin + "/bench_trivial_window"}, {}, {}, {}, false, true});
    figures.push_back({"rollrun window, one frame",
                       {bin + "/rollrun", "--quiet", "--no-vsync", "--frames", "1", "--data-dir", data}, {}, {}, {}, false, true});
    figures.push_back({"rollrun window, one frame, first start (no caches)",
                       {bin + "/rollrun", "--quiet", "--no-vsync", "--frames", "1", "--data-dir", fresh}, clearFresh, {}, {}, false, true});
  }
  auto start = [&](Figure& f, bool keep) {
    if (f.failed) return;
    if (f.before) f.before();
    Run run = RunOnce(f.argv, frameFile);
    if (run.toEndMs < 0 || (f.window && run.toFirstFrameMs < 0)) {
      f.failed = true;
      return;
    }
    if (!keep) return;
    f.toEnd.ms.push_back(run.toEndMs);
    if (f.window) f.toFirstFrame.ms.push_back(run.toFirstFrameMs);
  };
  // One start of each first: the save and the shader cache exist from then on.
  for (Figure& f : figures) start(f, false);
  for (int r = 0; r < runs; ++r)
    for (Figure& f : figures) start(f, true);
  for (const Figure& f : figures) {
    if (f.failed) {
      std::printf("%-54s failed to run\n", f.name.c_str());
      continue;
    }
    if (f.window)
      std::printf("%-54s %7.1f ms to the first frame (fastest %.1f ms)\n%-54s %7.1f ms to its end (fastest %.1f ms)\n",
                  f.name.c_str(), f.toFirstFrame.Median(), f.toFirstFrame.Fastest(), "", f.toEnd.Median(), f.toEnd.Fastest());
    else
      std::printf("%-54s %7.1f ms to its end (fastest %.1f ms)\n", f.name.c_str(), f.toEnd.Median(), f.toEnd.Fastest());
  }
  auto ms = [&](size_t i) { return figures.size() > i && !figures[i].failed ? figures[i].toEnd.Median() : 0.0; };
  auto frameMs = [&](size_t i) { return figures.size() > i && !figures[i].failed ? figures[i].toFirstFrame.Median() : 0.0; };
  std::printf("headless first frame: %.1f ms, goal <= 5 ms (%s); %.1f ms above doing nothing\n", ms(1),
              ms(1) > 0 && ms(1) <= 5 ? "met" : "not met", ms(1) - ms(0));
  if (display && frameMs(3) > 0 && frameMs(4) > 0) {
    double ratio = frameMs(4) / frameMs(3);
    std::printf("window first frame / bare window's: %.2f, goal <= 1.3 (%s); first start: %.2f\n", ratio,
                ratio <= 1.3 ? "met" : "not met", frameMs(5) / frameMs(3));
    std::printf("to the end / bare window's: %.2f; first start: %.2f\n", ms(4) / ms(3), ms(5) / ms(3));
  }
  std::filesystem::remove_all(data);
  std::filesystem::remove(frameFile);
  clearFresh();
  return 0;
}
