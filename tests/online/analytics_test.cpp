// The analytics fan-out over the simulated vendor SDKs: which SDK hears what, in which order,
// the level calls, the Facebook milestone helpers and the device text.
#include <gtest/gtest.h>

#include "data/store/CommonDataHanadler.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "online/events/EventLogger.h"
#include "online/events/FacebookLogger.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/VendorCalls.h"
#include "shell/Singleton.h"

namespace {

// Runs the loggers on an engine and in-memory preferences of its own, while a probe records each
// vendor call as text. A test starts the loggers, runs a frame where the Facebook SDK has to come
// up, triggers events and compares the drained probe with exact strings, so both the order and the
// wording of the calls count. The singletons, the Facebook state and the probe outlive a single
// test, which is why the constructor and the destructor both reset them.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    // The singletons go before the preferences are replaced, so that the next Instance() call
    // builds its object over the empty in-memory store.
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    sdk::Facebook::Reset();
    sdk::VendorCalls::EnableProbe();
    sdk::VendorCalls::ClearProbe();
  }
  ~AnalyticsTest() override {
    // Recording stops before the clear, so the resets that follow leave nothing in the probe for
    // the next test.
    sdk::VendorCalls::EnableProbe(false);
    sdk::VendorCalls::ClearProbe();
    sdk::Facebook::Reset();
    Utils::SingletonRegistry::ResetAll();
    // The preferences go last, after the singletons that read and write them.
    engine::SetPrefs(nullptr);
  }
  // Starts both back-ends and lets the Facebook SDK come up (it answers on the next frame).
  void StartLoggers() {
    EventLogger::Init("Group_1");
    engine.RunFrames(1);
    // A failed ASSERT leaves only this helper, not the calling test, which would then go on with
    // the start-up calls still in the probe.
    ASSERT_TRUE(sdk::Facebook::IsInitialized());
    sdk::VendorCalls::ClearProbe();
  }
  // "<sdk>: <operation> <name> <params> [number]" for every vendor call since the last clear.
  static std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const auto& c : sdk::VendorCalls::Probe()) out.push_back(c.ToString());
    // Reading also empties the probe, so two checks in a row compare separate batches. A bare
    // Calls() therefore serves to throw calls away.
    sdk::VendorCalls::ClearProbe();
    return out;
  }

  // As a member it is built before the constructor body and destroyed after the destructor body,
  // so the resets in both run while an engine exists.
  engine::Engine engine;
};

TEST_F(AnalyticsTest, InitStartsUmengThenFacebookWhichActivatesOnceUp) {
  EventLogger::Init("Group_1");
  // Checked before any frame has run: Umeng is started within Init, while Facebook has only been
  // asked to come up. The activation belongs to the next frame.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Umeng start {app_key=set, channel=Group_1}",
                                               "Facebook init {app_id=set, locale=en_US}"}));
  engine.RunFrames(1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Facebook activate app"}));
  // Started again: the SDK is already up and is only activated.
  EventLogger::Init("Group_1");
  // No frame is run before this check, so the activation must come from Init itself once the SDK
  // is up. Umeng gets its full start again.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Umeng start {app_key=set, channel=Group_1}",
                                               "Facebook activate app"}));
}

TEST_F(AnalyticsTest, EachEventReachesUmengBeforeFacebook) {
  StartLoggers();
  // Facebook's text ends in a number, which is 1 for an event logged without a value; Umeng's text
  // has none in that case.
  struct Case {
    EventNameConst name;
    const char* value;
    const char* umeng;
    const char* facebook;
  };
  const Case cases[] = {
      {EventNameConst::watch_video, "free_bonus_p_1",
       "Umeng event watch_video {action=free_bonus_p_1}",
       "Facebook log app event watch_video {action=free_bonus_p_1} 1"},
      {EventNameConst::lose_funnel, "open_game", "Umeng event lose_funnel {action=open_game}",
       "Facebook log app event lose_funnel {action=open_game} 1"},
      {EventNameConst::open_shop_from, "icon", "Umeng event open_shop_from {action=icon}",
       "Facebook log app event open_shop_from {action=icon} 1"},
      {EventNameConst::show_tips_attack, "times", "Umeng event show_tips_attack {action=times}",
       "Facebook log app event show_tips_attack {action=times} 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.umeng);
    EventLogger::LogEvent(c.name, "action", c.value);
    EXPECT_EQ(Calls(), (std::vector<std::string>{c.umeng, c.facebook}));
  }
  // With an explicit value both back-ends carry it: the 30 also takes the place of Facebook's
  // usual 1.
  EventLogger::LogEventValue("spent", "action", "gems", 30);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Umeng event spent {action=gems} 30",
                                               "Facebook log app event spent {action=gems} 30"}));
  // Takes a free text name and any key, and gives the same two calls as an event named by the
  // enum.
  EventLogger::LogEventTotal("free_name", "k", "v");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Umeng event free_name {k=v}",
                                               "Facebook log app event free_name {k=v} 1"}));
}

TEST_F(AnalyticsTest, EveryEventNameIsItsMemberName) {
  EXPECT_EQ(ToString(EventNameConst::watch_video), "watch_video");
  EXPECT_EQ(ToString(EventNameConst::click_realdate_button), "click_realdate_button");
  EXPECT_EQ(ToString(EventNameConst::show_tips_attack), "show_tips_attack");
  // A value that matches no member is written as its decimal number, so it still gives a usable
  // name.
  EXPECT_EQ(ToString(static_cast<EventNameConst>(99)), "99");
}

TEST_F(AnalyticsTest, LevelsFinishTheOneBeforeOnEachBackEndInTurn) {
  StartLoggers();
  // Level 1 has no level before it, so only a start is sent.
  EventLogger::StartLevel(1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "Umeng start level 1",
                         "Facebook log app event fb_mobile_activate_app {fb_level=1} 1"}));
  // The finished level is worked out from the new one, not remembered: going from 1 straight to 5
  // finishes 4 (5 - 1), although 4 was never started.
  EventLogger::StartLevel(5);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "Umeng finish level 4", "Umeng start level 5",
                         "Facebook log app event fb_mobile_activate_app {fb_level=5} 1"}));
  // Spaces and dots are dropped wherever they stand, so only the digits of " 1.2 3. " remain.
  EXPECT_EQ(EventLog::LevelName(" 1.2 3. "), "123");
}

TEST_F(AnalyticsTest, BeforeInitNothingIsSentAndTheDeviceTextIsEmpty) {
  // No back-end exists before Init, so these calls must pass without a crash and without creating
  // one.
  EventLogger::LogEvent(EventNameConst::open_map, "action", "times");
  EventLogger::StartLevel(3);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(EventLogger::GetDeviceInfo(), "");
  StartLoggers();
  EXPECT_FALSE(EventLogger::GetDeviceInfo().empty());  // Umeng's, the first back-end
}

TEST_F(AnalyticsTest, FacebookWaitsForItsSdkButLaunchesAreCountedAtOnce) {
  // No frame follows, so Facebook stays in the state between being asked to start and being up.
  EventLogger::Init("Group_0");
  sdk::VendorCalls::ClearProbe();
  auto& data = CommonDataHanadler::Instance();
  data.SetLaunchCount(10);
  EventLogger::LogEvent(EventNameConst::open_map, "action", "times");
  FacebookLogger::Launch("launch");
  FacebookLogger::WatchVideo("admob");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Umeng event open_map {action=times}"}));
  // Launch counts before it looks at the SDK, so 10 becomes 11 with nothing sent. WatchVideo looks
  // first and leaves its count at 0.
  EXPECT_EQ(data.LaunchCount(), 11);
  EXPECT_EQ(data.AdViewNumber(), 0);
  engine.RunFrames(1);
  // Discards the calls of the frame in which Facebook came up, so the last check sees the launch
  // event alone.
  Calls();
  FacebookLogger::Launch("launch");
  EXPECT_EQ(data.LaunchCount(), 12);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "Facebook log app event fb_mobile_search {fb_description=launch} 1"}));
}

TEST_F(AnalyticsTest, TheFacebookMilestones) {
  StartLoggers();
  auto& data = CommonDataHanadler::Instance();
  // The first call moves the count from 24 to 25 and stays silent; the second finds 25 already
  // there and sends. The limit thus lies between the 25th and the 26th view.
  data.SetAdViewNumber(24);
  FacebookLogger::WatchVideo("admob");  // the 25th: nothing
  EXPECT_TRUE(Calls().empty());
  FacebookLogger::WatchVideo("admob");
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{
                "Facebook log app event fb_mobile_content_view {fb_description=admob} 1"}));
  // The three calls differ in form: the flag true becomes fb_success=1 with no number after it,
  // the wishlist event ends in 1, and the custom event has neither parameters nor a number.
  FacebookLogger::LogCompletedTutorialEvent("guide_1", true);
  FacebookLogger::HighEcpmAds("p7");
  FacebookLogger::LogFBEventValue("custom");
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{
                "Facebook log app event fb_mobile_tutorial_completion {fb_content_id=guide_1, "
                "fb_success=1}",
                "Facebook log app event fb_mobile_add_to_wishlist {fb_content_id=p7} 1",
                "Facebook log app event custom"}));
}

TEST_F(AnalyticsTest, VendorCallsGoToTheLogAtDebugLevelWithoutKeys) {
  // Created before Init, because it must already be listening when the start line is written.
  engine::LogCapture log;
  EventLogger::Init("Group_2");
  // Without this flag the test would pass when no line matches, since the checks inside the loop
  // would never run.
  bool seen = false;
  for (const auto& line : log.Lines()) {
    if (line.text.find("Umeng start") == std::string::npos) continue;
    seen = true;
    EXPECT_EQ(line.level, engine::LogLevel::Debug);
    EXPECT_NE(line.text.find("app_key=set"), std::string::npos);
  }
  EXPECT_TRUE(seen);
}

}  // namespace
