// Showing: caps and their refill, the show guard, the format helpers, sampling of internal
// events, and the end states under hostile network scripts.
#include <functional>
#include <iostream>

#include "ads/adapters/VexoAdAdmobTurk.h"
#include "mediation_fixture.h"

namespace ads_test {
namespace {

using Key = VexoMonetizationAdsPlacementKey;
using ShowsTest = MediationTest;

// The call hands nothing back to the test. A show's outcome is read later from the manager's
// events, the helpers' handlers or the remaining caps, and part of it arrives only after more
// frames have run.
void Show(Format format = Format::video) {
  VexoMonetizationAdsManager::Instance().ShowMonetizationAds(format, Key::global, "test_place");
}

// A cap is the number of shows a placement has left, looked up by its whole id. "123" is a prefix
// of "1234", so a lookup that matched only part of an id would mix up their caps and caches.
TEST_F(ShowsTest, CapsCountShowsPerExactIdAndRefillPerFormat) {
  AddNetwork(Platform::vungle);
  // Each text reads network#id#cap, and 600 is the refill interval in seconds that the end of the
  // test waits out.
  Configure(Format::video, ConfigText({"vungle"}, {"vungle#1234#2", "vungle#123#0"}, "", 600));
  Run(2);
  auto& cache = Dispatcher().MonetizationCache();
  // "123" is capped from the start and never requested; "1234" has its own cap.
  EXPECT_EQ(State(Format::video, Platform::vungle, "123"), PlacementIDState::Idle);
  EXPECT_TRUE(cache.HasCacheAtPlacementId(Format::video, Platform::vungle, "1234"));
  EXPECT_FALSE(cache.HasCacheAtPlacementId(Format::video, Platform::vungle, "123"));
  // The cap goes 2, 1, 0. The 8 s let the show end and, while the cap allows it, the next ad load.
  // Together with the first load that makes two loads: one at the start and one after the first
  // show.
  for (int shown = 1; shown <= 2; ++shown) {
    Show();
    Run(8);
    EXPECT_EQ(cache.Cap(Format::video, "global", "1234"), 2 - shown);
  }
  EXPECT_EQ(Loads(Platform::vungle), 2);  // capped after its second show: not loaded again
  // One id started at cap 0 and the other has used up its cap, so the format as a whole has
  // nothing to show.
  EXPECT_FALSE(cache.HasCache(Format::video));
  Run(600);  // the next pass after the interval refills the caps
  EXPECT_EQ(cache.Cap(Format::video, "global", "1234"), 2);
  EXPECT_TRUE(cache.HasCacheAtPlacementId(Format::video, Platform::vungle, "1234"));
}

TEST_F(ShowsTest, EachFormatRefillsOnItsOwnTimer) {
  VexoMonetizationAdsCache cache;
  // Both formats get the same list with the same id, so caps kept by id alone would run together.
  // A single show uses up this id's cap.
  VexoMonetizationAdsPlacementModel list{"global", {{Platform::admob, "a", 1, 1}}};
  cache.Config(Format::video, {list}, 600);
  // Starts the two refill timers 300 s apart, so that one moment can lie past the first interval
  // and inside the second.
  Run(300);
  cache.Config(Format::interstitials, {list}, 600);
  cache.OnShowMonetizationAds(Format::video, "a", "global");
  cache.OnShowMonetizationAds(Format::interstitials, "a", "global");
  Run(301);  // video: 601 s since its refill; interstitials: 301 s
  // The test calls no refill itself: elapsed time alone has to make the cap read as free again.
  // 601 s rather than 600 keeps the check off the exact boundary.
  EXPECT_FALSE(cache.IsCapReached(Format::video, "global", "a"));
  EXPECT_TRUE(cache.IsCapReached(Format::interstitials, "global", "a"));
  Run(300);  // interstitials: 601 s since their own refill, whatever video did
  EXPECT_FALSE(cache.IsCapReached(Format::interstitials, "global", "a"));
  // Banner was not configured in this cache. An id without a cap of its own counts down from 999,
  // so one show leaves 998 and it is never capped in practice.
  cache.OnShowMonetizationAds(Format::banner, "unset", "global");
  EXPECT_EQ(cache.Cap(Format::banner, "global", "unset"), 998);
}

TEST_F(ShowsTest, TheGuardRefusesASecondShowUntilTheFirstEndsOrFiveSecondsPass) {
  simads::Script endless;
  endless.neverCloses = true;
  AddNetwork(Platform::vungle, endless);
  // Two concurrent placements let v1 and v2 both be cached before the first show. With only one,
  // the later show would have no second ad to try.
  Configure(Format::video, ConfigText({"vungle"}, {"vungle#v1", "vungle#v2"},
                                      R"(,"max_concurrent_placement_number":2)"));
  Run(2);
  std::vector<std::string> willPlay;
  // Each entry is "network id error". A show that starts has an empty error, which is why its
  // entry ends in a space.
  Manager().MonetizationAdsWillStartPlaying.Add(
      [&](Format, Platform p, Key, const std::string& id, const std::string& error) {
        willPlay.push_back(ToString(p) + " " + id + " " + error);
      });
  // Both calls fall in the same frame. The refusal of the second is reported inside the call, with
  // the platform `count` and the id "dummy" in place of a real ad, while the start of the first is
  // reported only after frames have run. So the refusal is the only entry so far.
  Show();
  Show();
  EXPECT_EQ(willPlay, std::vector<std::string>{"count dummy already a playing ad"});
  Run(0.1);
  EXPECT_EQ(willPlay.back(), "vungle v1 ");
  EXPECT_TRUE(Manager().IsPlaying(Format::video));
  Run(5);  // the first ad never closes; after 5 s of game time the guard lets the next through
  Show();  // (to the network, which still shows the first)
  Run(0.1);
  // This error comes from the network, not from the guard: the guard let v2 through and the
  // network turned it down. A placement that fails to show goes to the blacklist, so the next show
  // does not pick it again.
  EXPECT_EQ(willPlay.back(), "vungle v2 an ad is already showing");
  EXPECT_EQ(State(Format::video, Platform::vungle, "v2"), PlacementIDState::BlackList);
  Run(5);
  Show();  // nothing cached any more
  EXPECT_EQ(willPlay.back(), "count dummy did not find a playable ad");
  EXPECT_FALSE(Manager().IsPlaying(Format::video));
}

TEST_F(ShowsTest, AnAdThatCannotPlayIsBlacklistedAndReportedToTheGame) {
  simads::Script expiring;
  expiring.expireSeconds = 3;
  AddNetwork(Platform::vungle, expiring);
  Configure(Format::video, ConfigText({"vungle"}, {"vungle#v1"}));
  Run(5);
  // Expiry alone does not change the status. The ad lasts 3 s and 5 s have passed, yet the format
  // still reads Ready until a show tries the ad and finds it unusable.
  EXPECT_EQ(Manager().Status(Format::video), VexoMonetizationAdsStatus::Ready);
  std::string error;
  VexoVideoAdHelper::Instance().SetVideoWillPlayHandler(
      [&](Platform, const std::string&, const std::string&, const std::string& e) { error = e; });
  Show();  // the adapter refuses the expired ad: dropped, nothing else is cached
  EXPECT_EQ(error, "did not find a playable ad");
  EXPECT_FALSE(Manager().IsPlaying(Format::video));
  // Dropping the last cached ad takes the format back to Loading, so the game stops offering a
  // video that is not there.
  EXPECT_EQ(Manager().Status(Format::video), VexoMonetizationAdsStatus::Loading);
}

TEST_F(ShowsTest, AShowThatDropsExpiredAdsLoadsTheirReplacements) {
  struct Case {
    const char* name;
    Platform network;
    std::function<void(const simads::Script&)> add;
  };
  const std::vector<Case> cases = {
      {"plain adapter", Platform::vungle,
       [this](const simads::Script& s) { AddNetwork(Platform::vungle, s); }},
      // AdMob's adapter also remembers the video it loaded, which blocks its next load.
      {"AdMob adapter", Platform::admob,
       [](const simads::Script& s) {
         // The real adapter goes into the builder directly, because the case depends on what that
         // class remembers about its loaded video. The script has to be set first, as the builder
         // owns the adapter after the move.
         auto turk = std::make_unique<VexoAdAdmobTurk>();
         turk->Sdk().SetScript(s);
         VexoAdTurkBuilder::Instance().SetTurk(std::move(turk));
       }},
  };
  for (const Case& c : cases) {
    // Every case starts from new state; otherwise the loads of the case before would spoil the
    // counts of 1 and 2.
    Fresh();
    simads::Script expiring;
    expiring.expireSeconds = 3;
    c.add(expiring);
    const std::string name = ToString(c.network);
    Configure(Format::video, ConfigText({name}, {name + "#v1"}));
    Run(5);
    ASSERT_EQ(Loads(c.network), 1) << c.name;
    Show();  // the only cached ad has expired: dropped, nothing is shown
    EXPECT_FALSE(Manager().IsPlaying(Format::video)) << c.name;
    // 1.5 s is enough for the replacement to load and stays below its 3 s life, so Ready here
    // stands for an ad that can still be played.
    Run(1.5);
    EXPECT_EQ(Loads(c.network), 2) << c.name;
    EXPECT_EQ(Manager().Status(Format::video), VexoMonetizationAdsStatus::Ready) << c.name;
  }
}

TEST_F(ShowsTest, HelpersPassOnlyTheirFormatsEventsToTheLatestHandler) {
  AddNetwork(Platform::vungle);
  Configure(Format::video, ConfigText({"vungle"}, {"vungle#v"}));
  Configure(Format::interstitials, ConfigText({"vungle"}, {"vungle#i"}));
  std::vector<std::string> seen;
  auto& video = VexoVideoAdHelper::Instance();
  auto& inter = VexoInterstitialHelper::Instance();
  // Set only to be replaced. If the helper kept both handlers, "replaced" would turn up in `seen`
  // when the video finishes.
  video.SetVideoDidFinishHandler(
      [&](Platform, const std::string&, const std::string&, bool) { seen.push_back("replaced"); });
  video.SetVideoDidFinishHandler(
      [&](Platform, const std::string& key, const std::string& id, bool reward) {
        seen.push_back("video " + key + " " + id + (reward ? " reward" : ""));
      });
  inter.SetInterstitialDidFinishHandler([&](Platform, const std::string&, const std::string& id,
                                            bool) { seen.push_back("interstitial " + id); });
  int readyNotices = 0;
  // Adding the bool counts only the notices that say ready. Exactly one is expected, so the video
  // becoming ready must not reach the interstitial's observers.
  inter.AddInterstitialStatusUpdatingObserver(
      [&](const std::string&, bool r) { readyNotices += r; });
  Run(2);
  EXPECT_TRUE(video.IsVideoReady("p", Key::global, false));
  EXPECT_TRUE(inter.IsInterstitialReady("p", Key::global, false));
  EXPECT_EQ(readyNotices, 1);
  video.PlayVideo("p", Key::global);
  // Each show gets 7 s to finish before the next starts, which fixes the order of the two entries
  // in `seen`.
  Run(7);
  inter.ShowInterstitial("p", Key::global);
  Run(7);
  EXPECT_EQ(seen, (std::vector<std::string>{"video global v reward", "interstitial i"}));

  auto& native = VexoNativeAdHelper::Instance();
  // No banner or native ad is configured, so both calls must report that nothing was shown. The
  // last call only has to return without failing.
  EXPECT_FALSE(native.ShowBannerAd("p"));
  EXPECT_FALSE(native.ShowCardAd(1, "p"));
  native.ShowSoAd("p");
}

// Sampling is on when draw < percentage. With 30, a draw of 29 is on and 30 is off. Draws end at
// 99, so 0 is off for every draw and 100 is on for every draw.
TEST_F(ShowsTest, SamplingIsOnForDrawsBelowThePercentageAndKeptUntilItChanges) {
  struct Case {
    int percentage, draw;
    bool on;
  };
  for (const Case c : {Case{30, 29, true}, Case{30, 30, false}, Case{0, 0, false},
                       Case{100, 99, true}, Case{1, 0, true}}) {
    // Fresh keeps saved preferences, as the second half of this test needs, so they are dropped
    // here to stop a case from inheriting the decision of the one before.
    engine::SetPrefs(nullptr);
    Fresh();
    VexoMonetizationAdsManager::SetRandomDraw([&] { return c.draw; });
    auto model = VexoMonetizationAdsInitializationModel{};
    model.internalEventPercentage = c.percentage;
    Manager().ConfigMonetizationAds(Format::video, model);
    EXPECT_EQ(QeEventTracker::AdInternalEventEnabled(), c.on) << c.percentage << " " << c.draw;
    // The next run with the same percentage keeps the decision without drawing.
    Fresh();
    // The draw is now the opposite one: at 30 per cent, 99 would turn an "on" case off and 0 would
    // turn an "off" case on. A second draw would therefore show up, except at 0 and 100, where no
    // draw changes the result.
    VexoMonetizationAdsManager::SetRandomDraw([&] { return c.on ? 99 : 0; });
    Manager().ConfigMonetizationAds(Format::video, std::nullopt);  // the saved copy
    EXPECT_EQ(QeEventTracker::AdInternalEventEnabled(), c.on) << c.percentage << " again";
  }
}

TEST_F(ShowsTest, AnAdapterReportFromAnotherThreadRunsOnTheMainThreadNextFrame) {
  std::vector<int> order;
  std::thread sdk([&] {
    VexoAdsMainThreadDispatcher::Enqueue([&] {
      // The second action is queued while the first is running. Expecting both in one frame means
      // the dispatcher keeps going until its queue is empty, and that queuing from inside an
      // action does not block.
      order.push_back(1);
      VexoAdsMainThreadDispatcher::Enqueue([&] { order.push_back(2); });
    });
  });
  // Joining before `order` is read keeps the two threads from touching it at once, and ensures the
  // action is queued before the dispatcher exists.
  sdk.join();
  Manager();  // makes the dispatcher component
  EXPECT_TRUE(order.empty());
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// ==== hostile networks ===========================================================================

// The game's ad window in the tests: ends every show it is given, alternately watched to the end
// and closed early, and remembers which.
struct Viewer : simads::Presenter {
  // Odd shows are watched and even ones closed early: the first makes `shows` 1, and 1 % 2 is 1.
  void BeginShow(simads::Network& network, simads::AdKind, const std::string&) override {
    current = &network;
    watched = (++shows % 2) == 1;
  }
  // Must be called once per frame; a show ends on its 30th tick. `current` and the frame count are
  // cleared before EndShow, so a show begun from inside that call would not be wiped out.
  // `completed` rises only after EndShow returns, so a reward reported within the call would still
  // see the old count.
  void Tick() {
    if (current && ++framesShown >= 30) {
      simads::Network* n = std::exchange(current, nullptr);
      framesShown = 0;
      n->EndShow(watched);
      completed += watched;
    }
  }
  simads::Network* current = nullptr;
  int shows = 0, framesShown = 0, completed = 0;
  bool watched = false;
};

TEST_F(ShowsTest, HostileNetworksNeverDoubleRewardOrRewardUnwatchedShowsAndFreeEverySlot) {
  struct Case {
    const char* name;
    simads::Script script;
  };
  // Builds a default script with one change, so a failing case points to that one behaviour.
  auto with = [](auto change) {
    simads::Script s;
    change(s);
    return s;
  };
  const std::vector<Case> cases = {
      {"hang", with([](auto& s) { s.hang = true; })},
      {"no-fill x 8", with([](auto& s) {
         s.failures.assign(8, simads::Failure{simads::kErrorNoFill, "no fill"});
       })},
      {"half fill", with([](auto& s) { s.fillRate = 0.5; })},
      {"duplicate callbacks", with([](auto& s) { s.duplicates = 2; })},
      {"reward late", with([](auto& s) { s.reward = simads::RewardTiming::AfterClose; })},
      {"reward never", with([](auto& s) { s.reward = simads::RewardTiming::Never; })},
      {"background during a show", with([](auto& s) { s.pausesApp = true; })},
      {"expired fill", with([](auto& s) { s.expireSeconds = 2; })},
      {"show fails", with([](auto& s) { s.showFails = true; })},
      {"load on the main thread", with([](auto& s) {
         s.offThread = false;
         s.duplicates = 1;
       })},
  };
  constexpr int kShows = 40;
  for (const Case& c : cases) {
    Fresh();
    Viewer viewer;
    // The world keeps a bare pointer to this local viewer, so the end of the loop body takes it
    // out again before the viewer goes out of scope.
    simads::World::Default().SetPresenter(&viewer);
    int pauses = 0;
    simads::World::Default().SetAppPauseHook([&](bool paused) { pauses += paused; });
    AddNetwork(Platform::admob, c.script);
    // A second network that fills 70 % of its requests keeps shows coming even when the script
    // under test never delivers an ad.
    simads::Script steady;
    steady.fillRate = 0.7;
    AddNetwork(Platform::vungle, steady);
    // Caps of 1000 lie far above the 40 attempts, so no cap ends a run early.
    Configure(Format::video,
              ConfigText({"admob", "vungle"}, {"admob#a1#1000", "admob#a2#1000", "vungle#v1#1000"},
                         R"(,"id_failure_retry_interval":5)"));
    int rewards = 0, finishes = 0, doubleRewards = 0, rewardsWithoutCompletion = 0;
    int rewardsThisShow = 0, completedBefore = 0;
    VexoVideoAdHelper::Instance().SetVideoDidFinishHandler(
        [&](Platform, const std::string&, const std::string&, bool reward) {
          ++finishes;
          if (!reward) return;
          ++rewards;
          // Both counters are measured from the latest attempt. If `completedBefore` is 3, a
          // watched show makes `completed` 4 and its reward is earned; after a skipped show it is
          // still 3, and a reward counts as unearned.
          if (++rewardsThisShow > 1) ++doubleRewards;
          if (viewer.completed == completedBefore) ++rewardsWithoutCompletion;
        });
    int attempts = 0;
    // At 60 frames a second this allows ten minutes. A new attempt is considered every 120 frames,
    // or 2 s, which gives 300 chances for 40 attempts.
    for (int frame = 0; frame < 60 * 60 * 10 && attempts < kShows; ++frame) {
      Frames(1);
      viewer.Tick();
      // Manager and viewer must both be idle; otherwise a reward from the running show would be
      // booked to the next one. An attempt counts even when nothing is cached, so `attempts` can
      // be larger than `viewer.shows`.
      if (frame % 120 == 0 && !Manager().IsPlaying(Format::video) && viewer.current == nullptr) {
        ++attempts;
        rewardsThisShow = 0;
        completedBefore = viewer.completed;
        Show();
      }
    }
    for (int frame = 0; frame < 180; ++frame) {  // the last show ends, late rewards land
      Frames(1);
      viewer.Tick();
    }
    // Every request still open is younger than the time-out.
    const engine::Ticks now = engine_.UnscaledTicks();
    bool slotsFreed = true;
    for (auto [network, id] :
         {std::pair{Platform::admob, "a1"}, {Platform::admob, "a2"}, {Platform::vungle, "v1"}}) {
      // Called for its effect on the stored state, since the result is dropped; the item is read
      // only afterwards.
      State(Format::video, network, id);
      const auto* item = Dispatcher().RequestState().Item(Format::video, network, id);
      // An id without an item holds no slot. A slot counts as held only if its request is still
      // open at or beyond the time-out.
      if (item && item->requestState == PlacementIDState::Requesting &&
          now - item->requestBeginTime >=
              engine::kTicksPerSecond * VexoMonetizationAdsRequestState::kRequestTimeoutSeconds) {
        slotsFreed = false;
      }
    }
    std::cout << "[hostile] " << c.name << ": " << attempts << " shows, " << viewer.shows
              << " started, " << viewer.completed << " completed, " << rewards
              << " rewards: " << doubleRewards << " double rewards, " << rewardsWithoutCompletion
              << " rewards without completion, "
              << (slotsFreed ? "every slot freed within the time-out" : "A SLOT IS HELD") << "\n";
    EXPECT_EQ(attempts, kShows) << c.name;
    EXPECT_EQ(doubleRewards, 0) << c.name;
    EXPECT_EQ(rewardsWithoutCompletion, 0) << c.name;
    EXPECT_TRUE(slotsFreed) << c.name;
    // A bound over the whole run, beside the per-show counters: it also catches surplus rewards
    // that were spread over several attempts.
    EXPECT_LE(rewards, viewer.completed) << c.name;
    // Without at least one started show, the zero counts above would prove nothing.
    EXPECT_GT(viewer.shows, 0) << c.name;
    if (c.script.pausesApp) {
      EXPECT_GT(pauses, 0) << c.name;
    }
    EXPECT_EQ(finishes, viewer.shows) << c.name;  // every started show finishes once
    simads::World::Default().SetPresenter(nullptr);
  }
}

}  // namespace
}  // namespace ads_test
