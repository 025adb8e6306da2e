// The online services the start-up calls before they are built: the sign-in answer's remote
// configuration, the launch counters and the event tracker's configuration.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "data/store/CommonDataHanadler.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "online/events/AppsFlyerLogger.h"
#include "online/events/EventLogger.h"
#include "online/events/FacebookLogger.h"
#include "online/events/QeEventHelper.h"
#include "online/events/QeEventTracker.h"
#include "online/events/TrackedEvents.h"
#include "online/server/DeviceCommonInfo.h"
#include "online/server/RemoteDataHelper.h"
#include "sdk/analytics/Analytics.h"
#include "shell/MessageManager.h"
#include "shell/Singleton.h"

namespace {

using RemoteData::RemoteDataHelper;
using RemoteData::RemoteDataManager;

// Gives a test empty singletons and a memory-only preference store. Both the constructor and the
// destructor empty the registry before they swap the store, so a singleton that has picked up
// values from one store is gone by the time the next store, or none, is in place.
class OnlineStandIns : public ::testing::Test {
 protected:
  OnlineStandIns() {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
  }
  ~OnlineStandIns() override {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(nullptr);
  }
};

// Counts RemoteConfigCallBack.
struct ConfigListener {
  int calls = 0;
  void On(const Message::MessageBody&) { ++calls; }
};

// Each case feeds one answer to FromJson and then reads the results back from the two places it
// writes to: CommonDataHanadler for the account, RemoteDataManager for the configurations and
// weights. The announcement is expected exactly once in every case, failed parses included, so
// listeners can rely on it as the end of the sign-in step.
TEST_F(OnlineStandIns, TheSignInAnswerIsAppliedUpToItsFirstErrorAndAlwaysAnnounced) {
  struct Case {
    const char* name;
    const char* answer;
    const char* savedId;  // before the answer
    std::string userId, country, userName;
    // nullopt means that no configuration was stored, which is a different result from a stored
    // text that is empty.
    std::optional<std::string> video, interstitial;
    bool moneyUser;
    int behaviourWeight, adsWeight;
    // True asks for exactly one logged error, false for none, so an answer that fails must not log
    // a second error further on.
    bool error;
  };
  // Some expectations hold more than the case names tell. The answer has "[1, 2]" but the stored
  // video text is "[1,2]", so the configuration is kept as JSON written out again and not as a
  // slice of the input. Only "m" as ut makes a paying user; "x", "n" and a missing ut all give
  // false. In the wrong-type case the bad coins member stands after a good id and country, yet
  // both stay empty, so the account has to be read completely before any of it is saved.
  const Case cases[] = {
      {"complete first answer",
       R"({"remote_config":{"video_config":{"v":[1, 2]},"interstitial_ads_config":{"i":true},
           "switchers_config":{"qe_behavior_weight":50,"ads_sdk_track_weight":7}},
           "user":{"user_id":"u1","country_code":"DE","user_name":"Ann","ut":"m"}})",
       "", "u1", "DE", "Ann", R"({"v":[1,2]})", R"({"i":true})", true, 50, 7, false},
      {"a saved id is kept, an empty name changes nothing, an empty country is saved",
       R"({"remote_config":{},"user":{"user_id":"other","country_code":"","user_name":"","ut":"x"}})",
       "mine", "mine", "", "", std::nullopt, std::nullopt, false, 0, 0, false},
      {"no remote_config: the account is applied on its own, and the lack is logged",
       R"({"user":{"user_id":"u1","country_code":"DE","ut":"m"}})", "", "u1", "DE", "",
       std::nullopt, std::nullopt, true, 0, 0, true},
      {"no ut: not paying, and the weights are still read",
       R"({"remote_config":{"switchers_config":{"qe_behavior_weight":50}},
           "user":{"user_id":"u1","country_code":"FR","user_name":"Bo"}})",
       "", "u1", "FR", "Bo", std::nullopt, std::nullopt, false, 50, 0, false},
      {"a user id that cannot go into a path is not saved",
       R"({"remote_config":{},"user":{"user_id":"../x","country_code":"FR","ut":"n"}})", "", "",
       "FR", "", std::nullopt, std::nullopt, false, 0, 0, true},
      {"a member of the wrong type: nothing of the account is saved",
       R"({"remote_config":{},"user":{"user_id":"u1","country_code":"FR","coins":"many"}})", "", "",
       "", "", std::nullopt, std::nullopt, false, 0, 0, true},
      {"a fractional weight is an error",
       R"({"remote_config":{"switchers_config":{"qe_behavior_weight":50.5}}})", "", "", "", "",
       std::nullopt, std::nullopt, false, 0, 0, true},
      {"not JSON", "{remote", "", "", "", "", std::nullopt, std::nullopt, false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's constructor runs once for the whole test, not once per case, so the reset is
    // repeated here. Without it an id or weight from one case would still be there in the next,
    // and the expected empty strings and zeros would fail.
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    auto& data = CommonDataHanadler::Instance();
    data.SetUserID(c.savedId);
    // A new listener per case starts at 0, which lets the check below ask for exactly 1. The local
    // pointer keeps it alive until the end of the iteration, past the announcement.
    auto listener = std::make_shared<ConfigListener>();
    Message::MessageManager::Instance().RegisterMessage(
        Message::MessageName::RemoteConfigCallBack,
        Message::MessageDelegate::Bind(listener, &ConfigListener::On));
    // Opened after the set-up and directly before the parse, so that the errors counted below are
    // those of FromJson.
    engine::LogCapture log;

    RemoteDataHelper().FromJson(c.answer);

    auto& remote = RemoteDataManager::Instance();
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(log.Errors().size(), c.error ? 1u : 0u);
    EXPECT_EQ(data.UserID(), c.userId);
    EXPECT_EQ(data.UserCountry(), c.country);
    EXPECT_EQ(data.UserName(), c.userName);
    EXPECT_EQ(remote.AdsConfig(), c.video);
    EXPECT_EQ(remote.InterstitialAdsConfig(), c.interstitial);
    EXPECT_EQ(remote.IsMoneyUser(), c.moneyUser);
    EXPECT_EQ(remote.QeBehaiviorWeight, c.behaviourWeight);
    EXPECT_EQ(remote.QeAdsInternalWeight, c.adsWeight);
  }
}

// The counter lives in CommonDataHanadler and must rise by one per Launch call whatever the SDK's
// state is: 0 to 1 while it is down, then 1 to 2 once Init has brought it up.
TEST_F(OnlineStandIns, LaunchesAreCountedAlsoBeforeTheFacebookSdkIsUp) {
  // The first launch (and the attribution milestone that reads the counter) is never lost.
  sdk::Facebook::Reset();
  auto& data = CommonDataHanadler::Instance();
  // This call has to stay ahead of EventLogger::Init, since afterwards the SDK is up and the early
  // path would no longer be tested.
  FacebookLogger::Launch("launch");
  EXPECT_EQ(data.LaunchCount(), 1);
  EventLogger::Init("Group_2");  // without a running engine the SDK is up at once
  EXPECT_TRUE(sdk::Facebook::IsInitialized());
  FacebookLogger::Launch("launch");
  EXPECT_EQ(data.LaunchCount(), 2);
}

// Two loggers share one counter: FacebookLogger::Launch raises it, and
// AppsFlyerLogger::TrackLaunchEvent then names its event from the raised value. With 6 launches
// before, Launch makes it 7 and the event is "launch_7"; with 3 before, the count of 4 is no
// milestone and no event is sent.
TEST_F(OnlineStandIns, LaunchMilestonesAndTheSearchEvent) {
  // The events are read from the probe, which this test must not expect another to switch on.
  const bool watching = TrackedEvents::Enabled();
  TrackedEvents::Enable();
  struct Case {
    int launchesBefore;
    const char* attribution;  // "" for none
    // The search event is absent when the count reaches 10 and present when it reaches 11, so the
    // rows with 9 and 10 launches before pin down both sides of that limit.
    bool search;
  };
  for (const Case& c : {Case{0, "launch_1", false}, Case{3, "", false}, Case{6, "launch_7", false},
                        Case{9, "launch_10", false}, Case{10, "", true},
                        Case{99, "launch_100", true}, Case{100, "", true}}) {
    SCOPED_TRACE(c.launchesBefore);
    // Events of the previous case would otherwise be found by the loop below and be taken for this
    // one's.
    TrackedEvents::Instance().Clear();
    EventLogger::Init("Group_0");
    // Sets the starting point directly, so a case can stand at the 99th launch without running
    // through the earlier ones. It has to come before Launch, which adds the one being tested.
    CommonDataHanadler::Instance().SetLaunchCount(c.launchesBefore);
    FacebookLogger::Launch("launch");
    AppsFlyerLogger::TrackLaunchEvent();
    // Stays empty unless an event from AppsFlyerLogger turns up, which is how a row with "" proves
    // that none was sent.
    std::string attribution;
    bool search = false;
    for (const TrackedEvent& e : TrackedEvents::Instance().All()) {
      if (e.source == "AppsFlyerLogger") {
        attribution = e.name;
        EXPECT_EQ(e.Value("launch_times"), std::to_string(c.launchesBefore + 1));
      }
      if (e.source == "FacebookLogger" && e.name == "fb_mobile_search") {
        search = true;
        EXPECT_EQ(e.Value("fb_description"), "launch");
      }
    }
    EXPECT_EQ(attribution, c.attribution);
    EXPECT_EQ(search, c.search);
  }
  TrackedEvents::Enable(watching);
}

// Without a user id InitQETrack leaves the helper unconfigured and does not count. With an id each
// call configures again, so the three calls here give 2 configurations: a repeated call is neither
// skipped nor an error.
TEST_F(OnlineStandIns, EventTrackingIsConfiguredOnlyWithAUserId) {
  QeTrack::QeEventHelper::InitQETrack();
  EXPECT_FALSE(QeTrack::QeEventHelper::Instance().Configured());
  CommonDataHanadler::Instance().SetUserID("u1");
  QeTrack::QeEventHelper::InitQETrack();
  QeTrack::QeEventHelper::InitQETrack();
  EXPECT_EQ(QeTrack::QeEventHelper::Instance().Configurations(), 2);
}

// The event header names the device as the sign-in does.
TEST_F(OnlineStandIns, EventCommonDataCarriesTheSignInsDeviceFacts) {
  using Network::Base::DeviceCommonInfoFetcher;
  // The device facts are put in place before tracking is configured, so they are there whenever
  // the event header is filled. The literals below are the values this editor supplies, and they
  // must change together with it.
  DeviceCommonInfoFetcher::SetCommonInfo(std::make_unique<Network::Base::DeviceCommonInfoEditor>());
  CommonDataHanadler::Instance().SetUserID("u1");
  QeTrack::QeEventHelper::InitQETrack();
  const QeEventSystem::QeEventBaseData* common =
      QeEventSystem::QeEventTracker::Instance().CommonData();
  // Stops the test here on null, because the lines below read through the pointer.
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->platform, "Android");
  EXPECT_EQ(common->os_version, "11.2");
  EXPECT_EQ(common->device_type, "Black001");
  EXPECT_EQ(common->android_id, "0f5b8e3a9c7d41e2b6a0f38c5d1e9b74");
  EXPECT_EQ(common->user_id, "u1");
  // The fetcher's source is set through a static call that the fixture does not undo, so it is
  // cleared here by hand.
  DeviceCommonInfoFetcher::SetCommonInfo(nullptr);
}

}  // namespace
