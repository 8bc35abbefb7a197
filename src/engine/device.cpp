/*
 * Resolves the device identifier lazily and keeps it for the process. The first call to
 * deviceUniqueIdentifier walks the sources in Resolve from strongest to weakest and stores the
 * result in the shared DeviceState. Each setter changes that state and drops the stored value, so
 * the next call resolves again.
 */
#include "engine/device.h"

#include <cstdlib>
#include <random>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace engine {
namespace {

struct DeviceState {
  std::optional<std::string> override;
  std::vector<std::string> paths = SystemInfo::DefaultMachineIdPaths();
  std::optional<std::string> cached;
};

DeviceState& D() {
  static DeviceState d;
  return d;
}

std::string Trim(std::string s) {
  const char* blanks = " \t\r\n";
  auto b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// Four 32-bit draws give 32 hex digits. Each draw is written lowest nibble first, so 0x1234abcd
// becomes "dcba4321".
std::string NewRandomId() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {
    uint32_t v = rd();
    for (int k = 0; k < 8; ++k, v >>= 4) id += hex[v & 15];
  }
  return id;
}

std::string Resolve() {
  DeviceState& d = D();
  if (d.override) return *d.override;
  // An empty variable counts as unset. A change to the environment shows only once the cache has
  // been cleared.
  if (const char* env = std::getenv("ROLLRUN_DEVICE_ID"); env && *env) return env;
  for (const std::string& path : d.paths) {
    if (auto text = ReadFileText(path)) {
      std::string id = Trim(*text);
      // A blank file does not end the search; the next path is tried.
      if (!id.empty()) return id;
    }
  }
  // No machine id: keep our own, so the save store's key survives restarts.
  const std::string file = PlayerPrefs::DataDirectory() + "/device-id";
  if (auto text = ReadFileText(file)) {
    std::string id = Trim(*text);
    if (!id.empty()) return id;
  }
  std::string id = NewRandomId();
  if (WriteFileAtomically(file, id + "\n"))
    Debug::Log("no machine id; made the device identifier " + id + " and kept it in " + file);
  else
    Debug::LogError("no machine id, and the stand-in identifier cannot be kept in " + file + "; it lasts for this run only");
  return id;
}

}  // namespace

// The reference points into the cache, so copy the string if it must outlive a setter or a reset.
const std::string& SystemInfo::deviceUniqueIdentifier() {
  DeviceState& d = D();
  if (!d.cached) d.cached = Resolve();
  return *d.cached;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::optional<std::string> id) {
  D().override = std::move(id);
  D().cached.reset();
}

void SystemInfo::SetMachineIdPaths(std::vector<std::string> paths) {
  D().paths = std::move(paths);
  D().cached.reset();
}

std::vector<std::string> SystemInfo::DefaultMachineIdPaths() { return {"/etc/machine-id", "/var/lib/dbus/machine-id"}; }

void SystemInfo::ResetDeviceUniqueIdentifier() { D().cached.reset(); }

}  // namespace engine
