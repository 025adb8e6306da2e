// The event upload against the real collector of the game server on 127.0.0.1: the enciphered
// batch is deciphered and stored, a foreign body is refused, a resend stores nothing twice, and
// failed sends come back after the retry waits.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/store/CommonDataHanadler.h"
#include "engine/json.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "online/events/QeEventTracker.h"
#include "online/events/QeEventUpload.h"
#include "online/server/RemoteDataHelper.h"
#include "server/GameServer.h"
#include "tests/online/online_fixture.h"

namespace {

using namespace QeEventSystem;

// Each test has its own folder and database, and starts the server itself, because one test needs
// a period without any server.
class EventUpload : public online_test::OnlineTest {
 protected:
  EventUpload() {
    // Process id and test name together keep test programs running side by side out of each
    // other's database.
    dir_ = std::filesystem::temp_directory_path() /
           ("mergetd_events_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    dbPath_ = (dir_ / "server.db").string();
  }
  ~EventUpload() override {
    // The server goes first, since its database file lies in the folder removed next.
    StopServer();
    std::filesystem::remove_all(dir_);
  }
  void Start() {
    StartServer(dbPath_);
    // Must follow StartServer: the address is known only once the server runs. It also replaces a
    // host set earlier by the test.
    QeEventHosts::SetHostOverride(server_->Url());
  }
  // The tracker configured as after a sign-in, every device sampled.
  QeEventTracker& Configure() {
    // 3 is below the weight of 100, so the gate is open.
    CommonDataHanadler::Instance().SetQeBeEventPercentNum(3);
    RemoteData::RemoteDataManager::Instance().QeBehaiviorWeight = 100;
    QeEventBaseData common;
    common.customer_user_id = "cu1";
    common.user_id = "u1";
    QeEventTracker& tracker = QeEventTracker::Instance();
    tracker.ConfigCommonData(common);
    // Here 3 is a number of records: the third queued behaviour event triggers the upload.
    tracker.ConfigBehaviorEventsSendingInterval(3);
    return tracker;
  }
  // Reads the database itself, not the server's answers, so it shows what was really stored.
  // Without a name it returns the events of all names. PrintEvents writes one JSON object per
  // line, and lines that do not parse are skipped.
  std::vector<nlohmann::ordered_json> Stored(const std::string& name = "") {
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(server::PrintEvents(dbPath_, "", name, "", out, &error)) << error;
    std::vector<nlohmann::ordered_json> rows;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      if (auto json = engine::ParseJson(line)) rows.push_back(*json);
    }
    return rows;
  }
  int StatusOfPost(const std::string& route, const std::string& body) {
    httplib::Client client(server_->Url());
    auto result = client.Post(route, body, "application/json");
    // 0 stands for no answer at all, so a failed connection cannot match an expected 200 or 400.
    return result ? result->status : 0;
  }

  std::filesystem::path dir_;
  std::string dbPath_;
};

TEST_F(EventUpload, BehaviourBatchesArriveDecipheredAndTrimmed) {
  Start();
  Configure();
  QeBehaviorEventTracker::TrackOpenShop("icon");
  QeBehaviorEventTracker::TrackOpenCardView();
  QeBehaviorEventTracker::TrackWave(QeEventName::wave_up, 2, 31);  // the third sends the batch
  // Behaviour and launch events travel in separate batches, so the test polls the database until
  // both have arrived.
  ASSERT_TRUE(RunUntil([&] { return Stored().size() >= 5; }));     // with first_launch and launch
  const auto shop = Stored("open_shop");
  ASSERT_EQ(shop.size(), 1u);
  EXPECT_EQ(shop[0]["kind"], "behavior");
  EXPECT_EQ(shop[0]["user"], "u1");
  const auto& event = shop[0]["event"];
  EXPECT_EQ(event["from"], "icon");
  EXPECT_FALSE(event.contains("use_time")) << "empty fields are trimmed";
  EXPECT_FALSE(event.contains("box_type"));
  const auto wave = Stored("wave_up");
  ASSERT_EQ(wave.size(), 1u);
  EXPECT_EQ(wave[0]["event"]["complete_use_time"], 31);
  const auto launch = Stored("launch");
  ASSERT_EQ(launch.size(), 1u);
  EXPECT_EQ(launch[0]["kind"], "monetization");
  EXPECT_TRUE(launch[0]["event"].contains("placement_id")) << "monetization batches are untrimmed";
}

TEST_F(EventUpload, TheCollectorRefusesWhatDoesNotDecipherAndStoresNothingTwice) {
  Start();
  EXPECT_EQ(StatusOfPost("/v2/in-app-behavior", R"({"data":"bm90IGEgYmF0Y2g="})"), 400);
  EXPECT_EQ(StatusOfPost("/v2/in-app-behavior", R"({"nodata":1})"), 400);
  // Has to be the key the collector uses, otherwise the valid batch below would be refused with
  // 400 too.
  SimpleEncryption::SetKey("Tq4wLm7ZpR2sVy8K");
  const std::string batch =
      R"({"customer_user_id":"c","user_id":"u","session":"s","events":[)"
      R"({"event_name":"a","time":"2027-01-01T00:00:00.000Z","custom_local_event_id":1},)"
      R"({"event_name":"b","time":"2027-01-01T00:00:00.000Z","custom_local_event_id":2}]})";
  QeEventApiInput input;
  input.data = SimpleEncryption::EncryptString(batch);
  EXPECT_EQ(StatusOfPost("/v2/in-app-ad", input.ToJson()), 200);
  // The repeat is answered with 200, not an error, so a sender that missed the first answer can
  // count its batch as delivered.
  EXPECT_EQ(StatusOfPost("/v2/in-app-ad", input.ToJson()), 200);  // a resend
  EXPECT_EQ(Stored().size(), 2u);
  // Enciphered correctly, but an array instead of a batch object: deciphering alone is not enough
  // to be accepted.
  input.data = SimpleEncryption::EncryptString("[1,2]");
  EXPECT_EQ(StatusOfPost("/v2/in-app-ad", input.ToJson()), 400);
}

TEST_F(EventUpload, FailedSendsWaitAndAreDeliveredOnceTheServerIsBack) {
  // No server yet: the launch events fail and wait.
  QeEventHosts::SetHostOverride("http://127.0.0.1:1");
  Configure();
  // Waits for a real failure before the server starts. Otherwise the first attempt might succeed
  // and no retry would be tested.
  ASSERT_TRUE(RunUntil([] { return QeEventsSendingFailRetryController::FailuresInARow() >= 1; }));
  Start();
  // The scheduler's next round comes after the retry wait and delivers both.
  engine.RunForSeconds(61.5);
  // The collector stores before it answers: wait for the answer too.
  ASSERT_TRUE(RunUntil([&] {
    // The failure count returns to 0 only when the sender has seen a success, so both conditions
    // together cover storing and answering.
    return Stored().size() == 2 && QeEventsSendingFailRetryController::FailuresInARow() == 0;
  }));
  EXPECT_EQ(Stored("first_launch").size(), 1u);
}

}  // namespace
