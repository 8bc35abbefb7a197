// Where the game's data files live. Paths inside the game are relative to the asset root
// ("Prefab/GRUNP/Role1/RoadPerfad1"); the root is found once at start-up.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The asset root, first match wins:
//   1. the installed layout: ROLLRUN_INSTALL_ASSETS (as configured, "../share/rollrun")
//      relative to the program's folder;
//   2. $ROLLRUN_ASSETS when set;
//   3. "assets" beside or above the program (a build folder inside the source tree);
//   4. the source tree's assets folder, as compiled in.
// A folder counts as an asset root when it holds "Prefab".
const std::string& AssetRoot();
void SetAssetRoot(std::string root);  // "" keeps AssetPath() relative (packed assets)
// The search above for a given program file and $ROLLRUN_ASSETS value (null: unset).
std::string FindAssetRoot(const std::string& program, const char* envAssets);
std::string AssetPath(std::string_view relative);

// How asset files are read. The default reads plain files under AssetRoot(); a platform
// whose assets are packed (an Android APK, read through SDL's file I/O) installs its own.
// Libraries that open files by name (images, sounds) still go through AssetPath().
class AssetReader {
 public:
  virtual ~AssetReader() = default;
  // The whole file at `relative` under the asset root; nullopt when it is missing.
  virtual std::optional<std::string> Read(std::string_view relative) = 0;
};
// Not owned; null puts the plain-file reader back.
void SetAssetReader(AssetReader* reader);

// Reads a whole file under the asset root; nullopt when it is missing or refused (logged).
std::optional<std::string> ReadAssetText(std::string_view relative);
// Reads a whole file from outside the program; nullopt when it is missing, or when
// ReadRegularFile refuses it (then logged with the path and the reason).
std::optional<std::string> ReadFileText(const std::string& path);

// Every file the game reads from outside goes through here: only regular files (a FIFO
// would block for ever, /dev/zero never ends), at most `limit` bytes. Missing: no such
// file. Refused: anything else, with `why` saying what ("a directory, not a regular
// file", "larger than 16 MiB", "Permission denied").
inline constexpr size_t kMaxFileBytes = size_t{16} << 20;
enum class FileRead { Read, Missing, Refused };
FileRead ReadRegularFile(const std::string& path, std::string& out, std::string& why, size_t limit = kMaxFileBytes);

}  // namespace engine
