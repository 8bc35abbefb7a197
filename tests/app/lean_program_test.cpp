// The `rollrun` program itself links no window, sound or font library, so headless runs
// start at once; asked for a window it hands over to the window program beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "save/process.h"

namespace {

std::string Program(const char* name) { return std::string(ROLLRUN_BINARY_DIR) + "/" + name; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets an environment variable for the life of the object, then puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class LeanProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(Program("rollrun").c_str(), X_OK) != 0) GTEST_SKIP() << "rollrun is not built";
    out_ = (std::filesystem::temp_directory_path() / ("rollrun-lean-" + std::to_string(getpid()) + ".txt")).string();
  }
  void TearDown() override { std::filesystem::remove(out_); }
  std::string out_;
};

TEST_F(LeanProgram, LinksNoWindowSoundOrFontLibrary) {
  int rc = 0;
  {
    // The loader lists what the program needs and stops there.
    ScopedEnv trace("LD_TRACE_LOADED_OBJECTS", "1");
    rc = save_test::RunProgram({Program("rollrun")}, out_);
  }
  ASSERT_EQ(rc, 0);
  std::string libs = ReadAll(out_);
  ASSERT_NE(libs.find("libc.so"), std::string::npos) << libs;
  for (const char* heavy : {"SDL", "libGL", "libEGL", "epoxy", "fontconfig", "freetype", "asound", "pulse", "X11"})
    EXPECT_EQ(libs.find(heavy), std::string::npos) << heavy << " in:\n" << libs;
}

TEST_F(LeanProgram, HandsAWindowRunToTheWindowProgram) {
  if (::access(Program("rollrun-window").c_str(), X_OK) != 0) GTEST_SKIP() << "this build has no window program";
  // Without a display the window program says so; that it is the one answering shows the
  // hand-over, with the arguments passed on.
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  // What the video system keeps after a failed start is no leak of ours (sanitizer builds).
  ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
  std::string dir = (std::filesystem::temp_directory_path() / ("rollrun-lean-data-" + std::to_string(getpid()))).string();
  int rc = save_test::RunProgram({Program("rollrun"), "--frames", "1", "--data-dir", dir}, out_);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(rc, 3) << ReadAll(out_);
  EXPECT_NE(ReadAll(out_).find("cannot open the game window"), std::string::npos) << ReadAll(out_);
}

TEST_F(LeanProgram, HeadlessRunsItself) {
  std::string dir = (std::filesystem::temp_directory_path() / ("rollrun-lean-data-" + std::to_string(getpid()))).string();
  std::string dump = out_ + ".json";
  int rc = save_test::RunProgram({Program("rollrun"), "--headless", "--quiet", "--frames", "30", "--data-dir", dir, "--dump", dump},
                                 out_);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(rc, 0) << ReadAll(out_);
  EXPECT_NE(ReadAll(dump).find("activeObjects"), std::string::npos);
  std::filesystem::remove(dump);
}

}  // namespace
