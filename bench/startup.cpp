// How long the game takes to start: each program is started, draws its first frame and
// ends, several times in turn, beside the floors measured in the same run (a program that
// does nothing, and a bare SDL2 + OpenGL ES program that clears and swaps once).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/.../bench/bench_startup [--runs N]
//
// Without a display the window figures are left out. Each figure is the median of the
// runs (the fastest in brackets), from the start of the process to its end.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Runs the program with its output thrown away; milliseconds to its end, or -1 when it
// failed.
double RunMs(const std::vector<std::string>& argv) {
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

struct Figure {
  std::string name;
  std::vector<std::string> argv;
  std::function<void()> before;  // run before each start (a fresh data directory)
  std::vector<double> times;
  bool failed = false;
  double Median() const {
    std::vector<double> t = times;
    std::sort(t.begin(), t.end());
    return t.empty() ? 0 : t[t.size() / 2];
  }
  double Fastest() const { return times.empty() ? 0 : *std::min_element(times.begin(), times.end()); }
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
  std::filesystem::remove_all(data);
  auto clearFresh = [fresh] { std::filesystem::remove_all(fresh); };
  bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");

  std::vector<Figure> figures = {
      {"floor: a program that does nothing", {benchBin + "/bench_trivial_process"}, {}, {}},
      {"rollrun --headless, first frame", {bin + "/rollrun", "--headless", "--quiet", "--frames", "1", "--data-dir", data}, {}, {}},
      {"the window program run headless", {bin + "/rollrun-window", "--headless", "--quiet", "--frames", "1", "--data-dir", data}, {}, {}},
  };
  if (display) {
    figures.push_back({"floor: bare SDL2 + GLES window, one frame", {benchBin + "/bench_trivial_window"}, {}, {}});
    figures.push_back({"rollrun window, first frame", {bin + "/rollrun", "--quiet", "--no-vsync", "--frames", "1", "--data-dir", data}, {}, {}});
    figures.push_back({"rollrun window, first frame, first start (no caches)",
                       {bin + "/rollrun", "--quiet", "--no-vsync", "--frames", "1", "--data-dir", fresh}, clearFresh, {}});
  }
  // One start of each first: the save and the shader cache exist from then on.
  for (Figure& f : figures) {
    if (f.before) f.before();
    if (RunMs(f.argv) < 0) f.failed = true;
  }
  for (int r = 0; r < runs; ++r)
    for (Figure& f : figures) {
      if (f.failed) continue;
      if (f.before) f.before();
      double ms = RunMs(f.argv);
      if (ms < 0)
        f.failed = true;
      else
        f.times.push_back(ms);
    }
  for (const Figure& f : figures) {
    if (f.failed)
      std::printf("%-54s failed to run\n", f.name.c_str());
    else
      std::printf("%-54s %7.1f ms (fastest %.1f ms)\n", f.name.c_str(), f.Median(), f.Fastest());
  }
  auto ms = [&](size_t i) { return figures.size() > i && !figures[i].failed ? figures[i].Median() : 0.0; };
  std::printf("headless first frame: %.1f ms, goal <= 5 ms (%s); %.1f ms above doing nothing\n", ms(1),
              ms(1) > 0 && ms(1) <= 5 ? "met" : "not met", ms(1) - ms(0));
  if (display && ms(3) > 0) {
    double ratio = ms(4) / ms(3);
    std::printf("window first frame / bare window: %.2f, goal <= 1.3 (%s); first start: %.2f\n", ratio,
                ratio <= 1.3 ? "met" : "not met", ms(5) / ms(3));
  }
  std::filesystem::remove_all(data);
  clearFresh();
  return 0;
}
