/*
 * Lets a test play the network's side of the mediation and read back what the mediation did. A
 * test adds adapters, calls Configure, which also starts the requests, then advances time with Run
 * or Frames and checks placement states, load counts or tracked events. A load goes from the
 * manager through SimTurk to the simulated network; its answer returns through a listener
 * callback, the main-thread queue and the adapter's delegate. Manager, adapters, networks and
 * queue are process-wide, so the fixture resets them together, in a fixed order, before and after
 * each test.
 */
#pragma once
// Shared set-up of the mediation tests: a fresh engine on the manual clock, fresh singletons and
// in-memory preferences, a clean SimAds world, and SimTurk, a plain adapter over one simulated
// network (video and interstitials) that hands every SDK callback to the main-thread queue as a
// real adapter must. Configure() builds a format's configuration from placement texts.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/mediation/VexoAdTurkBuilder.h"
#include "ads/mediation/VexoAdsMainThreadDispatcher.h"
#include "ads/mediation/VexoMonetizationAdsDelegate.h"
#include "ads/mediation/VexoMonetizationAdsManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "online/events/QeEventTracker.h"
#include "online/events/TrackedEvents.h"
#include "sdk/ads/SimAds.h"
#include "shell/Singleton.h"

namespace ads_test {

using Format = VexoMonetizationAdsFormat;
using Platform = VexoMonetizationAdsPlatform;

// Every format other than interstitials becomes Rewarded, so the round trip with FormatOf holds
// for video and interstitials only.
inline simads::AdKind KindOf(Format format) {
  return format == Format::interstitials ? simads::AdKind::Interstitial : simads::AdKind::Rewarded;
}
// A kind with no matching format gives nullopt, which makes Post drop the callback.
inline std::optional<Format> FormatOf(simads::AdKind kind) {
  if (kind == simads::AdKind::Rewarded) return Format::video;
  if (kind == simads::AdKind::Interstitial) return Format::interstitials;
  return std::nullopt;
}

// The mediation calls the VexoAdTurk side and the network calls the Listener side. Queued closures
// hold a plain pointer to the adapter, so the queue must not run them once the adapter is
// destroyed.
class SimTurk : public VexoAdTurk, public simads::Listener {
 public:
  // The network is looked up by the platform's text name, the same key that Loads uses, so both
  // see the same counters.
  SimTurk(VexoMonetizationAdsPlatform platform, std::map<Format, int> requestLimits = {})
      : platform_(platform),
        limits_(std::move(requestLimits)),
        network_(simads::World::Default().Get(ToString(platform))) {}
  // Takes the listener off so the network cannot call a destroyed adapter; the network must
  // therefore outlive it.
  ~SimTurk() override { network_.SetListener(nullptr); }

  VexoMonetizationAdsPlatform Platform() const override { return platform_; }
  std::map<Format, int> MaxRequestConcurrentNumber() const override { return limits_; }

  // The placement ids are ignored, since each later load or show names its own id.
  void InitVideo(const Settings& s, const Ids&) override { Start(s); }
  bool CanExplicitLoadVideo(const std::string& id) override { return CanLoad(Format::video, id); }
  void LoadVideo(const std::string& id) override { Load(Format::video, id); }
  bool CanPlayVideo(const std::string& id) override { return CanShow(Format::video, id); }
  void PlayVideo(const std::string& id) override { Show(Format::video, id); }
  void InitInterstitial(const Settings& s, const Ids&) override { Start(s); }
  bool CanExplicitLoadInterstitial(const std::string& id) override {
    return CanLoad(Format::interstitials, id);
  }
  void LoadInterstitial(const std::string& id) override { Load(Format::interstitials, id); }
  bool CanShowInterstitial(const std::string& id) override {
    return CanShow(Format::interstitials, id);
  }
  void ShowInterstitial(const std::string& id) override { Show(Format::interstitials, id); }

  simads::Network& Network() { return network_; }

  // ---- SDK callbacks (any thread): captured, then posted ----
  void OnAdLoaded(simads::AdKind kind, const std::string& id) override {
    // The lambda captures nothing: Post hands it the adapter when the queue runs, so loading_ is
    // not touched on the SDK's thread.
    Post(kind, id, [](SimTurk& t, Format f, const std::string& id) {
      t.loading_.erase({f, id});
      t.MonetizationAdsDelegate->monetizationAdsLoaded(f, t.platform_, id);
    });
  }
  void OnAdFailedToLoad(simads::AdKind kind, const std::string& id, int,
                        const std::string& message) override {
    Post(kind, id, [message](SimTurk& t, Format f, const std::string& id) {
      // The id leaves loading_ before the report, so a delegate that retries from inside the call
      // is not turned away by CanLoad.
      t.loading_.erase({f, id});
      t.MonetizationAdsDelegate->monetizationAdsDidLoadFailed(f, t.platform_, id, message);
    });
  }
  void OnAdOpened(simads::AdKind kind, const std::string& id) override {
    Post(kind, id, [](SimTurk& t, Format f, const std::string& id) {
      // The empty text means the ad started; a failed show uses the same delegate call with the
      // network's message.
      t.MonetizationAdsDelegate->monetizationAdsWillStart(f, t.platform_, id, "");
    });
  }
  void OnAdFailedToShow(simads::AdKind kind, const std::string& id, int,
                        const std::string& message) override {
    Post(kind, id, [message](SimTurk& t, Format f, const std::string& id) {
      t.MonetizationAdsDelegate->monetizationAdsWillStart(f, t.platform_, id, message);
    });
  }
  void OnAdRewarded(simads::AdKind kind, const std::string& id) override {
    // Only noted here; the delegate hears of the reward when the ad closes.
    Post(kind, id, [](SimTurk& t, Format f, const std::string&) { t.rewarded_[f] = true; });
  }
  void OnAdClicked(simads::AdKind kind, const std::string& id) override {
    Post(kind, id, [](SimTurk& t, Format f, const std::string& id) {
      t.MonetizationAdsDelegate->monetizationAdsDidClick(f, t.platform_, id);
    });
  }
  void OnAdClosed(simads::AdKind kind, const std::string& id) override {
    Post(kind, id, [](SimTurk& t, Format f, const std::string& id) {
      // Only the network's rewarded callback, before the close, earns the reward.
      const bool reward = f == Format::video ? t.rewarded_[f] : true;
      // Cleared after being copied, so one reward counts for one close: a second close without a
      // new reward reports false.
      t.rewarded_[f] = false;
      // The impression is reported at the close, not at the opening, and ahead of the closed
      // report.
      t.MonetizationAdsDelegate->monetizationAdsDidImpression(f, t.platform_, id, reward);
      t.MonetizationAdsDelegate->monetizationAdsClosedWithReward(f, t.platform_, id, reward);
    });
  }

 private:
  using Report = std::function<void(SimTurk&, Format, const std::string&)>;
  // The id is copied and the report moved into the closure, because the callback's arguments need
  // not outlive the call.
  void Post(simads::AdKind kind, const std::string& id, Report report) {
    auto format = FormatOf(kind);
    if (!format) return;
    VexoAdsMainThreadDispatcher::Enqueue([this, f = *format, id, report = std::move(report)] {
      // Checked when the queue runs, not when the callback arrived, so a report is dropped if no
      // delegate is set by then.
      if (MonetizationAdsDelegate) report(*this, f, id);
    });
  }
  // Both formats share one initialization: the first call's settings count and later calls return
  // at once.
  void Start(const Settings& s) {
    if (started_) return;
    started_ = true;
    // Set before Initialize so that no callback can come ahead of the listener.
    network_.SetListener(this);
    network_.Initialize(s.app_id, [this](bool ok, const std::string& error) {
      VexoAdsMainThreadDispatcher::Enqueue([this, ok, error] { OnPlatformInitialized(ok, error); });
    });
  }
  // Refuses an id that is still in flight or already has an ad ready.
  bool CanLoad(Format f, const std::string& id) {
    return !loading_.contains({f, id}) && !network_.IsReady(KindOf(f), id);
  }
  void Load(Format f, const std::string& id) {
    loading_.insert({f, id});
    network_.Load(KindOf(f), id);
    // Called directly, so even an answer given inside network_.Load, which waits in the queue, is
    // reported after the request. The delegate must be set before the first load.
    MonetizationAdsDelegate->monetizationAdsDidRequest(f, platform_, id);
  }
  bool CanShow(Format f, const std::string& id) { return network_.IsReady(KindOf(f), id); }
  void Show(Format f, const std::string& id) {
    // Drops a reward left by an earlier ad of this format that never reported its close.
    rewarded_[f] = false;
    network_.Show(KindOf(f), id);
  }

  const VexoMonetizationAdsPlatform platform_;
  std::map<Format, int> limits_;
  simads::Network& network_;
  bool started_ = false;
  // Loads asked for and not yet answered, keyed by format and id, so the same id can be in flight
  // for both formats.
  std::set<std::pair<Format, std::string>> loading_;
  std::map<Format, bool> rewarded_;
};

class MediationTest : public ::testing::Test {
 protected:
  MediationTest() {
    Fresh();
    // A constant draw makes every random choice of the manager repeatable.
    VexoMonetizationAdsManager::SetRandomDraw([] { return 0; });
    engine::SetPrefs(nullptr);
  }
  // Fresh managers, adapters, networks and queue (a new run of the game).
  void Fresh() {
    // Singletons go first: the builder owns the adapters, whose destructor still uses the network.
    // Preferences are left alone, so a test that calls this midway keeps what was saved.
    Utils::SingletonRegistry::ResetAll();
    simads::World::Default().Reset();
    // What is still queued points at adapters that are gone, so it is discarded rather than run.
    VexoAdsMainThreadDispatcher::Clear();
    QeEventTracker::ResetForTests();
    TrackedEvents::Enable();  // the tests read what the mediation asked to track
  }
  ~MediationTest() override {
    Utils::SingletonRegistry::ResetAll();
    simads::World::Default().Reset();
    VexoAdsMainThreadDispatcher::Clear();
    // Removes the fixed draw so that it does not reach later tests in the process.
    VexoMonetizationAdsManager::SetRandomDraw(nullptr);
  }

  VexoMonetizationAdsManager& Manager() { return VexoMonetizationAdsManager::Instance(); }
  VexoMonetizationAdsWorkDispatcher& Dispatcher() { return Manager().WorkDispatcher(); }

  // Adds a SimTurk for `network` with `script`.
  SimTurk& AddNetwork(Platform network, simads::Script script = {},
                      std::map<Format, int> requestLimits = {}) {
    auto turk = std::make_unique<SimTurk>(network, std::move(requestLimits));
    // Taken before the move, since the builder owns the adapter from then on; the returned
    // reference is good until the next reset.
    SimTurk* raw = turk.get();
    raw->Network().SetScript(std::move(script));
    VexoAdTurkBuilder::Instance().SetTurk(std::move(turk));
    return *raw;
  }

  // A received configuration with SDK settings for every named network (`sdkExtra` is spliced
  // into each network's object) and the "global" placement texts.
  static std::string ConfigText(const std::vector<std::string>& networks,
                                const std::vector<std::string>& global,
                                const std::string& sdkExtra = "", int capResetInterval = 0) {
    std::string sdks;
    for (const auto& n : networks) {
      if (!sdks.empty()) sdks += ",";
      // For admob this appends "admob":{"app_id":"app-admob"}. The extra text lands just before
      // the closing brace, so it must bring its own leading comma.
      sdks += "\"" + n + "\":{\"app_id\":\"app-" + n + "\"" + sdkExtra + "}";
    }
    std::string list;
    for (const auto& p : global) {
      if (!list.empty()) list += ",";
      list += "\"" + p + "\"";
    }
    return "{\"management_config\":{\"cap_reset_interval\":" + std::to_string(capResetInterval) +
           "},\"sdk_config\":{" + sdks + "},\"placement_config\":{\"global\":[" + list + "]}}";
  }

  void Configure(Format format, const std::string& text) {
    // A text that does not parse fails the test and leaves this helper before the manager is
    // touched, but the calling test body goes on.
    auto config = VexoVideoAdsConfig::FromJson(text);
    ASSERT_TRUE(config.has_value()) << text;
    Manager().ConfigMonetizationAds(format,
                                    VexoVideoAdConfigConvert::toInitializationModel(*config));
    Manager().StartRequest(format);
  }

  // Frames of the engine: SimAds is pumped, the queue runs, scheduled passes run.
  void Run(double seconds) { engine_.RunForSeconds(seconds); }
  void Frames(int n) { engine_.RunFrames(n); }

  PlacementIDState State(Format f, Platform p, const std::string& id) {
    return Dispatcher().RequestState().State(f, p, id);
  }
  int Loads(Platform p) { return simads::World::Default().Get(ToString(p)).GetCounters().loads; }

  // Built before the constructor body and destroyed after the destructor body, so both resets run
  // while the engine exists.
  engine::Engine engine_;
};

}  // namespace ads_test
