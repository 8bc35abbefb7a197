/*
 * Finds the folder that holds the game's data and reads whole files into strings. The root is
 * searched for on first use and then kept in one static string, which SetAssetRoot() overwrites
 * and AssetPath() puts in front of relative names. Asset text comes from the installed reader if
 * there is one, else through ReadFileText() and ReadRegularFile(), which turns away anything but a
 * regular file within the size limit.
 */
#include "engine/assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
bool IsAssetRoot(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "Prefab", ec);
}

// The search runs once, on the first call, even if that call comes from SetAssetRoot(), which then
// overwrites the result. If the link cannot be read the program name is empty, and the steps that
// start from its folder are skipped.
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
  // Taken as given, without looking for Prefab in it.
  if (envAssets && *envAssets) return envAssets;
  if (!program.empty()) {
    // Climbs from the program's folder: /src/build/rollrun tries /src/build/assets, then
    // /src/assets. It stops before the file system root, so /assets is not tried.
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

namespace {
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory, not a regular file";
  if (S_ISFIFO(mode)) return "a pipe, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return "not a regular file";
}

std::string SizeText(size_t bytes) {
  if (bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}
}  // namespace

FileRead ReadRegularFile(const std::string& path, std::string& out, std::string& why, size_t limit) {
  out.clear();
  // Non-blocking, so that opening a FIFO with no writer returns at once; for a regular
  // file the flag changes nothing.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return FileRead::Missing;
    why = std::strerror(errno);
    return FileRead::Refused;
  }
  // Takes the reason as a finished string: callers turn errno into text before close() can change
  // it.
  auto refuse = [&](std::string reason) {
    ::close(fd);
    out.clear();
    why = std::move(reason);
    return FileRead::Refused;
  };
  struct stat st;
  if (::fstat(fd, &st) != 0) return refuse(std::string("cannot inspect: ") + std::strerror(errno));
  // Checked on the open descriptor, so the file inspected is the one read.
  if (!S_ISREG(st.st_mode)) return refuse(KindOf(st.st_mode));
  const std::string tooLarge = "larger than " + SizeText(limit);
  if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > limit) return refuse(tooLarge);
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  // The size may change while reading (or be 0, as for files under /proc): the limit is
  // checked on what is read, not only on what fstat said.
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(std::string("cannot read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    // Tested before appending, so out never grows past limit; a file of exactly limit bytes
    // passes.
    if (out.size() + static_cast<size_t>(n) > limit) return refuse(tooLarge);
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return FileRead::Read;
}

std::optional<std::string> ReadFileText(const std::string& path) {
  std::string text, why;
  switch (ReadRegularFile(path, text, why)) {
    case FileRead::Read: return text;
    case FileRead::Missing: return std::nullopt;
    case FileRead::Refused: break;
  }
  Debug::LogError("cannot read " + path + ": " + why);
  return std::nullopt;
}

std::optional<std::string> ReadAssetText(std::string_view relative) {
  // An installed reader gets the relative path itself; the root is added only for plain files.
  if (g_reader) return g_reader->Read(relative);
  return ReadFileText(AssetPath(relative));
}

}  // namespace engine
