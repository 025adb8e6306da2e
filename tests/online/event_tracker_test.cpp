// The behaviour tracker, the records and the send controllers, without a network: the sampling
// gate, the snapshot, trimming, batching, the retry waits and what is kept across restarts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "online/events/QeEventTracker.h"
#include "online/events/QeEventUpload.h"
#include "online/server/RemoteDataHelper.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

namespace {

using namespace QeEventSystem;

// A sender that keeps each batch and answers when the test says so.
class HeldSender : public QeEventsSender {
 public:
  // One upload in flight. The controller treats its records as being sent until a test calls done,
  // so a test can queue more records, or drop the controller, between the send and its answer.
  struct Send {
    std::string text;
    std::function<void(bool)> done;
  };
  // Never answers by itself: done is stored uncalled, which is how the tests choose the moment and
  // the result of each send.
  void SendEventsData(const std::string& batch, std::function<void(bool)> done) override {
    sends.push_back({batch, std::move(done)});
  }
  std::vector<Send> sends;
};

// Gives each test fresh singletons, preferences held in memory and a clock that stands still, so
// queue contents and record times depend only on what the test does.
class EventPackage : public ::testing::Test {
 protected:
  // The singletons are dropped first, so that those created during the test start on the new
  // preferences and clock instead of keeping state from the test before.
  void SetUp() override {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    TimeUtils::SetUtcClock([this] { return nowMs_; });
  }
  // Runs in the same order as SetUp: the singletons go while the preferences and the clock are
  // still there. The clock must be cleared because its lambda captures this fixture, which is
  // about to be destroyed.
  void TearDown() override {
    Utils::SingletonRegistry::ResetAll();
    TimeUtils::SetUtcClock(nullptr);
    engine::SetPrefs(nullptr);
  }
  // The tracker configured as after a sign-in, with the gate open for this device.
  QeEventTracker& Configured(int sample = 10, int weight = 100) {
    // Sample and weight are set before the tracker is first used. The defaults 10 and 100 open the
    // gate, since 10 is below 100; a test that wants it closed passes equal values.
    CommonDataHanadler::Instance().SetQeBeEventPercentNum(sample);
    RemoteData::RemoteDataManager::Instance().QeBehaiviorWeight = weight;
    QeEventBaseData common;
    common.customer_user_id = "cu1";
    common.user_id = "u1";
    common.platform = "Linux";
    QeEventTracker& tracker = QeEventTracker::Instance();
    // This call also tracks the launch events. They go to the monetization queue, so Queued()
    // stays empty after it.
    tracker.ConfigCommonData(common);
    return tracker;
  }
  // Returns the live batch of the behaviour controller, not a copy: later tracking changes it, and
  // records that are being sent are listed under InSending() instead.
  const std::vector<QeBehaviorEventModel>& Queued() {
    return QeEventTracker::Instance().BehaviorHandler().Controller().Batch().events;
  }

  // 2023-11-14 22:13:20 UTC in milliseconds. No test moves it.
  int64_t nowMs_ = 1'700'000'000'000;
};

// The comparison is strict: 57 passes a weight of 58 but not one of 57. A sample of -1 stays
// closed although it is below 100, so a negative sample does not count as one. A weight of 0 or
// less closes the gate for every sample listed with it.
TEST_F(EventPackage, GateOpensExactlyWhenTheSampleIsBelowTheWeight) {
  struct Case {
    int sample;
    int weight;
    bool open;
  } cases[] = {{-1, 100, false}, {57, 58, true}, {57, 57, false}, {0, 0, false},
               {99, 100, true},  {0, 1, true},   {5, -3, false}};
  for (const Case& c : cases) {
    CommonDataHanadler::Instance().SetQeBeEventPercentNum(c.sample);
    RemoteData::RemoteDataManager::Instance().QeBehaiviorWeight = c.weight;
    EXPECT_EQ(QeBehaviorEventTracker::CheckEventAvaiable(), c.open)
        << "sample " << c.sample << " weight " << c.weight;
  }
}

// The gate is asked at each call, and a refused event is dropped, not held back. Of the three
// calls only the last is queued, so the size is 1 even after the weight has risen.
TEST_F(EventPackage, NothingIsQueuedBeforeConfigurationOrWithTheGateClosed) {
  QeBehaviorEventTracker::TrackOpenCardView();  // no common data yet
  Configured(/*sample=*/57, /*weight=*/57);
  QeBehaviorEventTracker::TrackOpenCardView();  // gate closed
  EXPECT_TRUE(Queued().empty());
  RemoteData::RemoteDataManager::Instance().QeBehaiviorWeight = 58;  // the weight arrives later
  QeBehaviorEventTracker::TrackOpenCardView();
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_EQ(Queued()[0].event_name, "open_card_page");
}

TEST_F(EventPackage, RecordsCarryTheSnapshotAndOnlyTheirOwnFields) {
  Configured();
  CommonDataHanadler& data = CommonDataHanadler::Instance();
  data.SetCurrentChapterId(1);
  data.SetCurrentChapterLevel(10);
  data.SetTurretNormalSpaceLevel(0);
  data.SetLastUploadPlayTime(9);
  // 2 to the power 40 does not fit the 32-bit record field. Its low 32 bits are all zero, so plain
  // truncation would report 0 coins, while clamping gives 2147483647.
  SceneDataHandler::Instance().SetCurrentUserCoins(int64_t{1} << 40);

  QeBehaviorEventTracker::TrackWave(QeEventName::wave_fail, 3, 0);
  // Passing false selects the towers reward with average level 7. The amount of 5 checked below
  // comes from the tracker, not from this call.
  QeBehaviorEventTracker::TrackGetRewardFreeBonus(false, 7);
  // Takes no argument: the play time of 9 is read from the value stored above through
  // SetLastUploadPlayTime.
  QeBehaviorEventTracker::TrackGameTimeReport();
  ASSERT_EQ(Queued().size(), 3u);
  const QeBehaviorEventModel& fail = Queued()[0];
  EXPECT_EQ(fail.event_name, "wave_fail");
  EXPECT_EQ(fail.map, "1_10");
  EXPECT_EQ(fail.current_mergespace_number, 9);
  EXPECT_EQ(fail.current_coins_number, INT32_MAX);  // clamped, not cut to its low bits
  EXPECT_EQ(fail.fail_times, 3);
  EXPECT_EQ(fail.complete_times, 0);
  EXPECT_EQ(fail.user_type, "good_user");
  const QeBehaviorEventModel& towers = Queued()[1];
  EXPECT_EQ(towers.reward_type, "towers");
  EXPECT_EQ(towers.reward_tower_level_avg, 7);
  EXPECT_EQ(towers.reward_tower_amount, 5);
  EXPECT_EQ(Queued()[2].play_time, 9);
  // The third behaviour record has number 3, so the two launch events tracked by Configured() do
  // not use up numbers of this sequence.
  EXPECT_EQ(Queued()[2].custom_local_event_id, 3);
}

TEST_F(EventPackage, WeakenBossAndTipEventsHaveTheirOwnNames) {
  Configured();
  // Only the event name is passed; the tracker itself fills in the weakboss reward type.
  QeBehaviorEventTracker::TrackWeakenBoss(QeEventName::show_page_weakboss);
  QeBehaviorEventTracker::TrackWeakenBossVideo(QeEventName::complete_video_weakboss, "admob", "p1");
  QeBehaviorEventTracker::TrackShowAttackUpTip();
  ASSERT_EQ(Queued().size(), 3u);
  EXPECT_EQ(Queued()[0].event_name, "show_page_weakboss");
  EXPECT_EQ(Queued()[0].reward_type, "weakboss");
  EXPECT_EQ(Queued()[1].event_name, "complete_video_weakboss");
  EXPECT_EQ(Queued()[1].ad_platform, "admob");
  EXPECT_EQ(Queued()[1].placement_id, "p1");
  EXPECT_EQ(Queued()[2].event_name, "show_attackup_tips");
}

TEST_F(EventPackage, TrimmingDropsEmptyEventFieldsAndKeepsTheHeader) {
  // The empty user_id and the false wifi sit in the header and must survive trimming, while the
  // empty map inside the event must go.
  QeEventBatchedEventsModel<QeBehaviorEventModel> batch;
  batch.user_id = "";
  batch.wifi = false;
  QeBehaviorEventModel r;
  r.event_name = "open_shop";
  r.time = "2026-01-01T00:00:00.000Z";
  r.custom_local_event_id = 1;
  r.from = "icon";
  r.map = "";
  batch.events.push_back(r);
  const auto trimmed = TrimAllEmptyFields(BatchToJson(batch));
  EXPECT_EQ(trimmed.size(), 21u);  // the 20 header fields and the events, untouched
  EXPECT_TRUE(trimmed.contains("user_id"));
  const auto& event = trimmed["events"][0];
  // Comparing the dumped text checks the order of the fields as well as which ones are left.
  EXPECT_EQ(event.dump(), R"({"event_name":"open_shop","time":"2026-01-01T00:00:00.000Z",)"
                          R"("custom_local_event_id":1,"from":"icon"})");
}

TEST_F(EventPackage, RecordsRoundTripThroughTheirJson) {
  QeAdSDKInternalEventModel r;
  r.event_name = "fill";
  r.fillth_since_launch = 6;
  r.fillth_in_platform_since_launch = 7;
  r.received_reward = true;
  // Too large for 32 bits, so the round trip fails if the interval is narrowed anywhere on the
  // way.
  r.ms_interval_since_sdk_launch = int64_t{1} << 40;
  const auto json = ToJson(r);
  const auto back = FromJson<QeAdSDKInternalEventModel>(json);
  // Comparing the two JSON forms covers each serialised field, including those left at their
  // defaults.
  EXPECT_EQ(ToJson(back), json);
  // Field order is the upload format: base fields first.
  EXPECT_EQ(json.begin().key(), "event_name");
  // A saved value of the wrong type keeps the default instead of throwing.
  auto bad = json;
  bad["placement_order"] = "x";
  EXPECT_EQ(FromJson<QeAdSDKInternalEventModel>(bad).placement_order, 0);
}

TEST_F(EventPackage, RetryWaitsGrowAndASuccessClearsThem) {
  // The waits run on engine time, so running this engine lets three minutes pass without a real
  // delay.
  engine::Engine engine;
  // The wait before each round: none at first, then 15, 30, 60 and 180 seconds after one to four
  // failures. The fifth failure gives 180 again, which shows the cap.
  const double expected[] = {0, 15, 30, 60, 180, 180};
  for (double wait : expected) {
    EXPECT_NEAR(QeEventsSendingFailRetryController::RemainingWait(), wait, 1e-6);
    if (wait > 0) {
      // Stops half a second early to test both sides of the limit: with a wait of 15, sending is
      // still refused at 14.5 and allowed at 15.
      engine.RunForSeconds(wait - 0.5);
      EXPECT_FALSE(QeEventsSendingFailRetryController::CanSendEvents());
      engine.RunForSeconds(0.5);
    }
    EXPECT_TRUE(QeEventsSendingFailRetryController::CanSendEvents());
    QeEventsSendingFailRetryController::EventsSendingComplete(false);
  }
  // The loop ended on a failure, so a wait is pending here. The success lifts it at once, with no
  // engine time passing.
  QeEventsSendingFailRetryController::EventsSendingComplete(true);
  EXPECT_TRUE(QeEventsSendingFailRetryController::CanSendEvents());
}

TEST_F(EventPackage, ControllerBatchesAtItsTriggerAndPutsFailedRecordsBack) {
  auto sender = std::make_shared<HeldSender>();
  QeEventsSendController<QeMonetizationEventModel> controller(sender);
  controller.EventSendingTriggerCount = 3;
  auto add = [&](const char* name) {
    QeMonetizationEventModel r;
    r.event_name = name;
    controller.AddNewRecord(r);
  };
  add("a");
  add("b");
  EXPECT_TRUE(sender->sends.empty());
  add("c");  // the third record sends
  ASSERT_EQ(sender->sends.size(), 1u);
  EXPECT_EQ(controller.InSending().size(), 3u);
  add("d");
  add("e");
  add("f");  // within 5 s of the last record-triggered send: waits for the scheduler
  EXPECT_EQ(sender->sends.size(), 1u);
  sender->sends[0].done(false);
  // Ends the wait started by the failure above. The retry state is reached through static calls
  // and does not belong to this controller.
  QeEventsSendingFailRetryController::Reset();
  // Failed records go after those queued meanwhile.
  std::vector<std::string> names;
  for (const auto& r : controller.Batch().events) names.push_back(r.event_name);
  EXPECT_EQ(names, (std::vector<std::string>{"d", "e", "f", "a", "b", "c"}));
  EXPECT_TRUE(controller.InSending().empty());
}

TEST_F(EventPackage, ASavedBatchStaysSavedUntilItIsDelivered) {
  const std::string key =
      std::string(QeMonetizationEventModel::kTypeName) + "_Local_Saved_Events_Key_V2";
  {
    auto sender = std::make_shared<HeldSender>();
    QeEventsSendController<QeMonetizationEventModel> controller(sender);
    // Far above the two records added, so the count cannot trigger a send and the one seen below
    // comes from entering the background.
    controller.EventSendingTriggerCount = 100;
    for (const char* name : {"a", "b"}) {
      QeMonetizationEventModel r;
      r.event_name = name;
      controller.AddNewRecord(r);
    }
    controller.HandleAppEnterBackground();  // saves, then sends
    ASSERT_EQ(sender->sends.size(), 1u);
    EXPECT_FALSE(engine::Prefs().GetString(key).empty());
    // The process dies before the answer.
  }
  auto sender = std::make_shared<HeldSender>();
  // Shares nothing with the first controller except the preferences, which outlive the inner
  // block. Its constructor finds the saved batch there and sends it.
  QeEventsSendController<QeMonetizationEventModel> restarted(sender);
  ASSERT_EQ(sender->sends.size(), 1u);  // resent at start
  EXPECT_NE(sender->sends[0].text.find("\"event_name\":\"b\""), std::string::npos);
  EXPECT_FALSE(engine::Prefs().GetString(key).empty()) << "kept while the resend is in flight";
  sender->sends[0].done(false);
  EXPECT_FALSE(engine::Prefs().GetString(key).empty()) << "kept after a failed resend";
  // The failure started a wait and no engine runs here to let it pass, so it is cleared before
  // sending again.
  QeEventsSendingFailRetryController::Reset();
  restarted.SendCurrentEvents(false);
  ASSERT_EQ(sender->sends.size(), 2u);
  // Only a successful answer removes the saved copy. Removing it any earlier would lose the events
  // if the process died in between.
  sender->sends[1].done(true);
  EXPECT_FALSE(engine::Prefs().HasKey(key));
}

TEST_F(EventPackage, SessionLaunchIsTrackedWithoutAnAdvertisingId) {
  QeEventTracker& tracker = Configured();
  const auto& events = tracker.MonetizationHandler().Controller();
  std::vector<std::string> names;
  // Records in flight are older than those still in the batch, so reading them first keeps the
  // order of tracking, whether or not a send has begun.
  for (const auto& r : events.InSending()) names.push_back(r.event_name);
  for (const auto& r : events.Batch().events) names.push_back(r.event_name);
  EXPECT_EQ(names, (std::vector<std::string>{"first_launch", "launch"}));
  EXPECT_TRUE(tracker.IsFirstLaunch());
  EXPECT_FALSE(engine::Prefs().GetString(QeEventTracker::kInitTimeKey).empty());
}

TEST_F(EventPackage, OnceKeysDropRepeatsForGood) {
  QeEventTracker& tracker = Configured();
  QeBehaviorEventModel r;
  r.event_name = "x";
  tracker.TrackBehaviorEvent(r, std::string("k"));
  tracker.TrackBehaviorEvent(r, std::string("k"));
  EXPECT_EQ(Queued().size(), 1u);
  // The mark is kept in the preferences under the prefix and the key, so it also holds after a
  // restart.
  EXPECT_EQ(engine::Prefs().GetInt("Qe_Behaviork"), 1);
}

TEST_F(EventPackage, DatesAreUtcWithMilliseconds) {
  EXPECT_EQ(FormatQeDate(0), "1970-01-01T00:00:00.000Z");
  // The last three digits of the input, 123, become the fraction; zero is padded to .000.
  EXPECT_EQ(FormatQeDate(1'700'000'000'123), "2023-11-14T22:13:20.123Z");
}

TEST_F(EventPackage, CipherRoundTripsAndRefusesForeignText) {
  SimpleEncryption::SetKey("0123456789abcdef");
  const std::string cipher = SimpleEncryption::EncryptString(R"({"a":1})");
  EXPECT_EQ(SimpleEncryption::DecryptString(cipher).value_or(""), R"({"a":1})");
  // The space and the exclamation mark are outside the base64 alphabet. The result is an empty
  // optional, not an exception or garbage text.
  EXPECT_FALSE(SimpleEncryption::DecryptString("not base64!").has_value());
  // The fallback 0 differs from -7, so a failed decryption cannot pass as a match.
  EXPECT_EQ(SimpleEncryption::DecryptInt(SimpleEncryption::EncryptInt(-7)).value_or(0), -7);
  EXPECT_FLOAT_EQ(SimpleEncryption::DecryptFloat(SimpleEncryption::EncryptFloat(2.5f)).value_or(0),
                  2.5f);
}

}  // namespace
