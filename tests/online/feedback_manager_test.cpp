// The support chat's bookkeeping against the real game server: send, the operator's reply, the
// reply check and the red point, a restart with a message still "sending", and the faults of a
// chat without a user id, replies of one millisecond, a queue that grows while it runs and a
// chat that grows without end.
#include "online/server/FeedbackManager.h"

#include <gtest/gtest.h>

#include "data/store/CommonDataHanadler.h"
#include "engine/json.h"
#include "engine/services_temp_dir.h"
#include "online/online_fixture.h"
#include "online/peers.h"
#include "online/server/Client.h"
#include "online/server/NetworkManager.h"
#include "online/server/RemoteDataHelper.h"
#include "shell/MessageManager.h"

namespace {

using namespace online_test;
using Message::MessageName;
using Network::FeedbackRecord;
using Json = nlohmann::ordered_json;

// Listens to both chat messages on the bus and keeps what arrives, so a test can wait on
// `refreshes` and `decided` instead of asking the manager. The base constructor resets the
// singletons first, so the registrations here land on the fresh bus.
class FeedbackManagerTest : public OnlineTest {
 protected:
  FeedbackManagerTest() {
    auto& bus = Message::MessageManager::Instance();
    bus.RegisterMessage(MessageName::FeedbackMSGCallBack,
                        Message::MessageDelegate::Bind(this, &FeedbackManagerTest::Heard));
    bus.RegisterMessage(MessageName::FeedbackRefresh,
                        Message::MessageDelegate::Bind(this, &FeedbackManagerTest::Heard));
  }
  // One handler serves both messages: a refresh is counted, and a body whose first argument is a
  // record is copied into `decided`, in order of arrival.
  void Heard(const Message::MessageBody& body) {
    if (body.name == MessageName::FeedbackRefresh) ++refreshes;
    if (const auto* record = body.Get<FeedbackRecord>(0)) decided.push_back(*record);
  }

  CommonDataHanadler& Data() { return CommonDataHanadler::Instance(); }
  FeedbackManager& Chat() { return FeedbackManager::Instance(); }

  // Logs in with whatever user id is stored, empty on a first start, and lets the answer fill in
  // the data singleton. The error callback also ends the wait, so a refused login shows up at once
  // as an empty user id. A failed ASSERT here leaves this helper, not the calling test.
  void SignIn() {
    bool done = false;
    Network::Client::Login(
        Data().UserID(),
        [&](const Network::LoginAPIOutput& o) {
          RemoteData::RemoteDataHelper().FromJson(o.output);
          done = true;
        },
        [&](const Network::NetworkError&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    ASSERT_FALSE(Data().UserID().empty());
  }
  // Runs the window's per-frame drain until `done`.
  bool DrainUntil(const std::function<bool()>& done) {
    // Update runs before `done` is asked, so the queue is drained at least once even when the
    // condition already holds.
    return RunUntil([&] {
      Chat().Update();
      return done();
    });
  }
  // The saved chat as (message, status) pairs.
  std::vector<std::pair<std::string, std::string>> Saved() {
    // Reads the preference text rather than the manager's list, which lets a test tell a change in
    // memory from a saved one. Text that is not a JSON array gives an empty result.
    std::vector<std::pair<std::string, std::string>> out;
    auto json = engine::ParseJson(Data().FeedbackMailRecords());
    if (!json || !json->is_array()) return out;
    for (const Json& r : *json) out.emplace_back(r["message"], r["record_status"]);
    return out;
  }
  // Makes the next start: fresh managers over the same preferences.
  void Restart() {
    // The reset also drops the bus registrations and the server domain, so both are set again
    // below. The preferences stay, and so do `refreshes` and `decided`: counts run on across a
    // restart.
    Utils::SingletonRegistry::ResetAll();
    if (server_) UseDomain(server_->Url());
    auto& bus = Message::MessageManager::Instance();
    bus.RegisterMessage(MessageName::FeedbackMSGCallBack,
                        Message::MessageDelegate::Bind(this, &FeedbackManagerTest::Heard));
    bus.RegisterMessage(MessageName::FeedbackRefresh,
                        Message::MessageDelegate::Bind(this, &FeedbackManagerTest::Heard));
  }

  int refreshes = 0;
  std::vector<FeedbackRecord> decided;
  TempDir dir_;
  // A file rather than ":memory:", because AddReply opens the same database from outside the
  // server. Declared after `dir_`, whose path it needs while the members are initialized.
  std::string dbPath_ = (dir_.Path() / "server.db").string();
};

TEST_F(FeedbackManagerTest, AMessageAndTheOperatorsReplyMakeARoundTrip) {
  StartServer(dbPath_);
  SignIn();
  Chat().Init();
  // Init starts a reply check of its own. Waiting for it keeps its answer from mixing with the
  // steps that follow.
  ASSERT_TRUE(
      RunUntil([&] { return Network::Manager::NetworkManager::Instance().InFlight() == 0; }));

  FeedbackRecord sent = Chat().FeedbackMessage("where are my gems?");
  EXPECT_EQ(sent.record_status, "sending");
  // Exact equality holds because no frame runs between the send and this line, and the calendar
  // follows the engine's manual clock.
  EXPECT_EQ(sent.timestamp, TimeUtils::GetCurrentUTCMilliSeconds());
  // The message is saved as "sending" before any request is made, so a game that ends now still
  // has it at the next start.
  EXPECT_EQ(Saved(), (decltype(Saved()){{"where are my gems?", "sending"}}));
  // Nothing leaves before the window's frame drains the queue.
  engine.RunFrames(3);
  EXPECT_TRUE(decided.empty());
  ASSERT_TRUE(DrainUntil([&] { return !decided.empty(); }));
  EXPECT_EQ(decided[0].message, "where are my gems?");
  EXPECT_EQ(decided[0].record_status, "succeed");
  EXPECT_EQ(Chat().FeedbackRecords().back().record_status, "succeed");
  EXPECT_EQ(Saved(), (decltype(Saved()){{"where are my gems?", "succeed"}}));

  // No reply yet: the check changes nothing.
  Chat().RefreshRecord();
  ASSERT_TRUE(
      RunUntil([&] { return Network::Manager::NetworkManager::Instance().InFlight() == 0; }));
  EXPECT_FALSE(Chat().HasRedPoint());
  EXPECT_EQ(refreshes, 0);

  std::string error;
  // Writes the reply straight into the server's database, stamped with the server's clock, as an
  // operator would while the server is running.
  ASSERT_TRUE(
      server::AddReply(dbPath_, Data().UserID(), "they are on their way", serverUtcMs, &error))
      << error;
  Chat().RefreshRecord();
  ASSERT_TRUE(RunUntil([&] { return refreshes == 1; }));
  EXPECT_TRUE(Chat().HasRedPoint());
  ASSERT_EQ(Chat().FeedbackRecords().size(), 2u);
  EXPECT_EQ(Chat().FeedbackRecords()[1].message, "they are on their way");
  EXPECT_EQ(Chat().FeedbackRecords()[1].message_type, "reply");
  EXPECT_EQ(Chat().FeedbackRecords()[1].record_status, "succeed");
  EXPECT_EQ(Saved().size(), 2u);
  Chat().ClearRedPoint();
  EXPECT_FALSE(Chat().HasRedPoint());

  // A later start shows the same chat and takes the known reply for known.
  Restart();
  Chat().Init();
  EXPECT_EQ(Chat().FeedbackRecords().size(), 2u);
  // Had the restarted chat forgotten the first reply, the next check would add it again and the
  // size below would be 4, not 3. The wait is for 2 because the first refresh is still counted.
  ASSERT_TRUE(server::AddReply(dbPath_, Data().UserID(), "anything else?", serverUtcMs, &error));
  Chat().RefreshRecord();
  ASSERT_TRUE(RunUntil([&] { return refreshes == 2; }));
  ASSERT_EQ(Chat().FeedbackRecords().size(), 3u);
  EXPECT_EQ(Chat().FeedbackRecords()[2].message, "anything else?");
}

TEST_F(FeedbackManagerTest, AMessageStillSendingAtTheEndIsFailedAtTheNextStart) {
  StartServer(dbPath_);
  SignIn();
  // Must be stored before Init, which loads the chat from it. The first entry stands for a request
  // whose answer the ended game never heard.
  Data().SetFeedbackMailRecords(
      R"([{"message":"hello?","timestamp":5,"message_type":"feedback","record_status":"sending"},)"
      R"({"message":"hi!","timestamp":6,"message_type":"reply","record_status":"succeed"}])");
  Chat().Init();
  ASSERT_EQ(Chat().FeedbackRecords().size(), 2u);
  EXPECT_EQ(Chat().FeedbackRecords()[0].record_status, "failed");
  EXPECT_EQ(Chat().FeedbackRecords()[1].record_status, "succeed");
  // Not saved until the next save.
  EXPECT_EQ(Saved()[0].second, "sending");
  // Lets Init's own check end first, so that the save seen below is the one made by
  // FeedbackMessage.
  ASSERT_TRUE(
      RunUntil([&] { return Network::Manager::NetworkManager::Instance().InFlight() == 0; }));
  // Sending saves the whole list, and with it the "failed" status that Init had set in memory
  // alone.
  Chat().FeedbackMessage("again");
  EXPECT_EQ(Saved(),
            (decltype(Saved()){{"hello?", "failed"}, {"hi!", "succeed"}, {"again", "sending"}}));
}

TEST_F(FeedbackManagerTest, WithoutAUserIdAMessageFailsAndSaysSo) {
  StartServer(dbPath_);
  // There is no SignIn, so the user id is empty. The message still goes through the queue, and its
  // failure is announced during the drain like any other result.
  Chat().Init();
  Chat().FeedbackMessage("is anyone there?");
  ASSERT_TRUE(DrainUntil([&] { return !decided.empty(); }));
  EXPECT_EQ(decided[0].record_status, "failed");
  EXPECT_EQ(Saved(), (decltype(Saved()){{"is anyone there?", "failed"}}));
}

TEST_F(FeedbackManagerTest, AnAnswerOtherThanSucceedFailsTheMessage) {
  // Each body comes with status 200, so the request itself succeeds. The state is another word,
  // missing, or a number instead of a string, and none of these may count as "succeed" or throw.
  for (const char* body : {R"({"state":"queued"})", R"({})", R"({"state":1})"}) {
    SCOPED_TRACE(body);
    RecordingPeer peer;
    peer.body = body;
    UseDomain(peer.Url());
    Data().SetUserID("u1");
    // Results pile up over the rounds; without this the wait would end at once on the previous
    // round's record.
    decided.clear();
    Chat().FeedbackMessage("hi");
    ASSERT_TRUE(DrainUntil([&] { return !decided.empty(); }));
    EXPECT_EQ(decided[0].record_status, "failed");
  }
}

TEST_F(FeedbackManagerTest, RepliesAreKnownByTimeAndText) {
  RecordingPeer peer;
  UseDomain(peer.Url());
  Data().SetUserID("u1");
  // Gives the chat one known reply, "old" at time 7, before Init loads it and asks the peer.
  Data().SetFeedbackMailRecords(
      R"([{"message":"old","timestamp":7,"message_type":"reply","record_status":"succeed"}])");
  // The reply check answers "waiting" and the list at once: both routes get the same body.
  peer.body = R"({"red_point":true,"all_record":[)"
              R"({"message":"old","timestamp":7,"message_type":"reply"},)"
              R"({"message":"mine","timestamp":8,"message_type":"feedback"},)"
              R"({"message":"first","timestamp":9,"message_type":"reply"},)"
              R"({"message":"second","timestamp":9,"message_type":"reply"},)"
              R"({"message":"second","timestamp":9,"message_type":"reply"}]})";
  Chat().Init();
  ASSERT_TRUE(RunUntil([&] { return refreshes == 1; }));
  std::vector<std::string> texts;
  for (const auto& r : Chat().FeedbackRecords()) texts.push_back(r.message);
  // Two replies of one millisecond both arrive; the same reply twice, once; own messages of
  // the answer are not copied.
  EXPECT_EQ(texts, (std::vector<std::string>{"old", "first", "second"}));

  // Nothing new: no message, nothing saved.
  const std::string saved = Data().FeedbackMailRecords();
  // A marker in place of the saved chat: a save of any kind would overwrite it. The comparison
  // with known replies uses the list in memory, so the marker does not disturb it.
  Data().SetFeedbackMailRecords("untouched");
  Chat().RefreshRecord();
  ASSERT_TRUE(
      RunUntil([&] { return Network::Manager::NetworkManager::Instance().InFlight() == 0; }));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(Data().FeedbackMailRecords(), "untouched");
  (void)saved;
}

TEST_F(FeedbackManagerTest, AnActionMayQueueTheNextWhileTheQueueRuns) {
  std::vector<int> ran;
  Chat().Enqueue([&] {
    ran.push_back(1);
    Chat().Enqueue([&] { ran.push_back(2); });  // would deadlock under the queue's lock
  });
  // The first Update runs only what was queued when it began. The action added meanwhile waits for
  // the next call, so a chain of actions cannot hold up one frame.
  Chat().Update();
  EXPECT_EQ(ran, (std::vector<int>{1}));
  Chat().Update();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(FeedbackManagerTest, TheChatKeepsItsLastTwoHundredMessages) {
  Json saved = Json::array();
  // Five more than the limit of 200: loading drops m0 to m4, so the oldest left is m5. Sending
  // "new" then pushes out m5 and leaves m6 in front.
  for (int i = 0; i < 205; ++i) {
    saved.push_back({{"message", std::string("m").append(std::to_string(i))},
                     {"timestamp", i},
                     {"message_type", i % 2 ? "reply" : "feedback"},
                     {"record_status", "succeed"}});
  }
  Data().SetFeedbackMailRecords(saved.dump());
  Chat().Init();
  ASSERT_EQ(Chat().FeedbackRecords().size(), FeedbackManager::kMaxRecords);
  EXPECT_EQ(Chat().FeedbackRecords().front().message, "m5");
  Chat().FeedbackMessage("new");
  EXPECT_EQ(Chat().FeedbackRecords().size(), FeedbackManager::kMaxRecords);
  EXPECT_EQ(Chat().FeedbackRecords().front().message, "m6");
  EXPECT_EQ(Saved().size(), FeedbackManager::kMaxRecords);
  EXPECT_EQ(Saved().back().first, "new");
}

TEST_F(FeedbackManagerTest, AnUnreadableSavedChatStartsEmpty) {
  // Three kinds of damage: text that is no JSON, JSON that is not an array, and an array whose
  // entries are not complete records.
  for (const char* text : {"{broken", R"({"a":1})", R"([1,{"message":"no time"}])"}) {
    SCOPED_TRACE(text);
    // A fresh manager for each text, so that the empty list comes from this load and not from an
    // earlier one.
    Restart();
    Data().SetFeedbackMailRecords(text);
    Chat().Init();
    EXPECT_TRUE(Chat().FeedbackRecords().empty());
  }
}

}  // namespace
