/*
 * Checks where the engine looks for its assets and how it reads them. The search tests build a
 * small directory tree and ask FindAssetRoot for the root seen from various program paths and
 * values of the environment variable. The reader and path tests work on the process-wide reader
 * and root instead, so each has to put back what it replaced before it ends.
 */
#include "engine/assets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// A scratch tree with an installed layout, a developer's source tree and a stray folder.
class AssetRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's tree;
    // remove_all clears what an earlier run with the same id may have left.
    top = fs::temp_directory_path() / ("rollrun-assets-" + std::to_string(getpid()));
    fs::remove_all(top);
    Make("prefix/bin/rollrun");
    Make(fs::path("prefix/bin") / ROLLRUN_INSTALL_ASSETS / "Prefab/x.json");
    Make("bare/bin/rollrun");
    fs::create_directories(top / "bare/bin" / ROLLRUN_INSTALL_ASSETS);  // no Prefab inside
    Make("src/assets/Prefab/x.json");
    Make("src/build/release/rollrun");
    Make("env/Prefab/x.json");
  }
  void TearDown() override { fs::remove_all(top); }
  void Make(const fs::path& rel) {
    // An ofstream does not create missing folders, so they are made first.
    fs::create_directories((top / rel).parent_path());
    std::ofstream(top / rel) << "{}";
  }
  // Normalised because the expected roots are compared as strings, where a leftover ".." would
  // count as a difference.
  std::string At(const char* rel) { return (top / rel).lexically_normal().string(); }
  fs::path top;
};
}  // namespace

// The order is: the installed folder if it holds Prefab, the variable if not empty, a source tree
// above the program, and last the compiled-in path. Each case removes or adds one candidate to
// show which comes next.
TEST_F(AssetRootTest, SearchOrder) {
  const std::string env = At("env");
  const std::string installed = (top / "prefix/bin" / ROLLRUN_INSTALL_ASSETS).lexically_normal().string();
  struct Case {
    const char* what;
    std::string program;
    const char* env;
    std::string expected;
  } cases[] = {
      {"the installed layout wins over the variable", At("prefix/bin/rollrun"), env.c_str(), installed},
      {"an installed folder without Prefab is passed over", At("bare/bin/rollrun"), env.c_str(), env},
      {"the variable wins over the source tree", At("src/build/release/rollrun"), env.c_str(), env},
      {"an empty variable counts as unset", At("src/build/release/rollrun"), "", At("src/assets")},
      {"a build folder finds the source tree above it", At("src/build/release/rollrun"), nullptr, At("src/assets")},
      {"nothing found: the compiled-in source tree", At("bare/bin/rollrun"), nullptr, ROLLRUN_SOURCE_ASSETS},
      {"no program path: the variable", "", env.c_str(), env},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::FindAssetRoot(c.program, c.env), c.expected) << c.what;
}

// An installed reader replaces the disk entirely: its nullopt means the asset is missing and does
// not fall back to the plain file.
TEST(AssetReader, ReplacesPlainFilesUntilRemoved) {
  struct Packed : engine::AssetReader {
    std::optional<std::string> Read(std::string_view relative) override {
      asked = std::string(relative);
      if (relative == "Config/packed.txt") return std::string("from the package");
      return std::nullopt;
    }
    std::string asked;
  } packed;
  const std::string plain = "Audio/clips.json";
  ASSERT_TRUE(engine::ReadAssetText(plain)) << "the test needs " << engine::AssetPath(plain);

  engine::SetAssetReader(&packed);
  EXPECT_EQ(engine::ReadAssetText("Config/packed.txt"), "from the package");
  EXPECT_FALSE(engine::ReadAssetText(plain)) << "a plain file leaked past the installed reader";
  EXPECT_EQ(packed.asked, plain);

  // The engine was given the address of a local object, so the reader must be removed before
  // packed goes out of scope.
  engine::SetAssetReader(nullptr);
  EXPECT_TRUE(engine::ReadAssetText(plain));
  EXPECT_FALSE(engine::ReadAssetText("Config/packed.txt"));
}

TEST(AssetPath, AnEmptyRootLeavesPathsRelative) {
  const std::string root = engine::AssetRoot();
  EXPECT_EQ(engine::AssetPath("Audio/Jump.ogg"), root + "/Audio/Jump.ogg");
  engine::SetAssetRoot("");
  EXPECT_EQ(engine::AssetPath("Audio/Jump.ogg"), "Audio/Jump.ogg");
  // The root is shared by the whole process; later tests that read assets need the real one back.
  engine::SetAssetRoot(root);
}
