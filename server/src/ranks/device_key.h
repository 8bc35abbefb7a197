// Turns a device id into the player's key with a server secret (HMAC-SHA256).
#pragma once
#include <string>
#include <string_view>

#include "ranks/player.h"

namespace ranks {

class DeviceKeyer {
 public:
  explicit DeviceKeyer(std::string secret) : secret_(std::move(secret)) {}
  PlayerKey Key(std::string_view device_id) const;

 private:
  std::string secret_;
};

// Reads the secret file; when `create` is set and the file is missing, writes 32 random
// bytes to it (mode 0600) first. Throws std::runtime_error with a message on failure.
std::string LoadSecret(const std::string& path, bool create);

}  // namespace ranks
