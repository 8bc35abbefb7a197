#include "engine/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {
bool IsAssetRoot(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "Prefab", ec);
}

std::string& Root() {
  static std::string root = [] {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return FindAssetRoot(ec ? std::string() : exe.string(), std::getenv("ROLLRUN_ASSETS"));
  }();
  return root;
}

AssetReader* g_reader = nullptr;
}  // namespace

std::string FindAssetRoot(const std::string& program, const char* envAssets) {
  const fs::path exe(program);
#ifdef ROLLRUN_INSTALL_ASSETS
  if (!program.empty()) {
    fs::path installed = (exe.parent_path() / ROLLRUN_INSTALL_ASSETS).lexically_normal();
    if (IsAssetRoot(installed)) return installed.string();
  }
#endif
  if (envAssets && *envAssets) return envAssets;
  if (!program.empty()) {
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      if (IsAssetRoot(dir / "assets")) return (dir / "assets").string();
  }
#ifdef ROLLRUN_SOURCE_ASSETS
  return ROLLRUN_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

const std::string& AssetRoot() { return Root(); }
void SetAssetRoot(std::string root) { Root() = std::move(root); }
std::string AssetPath(std::string_view relative) {
  // An empty root leaves paths relative: SDL on Android reads those from the APK.
  return Root().empty() ? std::string(relative) : Root() + "/" + std::string(relative);
}

void SetAssetReader(AssetReader* reader) { g_reader = reader; }

std::optional<std::string> ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<std::string> ReadAssetText(std::string_view relative) {
  if (g_reader) return g_reader->Read(relative);
  return ReadFileText(AssetPath(relative));
}

}  // namespace engine
