// The request and response documents of the ranking calls, as the game's client writes
// and reads them.
//
// Requests: {"data":{"rpc":101,"deviceID":"..","avatarID":"0".."5","nickName":".."}},
// {"data":{"rpc":201,"deviceID":"..","score":"<decimal>"}} and
// {"data":{"rpc":301,"rankIndex":<0..99>}}. Members may come in any order, strings may
// carry raw UTF-8 or \u escapes, members the call does not use are ignored; a duplicate
// member, nesting deeper than the documents need, or a wrong type is refused.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ranks {

enum class Rpc : int { Login = 101, UploadMaxScore = 201, WorldRankings = 301 };

struct Request {
  Rpc rpc = Rpc::Login;
  std::string device_id;    // 101, 201
  std::uint8_t avatar = 0;  // 101
  std::string nick_name;    // 101
  std::uint32_t score = 0;  // 201
  int rank_index = 0;       // 301
};

struct DecodeError {
  std::string message;
};

inline constexpr std::size_t kMaxDeviceId = 128;
inline constexpr int kWorldRows = 100;

std::variant<Request, DecodeError> DecodeRequest(std::string_view body, std::uint32_t score_cap);

// {"error":"<code>","message":"<message>"}
std::string ErrorBody(std::string_view code, std::string_view message);

}  // namespace ranks
