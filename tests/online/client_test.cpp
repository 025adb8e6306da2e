// The game-server client against the real game server on 127.0.0.1 (no fakes between them), and
// against peers that answer what no good server would.
#include "online/server/Client.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "data/store/CommonDataHanadler.h"
#include "engine/json.h"
#include "engine/services_temp_dir.h"
#include "engine/sqlite.h"
#include "online/online_fixture.h"
#include "online/peers.h"
#include "online/server/DeviceCommonInfo.h"
#include "online/server/RemoteDataHelper.h"
#include "online/server/WireFormat.h"

namespace {

using namespace online_test;
using namespace Network;
using Json = nlohmann::ordered_json;

// What one operation ended in, and on which thread.
template <class Output>
struct Result {
  // Filled only by the success callback, as error is only by the failure callback, so a test can
  // tell which of the two came.
  std::optional<Output> output;
  std::optional<NetworkError> error;
  // Counts both kinds of callback together, so a value of 1 proves that an operation ended exactly
  // once.
  int calls = 0;
  // The thread of the latest callback, to be compared with the test's own.
  std::thread::id thread;

  // The callback keeps a pointer to this object, so the Result must neither move nor go out of
  // scope while its request is running. Tests wait for Done() first.
  RequestSuccess<Output> Success() {
    return [this](const Output& o) {
      ++calls;
      thread = std::this_thread::get_id();
      output = o;
    };
  }
  RequestFail Fail() {
    return [this](const NetworkError& e) {
      ++calls;
      thread = std::this_thread::get_id();
      error = e;
    };
  }
  bool Done() const { return calls > 0; }
};

// Each test starts a server or points the client at a peer, calls Client with the callbacks of a
// Result, and runs frames until that Result is done. The saved user id links the calls: SignIn()
// stores it, and requests made for an account send nothing without it. Tests that look into the
// database start the server on dbPath_, which ServerColumn() reads directly, past the client.
class ClientTest : public OnlineTest {
 protected:
  CommonDataHanadler& Data() { return CommonDataHanadler::Instance(); }

  // Signs in with the saved id and applies the answer as the game does.
  Json SignIn() {
    Result<LoginAPIOutput> r;
    Client::Login(Data().UserID(), r.Success(), r.Fail());
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // Json does not allow.
    EXPECT_TRUE(RunUntil([&] { return r.Done(); }));
    EXPECT_TRUE(r.output) << (r.error ? r.error->ToString() : "");
    // Leaves before the empty optional is read; the caller gets a null JSON value and its own
    // checks fail.
    if (!r.output) return {};
    // Stores the user id and the country, which later requests and the tests read from the saved
    // data.
    RemoteData::RemoteDataHelper().FromJson(r.output->output);
    // Reading the optional without a check relies on the client, which reports an answer that is
    // not a JSON object as a failure and never as output.
    return *engine::ParseJson(r.output->output);
  }

  // One column of the server's users table for `userId`.
  std::string ServerColumn(const std::string& column, const std::string& userId) {
    // The qualifier is needed: inside the class the bare name finds this two-argument member and
    // hides the free function.
    return online_test::ServerColumn(dbPath_, column, userId);
  }

  TempDir dir_;
  std::string dbPath_ = (dir_.Path() / "server.db").string();
};

TEST_F(ClientTest, ANewPlayerGetsAnIdAndKeepsItWhenComingBack) {
  StartServer(dbPath_);
  // Without a saved id, nothing but the sign-in goes out.
  Result<SyncTimeOutput> time;
  Client::SyncTime(time.Success(), time.Fail());
  Client::UpdateCategory(nullptr, nullptr);
  Client::PostAppFlyerInfo(nullptr, nullptr);
  Client::FeedbackAllRecord("", nullptr, nullptr);
  // Checked before any frame has run, so a request that had gone out would still be counted.
  EXPECT_EQ(Manager::NetworkManager::Instance().InFlight(), 0u);

  Json first = SignIn();
  const std::string id = Data().UserID();
  // The id was made by the server, as the login went out with an empty one.
  EXPECT_TRUE(Wire::IsValidUserId(id)) << id;
  EXPECT_EQ(first["user"]["user_id"], id);
  EXPECT_EQ(Data().UserCountry(), "DE");
  EXPECT_EQ(ServerColumn("country", id), "DE");
  EXPECT_TRUE(RemoteData::RemoteDataManager::Instance().AdsConfig().has_value());

  // This time the login carries the saved id, and the server must find the account instead of
  // making another.
  Json again = SignIn();
  EXPECT_EQ(again["user"]["user_id"], id);
  EXPECT_EQ(Data().UserID(), id);
  // Even after two full sign-ins neither callback has come: a call that was held back for want of
  // an id is dropped without a failure.
  EXPECT_FALSE(time.Done());
}

TEST_F(ClientTest, TheServerTimeIsTheServersClockInSeconds) {
  StartServer();
  SignIn();
  // The last three digits are milliseconds: 1'900'000'001'999 / 1000 is cut to 1'900'000'001,
  // where rounding would give ...002.
  serverUtcMs = 1'900'000'001'999;
  Result<SyncTimeOutput> r;
  Client::SyncTime(r.Success(), r.Fail());
  ASSERT_TRUE(RunUntil([&] { return r.Done(); }));
  ASSERT_TRUE(r.output);
  EXPECT_EQ(r.output->CurrentUtcTime(), 1'900'000'001);
}

TEST_F(ClientTest, CategoryAndAttributionDataReachTheAccount) {
  StartServer(dbPath_);
  SignIn();
  const std::string id = Data().UserID();
  // Both requests take their content from this saved text: the category is its af_status, the
  // attribution post is the whole of it.
  Data().SetAppflyerInfo(R"({"af_status":"Non-organic","media_source":"net"})");
  Result<UpdateCategoryOutput> category;
  Result<AppflyerAPOutput> attribution;
  Client::UpdateCategory(category.Success(), category.Fail());
  Client::PostAppFlyerInfo(attribution.Success(), attribution.Fail());
  // The two requests run side by side, so the wait must cover both.
  ASSERT_TRUE(RunUntil([&] { return category.Done() && attribution.Done(); }));
  EXPECT_TRUE(category.output && attribution.output);
  EXPECT_EQ(ServerColumn("category", id), "Non-organic");
  EXPECT_EQ(ServerColumn("appsflyer_info", id),
            R"({"af_status":"Non-organic","media_source":"net"})");

  // Saved data that is not JSON goes as null instead of breaking the request.
  Data().SetAppflyerInfo("{broken");
  Result<AppflyerAPOutput> broken;
  Client::PostAppFlyerInfo(broken.Success(), broken.Fail());
  ASSERT_TRUE(RunUntil([&] { return broken.Done(); }));
  EXPECT_TRUE(broken.output);
  // The server stores the JSON null as the text "null", replacing the good data from before.
  EXPECT_EQ(ServerColumn("appsflyer_info", id), "null");

  // Data without a status is the empty category, as the attribution manager reads it.
  for (const char* saved : {R"({"media_source":"net"})", "{broken"}) {
    SCOPED_TRACE(saved);
    Data().SetAppflyerInfo(saved);
    Result<UpdateCategoryOutput> none;
    Client::UpdateCategory(none.Success(), none.Fail());
    ASSERT_TRUE(RunUntil([&] { return none.Done(); }));
    EXPECT_TRUE(none.output);
    // The column held "Non-organic" when the loop began, so the empty text shows that the update
    // was written and not skipped.
    EXPECT_EQ(ServerColumn("category", id), "");
  }
}

TEST_F(ClientTest, TheSupportChatMakesARoundTrip) {
  StartServer(dbPath_);
  SignIn();
  const std::string id = Data().UserID();
  Result<FeedbackMessageOutput> sent;
  Client::FeedbackMessage(id, "Linux x86_64", "where are my gems?", sent.Success(), sent.Fail());
  ASSERT_TRUE(RunUntil([&] { return sent.Done(); }));
  ASSERT_TRUE(sent.output);
  EXPECT_EQ(sent.output->FeedbackStatus(), "succeed");

  // Makes a new Result for each question, so an earlier answer cannot be read again. A failed
  // request counts as no red point, and the EXPECT inside reports a missing answer.
  auto check = [&] {
    Result<FeedbackRefreshRecordOutput> r;
    Client::FeedbackRefreshRecord(id, r.Success(), r.Fail());
    EXPECT_TRUE(RunUntil([&] { return r.Done(); }));
    return r.output && r.output->IsRedPoint();
  };
  // The player's own message does not raise the red point; only a reply does.
  EXPECT_FALSE(check());
  std::string error;
  // The reply is written straight into the database of the running server, as the client has no
  // call for it.
  ASSERT_TRUE(server::AddReply(dbPath_, id, "they are on their way", serverUtcMs, &error)) << error;
  EXPECT_TRUE(check());

  Result<FeedbackAllRecordOutput> all;
  Client::FeedbackAllRecord(id, all.Success(), all.Fail());
  ASSERT_TRUE(RunUntil([&] { return all.Done(); }));
  ASSERT_TRUE(all.output);
  auto records = all.output->FeedbackRecords();
  ASSERT_TRUE(records);
  // Asserted before the elements are read. The records come oldest first, the player's message and
  // then the reply.
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ((*records)[0].message, "where are my gems?");
  EXPECT_EQ((*records)[0].message_type, "feedback");
  EXPECT_EQ((*records)[1].message, "they are on their way");
  EXPECT_EQ((*records)[1].message_type, "reply");
  EXPECT_FALSE(check());  // fetched: no longer waiting
}

TEST_F(ClientTest, BodiesAndRoutesAreTheServersFormat) {
  RecordingPeer peer;
  UseDomain(peer.Url());
  // The slash tests the escaping: left as it is, it would split the id into two parts of the path.
  Data().SetUserID("4/2");
  Result<LoginAPIOutput> login;
  Result<SyncTimeOutput> time;
  Result<FeedbackMessageOutput> message;
  // The empty argument decides the route, although an id is saved: the request goes to no_user_id.
  Client::LoginAfterFetchDeviceInfo("", login.Success(), login.Fail());
  Client::SyncTime(time.Success(), time.Fail());
  Client::FeedbackMessage("4/2", "m", "hi", message.Success(), message.Fail());
  ASSERT_TRUE(RunUntil([&] { return login.Done() && time.Done() && message.Done(); }));
  std::map<std::string, SeenRequest> byPath;
  // A second request to the same path would replace the first; the three calls here use different
  // paths.
  for (const auto& r : peer.Seen()) byPath[r.path] = r;
  ASSERT_TRUE(byPath.count("/user/no_user_id"));
  ASSERT_TRUE(byPath.count("/qmv/sync_time/4/2"));  // the peer sees the decoded path
  ASSERT_TRUE(byPath.count("/qmv/user_feedback/input/4/2"));

  auto body = *engine::ParseJson(byPath["/user/no_user_id"].body);
  // Joins the keys in the order of the text, which works because Json is the ordered type. The
  // default nlohmann type would sort them and hide a changed order.
  auto keys = [](const Json& object) {
    std::string joined;
    for (const auto& [key, value] : object.items()) joined += key + ",";
    return joined;
  };
  EXPECT_EQ(keys(body), "client_name,client_version,timestamp,action,device_info,login_info,user,");
  EXPECT_EQ(keys(body["device_info"]),
            "device_id,advertise_id,localizedModel,device_model,os_TypeVersion,needWuPower,"
            "platform,message_name,");
  EXPECT_EQ(keys(body["login_info"]),
            "country_code,device_id,device_model,network_type,network_config,carrier,"
            "os_TypeVersion,");
  EXPECT_EQ(keys(body["user"]),
            "name,country_code,timezone,category,media_source,af_channel,campaign_id,ut,");
  EXPECT_EQ(body["action"], "sign_in");
  EXPECT_EQ(body["device_info"]["needWuPower"], "NO");
  EXPECT_EQ(body["device_info"]["device_id"], "device-1");
  EXPECT_EQ(body["login_info"]["network_type"], "ReachableViaLocalAreaNetwork");
  EXPECT_TRUE(body["user"]["ut"].is_null());
  // The whole text is compared, spacing and field order included. The version macro is a string
  // literal that the compiler joins with its neighbours, and the time is fixed because the clock
  // is under the test's control.
  EXPECT_EQ(byPath["/qmv/user_feedback/input/4/2"].body,
            R"({"client_name":"mergetd_desktop","client_version":")" MERGETD_VERSION
            R"(","timestamp":1800000000000,"device_model":"m","message":"hi"})");
}

TEST_F(ClientTest, AdvertisingIdIsSavedOnlyWhenTrackingAllowsAGoodOne) {
  struct Case {
    const char* what;
    std::string id;
    bool tracking;
    std::string saved;
  };
  // The rows build on each other: "ad-1" is saved by the first and must still be there after the
  // other two.
  const Case cases[] = {
      {"tracking on", "ad-1", true, "ad-1"},
      {"tracking off", "ad-2", false, "ad-1"},
      {"an empty id", "", true, "ad-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::DeviceFacts facts = engine::Device();
    facts.advertisingId = c.id;
    facts.advertisingTrackingEnabled = c.tracking;
    engine::SetDeviceFacts(facts);
    int calls = 0;
    // Success adds 1 and failure 100, so a total of 1 means one single success; two successes
    // would give 2. No frame is run before the check, so the callback must come within StartFetch.
    Base::DeviceCommonInfoFetcher::StartFetch([&](bool ok) { calls += ok ? 1 : 100; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Base::DeviceCommonInfoFetcher::AdvertiseId(), c.saved);
  }
}

// Every way an answer can go wrong ends in one failure callback on the main thread, with the
// state of the table, and nothing of the answer reaches the player's store.
TEST_F(ClientTest, EveryBrokenAnswerEndsInItsFailure) {
  // Builds a complete answer with a matching Content-Length, so that in these rows only the status
  // or the content is wrong and not the framing.
  auto answer = [](const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  };
  // A valid sign-in answer on purpose: if the client applied the body of a failed request, "u9"
  // and "FR" would turn up in the saved data.
  const std::string user = R"({"remote_config":{},"user":{"user_id":"u9","country_code":"FR"}})";
  struct Case {
    const char* what;
    std::string rawAnswer;  // empty: a closed port
    ErrorState state;
    int code;
    std::string message;  // a prefix
  };
  // A status other than 200 gives Unknown with its code and reason phrase. A broken transfer gives
  // Error and keeps the 200 already received, as in the row that promises 500 bytes and closes
  // early. A complete answer with unusable content gives Error with code 0. The deep nesting must
  // end as a parse failure and not exhaust the stack.
  const Case cases[] = {
      {"port closed", "", ErrorState::Error, 0, "Request Finished with Error! "},
      {"500", answer("500 Internal Server Error", user), ErrorState::Unknown, 500,
       "Internal Server Error"},
      {"304", answer("304 Not Modified", ""), ErrorState::Unknown, 304, "Not Modified"},
      {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\nConnection: close\r\n\r\n" + user,
       ErrorState::Error, 200, "Request Finished with Error! "},
      {"not JSON", answer("200 OK", "<html>oops</html>"), ErrorState::Error, 0,
       "Request Finished with Error! the answer is not a JSON object"},
      {"an empty body", answer("200 OK", ""), ErrorState::Error, 0,
       "Request Finished with Error! the answer is empty"},
      {"10^5 levels of nesting", answer("200 OK", std::string(100000, '[')), ErrorState::Error, 0,
       "Request Finished with Error! the answer is not a JSON object"},
  };
  const auto mainThread = std::this_thread::get_id();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared outside the branches so that the peer lives until the end of the pass; the row with
    // the closed port has none.
    std::unique_ptr<RawPeer> peer;
    if (c.rawAnswer.empty()) {
      UseDomain(ClosedPortUrl());
    } else {
      peer = std::make_unique<RawPeer>(c.rawAnswer);
      UseDomain(peer->Url());
    }
    Result<LoginAPIOutput> r;
    Client::Login("", r.Success(), r.Fail());
    ASSERT_TRUE(RunUntil([&] { return r.Done(); }));
    // Two more frames give a wrong second callback the chance to arrive before the count is
    // checked.
    engine.RunFrames(2);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.thread, mainThread);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->state, c.state);
    EXPECT_EQ(r.error->code, c.code);
    // rfind with position 0 tries only the start of the text, so this tests for a prefix.
    EXPECT_EQ(r.error->message.rfind(c.message, 0), 0u) << r.error->message;
    EXPECT_EQ(Data().UserID(), "");
    EXPECT_EQ(Data().UserCountry(), "");
  }
}

TEST_F(ClientTest, AServerThatNeverAnswersTimesOutOnTheEngineClock) {
  // Given an empty answer, this peer takes the request and sends nothing back.
  RawPeer silent("");
  UseDomain(silent.Url());
  Result<LoginAPIOutput> r;
  Client::Login("", r.Success(), r.Fail());
  // The request must have arrived before the clock moves, so that the time runs out while waiting
  // for the answer and not while connecting.
  ASSERT_TRUE(RunUntil([&] { return silent.GotRequest(); }));
  // The configured 30 s pass on the manual clock, without waiting for them.
  engine.RunFrames(29 * 60);
  EXPECT_FALSE(r.Done());
  engine.RunFrames(2 * 60);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->state, ErrorState::TimedOut);
  // No status line was received, so the code is 0.
  EXPECT_EQ(r.error->code, 0);
  EXPECT_EQ(r.error->message, "Processing the request Timed Out!");
}

TEST_F(ClientTest, ServerTimesThatAreNoTimeFail) {
  // All four are valid JSON objects, so they pass the general check and fail only when the time is
  // read: a text, a number in floating-point form, a missing field and a negative value.
  for (const char* body :
       {R"({"utc_time":"soon"})", R"({"utc_time":1.5e12})", R"({})", R"({"utc_time":-5})"}) {
    SCOPED_TRACE(body);
    RecordingPeer peer;
    peer.body = body;
    UseDomain(peer.Url());
    // Without a saved id SyncTime would send nothing, and the wait below would never see it done.
    Data().SetUserID("u1");
    Result<SyncTimeOutput> r;
    Client::SyncTime(r.Success(), r.Fail());
    ASSERT_TRUE(RunUntil([&] { return r.Done(); }));
    EXPECT_TRUE(r.error);
    EXPECT_FALSE(r.output);
  }
}

TEST_F(ClientTest, ABadSignatureIsRefused) {
  // The second argument makes the server expect another signature than the client sends. The
  // database can stay in memory, as no column is read here.
  StartServer(":memory:", "XYZ");
  Result<LoginAPIOutput> r;
  Client::Login("", r.Success(), r.Fail());
  ASSERT_TRUE(RunUntil([&] { return r.Done(); }));
  ASSERT_TRUE(r.error);
  // The refusal comes as an ordinary HTTP status, so it takes the same path as the 500 and 304
  // answers: Unknown with the code and the reason phrase.
  EXPECT_EQ(r.error->state, ErrorState::Unknown);
  EXPECT_EQ(r.error->code, 403);
  EXPECT_EQ(r.error->message, "Forbidden");
}

}  // namespace
