// Asset reads through SDL's file I/O. On Android, SDL_RWFromFile opens a relative path
// inside the APK's assets folder, so an Android build installs this reader with an empty
// root and the game reads its packed assets unchanged. On the desktop it reads files
// under the given root, the same bytes as the plain reader.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets.h"

namespace backend {

class SdlAssetReader final : public engine::AssetReader {
 public:
  // `root` is put before every relative path ("" on Android).
  explicit SdlAssetReader(std::string root) : root_(std::move(root)) {}
  std::optional<std::string> Read(std::string_view relative) override;

 private:
  std::string root_;
};

}  // namespace backend
