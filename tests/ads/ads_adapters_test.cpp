// The served adapters against their simulated networks: tables of what the app and the network
// did -> what the mediation manager heard, and the SDK settings each adapter passes on.
#include "adapter_fixture.h"
#include "ads/adapters/VexoAdAdmobTurk.h"
#include "ads/adapters/VexoAdApplovinTurk.h"
#include "ads/adapters/VexoAdEngineNetTurk.h"
#include "ads/adapters/VexoAdFacebookTurk.h"
#include "ads/adapters/VexoAdIronSourceTurk.h"
#include "ads/adapters/VexoAdVungleTurk.h"
#include "ads/mediation/VexoAdDebug.h"
#include "engine/log.h"

namespace ads_test {
namespace {

using simads::Script;
using V = std::vector<std::string>;

// Runs the rows of one adapter's table. Being a template over the adapter type, it gives each
// network a fixture class of its own, and with it a separate suite and table, while the way a row
// is played and compared stays shared.
template <class Turk>
class TableTest : public AdapterTest, public ::testing::WithParamInterface<AdapterCase> {
 protected:
  // Make has to come first: it installs the row's script and the recorder on the new adapter, and
  // the steps act on that adapter. Play answers everything recorded during the steps, so a
  // missing, extra or swapped report fails the row. The steps are printed on failure because the
  // vectors alone do not show what led to them.
  void RunCase() {
    const AdapterCase& c = GetParam();
    Make<Turk>(c.script);
    EXPECT_EQ(Play(c.steps), c.reports) << c.steps;
  }
};

// Names each test after its row instead of an index, as in
// Admob/AdmobTable.EventsBecomeReports/OneVideoAtATime. GoogleTest wants these names unique within
// a table and made of letters, digits or underscores, so a new row's name must keep to that.
std::string CaseName(const ::testing::TestParamInfo<AdapterCase>& info) {
  return info.param.name;
}

// ==== AdMob =====================================================================================

using AdmobTable = TableTest<VexoAdAdmobTurk>;
TEST_P(AdmobTable, EventsBecomeReports) {
  RunCase();
}

// The script with an empty edit. It still goes through Scripted, so offThread is true here, as it
// is in each script below that does not turn it off.
const Script kPlain = Scripted([](Script&) {});

// The first load sets the order of many lists. Play writes "refused" on the spot, while a load
// asked before any frame has run since "init" is reported only during the next "run". So
// OneVideoAtATime lists "refused video u2" ahead of "request video u1". Rows that put "run 0.1"
// after "init" get the request at once, and there the refusal or "unshowable" follows it. Keep
// that short run when a row is about what happens during a load.
INSTANTIATE_TEST_SUITE_P(
    Admob, AdmobTable,
    ::testing::Values(
        AdapterCase{"WatchedVideoEarnsReward", kPlain,
                    "init video u1;load video u1;run 2;show video u1;run 7",
                    V{"request video u1", "loaded video u1", "start video u1",
                      "impression video u1 1", "close video u1 1"}},
        AdapterCase{
            "OneVideoAtATime", kPlain,
            "init video u1,u2;load video u1;load video u2;run 2;load video u2",
            V{"refused video u2", "request video u1", "loaded video u1", "refused video u2"}},
        // The close waits out the time a late reward may take before it reports none.
        AdapterCase{"ClosedEarlyNoReward", Scripted([](Script& s) { s.closeAfterSeconds = 1; }),
                    "init video u1;load video u1;run 2;show video u1;run 5",
                    V{"request video u1", "loaded video u1", "start video u1",
                      "impression video u1 0", "close video u1 0"}},
        // Was: a reward that came just after the close was lost.
        AdapterCase{"LateRewardIsWaitedFor",
                    Scripted([](Script& s) { s.reward = simads::RewardTiming::AfterClose; }),
                    "init video u1;load video u1;run 2;show video u1;run 9",
                    V{"request video u1", "loaded video u1", "start video u1",
                      "impression video u1 1", "close video u1 1"}},
        AdapterCase{"FailedLoadFreesTheSlot", Scripted([](Script& s) {
                      // The script's single failure is used up by the load of u1. The last run of
                      // 0.5 s is long enough for the request of u2 to show that the slot is free,
                      // but too short for its answer, so the list ends with the request.
                      s.failures = {{simads::kErrorNoFill, "no fill"}};
                    }),
                    "init video u1,u2;load video u1;run 2;load video u2;run 0.5",
                    V{"request video u1", "failed video u1 no fill", "request video u2"}},
        // The SDK dropped the loaded video: the show finds nothing, and AdMob loads again.
        AdapterCase{"ExpiredVideoFreesTheSlot", Scripted([](Script& s) { s.expireSeconds = 3; }),
                    "init video u1;load video u1;run 5;play video u1;load video u1",
                    V{"request video u1", "loaded video u1", "start video u1 not playable",
                      "request video u1"}},
        // The mediation asks whether the expired video can show, and never asks for its show.
        AdapterCase{
            "ExpiredVideoFailsTheShowCheckAndFreesTheSlot",
            Scripted([](Script& s) { s.expireSeconds = 3; }),
            "init video u1;load video u1;run 5;show video u1;load video u1",
            V{"request video u1", "loaded video u1", "unshowable video u1", "request video u1"}},
        AdapterCase{
            "AVideoStillLoadingKeepsTheSlot", kPlain,
            "init video u1,u2;run 0.1;load video u1;show video u1;load video u2;run 2",
            V{"request video u1", "unshowable video u1", "refused video u2", "loaded video u1"}},
        AdapterCase{"FailedShowFreesTheSlot", Scripted([](Script& s) { s.showFails = true; }),
                    "init video u1;load video u1;run 2;play video u1;run 1;load video u1",
                    V{"request video u1", "loaded video u1", "start video u1 the ad failed to show",
                      "request video u1"}},
        AdapterCase{"DuplicateCallbacksCloseOnce", Scripted([](Script& s) { s.duplicates = 1; }),
                    "init video u1;load video u1;run 2;show video u1;run 7",
                    V{"request video u1", "loaded video u1", "loaded video u1", "start video u1",
                      "impression video u1 1", "close video u1 1"}},
        AdapterCase{"NothingLoadedIsNotPlayable", kPlain, "init video u1;run 1;play video u1",
                    V{"start video u1 not playable"}},
        AdapterCase{
            "InterstitialCycle", Scripted([](Script& s) { s.clicks = true; }),
            "init inter i1;load inter i1;load inter i1;run 2;show inter i1;run 7;"
            "load inter i1",
            V{"refused inter i1", "request inter i1", "loaded inter i1", "start inter i1",
              "click inter i1", "impression inter i1 1", "close inter i1 1", "request inter i1"}},
        AdapterCase{"FailedInterstitialIsLoadableAgain", Scripted([](Script& s) {
                      // The failure is reported with the script's own message. The second load
                      // comes after the last run, so only its request can be listed.
                      s.failures = {{simads::kErrorNetwork, "timeout"}};
                    }),
                    "init inter i1;load inter i1;run 2;load inter i1",
                    V{"request inter i1", "failed inter i1 timeout", "request inter i1"}},
        AdapterCase{"NoInterstitialIsNotPlayable", kPlain, "init inter i1;run 1;play inter i1",
                    V{"start inter i1 not playable"}},
        AdapterCase{
            "ExpiredInterstitialIsLoadableAgain", Scripted([](Script& s) { s.expireSeconds = 3; }),
            "init inter i1;load inter i1;run 5;show inter i1;load inter i1",
            V{"request inter i1", "loaded inter i1", "unshowable inter i1", "request inter i1"}},
        AdapterCase{
            "AnInterstitialStillLoadingIsKept", kPlain,
            "init inter i1;run 0.1;load inter i1;show inter i1;load inter i1;run 2",
            V{"request inter i1", "unshowable inter i1", "refused inter i1", "loaded inter i1"}},
        // Was: a load that never answered kept every later AdMob video load out for the run.
        AdapterCase{"TimedOutLoadFreesTheSlot", Scripted([](Script& s) { s.hang = true; }),
                    "init video u1,u2;run 0.1;load video u1;timeout video u1;load video u2",
                    V{"request video u1", "request video u2"}},
        // The abandoned load answers while the next one is out: neither answer is taken for it.
        AdapterCase{
            "LateFillOfATimedOutLoadIsDropped", Scripted([](Script& s) { s.loadSeconds = 3; }),
            "init video u1,u2;run 0.1;load video u1;run 1;timeout video u1;"
            "load video u2;run 2.5;show video u2;run 1",
            V{"request video u1", "request video u2", "unshowable video u2", "loaded video u2"}},
        AdapterCase{"LateFailureOfATimedOutLoadIsDropped", Scripted([](Script& s) {
                      // Each load takes 3 s. The load of u1 starts at 0.1 s and would answer at
                      // about 3.1 s; u2 starts at 1.1 s and answers at about 4.1 s, within the 4.6
                      // s the row runs. The failure of u1 therefore arrives while u2 is out and
                      // must not be reported as the failure of either.
                      // LateFillOfATimedOutLoadIsDropped uses the same clock and asks for the show
                      // at 3.6 s, between the two answers.
                      s.loadSeconds = 3;
                      // One entry only, so it belongs to the abandoned load of u1 and the load of
                      // u2 succeeds.
                      s.failures = {{simads::kErrorNoFill, "no fill"}};
                    }),
                    "init video u1,u2;run 0.1;load video u1;run 1;timeout video u1;"
                    "load video u2;run 3.5",
                    V{"request video u1", "request video u2", "loaded video u2"}},
        AdapterCase{"TimeOutOfALoadedVideoKeepsIt", kPlain,
                    "init video u1,u2;load video u1;run 2;timeout video u1;load video u2",
                    V{"request video u1", "loaded video u1", "refused video u2"}},
        // A video load asked before any usable app id waits in the base's queue.
        AdapterCase{"QueuedUntilAnAppId", kPlain,
                    "initnoapp video u1;load video u1;run 1;init inter i1;run 0.5",
                    V{"request video u1"}}),
    CaseName);

// Checks the shape of the test device id first, then what the SDK was given in a release build and
// in a development build.
TEST_F(AdapterTest, AdmobRequestsCarryTestDeviceOnlyInDevelopmentBuilds) {
  EXPECT_EQ(VexoAdAdmobTurk::Md5Sum(""), "");
  const std::string device = VexoAdAdmobTurk::GetTestDevice();
  // An MD5 sum is 16 bytes, which makes 32 hexadecimal digits; the next check also requires upper
  // case. The value itself is not compared, because only its form is fixed here.
  EXPECT_EQ(device.size(), 32u);
  EXPECT_EQ(device.find_first_not_of("0123456789ABCDEF"), std::string::npos) << device;
  for (bool dev : {false, true}) {
    // Both builds are tried in one test body, so the singletons, the simulated world and the
    // dispatcher are reset before each pass; otherwise settings of the release pass could show up
    // in the development pass. The build flag is set before the adapter is made, so it holds for
    // the whole pass.
    Fresh();
    DevelopmentBuild::SetEnabled(dev);
    auto& turk = Make<VexoAdAdmobTurk>();
    // The second of running lets the SDK come up before the load, and the state is read only after
    // a load was asked, because the settings checked here are those that go with requests.
    Play("init video u1;run 1;load video u1");
    const simads::SdkSettings sdk = turk.Sdk().SdkState();
    if (dev) {
      EXPECT_EQ(sdk.testDevices, V{device});
      // An empty optional means the setting was not passed on at all, which differs from passing
      // false. Development builds must leave it unset, while release builds must state false
      // explicitly, so the two branches check different things.
      EXPECT_FALSE(sdk.childDirected.has_value());
    } else {
      EXPECT_TRUE(sdk.testDevices.empty());
      EXPECT_EQ(sdk.childDirected, std::optional<bool>(false));
    }
  }
}

// Follows one banner from its load to its show. The reports of the first Play are dropped, so the
// second list starts with the load's answer. The banner already counts as showable before "loaded"
// is reported, and it sits at the bottom until the show moves it to the top.
TEST_F(AdapterTest, AdmobBannerIsShowableWhileHeldAndMovesToTheTop) {
  auto& turk = Make<VexoAdAdmobTurk>();
  Play("init banner b1;run 1;load banner b1");
  EXPECT_TRUE(turk.CanShowBanner("b1"));
  EXPECT_EQ(turk.BannerPositionOf("b1"), VexoAdAdmobTurk::BannerPosition::Bottom);
  // No impression or close is expected after the start of an AdMob banner, unlike the full-screen
  // formats in the table above.
  EXPECT_EQ(Play("run 2;show banner b1;run 1"), (V{"loaded banner b1", "start banner b1"}));
  EXPECT_EQ(turk.BannerPositionOf("b1"), VexoAdAdmobTurk::BannerPosition::Top);
}

// ==== IronSource ================================================================================

using IronSourceTable = TableTest<VexoAdIronSourceTurk>;
TEST_P(IronSourceTable, EventsBecomeReports) {
  RunCase();
}

// After a show the next video is announced without a request, so "loaded video s1" appears again.
// Its place tells when the close was settled. With a reward, impression and close are reported
// before the new video is there. Without one, the close is held back in case a reward still comes,
// and the new video is announced in the meantime, so it stands ahead of "impression video s1 0".
// With duplicated callbacks, "loaded" and "start" are passed on twice, but impression and close
// once.
INSTANTIATE_TEST_SUITE_P(
    IronSource, IronSourceTable,
    ::testing::Values(
        // The SDK loads videos itself: the manager never asks.
        AdapterCase{"VideoAvailableWithoutRequest", kPlain, "init video s1;load video s1;run 2",
                    V{"refused video s1", "loaded video s1"}},
        AdapterCase{"WatchedVideoEarnsReward", kPlain, "init video s1;run 2;show video s1;run 7",
                    V{"loaded video s1", "start video s1", "impression video s1 1",
                      "close video s1 1", "loaded video s1"}},
        // Was: every close reported as rewarded.
        AdapterCase{"CloseWithoutRewardedEventEarnsNothing",
                    Scripted([](Script& s) { s.reward = simads::RewardTiming::Never; }),
                    "init video s1;run 2;show video s1;run 9",
                    V{"loaded video s1", "start video s1", "loaded video s1",
                      "impression video s1 0", "close video s1 0"}},
        AdapterCase{"ClosedEarlyEarnsNothing", Scripted([](Script& s) { s.closeAfterSeconds = 1; }),
                    "init video s1;run 2;show video s1;run 5",
                    V{"loaded video s1", "start video s1", "loaded video s1",
                      "impression video s1 0", "close video s1 0"}},
        AdapterCase{"LateRewardedEventIsWaitedFor",
                    Scripted([](Script& s) { s.reward = simads::RewardTiming::AfterClose; }),
                    "init video s1;run 2;show video s1;run 9",
                    V{"loaded video s1", "start video s1", "impression video s1 1",
                      "close video s1 1", "loaded video s1"}},
        AdapterCase{
            "DuplicateCallbacksCloseOnce", Scripted([](Script& s) { s.duplicates = 1; }),
            "init video s1;run 2;show video s1;run 7",
            V{"loaded video s1", "loaded video s1", "start video s1", "start video s1",
              "impression video s1 1", "close video s1 1", "loaded video s1", "loaded video s1"}},
        AdapterCase{"NothingAvailableIsNotPlayable", kPlain, "init video s1;play video s1",
                    V{"start video s1 not playable"}},
        AdapterCase{"InterstitialOneLoadPerInstance", kPlain,
                    "init inter t1;load inter t1;load inter t1;run 2;load inter t1;"
                    "show inter t1;run 7",
                    V{"refused inter t1", "request inter t1", "loaded inter t1", "refused inter t1",
                      "start inter t1", "impression inter t1 1", "close inter t1 1"}},
        AdapterCase{"InterstitialLoadFailure", Scripted([](Script& s) {
                      // Unlike videos, interstitials are asked for here, so there is a request for
                      // the failure to answer. After it the same instance can be loaded again.
                      s.failures = {{simads::kErrorNoFill, "no fill"}};
                    }),
                    "init inter t1;load inter t1;run 2;load inter t1",
                    V{"request inter t1", "failed inter t1 no fill", "request inter t1"}}),
    CaseName);

// Covers what the table cannot show: how often the SDK is initialised, the object that receives
// its events, and the pause and consent values handed on.
TEST_F(AdapterTest, IronSourceInitialisesEachUnitOnceAndForwardsPauses) {
  auto& turk = Make<VexoAdIronSourceTurk>();
  Play("init video s1;init inter t1;run 1");
  EXPECT_TRUE(turk.IsSDKSetUp());
  // Two, because a video unit and an interstitial unit were set up. Compare the engine vendor's
  // network below, where two formats lead to a single initialisation.
  EXPECT_EQ(turk.Sdk().GetCounters().initializes, 2);
  // The events object is looked up by its exact name, so renaming it fails this test.
  EXPECT_NE(engine_.Find("IronSourceEvents"), nullptr);
  // Each pause step runs one frame after its notice, so the two notices are handled separately and
  // have to reach the SDK in this order.
  Play("pause 1;pause 0");
  EXPECT_EQ(turk.Sdk().SdkState().appPauses, (std::vector<bool>{true, false}));
  // Compared with the current consent setting instead of a fixed value. As the state holds an
  // optional, the check also fails if no consent was passed on at all.
  EXPECT_EQ(turk.Sdk().SdkState().consent, std::optional<bool>(VexoAdTurk::AdsConsent()));
}

// An instance the settings never named can still turn up in a callback; it has to be reported and
// remembered instead of dropped.
TEST_F(AdapterTest, IronSourceAdoptsAnInstanceTheSdkAnnounces) {
  auto& turk = Make<VexoAdIronSourceTurk>();
  Play("init video s1;run 0.1");
  // The callback is called by hand with an unknown id. Both runs around it last only 0.1 s, which
  // ends before s1 has a video of its own, so the report for "other" stands alone in the list.
  turk.OnAdLoaded(simads::AdKind::Rewarded, "other");
  EXPECT_EQ(Play("run 0.1"), V{"loaded video other"});
  // The new id goes behind the configured one; the order of the list is part of the check.
  EXPECT_EQ(turk.AllVideoInstanceIds(), (V{"s1", "other"}));
}

// ==== the engine vendor's network ===============================================================

using EngineNetTable = TableTest<VexoAdEngineNetTurk>;
TEST_P(EngineNetTable, EventsBecomeReports) {
  RunCase();
}

// Placements become ready without a request, so the load step is refused and "loaded" comes on its
// own, also after each finished show. The two skipped rows differ only in format: a video cut
// short after 1 s reports 0, while an interstitial cut short the same way reports 1, since its
// flag does not depend on watching to the end.
INSTANTIATE_TEST_SUITE_P(
    EngineNet, EngineNetTable,
    ::testing::Values(
        AdapterCase{"ReadyWithoutRequest", kPlain, "init video e1;load video e1;run 2",
                    V{"refused video e1", "loaded video e1"}},
        AdapterCase{"NoFillIsAFailedLoad", Scripted([](Script& s) {
                      // The report carries the adapter's own "NoFill", not the script's "no fill"
                      // text. The run lasts 4 s because the network tries again by itself: the
                      // single failure is used up by the first attempt, and the next one loads.
                      s.failures = {{simads::kErrorNoFill, "no fill"}};
                    }),
                    "init video e1;run 4", V{"failed video e1 NoFill", "loaded video e1"}},
        AdapterCase{"OtherStatesAreNotReported", Scripted([](Script& s) {
                      // Same steps and time as the row before, with another failure code. Nothing
                      // is reported for the failed attempt, and the manager hears only of the
                      // later one that loads.
                      s.failures = {{simads::kErrorNetwork, "down"}};
                    }),
                    "init video e1;run 4", V{"loaded video e1"}},
        AdapterCase{"FinishedVideoEarnsReward", kPlain, "init video e1;run 2;show video e1;run 7",
                    V{"loaded video e1", "start video e1", "impression video e1 1",
                      "close video e1 1", "loaded video e1"}},
        AdapterCase{"SkippedVideoEarnsNothing",
                    Scripted([](Script& s) { s.closeAfterSeconds = 1; }),
                    "init video e1;run 2;show video e1;run 3",
                    V{"loaded video e1", "start video e1", "impression video e1 0",
                      "close video e1 0", "loaded video e1"}},
        AdapterCase{"SkippedInterstitialClosesWithTrue",
                    Scripted([](Script& s) { s.closeAfterSeconds = 1; }),
                    "init inter e2;run 2;show inter e2;run 3",
                    V{"loaded inter e2", "start inter e2", "impression inter e2 1",
                      "close inter e2 1", "loaded inter e2"}},
        AdapterCase{"FailedShow", Scripted([](Script& s) { s.showFails = true; }),
                    "init video e1;run 2;play video e1;run 1",
                    V{"loaded video e1", "start video e1 show fail"}},
        AdapterCase{"NotReadyIsNotPlayable", kPlain, "init video e1;play video e1",
                    V{"start video e1 not playable"}},
        AdapterCase{
            "DuplicateFinishClosesOnce", Scripted([](Script& s) { s.duplicates = 1; }),
            "init video e1;run 2;show video e1;run 7",
            V{"loaded video e1", "loaded video e1", "start video e1", "start video e1",
              "impression video e1 1", "close video e1 1", "loaded video e1", "loaded video e1"}},
        // A placement of both formats is announced for both.
        AdapterCase{"SharedPlacementReportedForBoth", kPlain, "init video e1;init inter e1;run 2",
                    V{"loaded video e1", "loaded inter e1", "loaded video e1", "loaded inter e1"}}),
    CaseName);

// Calls the adapter directly because the "init" step passes the same app id each time, while this
// test needs two different ones.
TEST_F(AdapterTest, EngineNetKeepsTheFirstGameIdAndSendsConsentFirst) {
  auto& turk = Make<VexoAdEngineNetTurk>();
  turk.InitMonetizationAds(Format::video, SettingsWith("game-1"), VexoAdTurk::Ids{"e1"});
  turk.InitMonetizationAds(Format::interstitials, SettingsWith("game-2"), VexoAdTurk::Ids{"e2"});
  // The second call brings another id, which must not replace the first: the network is already
  // set up with "game-1". No frame has run so far, so the platform has to count as initialised as
  // soon as the call returns.
  EXPECT_EQ(turk.GameId(), "game-1");
  EXPECT_TRUE(turk.IsPlatformInitialized());
  const auto sdk = turk.Sdk().SdkState();
  // at() throws when the key is absent, so the test also fails if no consent was sent. The value
  // is the text "true" or "false", not a bool.
  EXPECT_EQ(sdk.metadata.at("gdpr.consent"), VexoAdTurk::AdsConsent() ? "true" : "false");
  EXPECT_FALSE(sdk.testMode);
  // The second format adds its placement but does not start the SDK again.
  EXPECT_EQ(turk.Sdk().GetCounters().initializes, 1);
}

// ==== AppLovin ==================================================================================

using ApplovinTable = TableTest<VexoAdApplovinTurk>;
TEST_P(ApplovinTable, EventTextsBecomeReports) {
  RunCase();
}

// The limit here differs from AdMob's. A load blocks its format only until it has answered, so in
// OneLoadPerFormat z2 is refused while z1 is loading and accepted once z1 is loaded.
// WatchedVideoEarnsReward ends with a "CLICKED" text after the video has closed, and no click may
// be reported for it. In LateFillOfATimedOutLoadIsDropped the first loads start at 0.5 s and
// answer at about 3.5 s, the second at 1.5 s and 4.5 s; the shows at 4.0 s fall between, when
// nothing may count as ready.
INSTANTIATE_TEST_SUITE_P(
    Applovin, ApplovinTable,
    ::testing::Values(
        AdapterCase{"WatchedVideoEarnsReward", kPlain,
                    "init video z1;load video z1;run 2;show video z1;run 7;text CLICKED",
                    V{"request video z1", "loaded video z1", "start video z1",
                      "impression video z1 1", "close video z1 1"}},
        AdapterCase{
            "OneLoadPerFormat", kPlain,
            "init video z1,z2;run 0.5;load video z1;load video z2;run 2;load video z2",
            V{"request video z1", "refused video z2", "loaded video z1", "request video z2"}},
        // Was: a show started as rewarded, so a close without approval paid.
        AdapterCase{"NoApprovalNoReward",
                    Scripted([](Script& s) { s.reward = simads::RewardTiming::Never; }),
                    "init video z1;load video z1;run 2;show video z1;run 9",
                    V{"request video z1", "loaded video z1", "start video z1",
                      "impression video z1 0", "close video z1 0"}},
        AdapterCase{"UserClosedEarly", Scripted([](Script& s) { s.closeAfterSeconds = 1; }),
                    "init video z1;load video z1;run 2;show video z1;run 3",
                    V{"request video z1", "loaded video z1", "start video z1",
                      "impression video z1 0", "close video z1 0"}},
        AdapterCase{"LateApprovalIsWaitedFor",
                    Scripted([](Script& s) { s.reward = simads::RewardTiming::AfterClose; }),
                    "init video z1;load video z1;run 2;show video z1;run 9",
                    V{"request video z1", "loaded video z1", "start video z1",
                      "impression video z1 1", "close video z1 1"}},
        AdapterCase{
            "FailedLoadCarriesTheText", Scripted([](Script& s) {
              // The error reported is the event text itself, since this adapter hears of failures
              // as texts; the script's "no fill" message does not reach the manager.
              s.failures = {{simads::kErrorNoFill, "no fill"}};
            }),
            "init video z1;load video z1;run 2;load video z1",
            V{"request video z1", "failed video z1 LOADREWARDEDFAILED:3", "request video z1"}},
        AdapterCase{"ClickDuringInterstitialIsTheInterstitials",
                    Scripted([](Script& s) { s.clicks = true; }),
                    "init inter z3;load inter z3;run 2;show inter z3;run 7",
                    V{"request inter z3", "loaded inter z3", "start inter z3", "click inter z3",
                      "impression inter z3 1", "close inter z3 1"}},
        AdapterCase{"DuplicateTextsCloseOnce", Scripted([](Script& s) { s.duplicates = 1; }),
                    "init video z1;load video z1;run 2;show video z1;run 7",
                    V{"request video z1", "loaded video z1", "start video z1", "start video z1",
                      "impression video z1 1", "close video z1 1"}},
        AdapterCase{"NothingReadyIsNotPlayable", kPlain, "init video z1;play video z1",
                    V{"start video z1 not playable"}},
        // Was: a load that never answered kept every later load of its format out for the run.
        AdapterCase{
            "TimedOutLoadFreesTheSlot", Scripted([](Script& s) { s.hang = true; }),
            "init video z1,z2;init inter z3,z4;run 0.5;load video z1;load inter z3;"
            "timeout video z1;timeout inter z3;load video z2;load inter z4",
            V{"request video z1", "request inter z3", "request video z2", "request inter z4"}},
        // The texts name no zone: the abandoned load's late fill is not taken for the next one.
        AdapterCase{
            "LateFillOfATimedOutLoadIsDropped", Scripted([](Script& s) { s.loadSeconds = 3; }),
            "init video z1,z2;init inter z3,z4;run 0.5;load video z1;load inter z3;run 1;"
            "timeout video z1;timeout inter z3;load video z2;load inter z4;run 2.5;"
            "show video z2;show inter z4;run 1",
            V{"request video z1", "request inter z3", "request video z2", "request inter z4",
              "unshowable video z2", "unshowable inter z4", "loaded video z2", "loaded inter z4"}},
        AdapterCase{"TimeOutOfAnotherZoneKeepsTheLoad", kPlain,
                    "init video z1,z2;run 0.5;load video z1;timeout video z2;load video z2;run 2",
                    V{"request video z1", "refused video z2", "loaded video z1"}}),
    CaseName);

// Two inits in a row: the first without a key must fail with one error, and the second, for
// another format, must still be able to start the SDK.
TEST_F(AdapterTest, ApplovinNeedsAKeyAndPassesDevelopmentFlags) {
  std::vector<std::string> errors;
  const int sink = engine::Log::AddSink([&](const engine::LogLine& line) {
    if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
  });
  auto& turk = Make<VexoAdApplovinTurk>();
  // Turned on after the adapter is made but before any init, so the flags checked below have to be
  // read when the SDK starts, not when the adapter is constructed.
  DevelopmentBuild::SetEnabled(true);
  Play("initnoapp video z1");
  EXPECT_FALSE(turk.IsSDKInitialized());
  // ASSERT instead of EXPECT, because the next line reads errors[0] and must not run on an empty
  // vector.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("app key is empty"), std::string::npos) << errors[0];
  // Here "init" supplies the key the first attempt lacked. A failed init leaves the adapter open
  // for this one, and 0.5 s is enough for the platform to report itself as initialised.
  Play("init inter z2;run 0.5");
  EXPECT_TRUE(turk.IsSDKInitialized());
  EXPECT_TRUE(turk.IsPlatformInitialized());
  const auto sdk = turk.Sdk().SdkState();
  EXPECT_EQ(sdk.metadata.at("verbose_logging"), "true");
  EXPECT_TRUE(sdk.testMode);
  // The texts have to go to the coordinator, which is also where the "text" step delivers them.
  // The name is compared as a string, so both sides must keep the same spelling.
  EXPECT_EQ(turk.EventTexts().ReceiverName(), "AdSDKInitializtionCoordinator");
  engine::Log::RemoveSink(sink);
}

// ==== Vungle ====================================================================================

using VungleTable = TableTest<VexoAdVungleTurk>;
TEST_P(VungleTable, EventsBecomeReports) {
  RunCase();
}

// Keeps the SDK from being up during the first second. In LoadsWaitForTheSdk the first 0.5 s
// therefore passes without a report, and request and load both come in the next 2 s.
// BeforeInitListHoldsAnIdOnce stops after 0.1 s, so only the refusal of the second, identical load
// is listed.
const Script kSlowInit = Scripted([](Script& s) { s.initSeconds = 1; });

// Rows that are not about the start-up run 0.5 s after "init" so that the load meets a running
// SDK. In SharedPlacementHeardByBoth only the video was asked for, so there is one request, but
// the placement belongs to both formats and "loaded" is reported for each of them.
INSTANTIATE_TEST_SUITE_P(
    Vungle, VungleTable,
    ::testing::Values(
        // Asked before the SDK is up: kept, then started without a report before.
        AdapterCase{"LoadsWaitForTheSdk", kSlowInit, "init video v1;load video v1;run 0.5;run 2",
                    V{"request video v1", "loaded video v1"}},
        AdapterCase{"BeforeInitListHoldsAnIdOnce", kSlowInit,
                    "init video v1,v2;load video v1;load video v1;run 0.1", V{"refused video v1"}},
        AdapterCase{"CompletedViewEarnsReward", kPlain,
                    "init video v1;run 0.5;load video v1;run 2;show video v1;run 7",
                    V{"request video v1", "loaded video v1", "start video v1",
                      "impression video v1 1", "close video v1 1"}},
        AdapterCase{"IncompleteViewEarnsNothing",
                    Scripted([](Script& s) { s.closeAfterSeconds = 1; }),
                    "init video v1;run 0.5;load video v1;run 2;show video v1;run 3",
                    V{"request video v1", "loaded video v1", "start video v1",
                      "impression video v1 0", "close video v1 0"}},
        AdapterCase{"FailedLoad", Scripted([](Script& s) {
                      // The adapter reports the fixed text "load fail" whatever the script's
                      // message says, and afterwards the placement can be loaded again.
                      s.failures = {{simads::kErrorNoFill, "no fill"}};
                    }),
                    "init video v1;run 0.5;load video v1;run 2;load video v1",
                    V{"request video v1", "failed video v1 load fail", "request video v1"}},
        AdapterCase{"SharedPlacementHeardByBoth", kPlain,
                    "init video v1;init inter v1;run 0.5;load video v1;run 2",
                    V{"request video v1", "loaded video v1", "loaded inter v1"}},
        // Was: the watch fired 0.1 s into the ad and took away the reward of a late finish.
        AdapterCase{"LateFinishAfterResumeStillPays", Scripted([](Script& s) {
                      // The ad pauses the app and its finish arrives 1 s late, which is still in
                      // time: the reward is paid. The load at the end being requested shows that
                      // the network stays in use.
                      s.pausesApp = true;
                      s.lateCloseSeconds = 1;
                    }),
                    "init video v1;run 0.5;load video v1;run 2;show video v1;run 10;"
                    "load video v1",
                    V{"request video v1", "loaded video v1", "start video v1",
                      "impression video v1 1", "close video v1 1", "request video v1"}},
        AdapterCase{"NoFinishClosesOnceAndSwitchesTheNetworkOff", Scripted([](Script& s) {
                      // With 5 s of delay the adapter stops waiting first. It reports a close with
                      // 0 and no impression, and from then on refuses loads and shows. The ad
                      // itself ends within the 7 s other rows allow, so the late finish also falls
                      // inside the run of 14 s and must not add a second close.
                      s.pausesApp = true;
                      s.lateCloseSeconds = 5;
                    }),
                    "init video v1;run 0.5;load video v1;run 2;show video v1;run 14;"
                    "load video v1;play video v1",
                    V{"request video v1", "loaded video v1", "start video v1", "close video v1 0",
                      "refused video v1", "start video v1 not playable"}},
        AdapterCase{"DuplicateFinishClosesOnce", Scripted([](Script& s) { s.duplicates = 1; }),
                    "init video v1;run 0.5;load video v1;run 2;show video v1;run 7",
                    V{"request video v1", "loaded video v1", "loaded video v1", "start video v1",
                      "start video v1", "impression video v1 1", "close video v1 1"}}),
    CaseName);

// Checks the notices that arrive while no ad is loading or showing: pauses go on to the SDK, and a
// failure no load is waiting for produces no report.
TEST_F(AdapterTest, VungleForwardsPausesAndIgnoresUnaskedFailures) {
  auto& turk = Make<VexoAdVungleTurk>();
  Play("init video v1;run 0.5;pause 1;pause 0");
  EXPECT_EQ(turk.Sdk().SdkState().appPauses, (std::vector<bool>{true, false}));
  // Called by hand because the network would fail only a load that was asked for. The short run
  // gives a wrongly queued report the chance to appear before the list is compared.
  turk.OnAdFailedToLoad(simads::AdKind::Rewarded, "v1", simads::kErrorNoFill, "no fill");
  EXPECT_EQ(Play("run 0.1"), V{});
  // The pause and resume above happened without an ad on screen, so they must not count as an ad
  // that never finished. In the table that case switches the network off.
  EXPECT_FALSE(turk.AdCloseExceptionHappened());
}

// ==== Audience Network ==========================================================================

using FacebookTable = TableTest<VexoAdFacebookTurk>;
TEST_P(FacebookTable, CallbacksBecomeReports) {
  RunCase();
}

// Scripted turns offThread on before the edit runs, so this script has to turn it off. A row below
// that needs another setting as well, such as an early close, cannot build on this constant and
// repeats the line in its own edit.
const Script kMainThread = Scripted([](Script& s) { s.offThread = false; });

// The impression flag is independent of the reward here: ClosedWithoutCompleteEarnsNothing reports
// "impression video f1 1" and then "close video f1 0", where the other networks' videos report 0
// for both. In InterstitialWaitsForVideo a full second passes after the interstitial's load
// without a report, and the request comes only after the video's init.
INSTANTIATE_TEST_SUITE_P(
    Facebook, FacebookTable,
    ::testing::Values(
        AdapterCase{"CompletedVideoEarnsReward", kMainThread,
                    "init video f1;load video f1;load video f1;run 2;show video f1;run 7",
                    V{"refused video f1", "request video f1", "loaded video f1", "start video f1",
                      "impression video f1 1", "close video f1 1"}},
        // The close waits out the time a late "complete" may take before it reports none.
        AdapterCase{"ClosedWithoutCompleteEarnsNothing", Scripted([](Script& s) {
                      s.offThread = false;
                      // The video is left after 1 s and the row runs for 5 s, which covers the
                      // close and the wait that follows it.
                      s.closeAfterSeconds = 1;
                    }),
                    "init video f1;load video f1;run 2;show video f1;run 5",
                    V{"request video f1", "loaded video f1", "start video f1",
                      "impression video f1 1", "close video f1 0"}},
        // Was: a "complete" that came after "did close" lost the reward.
        AdapterCase{"CompleteAfterCloseEarnsReward", Scripted([](Script& s) {
                      s.offThread = false;
                      // The completion comes only after the close, so the row runs 9 s: the whole
                      // video plus the wait. The close must be reported once, with the reward in
                      // it.
                      s.reward = simads::RewardTiming::AfterClose;
                    }),
                    "init video f1;load video f1;run 2;show video f1;run 9",
                    V{"request video f1", "loaded video f1", "start video f1",
                      "impression video f1 1", "close video f1 1"}},
        AdapterCase{"FailedLoadIsLoadableAgain", Scripted([](Script& s) {
                      // The SDK's message is passed on unchanged as the error, unlike the fixed
                      // text of the Vungle adapter, and the same placement is accepted again
                      // straight after.
                      s.failures = {{simads::kErrorNoFill, "no fill"}};
                    }),
                    "init video f1;load video f1;run 2;load video f1",
                    V{"request video f1", "failed video f1 no fill", "request video f1"}},
        AdapterCase{"InvalidVideoIsNotPlayable", Scripted([](Script& s) { s.expireSeconds = 2; }),
                    "init video f1;load video f1;run 4;play video f1",
                    V{"request video f1", "loaded video f1", "start video f1 not playable"}},
        AdapterCase{
            "InvalidVideoIsLoadableAgain", Scripted([](Script& s) { s.expireSeconds = 2; }),
            "init video f1;load video f1;run 4;show video f1;load video f1",
            V{"request video f1", "loaded video f1", "unshowable video f1", "request video f1"}},
        AdapterCase{
            "FailedShowIsUnknown", Scripted([](Script& s) { s.showFails = true; }),
            "init video f1;load video f1;run 2;play video f1;run 1;load video f1",
            V{"request video f1", "loaded video f1", "start video f1 unknown", "request video f1"}},
        // Only the video Init starts the network: interstitial loads wait for it.
        AdapterCase{"InterstitialWaitsForVideo", kMainThread,
                    "init inter i1;load inter i1;run 1;init video f1;run 0.5",
                    V{"request inter i1"}},
        AdapterCase{"ShownBannerStaysHeld", kMainThread,
                    "init video f1;init banner b1;load banner b1;run 2;show banner b1;run 1;"
                    "load banner b1",
                    V{"request banner b1", "loaded banner b1", "start banner b1",
                      "impression banner b1 1", "refused banner b1"}}),
    CaseName);

// A click closes the banner for the manager but not for the adapter: the view is kept, so a
// further load of the same placement is refused.
TEST_F(AdapterTest, FacebookBannerClickEndsItsCycleAndKeepsTheView) {
  auto& turk = Make<VexoAdFacebookTurk>(kMainThread);
  Play("init video f1;init banner b1;load banner b1;run 2;show banner b1;run 1");
  // Called by hand between two Plays. Its reports stay in the recorder until the next Play returns
  // them, and since that Play runs no frame, the click and the close must be reported immediately
  // on the main thread.
  turk.OnAdClicked(simads::AdKind::Banner, "b1");
  EXPECT_EQ(Play("load banner b1"),
            (V{"click banner b1", "close banner b1 1", "refused banner b1"}));
}

// The app keeps using its bare placement ids while the SDK sees prefixed ones; the checks look at
// both sides of that translation.
TEST_F(AdapterTest, FacebookPrefixesTestPlacementsInDevelopmentBuilds) {
  DevelopmentBuild::SetEnabled(true);
  auto& turk = Make<VexoAdFacebookTurk>(kMainThread);
  const std::string prefixed = std::string(VexoAdFacebookTurk::mVideoTestPlacementPrefix) + "123";
  // An id that already has the prefix is returned as it is, so applying the function twice does
  // not double it.
  EXPECT_EQ(VexoAdFacebookTurk::WithPrefix(Format::video, prefixed), prefixed);
  // The steps and the reports both use "123". The prefix must be taken off again before a report,
  // or the manager would hear of an id it never asked for.
  EXPECT_EQ(Play("init video 123;init banner b1;load video 123;run 2"),
            (V{"request video 123", "loaded video 123"}));
  // The SDK, by contrast, knows the video only under the prefixed id, and the adapter's own list,
  // checked next, holds that form too.
  EXPECT_TRUE(turk.Sdk().IsReady(simads::AdKind::Rewarded, prefixed));
  EXPECT_EQ(turk.VideoPlacementIds(), V{prefixed});
  const auto devices = turk.Sdk().SdkState().testDevices;
  // The test device comes from the settings, not from the code.
  EXPECT_EQ(devices, (V{"see log", "see log", VexoAdFacebookTurk::TestDeviceId()}));
  EXPECT_EQ(VexoAdFacebookTurk::TestDeviceId(), "9b1c4f70-2ad8-4e53-b617-0c2e85fa93d4");
  DevelopmentBuild::SetEnabled(false);
  // The flag is read on each call, so the same function leaves the id alone as soon as the
  // development build is switched off.
  EXPECT_EQ(VexoAdFacebookTurk::WithPrefix(Format::video, "123"), "123");
}

}  // namespace
}  // namespace ads_test
