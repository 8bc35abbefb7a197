// Where the game's data files live. Paths inside the game are relative to the asset root
// ("Prefab/GRUNP/Role1/RoadPerfad1"); the root is found once at start-up.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The asset root: $ROLLRUN_ASSETS when set, else "assets" beside or above the program,
// else the source tree's assets folder.
const std::string& AssetRoot();
void SetAssetRoot(std::string root);
std::string AssetPath(std::string_view relative);
// Reads a whole file under the asset root; nullopt when it is missing.
std::optional<std::string> ReadAssetText(std::string_view relative);
std::optional<std::string> ReadFileText(const std::string& path);

}  // namespace engine
