// Linked programs kept between runs: the second start loads what the first stored, a
// damaged or foreign file is built again and replaced, and other sources get a file of
// their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "backend/sdl/gl.h"
#include "backend/sdl/sdl_platform.h"

namespace {

namespace fs = std::filesystem;

// Builds small shader programs through BuildProgram with a private cache directory and judges the
// cache by the .bin files there and by whether each program works. One source pair is built fresh,
// built again from its stored file, and built once more after that file is overwritten; a
// different fragment shader then has to add a second file. The hidden window comes first because
// the GL calls need its context.
const char* kVS = "in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
const char* kFS = "uniform vec4 uColor;\nout vec4 fragColor;\nvoid main() { fragColor = uColor; }\n";
const char* kOtherFS = "uniform vec4 uColor;\nout vec4 fragColor;\nvoid main() { fragColor = uColor * 0.5; }\n";

TEST(ProgramCache, StoresLoadsAndReplacesDamagedBinaries) {
  backend::WindowOptions o;
  o.hidden = true;
  o.audio = false;
  std::string error;
  std::unique_ptr<engine::Platform> window = backend::CreateSdlPlatform(o, error);
  if (!window) GTEST_SKIP() << "no window: " << error;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) GTEST_SKIP() << "the driver offers no program binaries";
  fs::path dir = fs::temp_directory_path() / ("rollrun-programs-" + std::to_string(getpid()));
  // A process id can come round again, so leftovers under the same name are removed before files
  // are counted.
  fs::remove_all(dir);
  auto files = [&] {
    int n = 0;
    // Before the first build the directory may not exist, and directory_iterator would throw.
    if (fs::exists(dir))
      for (const auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ".bin";
    return n;
  };
  // A uniform's location is -1 when it is not active, so this also checks that uniforms can be
  // found in a program loaded from a binary.
  auto usable = [](const backend::GlProgram& p) {
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    return p.id != 0 && ok && p.Uniform("uColor") >= 0;
  };

  backend::GlProgram first, second, rebuilt, other;
  ASSERT_TRUE(backend::BuildProgram(true, kVS, kFS, first, error, dir.string())) << error;
  EXPECT_TRUE(usable(first));
  ASSERT_EQ(files(), 1);
  // The count of one was asserted just above, so the first entry exists.
  fs::path file = fs::directory_iterator(dir)->path();
  auto stored = fs::file_size(file);
  EXPECT_GT(stored, 4u);

  ASSERT_TRUE(backend::BuildProgram(true, kVS, kFS, second, error, dir.string())) << error;
  EXPECT_TRUE(usable(second));
  EXPECT_EQ(files(), 1);

  {
    // The inner block closes the stream, so the damage is on disk before the next build reads the
    // file.
    std::ofstream damage(file, std::ios::binary | std::ios::trunc);
    damage << "not a program binary at all";
  }
  ASSERT_TRUE(backend::BuildProgram(true, kVS, kFS, rebuilt, error, dir.string())) << error;
  EXPECT_TRUE(usable(rebuilt));
  EXPECT_EQ(fs::file_size(file), stored) << "the damaged file is replaced";

  ASSERT_TRUE(backend::BuildProgram(true, kVS, kOtherFS, other, error, dir.string())) << error;
  EXPECT_EQ(files(), 2);

  // Deleted while the window, and with it the GL context, still exists.
  for (auto* p : {&first, &second, &rebuilt, &other}) glDeleteProgram(p->id);
  fs::remove_all(dir);
}

}  // namespace
