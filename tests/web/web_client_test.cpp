/*
 * Runs the web client and the ranking requests against a small HTTP server on this machine.
 * Web::Post only starts a request; its callback runs later, from Web::Poll. The first tests poll
 * directly, mostly through PostAndCollect, while the last ones let the scene's frame loop poll and
 * wait inside a coroutine. Requests are held in state shared by the whole process, which is why
 * several tests end by checking that none is pending.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/game_object.h"
#include "engine/web.h"
#include "ranking/settings.h"
#include "ranking/wire.h"
#include "support/loopback_http_server.h"
#include "support/scene_fixture.h"

using namespace engine;
using testing_support::LoopbackHttpServer;
using Mode = LoopbackHttpServer::Mode;

namespace {

using Clock = std::chrono::steady_clock;

// Polls like a frame loop (about 1 ms apart) until `done` holds or 4 s have passed;
// returns how many polls it took.
template <class F>
int PollUntil(F done) {
  // The limit keeps a lost reply from hanging the test; the caller's own checks then fail. It is
  // longer than the timeouts the tests set, 0.3 s and 2 s, so a request can time out by itself
  // first.
  const auto deadline = Clock::now() + std::chrono::seconds(4);
  int polls = 0;
  while (!done() && Clock::now() < deadline) {
    Web::Poll();
    ++polls;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return polls;
}

// A port on which nothing listens.
int ClosedPort() {
  LoopbackHttpServer probe;
  return probe.port();  // the server closes its socket when it goes
}

// Replies are kept in a list and not as a single value, so that a second report for the same
// request shows up.
struct Outcome {
  std::vector<WebReply> replies;
  int polls = 0;
};

Outcome PostAndCollect(WebRequest request) {
  Outcome out;
  Web::Post(std::move(request), [&out](const WebReply& r) { out.replies.push_back(r); });
  // Waits for the first reply only; the extra polls after it give a duplicate the chance to
  // appear.
  out.polls = PollUntil([&] { return !out.replies.empty(); });
  // A few more frames: nothing is reported twice.
  for (int i = 0; i < 5; ++i) Web::Poll();
  return out;
}

// Only the address is changed, so everything else in the request comes from the default settings.
ranking::RankingSettings SettingsFor(const LoopbackHttpServer& server) {
  ranking::RankingSettings s;
  s.baseUrl = server.base();
  return s;
}

}  // namespace

TEST(WebClient, PostsTheRankingHeadersAndTheBodyByteForByte) {
  LoopbackHttpServer server;
  server.Answer(Mode::Reply, 200, R"({"data":{"avatarID":"2","deviceID":"s-9","nickName":"x","score":0,"rankIndex":0}})");
  const std::string body = ranking::LoginJson("dev-1", "3", "快乐的小猪");
  ASSERT_EQ(body, R"({"data":{"rpc":101,"deviceID":"dev-1","avatarID":"3","nickName":"\u5feb\u4e50\u7684\u5c0f\u732a"}})");

  Outcome out = PostAndCollect(ranking::MakeRequest(SettingsFor(server), body));

  ASSERT_EQ(out.replies.size(), 1u);
  EXPECT_TRUE(out.replies[0].ok()) << out.replies[0].detail;
  EXPECT_EQ(out.replies[0].body, R"({"data":{"avatarID":"2","deviceID":"s-9","nickName":"x","score":0,"rankIndex":0}})");
  auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].requestLine, "POST /ranks/ HTTP/1.1");
  EXPECT_TRUE(got[0].HasHeader("Content-Type: application/json"));
  EXPECT_TRUE(got[0].HasHeader("CLEARANCE: XQ_RV_PLOT"));
  // The length is counted in bytes of the encoded body.
  EXPECT_TRUE(got[0].HasHeader("Content-Length: " + std::to_string(body.size())));
  // With an Expect header the client could hold the body back until the server gives an interim
  // go-ahead.
  EXPECT_FALSE(got[0].HasHeaderNamed("Expect"));
  EXPECT_EQ(got[0].body, body);
  EXPECT_EQ(Web::Pending(), 0u);
}

TEST(WebClient, EveryFailureIsReportedOnceAndNoPollWaits) {
  struct Case {
    const char* name;
    Mode mode;
    int status;
    WebError error;
  };
  const Case cases[] = {
      {"status 500", Mode::Reply, 500, WebError::None},
      {"connection closed", Mode::Close, 0, WebError::Connection},
      {"never answers", Mode::Silent, 0, WebError::Timeout},
      {"not HTTP", Mode::Garbage, 0, WebError::BadReply},
      {"10 MB with a length", Mode::Huge, 0, WebError::TooLarge},
      {"10 MB without a length", Mode::HugeUnsized, 0, WebError::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case keeps one case's connections from touching the next.
    LoopbackHttpServer server;
    server.Answer(c.mode, c.status, "oops");
    WebRequest r = ranking::MakeRequest(SettingsFor(server), ranking::WorldRankingsJson(0));
    // Short enough for the silent server to run into the timeout well within the 4 s that
    // PollUntil allows.
    r.timeoutSeconds = 0.3;
    Outcome out = PostAndCollect(std::move(r));
    ASSERT_EQ(out.replies.size(), 1u);
    const WebReply& reply = out.replies[0];
    EXPECT_FALSE(reply.ok());
    EXPECT_EQ(reply.error, c.error) << WebErrorName(reply.error) << ": " << reply.detail;
    // An HTTP error status is a complete reply: error stays None and the body is handed over, yet
    // ok() is false. Callers have to test ok(), not just error.
    if (c.error == WebError::None) {
      EXPECT_EQ(reply.status, 500);
      EXPECT_EQ(reply.body, "oops");
    } else {
      // A failed transfer hands over no partial body, even in the oversize cases where data did
      // arrive.
      EXPECT_TRUE(reply.body.empty());
      EXPECT_FALSE(reply.detail.empty());
    }
    // A poll that waited for the reply would have been the only one.
    if (c.mode == Mode::Silent) {
      // At about 1 ms a poll, 0.3 s allows for up to some 300 polls; asking for more than 10
      // leaves room for a slow machine.
      EXPECT_GT(out.polls, 10);
    }
    EXPECT_EQ(Web::Pending(), 0u);
  }
}

TEST(WebClient, RepliesUpToTheCapArriveWholeOverSeveralPolls) {
  // Read from a default request, so the test follows the cap if it changes.
  const std::size_t cap = WebRequest{}.maxReplyBytes;
  std::string longest(cap, 'x');
  // Different first and last characters reveal a reply that lost or shifted its ends.
  longest.front() = '[';
  longest.back() = ']';
  LoopbackHttpServer server;
  server.Answer(Mode::Reply, 200, longest);
  Outcome whole = PostAndCollect({.url = server.base() + "/ranks/"});
  ASSERT_EQ(whole.replies.size(), 1u);
  EXPECT_TRUE(whole.replies[0].ok()) << whole.replies[0].detail;
  // Compared inside EXPECT_TRUE so that a failure prints the size and not the whole text.
  EXPECT_TRUE(whole.replies[0].body == longest) << whole.replies[0].body.size() << " bytes";

  // One byte over the cap is enough to fail, so the cap itself is the largest size accepted.
  server.Answer(Mode::Reply, 200, longest + " ");
  Outcome over = PostAndCollect({.url = server.base() + "/ranks/"});
  ASSERT_EQ(over.replies.size(), 1u);
  EXPECT_EQ(over.replies[0].error, WebError::TooLarge);
}

TEST(WebClient, RefusedConnectionsAndBadRequestsAreFailuresToo) {
  struct Case {
    const char* name;
    WebRequest request;
    WebError error;
  };
  // The header case would put a second header line, "X-Other: b", into the request if its value
  // were sent as it stands, so it has to be refused.
  const Case cases[] = {
      {"nothing listens", {.url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ranks/"}, WebError::Connection},
      {"not http", {.url = "ftp://127.0.0.1/ranks/"}, WebError::BadRequest},
      {"no address", {.url = ""}, WebError::BadRequest},
      {"header with a line break",
       {.url = "http://127.0.0.1:1/", .headers = {{"CLEARANCE", "a\r\nX-Other: b"}}},
       WebError::BadRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    WebReply got;
    Web::Post(c.request, [&](const WebReply& r) {
      ++calls;
      got = r;
    });
    // Even a request that is refused outright is reported from a later poll. Callers can rely on
    // Post returning, and on having its id, before the callback runs.
    EXPECT_EQ(calls, 0) << "reported from inside Post";
    PollUntil([&] { return calls > 0; });
    for (int i = 0; i < 3; ++i) Web::Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.error, c.error) << got.detail;
    EXPECT_EQ(got.status, 0);
  }
}

TEST(WebClient, CancelledRequestsCallNothingAndCallbacksMayPostAgain) {
  LoopbackHttpServer server;
  server.Answer(Mode::Silent);
  int cancelledCalls = 0;
  WebRequestId id = Web::Post({.url = server.base() + "/ranks/"}, [&](const WebReply&) { ++cancelledCalls; });
  // Waits until the server has the request, so that the cancel hits one that is really under way.
  PollUntil([&] { return !server.received().empty(); });
  Web::Cancel(id);
  Web::Cancel(id);  // twice is harmless
  // No poll comes in between: a cancelled request stops counting as pending at once.
  EXPECT_EQ(Web::Pending(), 0u);

  server.Answer(Mode::Reply, 200, "{}");
  std::vector<std::string> order;
  Web::Post({.url = server.base() + "/first"}, [&](const WebReply& r) {
    order.push_back("first " + std::to_string(r.status));
    // Posted from inside a callback, that is, while Poll is still running, so Poll has to cope
    // with new requests being added.
    Web::Post({.url = server.base() + "/second"}, [&](const WebReply& r2) { order.push_back("second " + std::to_string(r2.status)); });
  });
  PollUntil([&] { return order.size() == 2; });
  EXPECT_EQ(order, (std::vector<std::string>{"first 200", "second 200"}));
  EXPECT_EQ(cancelledCalls, 0);
  EXPECT_EQ(Web::Pending(), 0u);

  // Two replies that end in the same poll, each callback cancelling the other: one runs.
  std::vector<WebRequestId> pair(2);
  int pairCalls = 0;
  // Callback 0 cancels pair[1] and callback 1 cancels pair[0]. Both ids are stored before either
  // is read, since callbacks wait for a poll.
  for (int i = 0; i < 2; ++i)
    pair[i] = Web::Post({.url = server.base() + "/pair"}, [&, i](const WebReply&) {
      ++pairCalls;
      Web::Cancel(pair[1 - i]);
    });
  const auto deadline = Clock::now() + std::chrono::seconds(4);
  // Five requests in all: the cancelled one, first, second and the two of the pair.
  while (server.received().size() < 5 && Clock::now() < deadline) {
    Web::Poll();
    // Once one callback has run, the other request is cancelled and the count may never reach
    // five.
    if (pairCalls > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // both answers are in
  // Nothing polls during the sleep, so both replies wait for the same poll. The callback that runs
  // first must keep the other from running, although its reply is already there.
  PollUntil([&] { return Web::Pending() == 0; });
  EXPECT_EQ(pairCalls, 1);
}

TEST(WebClient, HttpsAddressesSpeakTlsNotPlainHttp) {
  LoopbackHttpServer server;
  const std::string body = ranking::UploadScoreJson("device-secret", 7);
  WebRequest r = ranking::MakeRequest(SettingsFor(server), body);
  // Only the scheme changes; the port is still the plain test server's. The handshake cannot
  // complete, so the request is expected to end as a connection failure.
  r.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/ranks/";
  r.timeoutSeconds = 2;
  Outcome out = PostAndCollect(std::move(r));
  ASSERT_EQ(out.replies.size(), 1u);
  EXPECT_EQ(out.replies[0].error, WebError::Connection) << out.replies[0].detail;
  auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].tlsHello) << got[0].requestLine;  // a handshake, not "POST /ranks/ ..."
}

namespace {
// The coroutine writes into this component's fields after its wait, so the wait must not outlive
// the component.
class Caller : public Behaviour {
 public:
  WebReply reply;
  bool finished = false;
  Routine Ask(WebRequest r) {
    co_await PostAndWait(std::move(r), reply);
    // Set after the reply has been stored, so a test that sees it true can read the reply.
    finished = true;
  }
};
}  // namespace

class WebRoutineTest : public SceneTest {
 protected:
  // Frames as the game runs them (the frame loop polls), bounded in time.
  template <class F>
  void StepUntil(F done) {
    const auto deadline = Clock::now() + std::chrono::seconds(4);
    while (!done() && Clock::now() < deadline) {
      // Steps the scene instead of calling Web::Poll, which proves that the frame loop delivers
      // replies by itself.
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(WebRoutineTest, ARoutineAwaitsTheReplyThroughTheFrameLoop) {
  LoopbackHttpServer server;
  server.Answer(Mode::Reply, 200, R"({"data":[]})");
  auto* caller = Make("Net")->AddComponent<Caller>();
  caller->StartCoroutine(caller->Ask(ranking::MakeRequest(SettingsFor(server), ranking::WorldRankingsJson(0))));
  StepUntil([&] { return caller->finished; });
  ASSERT_TRUE(caller->finished);
  EXPECT_TRUE(caller->reply.ok());
  EXPECT_EQ(caller->reply.body, R"({"data":[]})");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].body, R"({"data":{"rpc":301,"rankIndex":0}})");
}

TEST_F(WebRoutineTest, StoppingTheWaitingRoutineCancelsTheRequest) {
  LoopbackHttpServer server;
  server.Answer(Mode::Silent);
  GameObject* object = Make("Net");
  auto* caller = object->AddComponent<Caller>();
  caller->StartCoroutine(caller->Ask({.url = server.base() + "/ranks/"}));
  // The request must have reached the server and still be open, or destroying the object would
  // have nothing to cancel.
  StepUntil([&] { return !server.received().empty(); });
  EXPECT_EQ(Web::Pending(), 1u);
  scene->Destroy(object);
  Step();
  // Nobody calls Web::Cancel here; destroying the object that runs the coroutine has to drop the
  // request.
  EXPECT_EQ(Web::Pending(), 0u);
  Step(3);  // nothing resumes, nothing is written into the destroyed component
}
