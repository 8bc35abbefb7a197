// The real server process on loopback: the client's exact documents, refusals, requests
// sent together, slow and replayed requests, rate limits, the admin listener, rotation of CLEARANCE values, a
// locked store, and draining on SIGTERM.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "ranks/json.h"
#include "support.h"

namespace ranks {
namespace {

using test::Connection;
using test::HttpResult;
using test::ServerProcess;
using test::TempDir;

// Stored as raw bytes, so it equals what the JSON parser should produce from the escaped form
// below.
const std::string kKitten = "\xE5\xBF\xAB\xE4\xB9\x90\xE7\x9A\x84\xE5\xB0\x8F\xE7\x8C\xAB";  // 快乐的小猫, row 137
const std::string kKittenEscaped = R"(\u5feb\u4e50\u7684\u5c0f\u732b)";

std::string Login(const std::string& device, const std::string& avatar, const std::string& escaped_name) {
  return R"({"data":{"rpc":101,"deviceID":")" + device + R"(","avatarID":")" + avatar + R"(","nickName":")" +
         escaped_name + R"("}})";
}
// The score goes out as a quoted string, the form the server expects; the refusal test sends a
// bare number and gets a 400.
std::string Upload(const std::string& device, std::uint32_t score) {
  return R"({"data":{"rpc":201,"deviceID":")" + device + R"(","score":")" + std::to_string(score) + R"("}})";
}
// rank_index is the number of rows to skip from the top: with three players ranked, World(2) asks
// for the third row only.
std::string World(int rank_index) { return R"({"data":{"rpc":301,"rankIndex":)" + std::to_string(rank_index) + "}}"; }

// A body that does not parse fails the test but does not stop it: the caller gets an empty value
// and goes on. The value is returned as a copy, so it does not depend on the HttpResult.
json::Value Parsed(const HttpResult& r) {
  std::string why;
  auto v = json::Parse(r.body, &why);
  EXPECT_TRUE(v) << r.body << ": " << why;
  return v ? *v : json::Value{};
}

// A missing member yields one shared empty value instead of a null pointer, so lookups can be
// nested. Otherwise the reference points into v: with a temporary such as Parsed(r), copy the
// result before the statement ends, as the callers here do.
const json::Value& Member(const json::Value& v, const char* name) {
  static const json::Value none;
  const json::Value* m = v.Find(name);
  return m ? *m : none;
}

// Both bounds are needed for bytes above 0x7F: where char is signed they are negative and fail the
// first test, where it is unsigned they fail the second. Control characters, newline included,
// fail too.
bool PlainAscii(const std::string& s) {
  for (char c : s) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The result is compared byte for byte, so member order and quoting matter: rankIndex and avatarID
// are strings, score is a bare number.
std::string Row(int rank, int avatar, const std::string& escaped_name, int score) {
  return R"({"rankIndex":")" + std::to_string(rank) + R"(","avatarID":")" + std::to_string(avatar) +
         R"(","nickName":")" + escaped_name + R"(","score":)" + std::to_string(score) + "}";
}

// Retries `f` every 20 ms until it returns true, for at most `ms`.
template <class F>
bool Eventually(F f, int ms = 3000) {
  // Only the sleeps are counted, not the time spent in `f`, so a slow `f` such as an HTTP request
  // can stretch the real wait beyond `ms`.
  for (int waited = 0; waited < ms; waited += 20) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One more try after the last sleep, so a condition that came true during it still counts.
  return f();
}

// Options for tests that are not about limits: they send many requests from one address, over a
// hundred in one case, and expect an upload to show in the very next world page.
const std::vector<std::string> kFast = {"--page-refresh-ms", "0", "--address-rate", "0", "--device-rate", "0"};

TEST(Server, AnswersTheClientsDocumentsAndKeepsTheBest) {
  TempDir dir;
  // Declared outside the block because it has to outlive the first server: the restarted one must
  // reproduce it exactly.
  std::string page;
  {
    ServerProcess server(dir.path(), kFast);
    ASSERT_TRUE(server.ready()) << server.log();
    Connection c(server.port());

    HttpResult r = c.Post("/ranks/", World(0));
    EXPECT_EQ(r.status, 200);
    // An empty ranking is a normal answer with an empty array, not an error.
    EXPECT_EQ(r.body, R"({"data":[]})");
    EXPECT_EQ(r.headers["content-type"], "application/json");

    r = c.Post("/ranks/", Login("device-A", "4", kKittenEscaped));
    ASSERT_EQ(r.status, 200) << r.body;
    // The name was sent as escapes and must come back as escapes; raw UTF-8 in the answer would
    // fail here.
    EXPECT_TRUE(PlainAscii(r.body)) << r.body;
    json::Value data = Member(Parsed(r), "data");
    EXPECT_EQ(Member(data, "avatarID").text, "4");
    EXPECT_EQ(Member(data, "nickName").text, kKitten);
    // AsInteger gives an optional, so a missing or non-numeric score would not pass for 0.
    EXPECT_EQ(Member(data, "score").AsInteger(), 0);
    // A player who has logged in but has no best yet is unranked, which is written as -1 because 0
    // is the top rank.
    EXPECT_EQ(Member(data, "rankIndex").text, "-1");
    const std::string public_id = Member(data, "deviceID").text;
    EXPECT_EQ(public_id.size(), 32u);  // the keyed hash's public form, never the device id
    EXPECT_EQ(public_id.find("device-A"), std::string::npos);

    r = c.Post("/ranks/", Upload("device-A", 7));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, R"({"data":{"score":7,"rankIndex":"0"}})");
    // A new best shows on the world page at once, in the row shape the client reads.
    r = c.Post("/ranks/", World(0));
    EXPECT_EQ(r.body, "{\"data\":[" + Row(0, 4, kKittenEscaped, 7) + "]}");

    // B reaches the same score later and ranks behind A; C goes past both.
    EXPECT_EQ(c.Post("/ranks/", Upload("device-B", 7)).body, R"({"data":{"score":7,"rankIndex":"1"}})");
    // With C's 9 on top the order is C, A, B, which is why A's rank is 1 and no longer 0 in the
    // answers that follow.
    EXPECT_EQ(c.Post("/ranks/", Upload("device-C", 9)).body, R"({"data":{"score":9,"rankIndex":"0"}})");
    // Replays and lower scores change nothing and answer with the stored best.
    EXPECT_EQ(c.Post("/ranks/", Upload("device-A", 7)).body, R"({"data":{"score":7,"rankIndex":"1"}})");
    EXPECT_EQ(c.Post("/ranks/", Upload("device-A", 3)).body, R"({"data":{"score":7,"rankIndex":"1"}})");
    // A name the game never hands out is replaced by one from the table.
    r = c.Post("/ranks/", Login("device-B", "1", "evil<script>"));
    std::string replaced = Member(Member(Parsed(r), "data"), "nickName").text;
    // The comma and newline around the name make the search match a whole last column of the names
    // file, not a piece of a longer name.
    EXPECT_NE(test::ReadFile(RANKS_NAMES_FILE).find("," + replaced + "\n"), std::string::npos) << replaced;
    // Raw UTF-8 in a request works as well as \u escapes.
    r = c.Post("/ranks/", Login("device-C", "5", kKitten));
    EXPECT_EQ(Member(Member(Parsed(r), "data"), "nickName").text, kKitten);

    page = c.Post("/ranks/", World(0)).body;
    // The saved page is wrapped in an HttpResult only so that Parsed can be used on it.
    json::Value rows = Member(Parsed(HttpResult{200, {}, page}), "data");
    ASSERT_EQ(rows.items.size(), 3u);
    // C leads with 9 and shows the avatar of its login; A and B follow with 7 each, A first
    // because it got there first.
    EXPECT_EQ(Member(rows.items[0], "avatarID").text, "5");
    EXPECT_EQ(Member(rows.items[1], "nickName").text, kKitten);
    EXPECT_EQ(Member(rows.items[2], "rankIndex").text, "2");
    EXPECT_EQ(Member(rows.items[2], "score").AsInteger(), 7);
    // Offset by the rows the client already holds.
    rows = Member(Parsed(c.Post("/ranks/", World(2))), "data");
    ASSERT_EQ(rows.items.size(), 1u);
    // Ranks count from the top of the whole ranking, not from the start of the answer, so the
    // single row returned still says 2.
    EXPECT_EQ(Member(rows.items[0], "rankIndex").text, "2");
    // An offset equal to the number of rows is valid and gives an empty array.
    EXPECT_EQ(c.Post("/ranks/", World(3)).body, R"({"data":[]})");

    // SIGTERM with an idle keep-alive connection open: a clean, prompt exit.
    int status = server.Stop();
    // Stop returns a wait status: WIFEXITED rules out death by a signal before the exit code is
    // looked at.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string log = server.log();
    EXPECT_NE(log.find("\"event\":\"drained\""), std::string::npos) << log;
    EXPECT_EQ(log.find("device-A"), std::string::npos) << "a device id reached the log";
    EXPECT_EQ(log.find(test::kClearance), std::string::npos) << "the CLEARANCE value reached the log";
  }
  // Everything acknowledged is there after a restart, in the same order.
  ServerProcess again(dir.path(), kFast);
  ASSERT_TRUE(again.ready()) << again.log();
  // Comparing the whole text also covers the tie between A and B: the order in which they reached
  // 7 must have been stored, not just the scores.
  EXPECT_EQ(Connection(again.port()).Post("/ranks/", World(0)).body, page);
}

// The world ranking is the top 100: a page never reaches past row 99.
TEST(Server, WorldPageEndsAtTheHundredthRow) {
  TempDir dir;
  ServerProcess server(dir.path(), kFast);
  ASSERT_TRUE(server.ready()) << server.log();
  Connection c(server.port());
  // Player i scores i, so the ranking runs from 105 down to 1 and row n holds 105 - n.
  for (int i = 1; i <= 105; ++i) ASSERT_EQ(c.Post("/ranks/", Upload("device-" + std::to_string(i), i)).status, 200);
  json::Value rows = Member(Parsed(c.Post("/ranks/", World(0))), "data");
  ASSERT_EQ(rows.items.size(), 100u);
  EXPECT_EQ(Member(rows.items[0], "score").AsInteger(), 105);
  EXPECT_EQ(Member(rows.items[99], "rankIndex").text, "99");
  // 105 - 99 = 6: the players with 5 down to 1 are ranked but lie below the page.
  EXPECT_EQ(Member(rows.items[99], "score").AsInteger(), 6);
  // An offset of 99 leaves room for one row even though five more players follow it.
  rows = Member(Parsed(c.Post("/ranks/", World(99))), "data");
  ASSERT_EQ(rows.items.size(), 1u);
  EXPECT_EQ(Member(rows.items[0], "score").AsInteger(), 6);
  // A player below the page still learns their rank.
  EXPECT_EQ(c.Post("/ranks/", Upload("device-1", 1)).body, R"({"data":{"score":1,"rankIndex":"104"}})");
}

TEST(Server, RefusesWithAStatusAndAJsonError) {
  TempDir dir;
  ServerProcess server(dir.path(), kFast);
  ASSERT_TRUE(server.ready()) << server.log();
  // Left unfinished on purpose: each case adds its own length or encoding header and the blank
  // line that ends the header block.
  const std::string head = "POST /ranks/ HTTP/1.1\r\nHost: x\r\nCLEARANCE: " + test::kClearance + "\r\n";
  struct Case {
    std::string name;
    std::string raw;  // the whole request
    int status;
    std::string error;
  };
  // Content-Length is computed from the body, so these cases are well-formed HTTP and are refused
  // for their content or size alone.
  auto post = [&](const std::string& body, const std::string& headers = "") {
    return head + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  // The wrong method and wrong path requests carry no CLEARANCE yet expect 405 and 404, so those
  // checks come before the 403. The size cases sit just past the limit of 2048 bytes: 2049 spaces
  // in one, and a chunk of hexadecimal 900, which is 2304 bytes, in the other, where no
  // Content-Length announces the size.
  const Case cases[] = {
      {"wrong method", "GET /ranks/ HTTP/1.1\r\nHost: x\r\n\r\n", 405, "method_not_allowed"},
      {"wrong path", "POST /rank HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 404, "not_found"},
      {"no CLEARANCE", "POST /ranks/ HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", 403, "forbidden"},
      {"wrong CLEARANCE", "POST /ranks/ HTTP/1.1\r\nCLEARANCE: XQ_RV_PLOX\r\nContent-Length: 2\r\n\r\n{}", 403, "forbidden"},
      {"CLEARANCE prefix", "POST /ranks/ HTTP/1.1\r\nCLEARANCE: XQ_RV_PLO\r\nContent-Length: 2\r\n\r\n{}", 403, "forbidden"},
      {"CLEARANCE longer", "POST /ranks/ HTTP/1.1\r\nCLEARANCE: XQ_RV_PLOTS\r\nContent-Length: 2\r\n\r\n{}", 403, "forbidden"},
      {"not JSON", post("hello"), 400, "bad_request"},
      {"duplicate member", post(R"({"data":{"rpc":301,"rankIndex":0,"rankIndex":1}})"), 400, "bad_request"},
      {"deep nesting", post("{\"data\":" + std::string(60, '[') + std::string(60, ']') + "}"), 400, "bad_request"},
      {"score above the cap", post(Upload("d", 2'000'000)), 400, "bad_request"},
      {"score not a string", post(R"({"data":{"rpc":201,"deviceID":"d","score":7}})"), 400, "bad_request"},
      {"body above 2 KiB", post(std::string(2049, ' ')), 413, "body_too_large"},
      {"chunked body above 2 KiB",
       head + "Transfer-Encoding: chunked\r\n\r\n900\r\n" + std::string(0x900, ' ') + "\r\n0\r\n\r\n", 413,
       "body_too_large"},
      {"header above 8 KiB", post("{}", "X-Pad: " + std::string(9000, 'a') + "\r\n"), 431, "header_too_large"},
  };
  for (const Case& c : cases) {
    // A connection for each case, because a refusal can leave unread bytes behind or close the
    // connection, which would spoil the next case.
    Connection conn(server.port());
    ASSERT_TRUE(conn.Send(c.raw)) << c.name;
    HttpResult r = conn.Read();
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    EXPECT_EQ(Member(Parsed(r), "error").text, c.error) << c.name;
  }
  // Garbage that is not HTTP at all just closes the connection, and the server carries on.
  {
    Connection conn(server.port());
    // The explicit length 11 is needed because the literal contains zero bytes, at which a plain C
    // string would end. The result of Send is not checked, since the server may close while the
    // bytes are still going out.
    conn.Send(std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + std::string(64, '\0') + "\r\n\r\n");
    EXPECT_TRUE(conn.ClosedWithin(3000));
  }
  // A new connection that gets its page shows that the garbage ended only its own connection.
  EXPECT_EQ(Connection(server.port()).Post("/ranks/", World(0)).status, 200);
}

// Requests sent without waiting for answers (an upload the store answers later, then a
// world page answered at once), one body in two pieces and a chunked one: answers come in
// order, and "Connection: close" ends the connection after its answer.
TEST(Server, RequestsSentTogetherAreAnsweredInOrder) {
  TempDir dir;
  ServerProcess server(dir.path(), kFast);
  ASSERT_TRUE(server.ready()) << server.log();
  auto request = [](const std::string& body, const std::string& extra = "") {
    return "POST /ranks/ HTTP/1.1\r\nHost: x\r\nCLEARANCE: " + test::kClearance + "\r\n" + extra +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  Connection c(server.port());
  // All four requests leave in one write. The first page could be answered before the upload ahead
  // of it is stored, so the server has to hold that answer back to keep the order.
  ASSERT_TRUE(c.Send(request(Upload("device-A", 7)) + request(World(0)) + request(Upload("device-B", 9)) +
                     request(World(0))));
  EXPECT_EQ(c.Read().body, R"({"data":{"score":7,"rankIndex":"0"}})");
  HttpResult world = c.Read();
  // Only the status and the place in the order are checked for this page; the rows are checked on
  // the last one, after both uploads were answered.
  EXPECT_EQ(world.status, 200);
  EXPECT_EQ(c.Read().body, R"({"data":{"score":9,"rankIndex":"0"}})");
  json::Value rows = Member(Parsed(c.Read()), "data");
  ASSERT_EQ(rows.items.size(), 2u);
  EXPECT_EQ(Member(rows.items[0], "score").AsInteger(), 9);

  const std::string whole = request(Upload("device-C", 3));
  // The header block is complete but the last five bytes of the body are missing, so the server
  // has to keep what it has and wait for the rest.
  ASSERT_TRUE(c.Send(whole.substr(0, whole.size() - 5)));
  // The pause makes it likely that the two pieces arrive in separate reads.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(c.Send(whole.substr(whole.size() - 5)));
  // 3 ranks behind B's 9 and A's 7, hence index 2.
  EXPECT_EQ(c.Read().body, R"({"data":{"score":3,"rankIndex":"2"}})");

  const std::string body = World(1);
  char size[16];
  // Chunk sizes are written in hexadecimal. The body of World(1) is 34 bytes, so the first chunk
  // is 30 bytes with size line "1e", the second holds the last 4, and the zero chunk ends the
  // body.
  std::snprintf(size, sizeof size, "%zx", body.size() - 4);
  ASSERT_TRUE(c.Send("POST /ranks/ HTTP/1.1\r\nHost: x\r\nCLEARANCE: " + test::kClearance +
                     "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + size + "\r\n" +
                     body.substr(0, body.size() - 4) + "\r\n4\r\n" + body.substr(body.size() - 4) + "\r\n0\r\n\r\n"));
  HttpResult last = c.Read();
  EXPECT_EQ(last.status, 200);
  EXPECT_TRUE(last.closed);
  rows = Member(Parsed(last), "data");
  // Three players less the one skipped row.
  ASSERT_EQ(rows.items.size(), 2u);
  EXPECT_EQ(Member(rows.items[0], "rankIndex").text, "1");
  EXPECT_TRUE(c.ClosedWithin(2000));
}

TEST(Server, SlowClientsAreCutOffWithoutHoldingUpOthers) {
  TempDir dir;
  std::vector<std::string> args = kFast;
  // The limits are far shorter than the test's own waits, so a connection still open at the end
  // was not timed out at all.
  args.insert(args.end(), {"--header-timeout-ms", "300", "--body-timeout-ms", "300"});
  ServerProcess server(dir.path(), args);
  ASSERT_TRUE(server.ready()) << server.log();

  Connection trickle(server.port());  // a header one byte at a time, never finished
  Connection slow_body(server.port());
  Connection idle(server.port());
  // Announces 40 bytes and sends 8, so the header limit is met and only the body limit can end
  // this connection.
  ASSERT_TRUE(slow_body.Send("POST /ranks/ HTTP/1.1\r\nCLEARANCE: " + test::kClearance +
                             "\r\nContent-Length: 40\r\n\r\n{\"data\":"));
  std::string header = "POST /ranks/ HTTP/1.1\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  bool trickle_cut = false;
  for (std::size_t i = 0; i < header.size(); ++i) {
    // Send fails once the server has closed its end. Each byte arrives within 40 ms, so a limit on
    // the gap between reads would never fire; only one on the whole header does, after about eight
    // bytes.
    if (!trickle.Send(header.substr(i, 1))) {
      trickle_cut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    // About 160 ms in, before the 300 ms limits, so all three slow connections are still open
    // while this request is served.
    if (i == 3) {  // the others are served meanwhile
      EXPECT_EQ(Connection(server.port()).Post("/ranks/", World(0)).status, 200);
    }
  }
  // A write can still succeed just after the peer has closed, so the loop may finish without
  // noticing; the second check covers that.
  EXPECT_TRUE(trickle_cut || trickle.ClosedWithin(1000)) << "a header sent slowly for 1.5 s was not cut off";
  EXPECT_TRUE(slow_body.ClosedWithin(2000)) << "a body that never finished kept its connection";
  // A connection that never sends a byte is cut off as well.
  EXPECT_TRUE(idle.ClosedWithin(1000));
}

TEST(Server, RateLimitsAnswer429WithRetryAfter) {
  TempDir dir;
  // Each device may send 2 uploads at once and regains one every 2 seconds; the address may send 6
  // requests at once and regains one a second. The device limit is therefore reached first, at the
  // third upload.
  ServerProcess server(dir.path(), {"--page-refresh-ms", "0", "--device-rate", "0.5", "--device-burst", "2",
                                    "--address-rate", "1", "--address-burst", "6"});
  ASSERT_TRUE(server.ready()) << server.log();
  Connection c(server.port());
  EXPECT_EQ(c.Post("/ranks/", Upload("device-A", 1)).status, 200);
  EXPECT_EQ(c.Post("/ranks/", Upload("device-A", 2)).status, 200);
  HttpResult r = c.Post("/ranks/", Upload("device-A", 3));
  EXPECT_EQ(r.status, 429);
  EXPECT_EQ(Member(Parsed(r), "error").text, "rate_limited");
  // A lower bound only, since the wait depends on how much has been regained by then; 0 would
  // invite an immediate retry.
  EXPECT_GE(std::atoi(r.headers["retry-after"].c_str()), 1);
  EXPECT_EQ(c.Post("/ranks/", Upload("device-B", 3)).status, 200);  // another device still may
  // The address has used 4 of its 6; the seventh request within the second is refused.
  int refused = 0;
  // The refused upload counted against the address too, so these are its requests five to seven:
  // two fit and the third is refused.
  for (int i = 0; i < 3; ++i) {
    r = c.Post("/ranks/", World(0));
    if (r.status == 429) {
      ++refused;
      EXPECT_GE(std::atoi(r.headers["retry-after"].c_str()), 1);
    }
  }
  EXPECT_GE(refused, 1);
}

TEST(Server, AdminListenerReportsAndBansAndDeletes) {
  TempDir dir;
  ServerProcess server(dir.path(), kFast);
  ASSERT_TRUE(server.ready()) << server.log();
  Connection c(server.port());
  Connection admin(server.admin_port());
  EXPECT_EQ(admin.Get("/health").body, R"({"status":"ok"})");
  EXPECT_EQ(admin.Get("/ready").status, 200);
  // The public id from the login is kept to check that the ban, given the raw device id, answers
  // with the same one, and to name the player in the later calls.
  std::string id = Member(Member(Parsed(c.Post("/ranks/", Login("device-A", "2", kKittenEscaped))), "data"), "deviceID").text;
  c.Post("/ranks/", Upload("device-A", 50));
  c.Post("/ranks/", Upload("device-B", 40));

  auto post = [&](const std::string& path, const std::string& body) {
    // The empty third argument takes the place where the rotation test passes its CLEARANCE line:
    // the admin calls go out without one.
    return admin.Post(path, body, {});
  };
  EXPECT_EQ(post("/admin/ban", R"({"deviceID":"device-A"})").body, "{\"id\":\"" + id + "\",\"found\":true}");
  HttpResult r = c.Post("/ranks/", Upload("device-A", 60));
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(Member(Parsed(r), "error").text, "banned");
  json::Value rows = Member(Parsed(c.Post("/ranks/", World(0))), "data");
  // The ban takes A's row off the page although its 50 was accepted earlier; only B's 40 is left.
  ASSERT_EQ(rows.items.size(), 1u);
  EXPECT_EQ(Member(rows.items[0], "score").AsInteger(), 40);

  EXPECT_EQ(post("/admin/unban", "{\"id\":\"" + id + "\"}").status, 200);
  // The same upload that was refused during the ban now goes through.
  EXPECT_EQ(c.Post("/ranks/", Upload("device-A", 60)).status, 200);
  EXPECT_EQ(Member(Parsed(c.Post("/ranks/", World(0))), "data").items.size(), 2u);

  // `found` tells whether the player exists after the operation, so a successful delete answers
  // false.
  EXPECT_EQ(post("/admin/delete", "{\"id\":\"" + id + "\"}").body, "{\"id\":\"" + id + "\",\"found\":false}");
  EXPECT_EQ(Member(Parsed(c.Post("/ranks/", World(0))), "data").items.size(), 1u);
  EXPECT_EQ(post("/admin/delete", R"({"id":"not hex"})").status, 400);
  // The path exists but takes only POST, hence 405; the unknown path below gives 404.
  EXPECT_EQ(admin.Get("/admin/ban").status, 405);
  EXPECT_EQ(admin.Get("/nothing").status, 404);

  r = admin.Get("/metrics");
  EXPECT_EQ(r.status, 200);
  // The three are A's 50, B's 40 and A's 60 after the unban. The attempt during the ban is counted
  // under code 403 instead.
  EXPECT_NE(r.body.find("ranks_requests_total{rpc=\"201\",code=\"200\"} 3"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("ranks_requests_total{rpc=\"201\",code=\"403\"} 1"), std::string::npos) << r.body;
  // A was deleted, so only B is still ranked.
  EXPECT_NE(r.body.find("ranks_ranked_players 1"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("ranks_request_seconds_bucket{le=\"+Inf\"}"), std::string::npos);
}

TEST(Server, AdminListenerOnlyOnLoopback) {
  TempDir dir;
  ServerProcess server(dir.path(), {"--admin", "0.0.0.0:0"});
  EXPECT_FALSE(server.ready());
  int status = server.Stop();
  // The process has to end by itself with code 3, a refusal to start, not be killed or exit with
  // 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  EXPECT_NE(server.log().find("loopback"), std::string::npos);
}

TEST(Server, ClearanceValuesRotateOnSighup) {
  TempDir dir;
  std::string file = dir / "clearance";
  { std::ofstream(file) << "# accepted values\nNEW_VALUE_2\n" << test::kClearance << "\n"; }
  // The file lists two values, so old and new clients are both accepted during a change-over.
  ServerProcess server(dir.path(), {"--clearance-file", file, "--address-rate", "0"});
  ASSERT_TRUE(server.ready()) << server.log();
  auto status_with = [&](const std::string& value) {
    // Each call opens its own connection, so no answer depends on one opened before the reload.
    return Connection(server.port()).Post("/ranks/", World(0), {"CLEARANCE: " + value}).status;
  };
  EXPECT_EQ(status_with(test::kClearance), 200);
  EXPECT_EQ(status_with("NEW_VALUE_2"), 200);
  { std::ofstream(file, std::ios::trunc) << "NEW_VALUE_2\n"; }
  server.Signal(SIGHUP);
  // The signal returns before the server has read the file again, so the old value may still be
  // accepted for a moment.
  EXPECT_TRUE(Eventually([&] { return status_with(test::kClearance) == 403; }));
  EXPECT_EQ(status_with("NEW_VALUE_2"), 200);
  EXPECT_EQ(server.log().find("NEW_VALUE_2"), std::string::npos);
}

// The store file locked by another writer: uploads answer 503 with Retry-After while the
// page keeps being served; once the lock goes, uploads succeed and nothing acknowledged
// is lost.
TEST(Server, LockedStoreAnswers503AndRecovers) {
  TempDir dir;
  std::vector<std::string> acknowledged;
  {
    ServerProcess server(dir.path(), kFast);
    ASSERT_TRUE(server.ready()) << server.log();
    Connection c(server.port());
    Connection admin(server.admin_port());
    ASSERT_EQ(c.Post("/ranks/", Upload("device-A", 5)).status, 200);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data/ranks.sqlite3").c_str(), &db), SQLITE_OK);
    // Holds SQLite's write lock from a second connection, so the server cannot commit until the
    // ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    HttpResult r = c.Post("/ranks/", Upload("device-B", 6));
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(Member(Parsed(r), "error").text, "store_unavailable");
    EXPECT_EQ(r.headers["retry-after"], "1");
    EXPECT_EQ(c.Post("/ranks/", World(0)).status, 200);
    // Polled because readiness may follow the failed write with a delay.
    EXPECT_TRUE(Eventually([&] { return admin.Get("/ready").status == 503; }));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    // The 503 acknowledged nothing, so the client must send the score again. There is no retry
    // loop here: the first upload after the lock goes has to succeed.
    EXPECT_EQ(c.Post("/ranks/", Upload("device-B", 6)).status, 200);
    EXPECT_TRUE(Eventually([&] { return admin.Get("/ready").status == 200; }));
    std::string metrics = admin.Get("/metrics").body;
    // The failed write must have been counted, so the counter may no longer read 0.
    EXPECT_EQ(metrics.find("ranks_store_errors_total 0"), std::string::npos) << metrics;
    // A wait status of 0 means a normal exit with code 0.
    EXPECT_EQ(server.Stop(), 0);
  }
  ServerProcess again(dir.path(), kFast);
  ASSERT_TRUE(again.ready());
  json::Value rows = Member(Parsed(Connection(again.port()).Post("/ranks/", World(0))), "data");
  ASSERT_EQ(rows.items.size(), 2u);
  // B's 6 counts from its second, accepted upload, and A's 5 from before the lock.
  EXPECT_EQ(Member(rows.items[0], "score").AsInteger(), 6);
  EXPECT_EQ(Member(rows.items[1], "score").AsInteger(), 5);
}

// SIGTERM while an upload waits on the store: it still gets its answer before the exit.
TEST(Server, SigtermLetsTheAnswerInFlightOut) {
  TempDir dir;
  ServerProcess server(dir.path(), kFast);
  ASSERT_TRUE(server.ready()) << server.log();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "data/ranks.sqlite3").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Connection c(server.port());
  const std::string body = Upload("device-A", 5);
  // Sent raw instead of through Post, because Post would wait for the answer and the signal has to
  // arrive before it.
  ASSERT_TRUE(c.Send("POST /ranks/ HTTP/1.1\r\nCLEARANCE: " + test::kClearance +
                     "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writer now waits for the lock
  server.Signal(SIGTERM);
  HttpResult r = c.Read();
  // The lock is released only after this answer has been read, so the upload cannot succeed. What
  // counts is that an answer arrives at all, and not a dropped connection.
  EXPECT_EQ(r.status, 503);
  EXPECT_TRUE(r.closed);  // draining: no keep-alive
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // The process may already have left by itself after draining; the status must still show a
  // normal exit with code 0.
  int status = server.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace ranks
