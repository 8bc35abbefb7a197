// The request documents exactly as the game's client writes them, the variations older
// clients may send, and hostile or malformed bodies.
#include <gtest/gtest.h>

#include "ranks/codec.h"
#include "ranks/json.h"

namespace ranks {
namespace {

// Drives the request decoder and the JSON reader and writer with literal text, with no server or
// store behind them. Accepted bodies go through one helper that hands back a plain `Request`,
// while refused ones sit in a table that pairs a body with a piece of the expected error message.
// The JSON tests then check the writer against the reader, and the number syntax by itself. The
// cap below is passed to every decode, and its value is also spelled out in the bodies and in the
// "above 1000000" message, so they have to change together.
constexpr std::uint32_t kCap = 1'000'000;

Request Decoded(const std::string& body) {
  auto r = DecodeRequest(body, kCap);
  if (auto* e = std::get_if<DecodeError>(&r)) ADD_FAILURE() << body << ": " << e->message;
  // A failed decode has already been recorded as a non-fatal failure, so the caller gets a default
  // `Request` and carries on; a plain std::get would throw here instead.
  return std::get_if<Request>(&r) ? std::get<Request>(r) : Request{};
}

TEST(Codec, ClientBodiesAndTheirVariantsDecodeAlike) {
  const std::string pig = "\xE5\xBF\xAB\xE4\xB9\x90\xE7\x9A\x84\xE5\xB0\x8F\xE7\x8C\xAA";  // 快乐的小猪
  // The bodies differ in member order, hex digit case, raw against escaped text, white space and
  // an unknown member. The `extra` array is the third level of nesting and still passes; the
  // refusal table has a fourth level that does not.
  for (const std::string& body : std::vector<std::string>{
           R"({"data":{"rpc":101,"deviceID":"abc-123","avatarID":"4","nickName":"\u5feb\u4e50\u7684\u5c0f\u732a"}})",
           R"({"data":{"nickName":"\u5FEB\u4E50\u7684\u5C0F\u732A","avatarID":"4","deviceID":"abc-123","rpc":101}})",
           "{ \"data\" : {\"rpc\":101, \"deviceID\":\"abc-123\",\"avatarID\":\"4\",\"nickName\":\"" + pig + "\"} }\n",
           R"({"data":{"rpc":101,"deviceID":"abc-123","avatarID":"4","nickName":"\u5feb\u4e50\u7684\u5c0f\u732a","extra":[1,null]}})",
       }) {
    Request r = Decoded(body);
    EXPECT_EQ(r.rpc, Rpc::Login) << body;
    EXPECT_EQ(r.device_id, "abc-123");
    // The avatar travels as a quoted string and comes out as a number; an unquoted 3 is refused in
    // the table below.
    EXPECT_EQ(r.avatar, 4);
    EXPECT_EQ(r.nick_name, pig);
  }
  Request up = Decoded(R"({"data":{"rpc":201,"deviceID":"abc-123","score":"7"}})");
  EXPECT_EQ(up.rpc, Rpc::UploadMaxScore);
  EXPECT_EQ(up.score, 7u);
  // The cap itself is still accepted; 1000001 is the first score refused.
  EXPECT_EQ(Decoded(R"({"data":{"score":"1000000","deviceID":"d","rpc":201}})").score, 1'000'000u);
  EXPECT_EQ(Decoded(R"({"data":{"rpc":201,"deviceID":"d","score":"0"}})").score, 0u);
  Request world = Decoded(R"({"data":{"rpc":301,"rankIndex":0}})");
  EXPECT_EQ(world.rpc, Rpc::WorldRankings);
  // 0 and 99 are the two ends of the accepted range, with -1 and 100 refused below.
  EXPECT_EQ(Decoded(R"({"data":{"rankIndex":99,"rpc":301}})").rank_index, 99);
}

TEST(Codec, RefusesWhatIsNotAWellFormedCall) {
  struct Case {
    std::string body;
    std::string reason;  // a part of the message
  };
  // The brackets balance, so depth is the reason to refuse this text and not a missing end.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // Bodies with broken UTF-8 or a real tab use ordinary literals, because a raw literal would keep
  // \xC0 as four characters. C0 AF is an overlong form of "/", ED A0 80 encodes the surrogate
  // D800, and E5 BF lacks its third byte. The device ID of 129 letters is one over the limit.
  const Case cases[] = {
      {"", "malformed"},
      {"{", "malformed"},
      {"[]", "object"},
      {R"({"data":[]})", "\"data\""},
      {R"({"data":{"rpc":301,"rankIndex":0}} x)", "text after"},
      {R"({"data":{"rpc":301,"rankIndex":0},"data":{}})", "duplicate"},
      {R"({"data":{"rpc":301,"rpc":201,"rankIndex":0}})", "duplicate"},
      {R"({"data":{"rpc":301,"rankIndex":0,"x":{"y":{}}}})", "nested too deeply"},
      {"{\"data\":" + deep + "}", "nested too deeply"},
      {R"({"data":{"rpc":0301,"rankIndex":0}})", "leading zero"},
      {R"({"data":{"rpc":"301","rankIndex":0}})", "\"rpc\" must be an integer"},
      {R"({"data":{"rpc":301.0,"rankIndex":0}})", "\"rpc\" must be an integer"},
      {R"({"data":{"rpc":401}})", "unknown \"rpc\""},
      {R"({"data":{"rankIndex":0}})", "\"rpc\" is missing"},
      {R"({"data":{"rpc":301,"rankIndex":100}})", "rankIndex"},
      {R"({"data":{"rpc":301,"rankIndex":-1}})", "rankIndex"},
      {R"({"data":{"rpc":301,"rankIndex":1.5}})", "rankIndex"},
      {R"({"data":{"rpc":301,"rankIndex":1e1}})", "rankIndex"},
      {R"({"data":{"rpc":301,"rankIndex":"0"}})", "rankIndex"},
      {R"({"data":{"rpc":301}})", "rankIndex"},
      {R"({"data":{"rpc":201,"deviceID":"d","score":7}})", "\"score\" must be a string"},
      {R"({"data":{"rpc":201,"deviceID":"d","score":"7.5"}})", "decimal"},
      {R"({"data":{"rpc":201,"deviceID":"d","score":"-7"}})", "decimal"},
      {R"({"data":{"rpc":201,"deviceID":"d","score":"+7"}})", "decimal"},
      {R"({"data":{"rpc":201,"deviceID":"d","score":"07"}})", "decimal"},
      {R"({"data":{"rpc":201,"deviceID":"d","score":""}})", "decimal"},
      {R"({"data":{"rpc":201,"deviceID":"d","score":"99999999999"}})", "decimal"},
      {R"({"data":{"rpc":201,"deviceID":"d","score":"1000001"}})", "above 1000000"},
      {R"({"data":{"rpc":201,"score":"7"}})", "\"deviceID\" is missing"},
      {R"({"data":{"rpc":201,"deviceID":"","score":"7"}})", "not set"},
      {R"({"data":{"rpc":201,"deviceID":"-1","score":"7"}})", "not set"},
      {R"({"data":{"rpc":201,"deviceID":")" + std::string(129, 'a') + R"(","score":"7"}})", "128"},
      {R"({"data":{"rpc":101,"deviceID":"d","avatarID":"6","nickName":"n"}})", "avatarID"},
      {R"({"data":{"rpc":101,"deviceID":"d","avatarID":"-1","nickName":"n"}})", "avatarID"},
      {R"({"data":{"rpc":101,"deviceID":"d","avatarID":3,"nickName":"n"}})", "avatarID"},
      {R"({"data":{"rpc":101,"deviceID":"d","avatarID":"3"}})", "nickName"},
      {R"({"data":{"rpc":101,"deviceID":"d","avatarID":"3","nickName":"\ud800"}})", "surrogate"},
      {R"({"data":{"rpc":101,"deviceID":"d","avatarID":"3","nickName":"\udc00\ud800"}})", "surrogate"},
      {R"({"data":{"rpc":101,"deviceID":"d","avatarID":"3","nickName":"\x"}})", "escape"},
      {"{\"data\":{\"rpc\":101,\"deviceID\":\"d\",\"avatarID\":\"3\",\"nickName\":\"\xC0\xAF\"}}", "UTF-8"},
      {"{\"data\":{\"rpc\":101,\"deviceID\":\"d\",\"avatarID\":\"3\",\"nickName\":\"\xED\xA0\x80\"}}", "UTF-8"},
      {"{\"data\":{\"rpc\":101,\"deviceID\":\"d\",\"avatarID\":\"3\",\"nickName\":\"\xE5\xBF\"}}", "UTF-8"},
      {"{\"data\":{\"rpc\":101,\"deviceID\":\"d\",\"avatarID\":\"3\",\"nickName\":\"a\tb\"}}", "control"},
      {R"({"data":{"rpc":301,"rankIndex":0},})", "member name"},
      {R"({"data":{"rpc":301,"rankIndex":0,}})", "member name"},
      {R"({'data':{}})", "member name"},
      {R"({"data":{"rpc":301,"rankIndex":0}}})", "text after"},
      {R"({"data":{"rpc":301,"rankIndex":0},"x":tru})", "literal"},
  };
  for (const Case& c : cases) {
    auto r = DecodeRequest(c.body, kCap);
    auto* e = std::get_if<DecodeError>(&r);
    // Fatal, because the next line reads through `e`; one accepted body therefore ends the test
    // and the later cases do not run.
    ASSERT_NE(e, nullptr) << "accepted: " << c.body;
    // Matches just a part of the message, so the wording around it may change freely.
    EXPECT_NE(e->message.find(c.reason), std::string::npos) << c.body << " gave: " << e->message;
  }
}

TEST(Json, WritesPlainAsciiWithEscapes) {
  struct Case {
    // For the third-last check of the escapes, F0 9F 8E B2 is U+1F3B2: less 0x10000 that leaves
    // F3B2, whose top ten bits 03C give d83c and low ten bits 3B2 give dfb2.
    std::string in, out;
  } cases[] = {
      {"\xE5\xBF\xAB\xE4\xB9\x90\xE7\x9A\x84\xE5\xB0\x8F\xE7\x8C\xAA", R"("\u5feb\u4e50\u7684\u5c0f\u732a")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\x01", R"("\u000a\u0001")"},
      {"\xF0\x9F\x8E\xB2", R"("\ud83c\udfb2")"},  // outside the basic plane: a surrogate pair
      {"\xE5\xBF", R"("\ufffd")"},                // a cut sequence does not run past the end
  };
  for (const Case& c : cases) {
    std::string out;
    json::AppendString(out, c.in);
    EXPECT_EQ(out, c.out);
    // The cut sequence was written as the replacement character, which reads back as EF BF BD and
    // not as the two bytes that went in, so it cannot make the round trip.
    if (c.in != "\xE5\xBF") {
      auto back = json::Parse(out, nullptr);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->text, c.in);
    }
  }
}

TEST(Json, NumbersFollowTheGrammar) {
  for (const char* good : {"0", "-0", "12", "-3.25", "1e9", "1E+2", "2.5e-3"}) EXPECT_TRUE(json::Parse(good, nullptr)) << good;
  for (const char* bad : {"01", "-", "1.", ".5", "1e", "+1", "0x10", "NaN", "1_0"}) EXPECT_FALSE(json::Parse(bad, nullptr)) << bad;
  EXPECT_EQ(json::Parse("-42", nullptr)->AsInteger(), -42);
  // Twenty digits are a valid JSON number but exceed the signed 64-bit maximum of about 9.2e18, so
  // the text parses and yet gives no integer.
  EXPECT_FALSE(json::Parse("99999999999999999999", nullptr)->AsInteger());
}

}  // namespace
}  // namespace ranks
