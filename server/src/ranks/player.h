// What the ranking service knows about one player.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace ranks {

// The player's identity in the store: the first 16 bytes of HMAC-SHA256(server secret,
// device id). The device id itself is never kept, logged or answered.
struct PlayerKey {
  std::array<std::uint8_t, 16> bytes{};
  bool operator==(const PlayerKey&) const = default;
  std::uint64_t Hash() const {
    std::uint64_t h = 0;
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
  }
  // 32 lower-case hex digits: the public id the log-in answers with and admin calls take.
  std::string Hex() const;
  static bool FromHex(const std::string& hex, PlayerKey* out);
};

struct PlayerState {
  PlayerKey key;
  std::uint32_t score = 0;  // best score; 0 means not on the board
  std::uint64_t seq = 0;    // when the best was reached: smaller reached it first
  std::uint8_t avatar = 0;  // 0..5
  std::uint16_t name = 0;   // row of the name table
  bool banned = false;
};

}  // namespace ranks
