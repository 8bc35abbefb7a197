// The ranking service's documents. Every call is one POST of {"data":{"rpc":N,...}} with the
// members in a fixed order (engine/json_wire.h: compact, plain ASCII); the reply is JSON.
//
// Replies are read strictly: what is not JSON, or lacks the members a call needs, is
// refused (nullopt); members nobody reads are ignored. "Text" members accept a JSON string
// or an integer (read as its decimal text); nothing else.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ranking {

// The request member "rpc".
enum class RPC { Login = 101, UploadMaxScore = 201, WorldRankings = 301 };

// {"data":{"rpc":101,"deviceID":..,"avatarID":..,"nickName":..}}
std::string LoginJson(std::string_view deviceID, std::string_view avatarID, std::string_view nickName);
// {"data":{"rpc":201,"deviceID":..,"score":"<decimal>"}}: the score travels as a string.
std::string UploadScoreJson(std::string_view deviceID, long long score);
// {"data":{"rpc":301,"rankIndex":N}}: how many rows the client already holds, as a number.
std::string WorldRankingsJson(long long rankIndex);

// An avatar number is one decimal digit from 0 to 5 (or that integer); nullopt otherwise.
std::optional<int> ParseAvatarID(std::string_view text);

// Log-in: "data" must hold "avatarID", "deviceID", "nickName", "score" and "rankIndex".
struct LoginReply {
  std::string deviceID;         // the server's id for this player
  std::optional<int> avatarID;  // nullopt when the server's value is not 0..5
};
std::optional<LoginReply> ParseLoginReply(std::string_view text);

// Best-score upload: any JSON document is an answer; its content is not used.
bool ParseUploadReply(std::string_view text);

// World ranking: "data" is an array of rows. A row without "rankIndex", "avatarID" (0..5),
// "nickName" or an integer "score" is skipped. An empty array means there are no more rows.
struct WorldRow {
  std::string rankIndex;
  std::string avatarID;
  std::string nickName;
  int score = 0;
};
struct WorldReply {
  std::vector<WorldRow> rows;
  bool end = false;       // the array was empty
  std::size_t skipped = 0;
};
std::optional<WorldReply> ParseWorldReply(std::string_view text);

}  // namespace ranking
