// Request passes over simulated networks: the strategy's slots, rests and give-ups, the request
// time-out, the retry timer and the queue of loads asked before a network's SDK started.
#include "ads/adapters/VexoAdAdmobTurk.h"
#include "ads/adapters/VexoAdApplovinTurk.h"
#include "mediation_fixture.h"

namespace ads_test {
namespace {

// A load that never answers holds its slot, which lets a test look at the slots or wait for the
// time-out.
simads::Script Hang() {
  simads::Script s;
  s.hang = true;
  return s;
}

simads::Script NoFills(int n) {
  simads::Script s;
  // One entry is used up per load. The caller asks for 20, well beyond the five requests its test
  // expects.
  s.failures.assign(static_cast<std::size_t>(n), simads::Failure{simads::kErrorNoFill, "no fill"});
  return s;
}

using RequestsTest = MediationTest;

TEST_F(RequestsTest, EachNetworkGetsOnlyItsFreeSlots) {
  AddNetwork(Platform::admob, Hang());
  AddNetwork(Platform::ironsource, Hang());
  AddNetwork(Platform::vungle, Hang(), {{Format::video, 1}});
  Configure(Format::video,
            ConfigText({"admob", "ironsource", "vungle"},
                       {"admob#a1", "admob#a2", "ironsource#i1", "vungle#v1", "vungle#v2"},
                       R"(,"max_concurrent_placement_number":3)"));
  Run(1);
  // AdMob video takes one at a time; ironsource has three slots for its one id; vungle's adapter
  // limits requests to one although its settings allow three.
  EXPECT_EQ(State(Format::video, Platform::admob, "a1"), PlacementIDState::Requesting);
  // Still Idle although the settings allow three, so a2 is waiting for a1's slot.
  EXPECT_EQ(State(Format::video, Platform::admob, "a2"), PlacementIDState::Idle);
  EXPECT_EQ(State(Format::video, Platform::ironsource, "i1"), PlacementIDState::Requesting);
  EXPECT_EQ(State(Format::video, Platform::vungle, "v1"), PlacementIDState::Requesting);
  EXPECT_EQ(State(Format::video, Platform::vungle, "v2"), PlacementIDState::Idle);
  const TrackedEvent* scan = nullptr;
  QeEventTracker::OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(true);
  // A pass asked by hand while no slot is free still reports its scan, with an empty list of ids.
  Manager().WorkDispatcher().RequestMonetizationAds(Format::video);
  // There is no break, so the last scan recorded is the one examined.
  for (const auto& e : TrackedEvents::Instance().All()) {
    if (e.name == "scan") scan = &e;
  }
  ASSERT_NE(scan, nullptr);
  EXPECT_EQ(scan->Value("request_ids"), "");  // every slot is taken
}

// Four ids compete for three slots. A loaded ad keeps its slot until it has been shown, so v1 to
// v3 fill the cache and the fourth load has to wait: three loads, then four after the show.
TEST_F(RequestsTest, CachedAdsCountAgainstAPlacementLimit) {
  AddNetwork(Platform::vungle);
  Configure(Format::video,
            ConfigText({"vungle"}, {"vungle#v1", "vungle#v2", "vungle#v3", "vungle#v4"},
                       R"(,"max_concurrent_placement_number":3)"));
  Run(2);
  auto& cache = Dispatcher().MonetizationCache();
  EXPECT_EQ(cache.GetCachedCountInPlatform(Format::video, Platform::vungle), 3);
  EXPECT_EQ(Loads(Platform::vungle), 3);
  EXPECT_EQ(Manager().Status(Format::video), VexoMonetizationAdsStatus::Ready);
  Manager().ShowMonetizationAds(Format::video, VexoMonetizationAdsPlacementKey::global, "p");
  Run(7);  // watched and closed: the close's pass refills the freed slot
  EXPECT_EQ(Loads(Platform::vungle), 4);
  EXPECT_EQ(cache.GetCachedCountInPlatform(Format::video, Platform::vungle), 3);
}

TEST_F(RequestsTest, FailuresRestThenGiveUpAndTheRetryTimerBringsThemBack) {
  AddNetwork(Platform::admob, NoFills(20));
  Configure(Format::video,
            ConfigText({"admob"}, {"admob#a"}, R"(,"id_failure_retry_interval":10)"));
  // Long enough for the first load to fail, but far short of the 10 second rest.
  Run(1.5);
  EXPECT_EQ(State(Format::video, Platform::admob, "a"), PlacementIDState::CalmDown);
  EXPECT_EQ(Loads(Platform::admob), 1);
  // Nothing else happens in the game, yet each rest ends in a new request.
  for (int failure = 2; failure <= 5; ++failure) {
    // Eleven seconds cover the rest of 10 and the next load's answer, so each round adds exactly
    // one request.
    Run(11);
    EXPECT_EQ(Loads(Platform::admob), failure) << failure;
  }
  // The fifth failure in a row ends the retries. The ten minutes that follow bring no sixth load,
  // and no pass stays scheduled.
  EXPECT_EQ(State(Format::video, Platform::admob, "a"), PlacementIDState::Disable);
  Run(600);
  EXPECT_EQ(Loads(Platform::admob), 5);
  EXPECT_FALSE(Dispatcher().ScheduledPass(Format::video).has_value());
  const auto* item = Dispatcher().RequestState().Item(Format::video, Platform::admob, "a");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->continuousFailedTimes, 5);
  EXPECT_EQ(item->totalFailTimes, 5);
}

TEST_F(RequestsTest, ARequestWithoutAnswerTimesOutAndFreesItsSlot) {
  AddNetwork(Platform::admob, Hang());
  Configure(Format::video, ConfigText({"admob"}, {"admob#a1", "admob#a2"}));
  // Stops just short of the 60 second time-out; the next 1.5 seconds carry the clock to 60.5, past
  // it.
  Run(59);
  EXPECT_EQ(State(Format::video, Platform::admob, "a1"), PlacementIDState::Requesting);
  EXPECT_EQ(Loads(Platform::admob), 1);
  Run(1.5);
  EXPECT_EQ(State(Format::video, Platform::admob, "a1"), PlacementIDState::CalmDown);
  // AdMob takes one video load at a time, so a2 can only have gone out because the time-out freed
  // a1's slot in the same stretch.
  EXPECT_EQ(State(Format::video, Platform::admob, "a2"), PlacementIDState::Requesting);
  EXPECT_EQ(Loads(Platform::admob), 2);
}

// The networks whose adapters let one video load out at a time, over the game's own adapters.
TEST_F(RequestsTest, TheTimeOutReopensAnAdaptersOwnLoadGate) {
  using Make = std::function<std::unique_ptr<VexoAdTurk>()>;
  // The adapters are real because the gate under test is inside them: each keeps its own note of a
  // load in flight, which the time-out must clear as well as the dispatcher's state.
  const std::vector<std::pair<Platform, Make>> adapters = {
      {Platform::admob, [] { return std::make_unique<VexoAdAdmobTurk>(); }},
      {Platform::applovin, [] { return std::make_unique<VexoAdApplovinTurk>(); }},
  };
  for (const auto& [platform, make] : adapters) {
    // Each adapter needs a new world, since the times below are counted from zero.
    Fresh();
    VexoAdTurkBuilder::Instance().SetTurk(make());
    const std::string network = ToString(platform);
    simads::Network& sdk = simads::World::Default().Get(network);
    simads::Script slow;
    // Ten seconds beyond the time-out, so z1's answer arrives after its request was given up.
    slow.loadSeconds = 70;
    sdk.SetScript(slow);
    Configure(Format::video, ConfigText({network}, {network + "#z1", network + "#z2"}));
    Run(59.5);
    EXPECT_EQ(State(Format::video, platform, "z1"), PlacementIDState::Requesting) << network;
    // Changed while z1 is out and before z2 is sent: z1 still answers at 70 s, and z2, sent at
    // about 60 s, takes 20.
    slow.loadSeconds = 20;
    sdk.SetScript(slow);
    Run(1);  // z1 times out and z2 goes out; it answers at 80 s
    EXPECT_EQ(State(Format::video, platform, "z1"), PlacementIDState::CalmDown) << network;
    EXPECT_EQ(State(Format::video, platform, "z2"), PlacementIDState::Requesting) << network;
    Run(15);  // z1's fill came at 70 s: nobody waits for it, and it is not taken for z2's
    auto& cache = Dispatcher().MonetizationCache();
    // At 75.5 s z2 is still loading. An ad in the cache now could only be z1's late fill, kept or
    // credited to the wrong id.
    EXPECT_FALSE(cache.HasCache(Format::video)) << network;
    EXPECT_NE(Manager().Status(Format::video), VexoMonetizationAdsStatus::Ready) << network;
    Run(5);
    EXPECT_TRUE(cache.HasCacheAtPlacementId(Format::video, platform, "z2")) << network;
    // Exactly one, so z1's late ad was not added beside z2's.
    EXPECT_EQ(cache.GetCachedCountInPlatform(Format::video, platform), 1) << network;
    EXPECT_EQ(State(Format::video, platform, "z2"), PlacementIDState::Idle) << network;
  }
}

TEST_F(RequestsTest, LoadsAskedBeforeTheSdkStartedWaitWithinBothLimits) {
  struct Case {
    const char* name;
    std::map<Format, int> requestLimits;
    bool initFails;
    int queued;
  };
  // Three ids are configured with a placement limit of 2. Two loads queue unless the adapter's own
  // limit is tighter, as with 1 in the second row. A failed start queues the same two but never
  // sends them.
  const std::vector<Case> cases = {
      {"placement limit 2", {}, false, 2},
      {"request limit 1", {{Format::video, 1}}, false, 1},
      {"start fails", {}, true, 2},
  };
  for (const Case& c : cases) {
    Fresh();
    simads::Script slowStart;
    slowStart.initSeconds = 5;
    slowStart.initFails = c.initFails;
    SimTurk& turk = AddNetwork(Platform::vungle, slowStart, c.requestLimits);
    Configure(Format::video, ConfigText({"vungle"}, {"vungle#v1", "vungle#v2", "vungle#v3"},
                                        R"(,"max_concurrent_placement_number":2)"));
    // Called directly so that the queue can be read before any time passes, while the SDK still
    // needs its 5 seconds to start.
    Manager().StartRequest(Format::video);
    EXPECT_EQ(turk.QueuedLoads(Format::video).size(), static_cast<std::size_t>(c.queued)) << c.name;
    Run(6);
    EXPECT_EQ(Loads(Platform::vungle), c.initFails ? 0 : c.queued) << c.name;
    // A successful start empties the queue; after a failed one the loads stay in it.
    EXPECT_EQ(turk.QueuedLoads(Format::video).empty(), !c.initFails) << c.name;
    // Only bites in the row whose start fails: there v1 must not be showable. The other rows pass
    // whatever the answer.
    EXPECT_FALSE(turk.CanShowMonetizationAds(Format::video, "v1") && c.initFails) << c.name;
  }
}

TEST_F(RequestsTest, StubNetworksAreAcceptedButNeverRequested) {
  engine::LogCapture log;
  // The received format has no tapjoy settings: that network stays silent.
  const std::string text = ConfigText({"tapjoy", "adcolony", "chartboost"},
                                      {"tapjoy#t1", "adcolony#a1", "chartboost#c1"});
  Configure(Format::video, text);
  // The same text a second time must not repeat the errors: each network is named once in the list
  // below.
  Configure(Format::video, text);
  Run(5);
  EXPECT_EQ(State(Format::video, Platform::adcolony, "a1"), PlacementIDState::Idle);
  // No record was ever made for the id, so the Idle read above is what State gives for an id
  // without one.
  EXPECT_EQ(Dispatcher().RequestState().Item(Format::video, Platform::adcolony, "a1"), nullptr);
  const std::string tail =
      " Video is not integrated!!! If you intend it, just ignore this error log";
  // The order is not that of the text, where adcolony comes first. Tapjoy adds no line.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"chartboost" + tail, "adcolony" + tail}));
  // Mintegral has an adapter without being configured here, with one video request at a time and
  // no limit for banners. Fyber has none, so its lookup gives null and callers must check.
  auto* mintegral = VexoAdTurkBuilder::Instance().GetAdTurk(Platform::mintegral);
  ASSERT_NE(mintegral, nullptr);
  EXPECT_EQ(mintegral->GetMaxRequestConcurrentNumber(Format::video), 1);
  EXPECT_EQ(mintegral->GetMaxRequestConcurrentNumber(Format::banner), VexoAdTurk::kNoLimit);
  EXPECT_EQ(VexoAdTurkBuilder::Instance().GetAdTurk(Platform::fyber), nullptr);
}

}  // namespace
}  // namespace ads_test
