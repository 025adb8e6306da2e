// The game's video and interstitial managers end to end: through the mediation, SimTurk and the
// simulated networks, with a viewer in place of the ad window; and the ad window itself, driven
// through pointer events.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdShowView.h"
#include "data/managers/GameStateManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "online/server/RemoteDataHelper.h"
#include "shell/ShellScene.h"
#include "shell/TimeUtils.h"
#include "video_fixture.h"

namespace ads_test {
namespace {

using Viewer = VideoNetwork::Viewer;

// What a window's callback heard.
struct Heard {
  AdResult result;
  VexoMonetizationAdsPlatform network;
  std::string place;
  std::string id;
};

class GameVideoTest : public MediationTest {
 protected:
  GameVideoTest() {
    // The clock captures this fixture, so the destructor has to remove it before the object is
    // gone.
    TimeUtils::SetUtcClock([this] { return utcMs; });
  }
  ~GameVideoTest() override { TimeUtils::SetUtcClock(nullptr); }

  VideoAdsManager& Videos() { return VideoAdsManager::Instance(); }
  // Results go to `heard` and starts to `starts`. Tests count the entries, so a callback that runs
  // twice shows up as well as one that never runs.
  void Show(AdPlaceName place = AdPlaceName::speed_up) {
    Videos().ShowVideo(
        [this](AdResult r, VexoMonetizationAdsPlatform n, const std::string& p,
               const std::string& id) {
          heard.push_back({r, n, p, id});
        },
        place,
        [this](const std::string& n, const std::string& id) { starts.push_back(n + " " + id); });
  }
  static bool InAd() { return GameStateManager::Instance().IsInAdPlayTime; }

  // Moves only when a test adds to it, so the length of a show is exact however many frames were
  // run.
  int64_t utcMs = 1'767'000'000'000;
  std::vector<Heard> heard;
  std::vector<std::string> starts;
};

TEST_F(GameVideoTest, AWatchedVideoRewardsItsWindowOnceWithTheNetworkAndPlacement) {
  VideoNetwork net;
  net.Start();
  ASSERT_TRUE(Videos().CanShowVideoAd(AdPlaceName::speed_up, true));
  Show();
  // Checked before any frame has run: the game is marked as covered, the start reported and the
  // view counted within the ShowVideo call itself.
  EXPECT_TRUE(InAd()) << "the ad covers the game until it closes";
  EXPECT_EQ(starts, std::vector<std::string>{"admob video-1"});
  EXPECT_EQ(CommonDataHanadler::Instance().WatchVideoTotal(), 1);
  net.Settle();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].result, AdResult::AD_SUCCESS);
  EXPECT_EQ(heard[0].network, Platform::admob);
  EXPECT_EQ(heard[0].place, "speed_up");
  EXPECT_EQ(heard[0].id, "video-1");
  EXPECT_FALSE(InAd());
  // The manager lets go of the window's callback once it has answered, so a later event cannot pay
  // the same window again.
  EXPECT_FALSE(Videos().HoldsCallback());
  EXPECT_EQ(Videos().VideosWatched(), 1);
  EXPECT_EQ(Videos().VideoRewards(), 1);
  // An empty `value` counts every event of that name; otherwise the "action" value has to match
  // too.
  auto count = [](const std::string& name, const std::string& value) {
    int n = 0;
    for (const auto& e : TrackedEvents::Instance().All()) {
      n += e.name == name && (value.empty() || e.Value("action") == value);
    }
    return n;
  };
  EXPECT_EQ(count("video_imp", "admob_video-1"), 1);
  EXPECT_EQ(count("play_video_platform", "1"), 1);
  EXPECT_EQ(count("watch_video_1", ""), 1);
  // The close asked for the next video.
  EXPECT_TRUE(Videos().CanShowVideoAd(AdPlaceName::speed_up, false));
}

TEST_F(GameVideoTest, OutcomesOfAShow) {
  struct Case {
    const char* name;
    simads::Script script;
    Viewer viewer;
    std::optional<AdResult> result;  // none: nothing heard, the callback stays held
  };
  simads::Script quick = VideoNetwork::Quick();
  simads::Script late = quick, never = quick, refuses = quick, empty = quick;
  // The result is settled when the ad closes. A reward that arrives after the close comes too
  // late: the window has already heard AD_FAILED and hears nothing more.
  late.reward = simads::RewardTiming::AfterClose;
  never.reward = simads::RewardTiming::Never;
  refuses.showFails = true;
  empty.fillRate = 0.0;
  const Case cases[] = {
      {"watched", quick, Viewer::Watches, AdResult::AD_SUCCESS},
      {"closed early", quick, Viewer::Skips, AdResult::AD_FAILED},
      {"reward after the close", late, Viewer::Watches, AdResult::AD_FAILED},
      {"reward never", never, Viewer::Watches, AdResult::AD_FAILED},
      {"the network refuses the show", refuses, Viewer::Watches, AdResult::AD_FAILED},
      {"no fill", empty, Viewer::Watches, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // `heard` belongs to the fixture and Fresh does not touch it, so results of the previous case
    // are removed by hand.
    heard.clear();
    // Created after Fresh, so that each case sets up its network and viewer in the new state.
    VideoNetwork net(c.script);
    net.viewer = c.viewer;
    net.Start();
    Show();
    net.Settle();
    // With nothing loaded the manager never starts a show: no failure is reported, the callback
    // stays held and the game is not marked as covered.
    if (!c.result) {
      EXPECT_TRUE(heard.empty());
      EXPECT_TRUE(Videos().HoldsCallback());
      EXPECT_FALSE(InAd());
      EXPECT_EQ(net.shows, 0);
      continue;
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].result, *c.result);
    EXPECT_EQ(heard[0].place, "speed_up");
    EXPECT_FALSE(InAd()) << "a show that ended or never started lets the game go";
    EXPECT_FALSE(Videos().HoldsCallback());
  }
}

TEST_F(GameVideoTest, AShowThatFindsNothingPlayableReportsFailureAtOnce) {
  simads::Script expiring = VideoNetwork::Quick();
  expiring.expireSeconds = 0.5;
  VideoNetwork net(expiring);
  net.Start();
  ASSERT_TRUE(Videos().CanShowVideoAd(AdPlaceName::offline, false));
  // The fill lasts 0.5 s, so after 1 s it is dead. Unlike the no-fill case, the format still reads
  // ready, so the request reaches the mediation, which finds nothing to play and reports the
  // failure to the window.
  Run(1.0);  // the fill expires; the format's status still says ready
  ASSERT_TRUE(Videos().CanShowVideoAd(AdPlaceName::offline, false));
  Show(AdPlaceName::offline);
  net.Settle();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].result, AdResult::AD_FAILED);
  EXPECT_EQ(heard[0].place, "offline");
  EXPECT_FALSE(InAd());
  EXPECT_FALSE(Videos().HoldsCallback());
  EXPECT_EQ(net.shows, 0);
}

TEST_F(GameVideoTest, ASecondShowWhileOneIsUpIsRefusedAndTheFirstStillCoversTheGame) {
  VideoNetwork net;
  // The ad stays up until the test calls Finish, which leaves room for a second request.
  net.viewer = Viewer::Holds;
  net.Start();
  Show(AdPlaceName::speed_up);
  // In the same frame the format still reads ready: the second show drops the first callback
  // and the mediation refuses it.
  Show(AdPlaceName::money_up);
  net.Settle();
  ASSERT_TRUE(net.Holding());
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].result, AdResult::AD_FAILED);
  EXPECT_EQ(heard[0].place, "money_up");
  // The refusal belongs to the second request only. If it cleared the ad flag, the game would run
  // on behind the first ad.
  EXPECT_TRUE(InAd()) << "the first ad is still on screen";
  // The first ad is watched to the end, but its window lost its callback to the second request, so
  // nobody is paid for it.
  net.Finish(true);
  EXPECT_EQ(heard.size(), 1u) << "the dropped callback hears nothing";
  EXPECT_FALSE(InAd());

  // Without a window waiting, a show that cannot start still lets the game go.
  Fresh();
  simads::Script refuses = VideoNetwork::Quick();
  refuses.showFails = true;
  VideoNetwork failing(refuses);
  failing.Start();
  // Passing no callback checks that the ad flag is cleared by the failed show itself and not as
  // part of answering a window.
  Videos().ShowVideo(nullptr, AdPlaceName::offline);
  EXPECT_TRUE(InAd());
  failing.Settle();
  EXPECT_FALSE(InAd());
}

TEST_F(GameVideoTest, TheShowTimeCountsWholeSecondsOfTheCalendar) {
  // Seconds of 2026 are far beyond what a float holds exactly (it would round to 128 s).
  VideoNetwork net;
  net.viewer = Viewer::Holds;
  net.Start();
  Show();
  net.Settle();
  ASSERT_TRUE(net.Holding());
  // The show lasts exactly 7 s of calendar time. The two times have to be subtracted as integers
  // before the result becomes a float; at steps of 128 s the difference would come out as 0 or
  // 128.
  utcMs += 7'000;
  net.Finish(true);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(Videos().CurrentAdsShowTime(), 7.0f);
  // A rewarded close with no window waiting keeps the last show time.
  net.Settle();
  ASSERT_TRUE(Videos().CanShowVideoAd(AdPlaceName::offline, false));
  Show();
  net.Settle();
  ASSERT_TRUE(net.Holding());
  // Had this close updated the show time, it would now read 30, so the 7 below can only be the
  // value of the earlier show.
  utcMs += 30'000;
  Videos().ShowVideo(nullptr, AdPlaceName::offline);  // drops the callback; refused meanwhile
  net.Finish(true);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(Videos().CurrentAdsShowTime(), 7.0f);
}

TEST_F(GameVideoTest, StartVideoConvertsTheSignInTextWithTheRemoteWeight) {
  // Set before the start, because the weight is copied into the model while the sign-in text is
  // converted: 30 here becomes an internal event percentage of 30.
  RemoteData::RemoteDataManager::Instance().QeAdsInternalWeight = 30;
  VideoNetwork net;
  net.Start();
  const auto* model = Manager().GetMonetizationInitializationConfig(Format::video);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->internalEventPercentage, 30);
  ASSERT_EQ(model->placementModels.size(), 2u);
  EXPECT_EQ(model->placementModels[0].placementIdModels.at(0).placementId, "video-1");

  // The next run after a failed sign-in uses the saved configuration.
  Fresh();
  VideoNetwork again;
  // No text means falling back to the configuration saved by the run above, which Fresh leaves in
  // place. The new network is only there to fill the requests.
  Videos().StartVideo(std::nullopt);
  again.Settle();
  EXPECT_TRUE(Videos().CanShowVideoAd(AdPlaceName::free_bonus, false));

  // A text that is not a configuration is logged and configures nothing.
  Fresh();
  engine::LogCapture log;
  // Well-formed JSON, but not a usable configuration. Unlike a missing text it does not fall back
  // to the saved configuration: the model stays null although a saved one exists.
  Videos().StartVideo(R"({"sdk_config":{}})");
  EXPECT_TRUE(log.HasError("cannot be read"));
  EXPECT_EQ(Manager().GetMonetizationInitializationConfig(Format::video), nullptr);
  EXPECT_FALSE(Videos().CanShowVideoAd(AdPlaceName::free_bonus, false));
}

TEST_F(GameVideoTest, ADesktopEditorRunRewardsEveryPlaceAtOnce) {
  // No network is set up and no frame runs, so the reward has to come from inside the ShowVideo
  // call. The platform `count` stands for no network.
  Videos().SetDesktopEditor(true);
  EXPECT_TRUE(Videos().CanShowVideoAd(AdPlaceName::shop_box, true));
  Show(AdPlaceName::shop_box);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].result, AdResult::AD_SUCCESS);
  EXPECT_EQ(heard[0].network, Platform::count);
  EXPECT_EQ(heard[0].id, "editor_test_placement_id");
  InterstitialAdManager::Instance().SetDesktopEditor(true);
  std::string id;
  InterstitialAdManager::Instance().ShowInterstitalAD("shop",
                                                      [&](AdResult r, const std::string& n) {
                                                        EXPECT_EQ(r, AdResult::AD_SUCCESS);
                                                        id = n;
                                                      });
  EXPECT_EQ(id, "editor_test_id");
}

// The figure of the hostile networks, through the game's manager: S shows, each watched or
// closed early by the viewer; a window is paid only in its callback on AD_SUCCESS.
TEST_F(GameVideoTest, HostileNetworksGiveNoDoubleRewardAndNoRewardWithoutCompletion) {
  struct Case {
    const char* name;
    simads::Script script;
  };
  // Starts from the quick script, so each case differs from a well-behaved network in a single
  // point.
  auto with = [](auto change) {
    simads::Script s = VideoNetwork::Quick();
    change(s);
    return s;
  };
  const Case cases[] = {
      {"duplicate callbacks", with([](simads::Script& s) { s.duplicates = 2; })},
      {"reward after close",
       with([](simads::Script& s) { s.reward = simads::RewardTiming::AfterClose; })},
      {"reward never", with([](simads::Script& s) { s.reward = simads::RewardTiming::Never; })},
      {"pauses the app", with([](simads::Script& s) { s.pausesApp = true; })},
      {"off thread", with([](simads::Script& s) { s.offThread = true; })},
      {"no fill x3", with([](simads::Script& s) {
         s.failures = {{simads::kErrorNoFill, "no fill"},
                       {simads::kErrorNoFill, "no fill"},
                       {simads::kErrorNoFill, "no fill"}};
       })},
      {"hang", with([](simads::Script& s) { s.hang = true; })},
      {"show fails", with([](simads::Script& s) { s.showFails = true; })},
  };
  // Eight scripts with 12 rounds each give at most 96 shows; the number printed is lower when some
  // rounds have nothing to show.
  constexpr int kShows = 12;
  int shows = 0, doubles = 0, unearned = 0, rewards = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    VideoNetwork net(c.script);
    net.Start();
    for (int s = 0; s < kShows; ++s) {
      // Chosen by round, not by show, so a skipped round does not shift the pattern: even rounds
      // watch and odd rounds close early.
      net.viewer = s % 2 == 0 ? Viewer::Watches : Viewer::Skips;
      Run(100.0);  // rests and time-outs pass; a video may load
      net.Settle();
      // A round without a ready video is left out. Calling ShowVideo anyway would only leave a
      // callback waiting and count a show that never began.
      if (!Videos().CanShowVideoAd(AdPlaceName::money_up, false)) continue;
      const bool watched = net.viewer == Viewer::Watches;
      // Both counters are local to the round and captured by reference, so the waits after the
      // show have to outlast its callback.
      int paid = 0, results = 0;
      Videos().ShowVideo(
          [&](AdResult r, VexoMonetizationAdsPlatform, const std::string&, const std::string&) {
            ++results;
            if (r == AdResult::AD_SUCCESS) ++paid;
          },
          AdPlaceName::money_up);
      Run(1.0);
      net.Settle();
      ++shows;
      rewards += paid;
      // Counts shows that paid more than once, not the surplus payments; the next line counts
      // shows that paid although the viewer closed them early.
      doubles += paid > 1 ? 1 : 0;
      unearned += paid > 0 && !watched ? 1 : 0;
      EXPECT_LE(results, 1);
      EXPECT_FALSE(InAd());
    }
  }
  std::printf(
      "%d shows through the game's manager: %d double rewards, %d rewards without "
      "completion (%d rewards)\n",
      shows, doubles, unearned, rewards);
  // Summed over all scripts, because some of them can never pay. Without a single show or reward,
  // the two zero checks below would be empty.
  EXPECT_GT(shows, 0);
  EXPECT_GT(rewards, 0);
  EXPECT_EQ(doubles, 0);
  EXPECT_EQ(unearned, 0);
}

TEST_F(GameVideoTest, InterstitialsAreShownAtTheCallersPlaceAndDismissPays) {
  auto& interstitials = InterstitialAdManager::Instance();
  std::vector<std::string> dismissed;
  auto callback = [&](AdResult r, const std::string& id) {
    dismissed.push_back(ToString(r) + " " + id);
  };
  // Not configured: nothing shows, nobody hears anything.
  interstitials.StartInterstitial(std::nullopt);
  interstitials.ShowInterstitalAD("level_end", callback);
  EXPECT_TRUE(dismissed.empty());
  EXPECT_FALSE(interstitials.CanShowInterstitialAd("shop"));

  VideoNetwork net;            // the same network serves interstitials
  net.viewer = Viewer::Skips;  // an interstitial has no reward: its dismiss still pays
  interstitials.StartInterstitial(net.ConfigText());
  net.Settle();
  ASSERT_TRUE(interstitials.CanShowInterstitialAd("shop"));
  interstitials.ShowInterstitalAD("level_end", callback);
  EXPECT_EQ(interstitials.CurrentPlace(), "level_end");
  // The show time is kept in whole seconds, hence the division by 1000.
  EXPECT_EQ(interstitials.ShowTime(), utcMs / 1000);
  net.Settle();
  EXPECT_EQ(dismissed, std::vector<std::string>{"AD_SUCCESS video-1"});
  // The place belongs to the running show and is emptied when the ad is dismissed.
  EXPECT_EQ(interstitials.CurrentPlace(), "");
  // The timed show waits a second and needs no callback.
  net.Settle();
  // The count must still be unchanged after 0.5 s and one higher once 1.5 s have passed, which
  // brackets the delay of one second.
  const int before = net.shows;
  interstitials.ShowInterstitial("level_end");
  Run(0.5);
  EXPECT_EQ(net.shows, before);
  Run(1.0);
  net.Settle();
  EXPECT_EQ(net.shows, before + 1);
  // The earlier callback was used up by its own show. If it had been kept, the dismissal of the
  // timed show would have added a second entry.
  EXPECT_EQ(dismissed.size(), 1u);
}

// ==== the ad window ==============================================================================

class AdWindowTest : public GameVideoTest {
 protected:
  // The order matters: creating the network also installs the test's viewer, so the game's
  // presenter is set after it and before the start.
  AdWindowTest() {
    BuildShellSceneObjects();
    net = std::make_unique<VideoNetwork>();
    // The game's own presenter instead of the test's viewer.
    simads::World::Default().SetPresenter(&AdShowPresenter::Instance());
    net->Start();
  }
  // Releases the network while the UI system and the base fixture's engine still exist.
  ~AdWindowTest() override { net.reset(); }

  AdShowView* View() { return AdShowPresenter::Instance().Shown(); }
  // Null when no window is up or it has no such part, so the helpers below can be called at any
  // moment of a show.
  engine::GameObject* Part(const char* name) {
    AdShowView* view = View();
    return view ? view->Owner().FindChild(name) : nullptr;
  }
  std::string Countdown() {
    engine::GameObject* o = Part("Countdown");
    auto* label = o ? o->GetComponent<engine::Label>() : nullptr;
    return label ? label->Text() : "<none>";
  }
  // Looks at the whole parent chain, so a part inside a hidden parent counts as hidden too.
  bool ShownPart(const char* name) {
    engine::GameObject* o = Part(name);
    return o != nullptr && o->ActiveInHierarchy();
  }
  // Frames of `seconds` real time (game time stands still while the ad is up).
  void Real(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  void Click(engine::GameObject& object) {
    const engine::Vec3 p = engine::UiSystem::ScreenPointOf(object);
    ui.Input().InjectClick(p.x, p.y);
    Frames(2);
  }

  engine::UiSystem ui{engine_};
  std::unique_ptr<VideoNetwork> net;
};

TEST_F(AdWindowTest, TheCloseButtonComesAfterTheCountdownAndClosingThenPays) {
  Show();
  Frames(3);
  ASSERT_NE(View(), nullptr);
  engine::GameObject* network = Part("Card/Network");
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(network->GetComponent<engine::Label>()->Text(), "admob");
  EXPECT_EQ(Countdown(), "Reward in 5 s");
  EXPECT_FALSE(ShownPart("Close"));
  EXPECT_TRUE(ShownPart("Skip"));
  // Game time stands still while the ad covers the game; the countdown runs in real time.
  EXPECT_EQ(engine_.TimeScale(), 0.0f);
  const engine::Ticks gameTime = engine_.GameTicks();
  // Slightly more than 2 of the 5 s have passed, so just under 3 remain and the label says 3: it
  // rounds up, and does not reach 0 while time is left.
  Real(2.0);
  EXPECT_EQ(Countdown(), "Reward in 3 s");
  EXPECT_EQ(engine_.GameTicks(), gameTime);
  // The whole screen is the ad's: a press anywhere lands on it.
  engine::GameObject* hit = ui.HitTest(100.0f, 1500.0f);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->Name() == "BG") << hit->Name();
  // Brings the total to a little over 5.1 s, just past the countdown. From then on Close takes the
  // place of Skip.
  Real(3.1);
  EXPECT_EQ(Countdown(), "Reward earned");
  EXPECT_TRUE(ShownPart("Close"));
  EXPECT_FALSE(ShownPart("Skip"));
  const std::filesystem::path shot = std::filesystem::current_path() / "ad_window.png";
  EXPECT_TRUE(ui.Screenshot(shot));
  // The reward is earned but not yet paid: the window hears its result only once the ad is closed.
  EXPECT_TRUE(heard.empty());
  Click(*Part("Close"));
  net->Settle();
  Frames(2);
  EXPECT_EQ(View(), nullptr);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].result, AdResult::AD_SUCCESS);
  EXPECT_EQ(engine_.TimeScale(), 1.0f);
}

TEST_F(AdWindowTest, SkippingDuringTheCountdownPaysNothing) {
  Show();
  Frames(3);
  ASSERT_NE(View(), nullptr);
  // Together with the three frames this is about 4.55 s, so the countdown is nearly over but the
  // ad still counts as skipped.
  Real(4.5);
  Click(*Part("Skip"));
  net->Settle();
  Frames(2);
  EXPECT_EQ(View(), nullptr);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].result, AdResult::AD_FAILED);
  // Leaving early must also start game time again; otherwise the game would stay frozen with no ad
  // on top.
  EXPECT_EQ(engine_.TimeScale(), 1.0f);
  EXPECT_FALSE(InAd());
}

// Hears the app's pause notices.
class PauseEar : public engine::Component {
 public:
  std::vector<bool> heard;
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

TEST_F(AdWindowTest, ANetworkThatPausesTheAppSendsPauseAndResume) {
  // The video was already loaded by the constructor's start, so the new script affects the show
  // and not the load.
  net->Network().SetScript([] {
    simads::Script s = VideoNetwork::Quick();
    s.pausesApp = true;
    return s;
  }());
  auto* ear = engine_.CreateObject("Ear")->AddComponent<PauseEar>();
  // Has to be set before the show, whose countdown it determines. The 1.1 s waited below are then
  // enough to bring up the Close button.
  AdShowPresenter::Instance().countdownSeconds = 1.0f;  // as the built-in player has it
  Show();
  Frames(3);
  ASSERT_NE(View(), nullptr);
  // The pause is sent once, when the ad opens. The matching resume has to wait for the close, so
  // exactly one of each is expected at the end.
  EXPECT_EQ(ear->heard, std::vector<bool>{true});
  Real(1.1);
  ASSERT_TRUE(ShownPart("Close"));
  Click(*Part("Close"));
  net->Settle();
  Frames(2);
  EXPECT_EQ(ear->heard, (std::vector<bool>{true, false}));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].result, AdResult::AD_SUCCESS);
}

}  // namespace
}  // namespace ads_test
