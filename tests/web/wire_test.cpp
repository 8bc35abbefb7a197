/*
 * Checks the JSON text a game client exchanges with a ranking server, and the settings that decide
 * where requests go. The low-level writer is tested first, since the request documents are
 * compared byte for byte. Reply parsers are then fed tables of good and damaged input, with
 * separate expectations for a refused reply and a dropped part. The settings tests share two
 * pieces of process-wide state, the recent log and an environment variable, so they reset these
 * before relying on them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/json_wire.h"
#include "engine/log.h"
#include "ranking/settings.h"
#include "ranking/wire.h"

using engine::JsonWriter;

namespace {
// AppendJsonString adds to its target, so starting from an empty string leaves exactly one
// literal, quotes included.
std::string Quoted(std::string_view utf8) {
  std::string out;
  engine::AppendJsonString(out, utf8);
  return out;
}
}  // namespace

TEST(JsonWire, EscapesEverythingOutsidePrintableAscii) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"plain ~ text", R"("plain ~ text")"},
      {"\"\\/", R"("\"\\/")"},
      {"\n\t\x01\x1f\x7f", R"("\u000a\u0009\u0001\u001f\u007f")"},
      {"é€", R"("\u00e9\u20ac")"},
      {"快乐的小猪", R"("\u5feb\u4e50\u7684\u5c0f\u732a")"},
      {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},          // above U+FFFF: a surrogate pair
      {"\xF4\x8F\xBF\xBF", R"("\udbff\udfff")"},          // U+10FFFF, the last
      // Not UTF-8: each broken piece becomes U+FFFD and the next byte starts anew.
      {"a\xFF" "b", R"("a\ufffdb")"},
      {"\xC0\xAF", R"("\ufffd\ufffd")"},                  // overlong '/'
      {"\xE5\xBF" "A", R"("\ufffdA")"},                   // cut short
      {"\xE5\xBF", R"("\ufffd")"},                        // cut short at the end
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},        // a surrogate written as UTF-8
      {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
      {"\x80", R"("\ufffd")"},
  };
  for (const Case& c : cases) EXPECT_EQ(Quoted(c.in), c.out) << c.in;
}

TEST(JsonWire, WritesCompactlyInTheGivenOrderAndReadsBack) {
  JsonWriter w;
  // The writer places commas and colons itself. "z" goes before "a" to show that keys keep call
  // order and are not sorted.
  w.BeginObject().Key("z").Number(-3).Key("a").BeginArray().Number(1).String("x").BeginObject().EndObject().EndArray();
  w.Key("名").String("快乐的小猪\xF0\x9F\x98\x80").EndObject();
  EXPECT_EQ(w.text(), R"({"z":-3,"a":[1,"x",{}],"\u540d":"\u5feb\u4e50\u7684\u5c0f\u732a\ud83d\ude00"})");
  // Any JSON reader gets the original text back.
  auto doc = nlohmann::json::parse(w.text());
  EXPECT_EQ(doc["名"], "快乐的小猪\xF0\x9F\x98\x80");
}

TEST(RankingWire, RequestDocuments) {
  // Whole strings are compared, so member order and number-or-string form are both pinned: rpc is
  // a bare number while avatarID is quoted.
  EXPECT_EQ(ranking::LoginJson("d\"1", "0", "快乐的小猪"),
            R"({"data":{"rpc":101,"deviceID":"d\"1","avatarID":"0","nickName":"\u5feb\u4e50\u7684\u5c0f\u732a"}})");
  // The score travels as a quoted string, whereas rankIndex below is a bare number. 2147483647 is
  // the largest 32-bit int.
  EXPECT_EQ(ranking::UploadScoreJson("3d12", 7), R"({"data":{"rpc":201,"deviceID":"3d12","score":"7"}})");
  EXPECT_EQ(ranking::UploadScoreJson("3d12", 2147483647), R"({"data":{"rpc":201,"deviceID":"3d12","score":"2147483647"}})");
  EXPECT_EQ(ranking::WorldRankingsJson(0), R"({"data":{"rpc":301,"rankIndex":0}})");
  EXPECT_EQ(ranking::WorldRankingsJson(40), R"({"data":{"rpc":301,"rankIndex":40}})");
}

TEST(RankingWire, LoginReplies) {
  struct Case {
    const char* name;
    const char* text;
    bool accepted;
    const char* deviceID;
    int avatar;  // -1: not taken
  };
  // Identifiers may arrive as strings or integers, so 12 becomes "12". An unusable avatar (6, -1,
  // "03", 3.0) leaves avatarID unset but the login still succeeds. A missing nickName or
  // rankIndex, or a null deviceID, refuses the whole reply.
  const Case cases[] = {
      {"strings", R"({"data":{"avatarID":"4","deviceID":"s-1","nickName":"n","score":"0","rankIndex":"0"}})", true, "s-1", 4},
      {"numbers", R"({"data":{"avatarID":5,"deviceID":12,"nickName":"n","score":0,"rankIndex":0}})", true, "12", 5},
      {"unknown members", R"({"extra":[1],"data":{"avatarID":"0","deviceID":"s","nickName":"n","score":1,"rankIndex":2,"more":{}}})", true, "s", 0},
      {"avatar 6", R"({"data":{"avatarID":"6","deviceID":"s","nickName":"n","score":0,"rankIndex":0}})", true, "s", -1},
      {"avatar -1", R"({"data":{"avatarID":-1,"deviceID":"s","nickName":"n","score":0,"rankIndex":0}})", true, "s", -1},
      {"avatar 03", R"({"data":{"avatarID":"03","deviceID":"s","nickName":"n","score":0,"rankIndex":0}})", true, "s", -1},
      {"avatar 3.0", R"({"data":{"avatarID":3.0,"deviceID":"s","nickName":"n","score":0,"rankIndex":0}})", true, "s", -1},
      {"avatar path", R"({"data":{"avatarID":"../3","deviceID":"s","nickName":"n","score":0,"rankIndex":0}})", true, "s", -1},
      {"no nickName", R"({"data":{"avatarID":"1","deviceID":"s","score":0,"rankIndex":0}})", false, "", 0},
      {"no rankIndex", R"({"data":{"avatarID":"1","deviceID":"s","nickName":"n","score":0}})", false, "", 0},
      {"deviceID null", R"({"data":{"avatarID":"1","deviceID":null,"nickName":"n","score":0,"rankIndex":0}})", false, "", 0},
      {"data a list", R"({"data":[]})", false, "", 0},
      {"no data", R"({"avatarID":"1"})", false, "", 0},
      {"not JSON", "<html>502</html>", false, "", 0},
      {"trailing bytes", R"({"data":{"avatarID":"1","deviceID":"s","nickName":"n","score":0,"rankIndex":0}}x)", false, "", 0},
      {"empty", "", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ranking::ParseLoginReply(c.text);
    // Fatal on mismatch, which ends the test at the first wrong verdict. Past this point, an empty
    // result means a refusal was expected, so the remaining columns of that row are not compared.
    ASSERT_EQ(r.has_value(), c.accepted);
    if (!r) continue;
    EXPECT_EQ(r->deviceID, c.deviceID);
    EXPECT_EQ(r->avatarID.value_or(-1), c.avatar);
  }
}

TEST(RankingWire, UploadRepliesNeedOnlyBeJson) {
  // Unlike a login reply, no "data" member is required; text that does not parse as JSON is still
  // refused.
  EXPECT_TRUE(ranking::ParseUploadReply("{}"));
  EXPECT_TRUE(ranking::ParseUploadReply(R"({"data":{"rank":3}})"));
  EXPECT_FALSE(ranking::ParseUploadReply("OK"));
  EXPECT_FALSE(ranking::ParseUploadReply(""));
}

TEST(RankingWire, WorldRowsWithoutTheFourMembersOrAnIntegerScoreAreSkipped) {
  // Twelve elements, of which the first, second and last are usable. A bad one costs its own row,
  // not the reply. 99999999999 is an integer but does not fit in 32 bits, and an avatar of 9 drops
  // the row here, where a login would merely leave it unset.
  auto r = ranking::ParseWorldReply(R"({"data":[
      {"rankIndex":"1","avatarID":"2","nickName":"快乐的小猪","score":900,"extra":true},
      {"rankIndex":2,"avatarID":0,"nickName":"b","score":800},
      {"rankIndex":"3","avatarID":"1","nickName":"no score"},
      {"rankIndex":"4","avatarID":"1","nickName":"float","score":12.5},
      {"rankIndex":"5","avatarID":"1","nickName":"text score","score":"12"},
      {"rankIndex":"6","avatarID":"9","nickName":"bad avatar","score":1},
      {"rankIndex":"7","avatarID":"1","nickName":"huge","score":99999999999},
      {"avatarID":"1","nickName":"no rank","score":1},
      {"rankIndex":"9","avatarID":"1","nickName":null,"score":1},
      "not a row", 7,
      {"rankIndex":"12","avatarID":"5","nickName":"last","score":-4}]})");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->end);
  EXPECT_EQ(r->skipped, 9u);
  // Must be fatal, because the lines below index rows 0 to 2. Kept rows close up in reply order,
  // so the twelfth element lands at index 2.
  ASSERT_EQ(r->rows.size(), 3u);
  EXPECT_EQ(r->rows[0].rankIndex, "1");
  EXPECT_EQ(r->rows[0].avatarID, "2");
  EXPECT_EQ(r->rows[0].nickName, "快乐的小猪");
  EXPECT_EQ(r->rows[0].score, 900);
  EXPECT_EQ(r->rows[1].rankIndex, "2");
  EXPECT_EQ(r->rows[1].avatarID, "0");
  EXPECT_EQ(r->rows[2].score, -4);

  // An empty list is a valid reply that marks the end of the rankings, distinct from the refused
  // shapes below, which yield no result.
  auto empty = ranking::ParseWorldReply(R"({"data":[]})");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->end);
  EXPECT_TRUE(empty->rows.empty());
  for (const char* refused : {R"({"data":{}})", R"({"rows":[]})", "[]", "garbage", ""})
    EXPECT_FALSE(ranking::ParseWorldReply(refused)) << refused;
}

namespace {
// Sees whatever has been logged since the last ClearRecent, so callers clear first or an earlier
// test's error would count.
bool LoggedError() {
  for (auto& l : engine::Debug::Recent())
    if (l.level == engine::LogLevel::Error) return true;
  return false;
}
}  // namespace

TEST(RankingSettings, FileMembersDefaultsAndAddress) {
  struct Case {
    const char* name;
    const char* file;
    const char* url;
    double timeout;
    bool error;
  };
  // Base and path are joined with exactly one slash, whether both or neither supply it. An empty
  // baseUrl quietly turns the server off; a non-http one does so with an error. Wrong types, a
  // zero time-out and damaged JSON log an error and keep the defaults.
  const Case cases[] = {
      {"empty object", "{}", "http://127.0.0.1:7480/ranks/", 10, false},
      {"all members", R"({"baseUrl":"https://rank.example.org/","path":"/r/","clearance":"K","timeoutSeconds":2.5})",
       "https://rank.example.org/r/", 2.5, false},
      {"path without slash", R"({"baseUrl":"http://h:1","path":"ranks/"})", "http://h:1/ranks/", 10, false},
      {"no server", R"({"baseUrl":""})", "", 10, false},
      {"not http", R"({"baseUrl":"file:///etc/passwd"})", "", 10, true},
      {"time-out zero", R"({"timeoutSeconds":0})", "http://127.0.0.1:7480/ranks/", 10, true},
      {"time-out text", R"({"timeoutSeconds":"5"})", "http://127.0.0.1:7480/ranks/", 10, true},
      {"url a number", R"({"baseUrl":5})", "http://127.0.0.1:7480/ranks/", 10, true},
      {"damaged", R"({"baseUrl":)", "http://127.0.0.1:7480/ranks/", 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Debug::ClearRecent();
    auto s = ranking::ParseRankingSettings(c.file, "Ranking.json");
    EXPECT_EQ(s.url(), c.url);
    // The first character tells whether the expected address is empty; enabled() must agree with
    // url().
    EXPECT_EQ(s.enabled(), *c.url != '\0');
    EXPECT_DOUBLE_EQ(s.timeoutSeconds, c.timeout);
    EXPECT_EQ(LoggedError(), c.error);
  }
  auto all = ranking::ParseRankingSettings(R"({"clearance":"K"})", "Ranking.json");
  auto request = ranking::MakeRequest(all, "{}");
  EXPECT_EQ(request.url, "http://127.0.0.1:7480/ranks/");
  // The extra parentheses stop the preprocessor from splitting the braced list at its commas into
  // more macro arguments.
  EXPECT_EQ(request.headers, (decltype(request.headers){{"Content-Type", "application/json"}, {"CLEARANCE", "K"}}));
  EXPECT_DOUBLE_EQ(request.timeoutSeconds, 10);
}

TEST(RankingSettings, TheShippedFileAndTheOverrides) {
  engine::Debug::ClearRecent();
  // A value inherited from the shell would override the file and spoil the checks on shipped
  // defaults.
  unsetenv(ranking::kUrlVariable);
  auto shipped = ranking::LoadRankingSettings();
  EXPECT_FALSE(LoggedError());
  EXPECT_EQ(shipped.url(), "http://127.0.0.1:7480/ranks/");
  EXPECT_EQ(shipped.clearance, "XQ_RV_PLOT");
  EXPECT_DOUBLE_EQ(shipped.timeoutSeconds, 10);

  setenv(ranking::kUrlVariable, "http://127.0.0.1:9", 1);
  EXPECT_EQ(ranking::LoadRankingSettings().url(), "http://127.0.0.1:9/ranks/");
  // The variable is still set here, so this shows the argument winning over it. Both replace the
  // base address and keep the path from the settings.
  EXPECT_EQ(ranking::LoadRankingSettings("https://cli.example.org").url(), "https://cli.example.org/ranks/");
  setenv(ranking::kUrlVariable, "", 1);  // set but empty: no server
  EXPECT_FALSE(ranking::LoadRankingSettings().enabled());
  // The environment belongs to the process, so a leftover value would reach tests that run later.
  unsetenv(ranking::kUrlVariable);
}
