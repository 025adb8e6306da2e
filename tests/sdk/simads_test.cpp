// SimAds: what each script makes a network do, on the world's own time.
#include "sdk/ads/SimAds.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using simads::AdKind;
using simads::Script;
// Runs simulated ad networks on a clock that the test moves by hand and compares their callbacks,
// written as text lines, with an expected sequence. A network gets its script and listener, is
// initialized, and then answers loads and shows when the world is pumped with a new time. Taking
// the recorded lines also empties the list, so each check sees just what came since the one
// before. A script can be swapped on a running network without initializing it again.
constexpr engine::Ticks kSecond = engine::kTicksPerSecond;

// Writes every callback as one line ("loaded p1", "load_failed p1 3", ...), noting the thread.
class Recorder : public simads::Listener {
 public:
  void OnAdLoaded(AdKind, const std::string& id) override { Add("loaded " + id); }
  // The ad kind and the message are left out of the line, so expectations depend on the id and the
  // code alone.
  void OnAdFailedToLoad(AdKind, const std::string& id, int code, const std::string&) override {
    Add("load_failed " + id + " " + std::to_string(code));
  }
  void OnAdOpened(AdKind, const std::string& id) override { Add("opened " + id); }
  void OnAdRewarded(AdKind, const std::string& id) override { Add("rewarded " + id); }
  void OnAdClicked(AdKind, const std::string& id) override { Add("clicked " + id); }
  void OnAdClosed(AdKind, const std::string& id) override { Add("closed " + id); }
  void OnAdFailedToShow(AdKind, const std::string& id, int code, const std::string&) override {
    Add("show_failed " + id + " " + std::to_string(code));
  }
  // The exchange under the lock hands over the lines and leaves an empty list, so a callback from
  // another thread lands either in this batch or in the next.
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
  }
  bool AllOnMainThread() const { return offMain_ == 0; }
  // Take does not clear this count, so a test that measures twice sets it to zero in between.
  int offMain_ = 0;

 private:
  void Add(std::string line) {
    std::lock_guard lock(mutex_);
    if (std::this_thread::get_id() != main_) offMain_++;
    lines_.push_back(std::move(line));
  }
  std::mutex mutex_;
  std::vector<std::string> lines_;
  // Taken when the fixture is built, which is on the thread that runs the test; Add compares each
  // callback's thread with it.
  std::thread::id main_ = std::this_thread::get_id();
};

class SimAdsTest : public ::testing::Test {
 protected:
  // The script goes in before Initialize so that it also shapes the start. The pump at the current
  // time completes a start that has no delay, and the returned network belongs to the world.
  simads::Network& Start(Script script) {
    auto& network = world_.Get("net");
    network.SetScript(std::move(script));
    network.SetListener(&recorder_);
    network.Initialize("app-1");
    world_.Pump(now_);
    return network;
  }
  // Advance(0) leaves the clock where it is and delivers what is already due, such as the opening
  // of a show just asked for.
  void Advance(double seconds) {
    now_ += engine::SecondsToTicks(seconds);
    world_.Pump(now_);
  }
  // Loads p1, waits out the load and shows it; returns every callback on the way.
  std::vector<std::string> LoadAndShow(simads::Network& network, double waitAfterShow = 10) {
    network.Load(AdKind::Rewarded, "p1");
    // Two seconds outlast the default load. With expireSeconds at 0.5 the fill is also gone by
    // then, which is why that case ends in show_failed with code 5.
    Advance(2);
    network.Show(AdKind::Rewarded, "p1");
    Advance(0);
    Advance(waitAfterShow);
    Advance(2);  // a late reward lands 1 s after the close
    return recorder_.Take();
  }

  simads::World world_;
  Recorder recorder_;
  engine::Ticks now_ = 0;
};

TEST_F(SimAdsTest, ScriptsShapeTheCallbacksOfALoadAndAShow) {
  struct Case {
    const char* name;
    Script script;
    std::vector<std::string> expected;
  };
  Script noFill;
  noFill.fillRate = 0;
  Script duplicated;
  // This counts extra copies: 1 makes every callback arrive twice.
  duplicated.duplicates = 1;
  Script late;
  late.reward = simads::RewardTiming::AfterClose;
  Script never;
  never.reward = simads::RewardTiming::Never;
  Script early;
  // Closing after 2 s comes before the reward is earned, so this case expects a close and no
  // reward.
  early.closeAfterSeconds = 2;
  Script expiring;
  expiring.expireSeconds = 0.5;
  Script failing;
  failing.showFails = true;
  Script clicking;
  clicking.clicks = true;
  const std::vector<Case> cases = {
      {"fills", Script{}, {"loaded p1", "opened p1", "rewarded p1", "closed p1"}},
      {"no fill", noFill, {"load_failed p1 3", "show_failed p1 4"}},
      {"duplicates",
       duplicated,
       {"loaded p1", "loaded p1", "opened p1", "opened p1", "rewarded p1", "rewarded p1",
        "closed p1", "closed p1"}},
      {"reward after close", late, {"loaded p1", "opened p1", "closed p1", "rewarded p1"}},
      {"reward never", never, {"loaded p1", "opened p1", "closed p1"}},
      {"closed early", early, {"loaded p1", "opened p1", "closed p1"}},
      {"expired fill", expiring, {"loaded p1", "show_failed p1 5"}},
      {"show fails", failing, {"loaded p1", "show_failed p1 0"}},
      {"clicks", clicking, {"loaded p1", "opened p1", "clicked p1", "rewarded p1", "closed p1"}},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so the world and the clock both start over; Start then asks the
    // world for its network again.
    world_.Reset();
    now_ = 0;
    auto& network = Start(c.script);
    EXPECT_EQ(LoadAndShow(network), c.expected) << c.name;
    EXPECT_FALSE(network.IsShowing()) << c.name;
    // An empty queue shows that the expected list is complete and that no late callback is still
    // waiting.
    EXPECT_EQ(world_.Pending(), 0u) << c.name;
  }
}

TEST_F(SimAdsTest, DuplicatedCallbacksChangeStateOnce) {
  Script script;
  script.duplicates = 2;
  auto& network = Start(script);
  LoadAndShow(network);
  const simads::Counters counters = network.GetCounters();
  EXPECT_EQ(counters.fills, 1);
  EXPECT_EQ(counters.rewards, 1);
  EXPECT_EQ(counters.closes, 1);
  // Two extra copies make three of each callback, and a rewarded show has four kinds (loaded,
  // opened, rewarded, closed): 4 * 3 = 12. The counters above still move by one.
  EXPECT_EQ(counters.callbacks, 12);
}

TEST_F(SimAdsTest, LatencyFailuresAndHang) {
  Script script;
  script.loadSeconds = 3;
  // Each load uses up one entry: the first fails with 2, the second with 0, and the third finds
  // the list empty and fills.
  script.failures = {{2, "timeout"}, {0, "internal"}};
  auto& network = Start(script);
  network.Load(AdKind::Interstitial, "a");
  Advance(2.9);
  EXPECT_TRUE(recorder_.Take().empty());
  Advance(0.1);
  EXPECT_EQ(recorder_.Take(), std::vector<std::string>{"load_failed a 2"});
  network.Load(AdKind::Interstitial, "a");
  Advance(3);
  network.Load(AdKind::Interstitial, "a");
  Advance(3);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"load_failed a 0", "loaded a"}));
  EXPECT_TRUE(network.IsReady(AdKind::Interstitial, "a"));
  // Readiness belongs to the kind and the id together, so an interstitial fill does not make the
  // same id ready as a rewarded ad.
  EXPECT_FALSE(network.IsReady(AdKind::Rewarded, "a"));

  Script hang;
  hang.hang = true;
  network.SetScript(hang);
  network.Load(AdKind::Rewarded, "h");
  Advance(3600);
  // The first load is still unanswered after an hour, so a second one for the same id is refused
  // with code 7. That refusal is the sole line recorded.
  network.Load(AdKind::Rewarded, "h");
  Advance(0);
  EXPECT_EQ(recorder_.Take(), std::vector<std::string>{"load_failed h 7"});
}

TEST_F(SimAdsTest, LoadsBeforeInitializationAndBadIdsFail) {
  Script slow;
  slow.initSeconds = 5;
  auto& network = world_.Get("net");
  network.SetScript(slow);
  network.SetListener(&recorder_);
  bool started = false;
  network.Initialize("key", [&](bool ok, const std::string&) { started = ok; });
  network.Load(AdKind::Rewarded, "p");
  // The network is not initialized here either, yet the code is 1 and not 6, so the empty id is
  // checked first. The expected line has two spaces because the id between them is empty.
  network.Load(AdKind::Rewarded, "");
  Advance(0);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"load_failed p 6", "load_failed  1"}));
  EXPECT_FALSE(started);
  Advance(5);
  EXPECT_TRUE(started);
  EXPECT_TRUE(network.IsInitialized());

  auto& other = world_.Get("other");
  std::string error;
  other.Initialize("", [&](bool ok, const std::string& e) { error = ok ? "" : e; });
  Script failing;
  failing.initFails = true;
  auto& third = world_.Get("third");
  third.SetScript(failing);
  // Starts as true so that a false at the end proves the callback ran and reported a failure.
  bool thirdOk = true;
  third.Initialize("id", [&](bool ok, const std::string&) { thirdOk = ok; });
  Advance(0);
  EXPECT_EQ(error, "app id is empty");
  EXPECT_FALSE(thirdOk);
  EXPECT_FALSE(third.IsInitialized());
}

TEST_F(SimAdsTest, CallbacksComeFromTheSdkThreadUnlessScriptedOtherwise) {
  auto& network = Start(Script{});
  LoadAndShow(network);
  EXPECT_GT(recorder_.offMain_, 0);
  // The default script has just produced callbacks off the main thread; clearing the count lets
  // the second run be judged by itself.
  recorder_.offMain_ = 0;
  Script mainThread;
  mainThread.offThread = false;
  network.SetScript(mainThread);
  LoadAndShow(network);
  EXPECT_TRUE(recorder_.AllOnMainThread());
}

TEST_F(SimAdsTest, AShowThatPausesTheAppSendsPauseAndResumeAroundIt) {
  std::vector<std::string> notices;
  world_.SetAppPauseHook([&](bool paused) { notices.push_back(paused ? "pause" : "resume"); });
  Script script;
  script.pausesApp = true;
  // Callbacks are doubled here, but the app hook must still see one pause and one resume.
  script.duplicates = 1;
  auto& network = Start(script);
  network.Load(AdKind::Rewarded, "p1");
  Advance(2);
  network.Show(AdKind::Rewarded, "p1");
  Advance(0);
  EXPECT_EQ(notices, std::vector<std::string>{"pause"});
  Advance(5);
  EXPECT_EQ(notices, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(SimAdsTest, APresenterEndsTheShowAndOnlyAWatchedShowRewards) {
  struct Window : simads::Presenter {
    // With a presenter set, the network hands the show over here and leaves it open until EndShow
    // is called.
    void BeginShow(simads::Network& n, AdKind, const std::string& id) override {
      network = &n;
      shown = id;
    }
    simads::Network* network = nullptr;
    std::string shown;
  } window;
  world_.SetPresenter(&window);
  auto& network = Start(Script{});
  for (bool watched : {false, true}) {
    network.Load(AdKind::Rewarded, "p1");
    Advance(2);
    network.Show(AdKind::Rewarded, "p1");
    Advance(0);
    ASSERT_EQ(window.network, &network);
    EXPECT_EQ(window.shown, "p1");
    Advance(600);  // nothing ends the show but the presenter
    EXPECT_TRUE(network.IsShowing());
    // A second show during the first is refused with code 8 and does not disturb it: the close
    // still follows, with a reward before it if the show was watched.
    network.Show(AdKind::Rewarded, "p1");
    window.network->EndShow(watched);
    Advance(0);
    std::vector<std::string> expected = {"loaded p1", "opened p1", "show_failed p1 8"};
    if (watched) expected.push_back("rewarded p1");
    expected.push_back("closed p1");
    EXPECT_EQ(recorder_.Take(), expected) << watched;
  }
}

TEST_F(SimAdsTest, AutoLoadReloadsAfterCloseAndAfterFailure) {
  Script script;
  script.failures = {{3, "no fill"}};
  auto& network = Start(script);
  network.EnableAutoLoad(AdKind::Rewarded, {"auto"});
  // No Load is called in this test; enabling auto-load starts the first load, which takes the one
  // scripted failure.
  Advance(1);
  EXPECT_EQ(recorder_.Take(), std::vector<std::string>{"load_failed auto 3"});
  Advance(2);  // back-off, then the reload
  EXPECT_TRUE(network.IsReady(AdKind::Rewarded, "auto"));
  network.Show(AdKind::Rewarded, "auto");
  Advance(0);
  Advance(5);
  // Showing uses up the fill, and the replacement needs load time after the close, so nothing is
  // ready until the next second has passed.
  EXPECT_FALSE(network.IsReady(AdKind::Rewarded, "auto"));
  Advance(1);
  EXPECT_TRUE(network.IsReady(AdKind::Rewarded, "auto"));
}

TEST_F(SimAdsTest, AutoLoadReplacesAnExpiredFillButNotAnAskedOne) {
  Script script;
  script.expireSeconds = 3;
  auto& network = Start(script);
  network.EnableAutoLoad(AdKind::Rewarded, {"auto"});
  network.Load(AdKind::Rewarded, "asked");
  Advance(1);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"loaded auto", "loaded asked"}));
  // The clock now stands at 4 s. The fills came within the first second and last 3 s, so both are
  // gone, and the automatic reload still needs part of the next second.
  Advance(3);  // both fills expire
  EXPECT_FALSE(network.IsReady(AdKind::Rewarded, "auto"));
  EXPECT_FALSE(network.IsReady(AdKind::Rewarded, "asked"));
  Advance(1);
  EXPECT_TRUE(network.IsReady(AdKind::Rewarded, "auto"));
  EXPECT_FALSE(network.IsReady(AdKind::Rewarded, "asked")) << "an asked load is the app's";
  EXPECT_EQ(recorder_.Take(), std::vector<std::string>{"loaded auto"});
}

TEST_F(SimAdsTest, ScriptsReadFromJson) {
  auto errors = world_.SetScripts(R"({
    "admob": {"fillRate": 0.5, "loadSeconds": 2, "hang": true, "reward": "AfterClose",
              "failures": [{"code": 2, "message": "timeout"}], "duplicates": 1},
    "vungle": {"fillRate": "high"},
    "applovin": {"reward": "Sometimes"},
    "ironsource": {"fillRate": 1.5}
  })");
  // The last three entries are refused for a wrong type, an unknown reward name and a rate above
  // 1, while the first is still applied. Errors start with the entry that comes first in the text.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("vungle"), std::string::npos);
  const Script admob = world_.Get("admob").GetScript();
  EXPECT_EQ(admob.fillRate, 0.5);
  EXPECT_EQ(admob.loadSeconds, 2);
  EXPECT_TRUE(admob.hang);
  EXPECT_EQ(admob.reward, simads::RewardTiming::AfterClose);
  ASSERT_EQ(admob.failures.size(), 1u);
  EXPECT_EQ(admob.failures[0].code, 2);
  EXPECT_EQ(admob.duplicates, 1);
  // A refused value leaves the default rate of 1.0 in place.
  EXPECT_EQ(world_.Get("vungle").GetScript().fillRate, 1.0);
  EXPECT_EQ(world_.SetScripts("[1]").size(), 1u);
}

}  // namespace
