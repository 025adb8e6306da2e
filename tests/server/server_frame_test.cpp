// The game server's frame, driven over real HTTP on 127.0.0.1: signatures, size limit, JSON
// answers everywhere, one log line per request.
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/json.h"
#include "fuzz/server_input.h"
#include "online/server/WireFormat.h"
#include "server/GameServer.h"

namespace {

// Sends signed and unsigned requests to the game server and checks status, JSON body and log
// lines. The fixture's tests go over a real socket, where worker threads write the log; the
// log-format tests answer raw request text in-process, so their list needs no lock. The remaining
// tests use the fuzzing harness, whose exchange reports a broken rule through a fault string, or
// read the salt from a file. The client and the server have to share this salt for a signature to
// match.
constexpr const char* kSalt = "ABC";

class ServerFrame : public ::testing::Test {
 protected:
  ServerFrame() : server_(Options()) {}
  // Starting here and not in the constructor allows an ASSERT, which skips the test body when the
  // server cannot start.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Start(&error)) << error;
  }

  server::ServerOptions Options() {
    server::ServerOptions options;
    options.dbPath = ":memory:";
    options.salt = kSalt;
    // Called on the server's worker threads, hence the lock. The view is copied into a string
    // because the list outlives the call.
    options.log = [this](std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    };
    return options;
  }

  // The path must come without a query, since the signature is appended after a question mark.
  httplib::Result SignedPost(const std::string& path, const std::string& body) {
    httplib::Client client("127.0.0.1", server_.Port());
    return client.Post((path + "?accesskey=" + Network::Wire::SignBody(body, kSalt)).c_str(), body,
                       "application/json");
  }

  // The log line follows the answer: stopping waits for the server's workers.
  std::vector<std::string> Lines() {
    // Stop comes before the lock: a worker still writing its line needs the same mutex, and
    // waiting for it while holding that mutex would hang. No request can be answered after this.
    server_.Stop();
    std::lock_guard lock(mutex_);
    return lines_;
  }

  // The mutex and the list are declared before the server, so they are built first and destroyed
  // last; the log callback uses both.
  std::mutex mutex_;
  std::vector<std::string> lines_;
  server::GameServer server_;
};

TEST_F(ServerFrame, EveryRefusalIsJsonWithItsStatus) {
  httplib::Client client("127.0.0.1", server_.Port());
  const std::string signIn = R"({"action":"sign_in"})";
  struct Case {
    const char* what;
    httplib::Result result;
    int status;
  };
  // The requests are sent while this array is filled, in the order written. The large body is
  // 1048576 spaces plus two braces, 1048578 bytes: correctly signed and valid JSON, so its size
  // alone brings the 413.
  Case cases[] = {
      {"no signature", client.Post("/user/no_user_id", signIn, "application/json"), 403},
      {"a wrong signature",
       client.Post("/user/no_user_id?accesskey=0123", signIn, "application/json"), 403},
      {"a signature of another body",
       client.Post(("/user/no_user_id?accesskey=" + Network::Wire::SignBody("{}", kSalt)).c_str(),
                   signIn, "application/json"),
       403},
      {"a signed body that is not JSON", SignedPost("/user/no_user_id", "{not json"), 400},
      {"a signed body over 1 MB", SignedPost("/user/no_user_id", std::string(1 << 20, ' ') + "{}"),
       413},
      {"an unknown route", client.Get("/nowhere"), 404},
      {"a user id with other characters", client.Get("/qmv/sync_time/a%2Fb"), 404},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A result is empty when no answer came at all, so this is checked before its status is read.
    ASSERT_TRUE(c.result);
    EXPECT_EQ(c.result->status, c.status);
    auto json = engine::ParseJson(c.result->body);
    ASSERT_TRUE(json && json->is_object()) << c.result->body;
    EXPECT_TRUE(json->contains("error"));
  }
  // Refused requests are logged too: seven requests, seven lines.
  EXPECT_EQ(Lines().size(), std::size(cases));
}

TEST_F(ServerFrame, LogsOneLinePerRequestWithoutQueryOrBody) {
  auto result = SignedPost("/user/no_user_id", R"({"action":"sign_in","user":{"name":"Zed"}})");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  // Comparing rfind at position 0 with 0 tests for a prefix, which leaves the part after the
  // status open.
  EXPECT_EQ(lines[0].rfind("POST /user/no_user_id 200 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[0].find("accesskey"), std::string::npos);
  EXPECT_EQ(lines[0].find("Zed"), std::string::npos);
}

// Answered in-process: the method and the decoded path of a request are logged, so a control
// byte in them must not end the line and let a peer write a line of its own.
TEST(ServerLog, ARequestCannotBreakItsLogLine) {
  std::vector<std::string> lines;
  server::ServerOptions options;
  options.dbPath = ":memory:";
  options.salt = kSalt;
  options.log = [&](std::string_view line) { lines.emplace_back(line); };
  server::GameServer server(options);
  struct Case {
    const char* requestLine;
    const char* logged;
  };
  // Control bytes are written as percent codes while decoded spaces stay plain, so the forged text
  // remains inside one line and the real status, 404, follows it. A carriage return in the method
  // makes the request malformed: it is logged with 400 and an empty path, hence the two spaces.
  const Case cases[] = {
      {"GET /qmv/sync_time/x%0AGET%20/forged%20200%200",
       "GET /qmv/sync_time/x%0AGET /forged 200 0 404 "},
      {"GET /nowhere%0D%0A", "GET /nowhere%0D%0A 404 "},
      {"GET /a%1B[2J%7F", "GET /a%1B[2J%7F 404 "},
      {"PO\rST /user/x", "PO%0DST  400 "},
      {"GET /qmv/sync_time/ok", "GET /qmv/sync_time/ok 200 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requestLine);
    lines.clear();
    const std::string answer = server.AnswerRaw(std::string(c.requestLine) + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 ", 0), 0u) << answer;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(c.logged, 0), 0u) << lines[0];
    // The prefix check stops at the status, so the rest of the line is searched for breaks as
    // well.
    EXPECT_EQ(lines[0].find_first_of("\r\n"), std::string::npos);
  }
}

// A handler that throws is answered with 500 and logged once more, with the error's text; that
// line must not break either.
TEST(ServerLog, AFailingHandlerIsLoggedOnLinesOfItsOwn) {
  std::vector<std::string> lines;
  server::ServerOptions options;
  options.dbPath = ":memory:";
  options.salt = kSalt;
  options.log = [&](std::string_view line) { lines.emplace_back(line); };
  // The return type is spelled out because a lambda that just throws would be deduced as void and
  // would not fit the clock's type.
  options.utcMs = []() -> int64_t { throw std::runtime_error("clock\r\nGET /forged 200 0"); };
  server::GameServer server(options);
  const std::string answer = server.AnswerRaw("GET /qmv/sync_time/u1 HTTP/1.1\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 500 ", 0), 0u) << answer;
  // The error line comes first, then the usual request line with its 500.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "error in GET /qmv/sync_time/u1: clock%0D%0AGET /forged 200 0");
  EXPECT_EQ(lines[1].rfind("GET /qmv/sync_time/u1 500 ", 0), 0u) << lines[1];
}

// An operator's reply typed in another encoding is stored as it came; the chat that holds it must
// still be answered.
TEST(ServerAnswers, AReplyThatIsNotUtf8StillLeavesTheChatReadable) {
  fuzz::ServerUnderFuzz server;
  ASSERT_TRUE(server.Opened());
  std::string fault;
  const auto signIn = fuzz::Exchange(
      server, fuzz::RequestOf("POST /user/no_user_id\n\n{\"action\":\"sign_in\"}", server.Salt()),
      &fault);
  ASSERT_TRUE(signIn && signIn->status == 200) << fault;
  const std::string id = engine::ParseJson(signIn->body)->at("user").at("user_id");
  std::string error;
  // Written straight into the database file, past the HTTP layer. Byte E9 opens a three-byte UTF-8
  // sequence that is not completed here, so the text is invalid.
  ASSERT_TRUE(server::AddReply((server.Folder() / "server.db").string(), id, "caf\xe9", 1, &error))
      << error;
  const auto chat = fuzz::Exchange(
      server, fuzz::RequestOf("GET /qmv/user_feedback/all_record/" + id + "\n\n", server.Salt()),
      &fault);
  ASSERT_TRUE(chat);
  EXPECT_EQ(fault, "");
  EXPECT_EQ(chat->status, 200);
  const auto records = engine::ParseJson(chat->body);
  ASSERT_TRUE(records) << chat->body;
  // The answer carries U+FFFD (EF BF BD) in place of the bad byte, since JSON text has to be valid
  // UTF-8.
  EXPECT_EQ(records->at("all_record").at(0).at("message"), "caf\xef\xbf\xbd");
}

// A support message needs an account the server made, and an account update needs its value:
// a refusal leaves the database as it was (Exchange checks that).
TEST(ServerAnswers, UpdatesNeedAnIssuedAccountAndTheirValue) {
  fuzz::ServerUnderFuzz server;
  ASSERT_TRUE(server.Opened());
  auto exchange = [&](const std::string& input, std::string* fault) {
    return fuzz::Exchange(server, fuzz::RequestOf(input, server.Salt()), fault);
  };
  std::string fault;
  const auto signIn = exchange("POST /user/no_user_id\n\n{\"action\":\"sign_in\"}", &fault);
  ASSERT_TRUE(signIn && signIn->status == 200) << fault;
  const std::string id = engine::ParseJson(signIn->body)->at("user").at("user_id");
  const std::string user = "POST /user/" + id + "\n\n";
  const std::string feedback = "POST /qmv/user_feedback/input/";
  struct Case {
    std::string input;
    int status;
  };
  // An unknown id gets 404 even though the request is well formed. The category must be a string:
  // missing, null and a number are all refused. For appsflyer_info the member has to be present,
  // but null is accepted as its value.
  const Case cases[] = {
      {feedback + "u0000000000000000\n\n{\"message\":\"hello?\"}", 404},
      {feedback + id + "\n\n{\"message\":\"hello\"}", 200},
      {user + R"({"action":"update_user","user":{"category":"Organic"}})", 200},
      {user + R"({"action":"update_user"})", 400},
      {user + R"({"action":"update_user","user":{}})", 400},
      {user + R"({"action":"update_user","user":{"category":null}})", 400},
      {user + R"({"action":"update_user","user":{"category":7}})", 400},
      {user + R"({"action":"update_appsflyer_info"})", 400},
      {user + R"({"action":"update_appsflyer_info","appsflyer_info":null})", 200},
      {user + R"({"action":"update_appsflyer_info","appsflyer_info":{"af_status":"Organic"}})",
       200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Cleared for each case so that an earlier fault is not blamed on a later one.
    fault.clear();
    const auto answer = exchange(c.input, &fault);
    ASSERT_TRUE(answer);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(answer->status, c.status) << answer->body;
  }
  const auto unknownChat =
      exchange("GET /qmv/user_feedback/all_record/u0000000000000000\n\n", &fault);
  ASSERT_TRUE(unknownChat);
  // Reading the chat of an unknown account gives an empty list and not an error, which also shows
  // that the refused message was not stored under that id.
  EXPECT_EQ(engine::ParseJson(unknownChat->body)->at("all_record").size(), 0u);
}

TEST(ServerSalt, ReadFromTheSettingsFileOrPlainText) {
  std::string error;
  auto fromSettings =
      server::ReadSaltFile(std::string(MERGETD_RESOURCE_DIR) + "/Config/Settings.json", &error);
  ASSERT_TRUE(fromSettings) << error;
  // Checks the length and not the text, so the value stays out of the test.
  EXPECT_EQ(fromSettings->size(), 3u);
  EXPECT_FALSE(server::ReadSaltFile("/nonexistent/salt", &error));
}

}  // namespace
