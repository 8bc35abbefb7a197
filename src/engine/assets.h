// Where the game's data files live. Paths inside the game are relative to the asset root
// ("Prefab/GRUNP/Role1/RoadPerfad1"); the root is found once at start-up.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The asset root: $ROLLRUN_ASSETS when set, else "assets" beside or above the program,
// else the source tree's assets folder.
const std::string& AssetRoot();
void SetAssetRoot(std::string root);
std::string AssetPath(std::string_view relative);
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
