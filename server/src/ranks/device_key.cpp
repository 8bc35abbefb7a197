/*
 * Makes the keys that stand for players and the secret they depend on. `LoadSecret` reads the
 * secret, creating it first if asked to, and `DeviceKeyer` uses it to hash each device id. The
 * same id and secret give the same key every time, so changing the secret file detaches devices
 * from the players stored under their old keys.
 */
#include "ranks/device_key.h"

#include <fcntl.h>
#include <nettle/hmac.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ranks {

std::string PlayerKey::Hex() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (auto b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

// Accepts both letter cases, while `Hex` writes lower case. "a7" becomes 10 * 16 + 7 = 167. On a
// bad digit the bytes before it have already been written to `out`.
bool PlayerKey::FromHex(const std::string& hex, PlayerKey* out) {
  if (hex.size() != 32) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < 16; ++i) {
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return true;
}

PlayerKey DeviceKeyer::Key(std::string_view device_id) const {
  hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, secret_.size(), reinterpret_cast<const std::uint8_t*>(secret_.data()));
  hmac_sha256_update(&ctx, device_id.size(), reinterpret_cast<const std::uint8_t*>(device_id.data()));
  PlayerKey key;
  // Nettle writes as many leading digest bytes as it is asked for, so the digest is cut to the
  // size of the key.
  hmac_sha256_digest(&ctx, key.bytes.size(), key.bytes.data());
  return key;
}

std::string LoadSecret(const std::string& path, bool create) {
  std::ifstream in(path, std::ios::binary);
  if (!in && create) {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string bytes(32, '\0');
    if (!random.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
      throw std::runtime_error("cannot read /dev/urandom for a new secret");
    }
    // O_EXCL makes creation fail if the file exists by now, so of two processes starting together
    // neither replaces a secret the other has made.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) throw std::runtime_error("cannot create the secret file " + path);
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The sync comes first in the expression so that it runs even after a short write.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write the secret file " + path);
    in.open(path, std::ios::binary);
  }
  if (!in) throw std::runtime_error("cannot read the secret file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  std::string secret = text.str();
  if (secret.size() < 16) throw std::runtime_error("the secret file " + path + " holds fewer than 16 bytes");
  return secret;
}

}  // namespace ranks
