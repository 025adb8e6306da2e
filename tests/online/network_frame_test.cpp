// The request frame against real peers on 127.0.0.1: the game server, and a recording peer that
// answers what the test tells it to.
#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>

#include "online/online_fixture.h"
#include "online/peers.h"
#include "online/server/NetworkBase.h"
#include "online/server/WireFormat.h"
#include "screens/settings/DebugManager.h"
#include "shell/DevelopmentBuild.h"

namespace {

using namespace online_test;
using namespace Network::Base;
using Network::Manager::ErrorState;
using Network::Manager::NetworkError;
using Network::Manager::NetworkManager;

// Lets a test set the route on each request. Method keeps its inherited value, with which the
// request goes out as a POST.
struct PathOperation : RequestOperation {
  std::string path = "/probe";
  std::string Route() const override { return path; }
};
struct GetOperation : PathOperation {
  GetOperation() { Method = "GET"; }
};

using PostRequest = ClientBaseRequest<PathOperation, RequestInput, RequestOutput>;
using GetRequest = ClientBaseRequest<GetOperation, RequestInput, RequestOutput>;

// Collects what the callbacks report. `calls` counts both kinds together, so an answer followed by
// an error, or a callback run twice, shows as 2.
struct Outcome {
  std::optional<std::string> answer;
  std::optional<NetworkError> error;
  int calls = 0;
  bool Done() const { return calls > 0; }
};

// Returns the request's tag, which AbortRequest takes. The callbacks hold `outcome` by reference,
// so it has to live until the request has ended.
template <class Request>
std::string Send(Request& request, Outcome& outcome) {
  return request.Request(
      [&](const RequestOutput& output) {
        ++outcome.calls;
        outcome.answer = output.output;
      },
      [&](const NetworkError& error) {
        ++outcome.calls;
        outcome.error = error;
      });
}

class NetworkFrame : public online_test::OnlineTest {};

TEST_F(NetworkFrame, ARequestThroughTheRunningEngineCompletes) {
  StartServer();
  GetRequest request;
  request.operation().path = "/qmv/sync_time/u1";
  Outcome outcome;
  Send(request, outcome);
  // Nothing but the engine's frames moves the request.
  for (int i = 0; i < 3000 && !outcome.Done(); ++i) {
    // Wait gives the peer up to a few milliseconds to answer; the frame after it is what takes the
    // request further and runs the callbacks.
    engine::Http::Client().Wait(5);
    engine.RunFrames(1);
  }
  ASSERT_TRUE(outcome.answer) << (outcome.error ? outcome.error->ToString() : "no answer");
  EXPECT_EQ(*outcome.answer, R"({"utc_time":1800000000000})");
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(NetworkManager::Instance().InFlight(), 0u);
}

TEST_F(NetworkFrame, PostsAreSignedAndEveryRequestCarriesTheCommonHeaders) {
  RecordingPeer peer;
  UseDomain(peer.Url());
  PostRequest post;
  GetRequest get;
  get.operation().path = "/probe?stale=1";
  Outcome first, second;
  // Tags count up from 1 in the fresh NetworkManager, and both requests are under way together.
  EXPECT_EQ(Send(post, first), "1");
  EXPECT_EQ(Send(get, second), "2");
  ASSERT_TRUE(RunUntil([&] { return first.Done() && second.Done(); }));

  auto seen = peer.Seen();
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& r : seen) {
    SCOPED_TRACE(r.method);
    EXPECT_EQ(r.headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(r.headers.find("Client-Name")->second, "mergetd_desktop");
    EXPECT_EQ(r.headers.find("Client-Version")->second, MERGETD_VERSION);
  }
  // The peer may see the two requests in either order, so they are told apart by method.
  const SeenRequest& p = seen[0].method == "POST" ? seen[0] : seen[1];
  const SeenRequest& g = seen[0].method == "POST" ? seen[1] : seen[0];
  // The whole text is compared because the signature covers these exact bytes. The timestamp is
  // the start time, as no frame ran before the send.
  EXPECT_EQ(p.body, R"({"client_name":"mergetd_desktop","client_version":")" MERGETD_VERSION
                    R"(","timestamp":1800000000000})");
  EXPECT_EQ(p.query, "accesskey=" + Network::Wire::SignBody(p.body, "KTW"));
  EXPECT_EQ(g.query, "stale=1");  // a GET goes as its path stands, unsigned
  EXPECT_TRUE(g.body.empty());
}

TEST_F(NetworkFrame, TheSignatureOfAnEmptyBodyCoversTheSaltAlone) {
  EXPECT_EQ(NetworkExtensions::MD5EncrptWithSand(""),
            NetworkExtensions::CalculateMD5Hash(NetworkExtensions::CalculateMD5Hash("KTW")));
  // The old query is cut off, not extended: "?x=1" gives way to "?accesskey=...".
  EXPECT_EQ(NetworkExtensions::Encrpt("http://h/p?x=1", ""),
            "http://h/p?accesskey=" + NetworkExtensions::MD5EncrptWithSand(""));
}

// An HTTP status outside the 200s gives Unknown with that status as code, while a request that
// never got a response gives Error with code 0. The 201 row ends early in the loop, so its
// expected state, code and message are not looked at.
TEST_F(NetworkFrame, OnlyTwoHundredsSucceedAndEveryOtherOutcomeHasItsState) {
  RecordingPeer peer;
  struct Case {
    const char* what;
    int status;
    std::string domain;
    ErrorState state;
    int code;
    std::string message;  // a prefix
  };
  const std::string closed = ClosedPortUrl();
  const Case cases[] = {
      {"201", 201, peer.Url(), ErrorState::Unknown, 0, ""},
      {"304", 304, peer.Url(), ErrorState::Unknown, 304, "Not Modified"},
      {"404", 404, peer.Url(), ErrorState::Unknown, 404, "Not Found"},
      {"500", 500, peer.Url(), ErrorState::Unknown, 500, "Internal Server Error"},
      {"port closed", 200, closed, ErrorState::Error, 0, "Request Finished with Error! "},
      {"offline", 200, "", ErrorState::Error, 0, "Request Finished with Error! "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer.status = c.status;
    // The domain is read when the request is made. An empty one leaves an address without a host,
    // which stands for being offline.
    UseDomain(c.domain);
    GetRequest request;
    Outcome outcome;
    Send(request, outcome);
    ASSERT_TRUE(RunUntil([&] { return outcome.Done(); }));
    EXPECT_EQ(outcome.calls, 1);
    if (c.status == 201) {
      EXPECT_TRUE(outcome.answer);
      continue;
    }
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->state, c.state);
    EXPECT_EQ(outcome.error->code, c.code);
    // rfind from position 0 tests for a prefix, since the text after "Error! " depends on the
    // transport.
    EXPECT_EQ(outcome.error->message.rfind(c.message, 0), 0u) << outcome.error->message;
  }
}

TEST_F(NetworkFrame, AnAbortedRequestFailsOnceAndIsForgotten) {
  RecordingPeer peer;
  UseDomain(peer.Url());
  GetRequest request;
  Outcome outcome;
  const std::string tag = Send(request, outcome);
  // Aborted before any frame has run. The second call finds the tag gone and must not report
  // again; the ten frames after it give a late callback the chance to show up in `calls`.
  NetworkManager::Instance().AbortRequest(tag);
  NetworkManager::Instance().AbortRequest(tag);
  engine.RunFrames(10);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.error->ToString(),
            "Request state :Aborted\n Return code:0\n  message:Request Aborted!");
  EXPECT_EQ(NetworkManager::Instance().InFlight(), 0u);
}

TEST_F(NetworkFrame, TheDevelopmentSwitchChoosesTheDomainAtEachRequest) {
  auto& config = GameConfig::Network::NetworkConfigLoader::Instance();
  config.configModel.DevServerDomain = "http://dev.test";
  config.configModel.ProServerDomain = "http://pro.test";
  GetRequest request;
  EXPECT_EQ(request.Path(), "http://pro.test/probe");
  DevelopmentBuild::SetEnabled(true);
  // Both the development build and the debug setting are needed for the development domain. The
  // setting stays on below, where turning off the build alone brings back the normal one.
  DataBase::Manager::DebugManager::Instance().SetIsDevServer(true);
  EXPECT_EQ(request.Path(), "http://dev.test/probe");
  DevelopmentBuild::SetEnabled(false);
  EXPECT_EQ(request.Path(), "http://pro.test/probe");  // a normal build never uses it
}

}  // namespace
