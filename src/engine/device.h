// The device's unique identifier, as the platform gives it.
//
// On Linux: the machine id (/etc/machine-id, else /var/lib/dbus/machine-id), trimmed.
// When neither exists, a random identifier made once and kept in the data directory
// ("device-id", written atomically) stands in, so the save key does not change between
// starts. $ROLLRUN_DEVICE_ID, or SetDeviceUniqueIdentifier, overrides all of it (tests and
// reproducible automation runs). The value is read once and cached.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct SystemInfo {
  static const std::string& deviceUniqueIdentifier();

  // Overrides the identifier (nullopt: back to the platform's). Clears the cache.
  static void SetDeviceUniqueIdentifier(std::optional<std::string> id);
  // The files tried in order (tests point them elsewhere). Clears the cache.
  static void SetMachineIdPaths(std::vector<std::string> paths);
  static std::vector<std::string> DefaultMachineIdPaths();
  // Forgets the cached value; the next call reads again.
  static void ResetDeviceUniqueIdentifier();
};

}  // namespace engine
