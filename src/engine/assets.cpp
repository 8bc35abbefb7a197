#include "engine/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string FindRoot() {
  if (const char* env = std::getenv("ROLLRUN_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "assets" / "Prefab", ec)) return (dir / "assets").string();
    }
  }
#ifdef ROLLRUN_SOURCE_ASSETS
  return ROLLRUN_SOURCE_ASSETS;
#else
  return "assets";
#endif
}
std::string& Root() {
  static std::string root = FindRoot();
  return root;
}
}  // namespace

const std::string& AssetRoot() { return Root(); }
void SetAssetRoot(std::string root) { Root() = std::move(root); }
std::string AssetPath(std::string_view relative) { return Root() + "/" + std::string(relative); }

std::optional<std::string> ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<std::string> ReadAssetText(std::string_view relative) { return ReadFileText(AssetPath(relative)); }

}  // namespace engine
