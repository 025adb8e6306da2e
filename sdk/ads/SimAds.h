#pragma once
// sdk/ads/SimAds.h — simulated ad networks with the shape of a vendor SDK, scriptable for tests.
//
// Offers: a World of named networks ("admob", "ironsource", ...). Each Network is what a vendor
// SDK looks like from the app: Initialize with an app id or key, Load per placement id, IsReady,
// Show full screen, Hide (banners), and a Listener that hears loaded, failed to load (code and
// message), opened, rewarded, clicked, closed and failed to show. What the network does is its
// Script: fill rate, load latency, no-fill, hang (never answers), a list of failure codes,
// duplicate callbacks, reward before or after close or never, fills that expire, a show that
// pauses the app, and whether callbacks come on the main thread or on the SDK's own thread.
//
// Time: a World has no clock of its own. Pump(now) moves it to `now` (integer ticks of
// engine/clock.h) and delivers every callback due by then, in the order they were due; the game
// pumps it each frame with the engine's unscaled time, tests with a plain counter, so every run
// is deterministic. Callbacks of a network scripted `offThread` are delivered on a thread of the
// SDK's own while Pump waits for it, as real SDKs call from their threads: a listener must hand
// them to the main thread before touching game state.
//
// A shown ad plays until someone ends it. With a Presenter set (the game's full-screen ad window)
// the presenter is told and calls Network::EndShow(watchedToEnd); without one the script's viewer
// decides (watch for `watchSeconds`, or close early after `closeAfterSeconds`). Only a show
// watched to its end earns the reward, and the script says when the rewarded callback comes.
//
// Writing an adapter against SimAds (one adapter per network of the mediation):
//   1. In its Init, take `World::Default().Get("<network name>")`, SetListener(this adapter's
//      listener) and Initialize(app id, done); in `done` (it may come on the SDK thread) post to
//      the main-thread dispatcher and report the SDK started to the adapter base.
//   2. Load(kind, placementId) for an explicit load. A network that loads by itself is told its
//      placements with EnableAutoLoad(kind, ids): it loads them after Initialize, after every
//      close or failed load of that kind and when one of their fills expires, and the adapter
//      only listens.
//   3. IsReady(kind, placementId) answers the can-show test; Show(kind, placementId) shows.
//   4. In every Listener callback capture the arguments, then post the report to the main thread;
//      never trust a callback to come once (duplicates), or to come at all (hang), or the
//      rewarded callback to come before the close.
// Not here: drawing (the game's ad window is the Presenter), any mediation logic, a real network.
// Thread-safe: every Network operation may be called from any thread, also from a callback.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"

namespace simads {

enum class AdKind { Rewarded = 0, Interstitial = 1, Banner = 2 };
std::string ToString(AdKind kind);

// Error codes a network reports; the message says the same in words.
enum ErrorCode : int {
  kErrorInternal = 0,
  kErrorInvalidRequest = 1,  // empty placement id or app id
  kErrorNetwork = 2,
  kErrorNoFill = 3,
  kErrorNotReady = 4,        // show without a loaded ad
  kErrorExpired = 5,         // show of a fill that has expired
  kErrorNotInitialized = 6,  // load before Initialize finished
  kErrorLoadInProgress = 7,  // a load of that placement is still running
  kErrorAlreadyShowing = 8,  // show while another ad of the network covers the screen
};

struct Failure {
  int code = kErrorNetwork;
  std::string message = "network error";
};

// When the rewarded callback of a completed rewarded show comes.
enum class RewardTiming { BeforeClose = 0, AfterClose = 1, Never = 2 };
std::string ToString(RewardTiming timing);

struct Script {
  // Initialize.
  double initSeconds = 0.0;  // from Initialize to its answer
  bool initFails = false;
  // Loads.
  double fillRate = 1.0;          // chance that a load fills (0..1); the rest answer no fill
  double loadSeconds = 1.0;       // from Load to its answer
  bool hang = false;              // loads never answer
  std::vector<Failure> failures;  // the first loads fail with these, in order, before fill rate
  double expireSeconds = 0.0;     // a fill expires this long after it loaded (0: never)
  // Shows.
  bool showFails = false;  // every show answers failed to show (kErrorInternal)
  RewardTiming reward = RewardTiming::BeforeClose;
  double watchSeconds = 5.0;        // the viewer (no presenter) watches this long, then closes
  double closeAfterSeconds = -1.0;  // >= 0: the viewer closes early after this long (no reward)
  bool neverCloses = false;         // the viewer never closes the ad (no presenter)
  bool clicks = false;              // the viewer clicks the ad once it opened
  bool pausesApp = false;           // the app gets its pause notice on open and resume on close
  // The closed callback (and a late reward) comes this long after the show ended, while the
  // app's resume notice comes at once: an SDK whose finish event lags the return to the app.
  double lateCloseSeconds = 0.0;
  // Delivery.
  int duplicates = 0;     // every callback is delivered 1 + duplicates times
  bool offThread = true;  // callbacks come on the SDK's thread (false: on the pumping thread)
  std::uint32_t seed = 1;
};

// Reads a script from JSON (keys = the field names above, "reward" by name, "failures" as
// [{"code": n, "message": text}]); unknown keys are ignored, a wrong type gives an error text.
struct ScriptResult {
  Script script;
  std::string error;  // empty on success
};
ScriptResult ParseScript(std::string_view json);

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void OnAdLoaded(AdKind, const std::string& /*placementId*/) {}
  virtual void OnAdFailedToLoad(AdKind, const std::string& /*placementId*/, int /*code*/,
                                const std::string& /*message*/) {}
  virtual void OnAdOpened(AdKind, const std::string&) {}
  virtual void OnAdRewarded(AdKind, const std::string&) {}
  virtual void OnAdClicked(AdKind, const std::string&) {}
  virtual void OnAdClosed(AdKind, const std::string&) {}
  // Right before OnAdClosed: whether the viewer watched the ad to its end (SDKs whose finish
  // event carries a "completed view" flag need it).
  virtual void OnAdShowEnded(AdKind, const std::string&, bool /*watchedToEnd*/) {}
  virtual void OnAdFailedToShow(AdKind, const std::string&, int /*code*/,
                                const std::string& /*message*/) {}
};

class Network;

// The app's full-screen ad surface. Begin is called on the pumping thread when an ad opens; the
// presenter later calls network.EndShow(watchedToEnd) once, from the main thread.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void BeginShow(Network& network, AdKind kind, const std::string& placementId) = 0;
};

// What the app told the SDK besides loads and shows: consent, test mode and devices, the
// child-directed tag of its requests, metadata and the application's pause notices.
struct SdkSettings {
  std::optional<bool> consent;
  bool testMode = false;
  std::vector<std::string> testDevices;
  std::optional<bool> childDirected;
  std::map<std::string, std::string> metadata;
  std::vector<bool> appPauses;  // every pause (true) and resume (false) forwarded, in order
};

// What a network did, for tests and the debug view.
struct Counters {
  int initializes = 0, loads = 0, fills = 0, loadFailures = 0, shows = 0, showFailures = 0,
      rewards = 0, closes = 0, callbacks = 0;
};

class World;

class Network {
 public:
  Network(World& world, std::string name);
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  const std::string& Name() const { return name_; }

  // ---- the SDK as the app sees it ----
  // `done(success, error)` comes once, through the delivery path of the script. An empty app id
  // fails ("app id is empty").
  void Initialize(std::string appId, std::function<void(bool, const std::string&)> done = {});
  bool IsInitialized() const;
  // The listener is not owned; SetListener(nullptr) before it goes.
  void SetListener(Listener* listener);
  void Load(AdKind kind, const std::string& placementId);
  // The network loads these placements itself from now on (see the header comment).
  void EnableAutoLoad(AdKind kind, std::vector<std::string> placementIds);
  bool IsReady(AdKind kind, const std::string& placementId) const;
  void Show(AdKind kind, const std::string& placementId);
  // Banners: takes a shown banner off the screen (closed callback).
  void Hide(AdKind kind, const std::string& placementId);
  // What the app tells the SDK; recorded, read back by SdkState.
  void SetConsent(bool consent);
  void SetTestMode(bool testMode);
  void AddTestDevice(const std::string& deviceId);
  void SetChildDirected(bool childDirected);
  void SetMetadata(const std::string& key, const std::string& value);
  void OnApplicationPause(bool paused);
  SdkSettings SdkState() const;

  // ---- the script and the presenter side ----
  void SetScript(Script script);
  Script GetScript() const;
  // Ends the ad on screen: watched to its end (reward) or closed early (none). No ad: nothing.
  void EndShow(bool watchedToEnd);
  // The viewer clicks the ad on screen.
  void Click();
  bool IsShowing() const;
  Counters GetCounters() const;

 private:
  friend class World;
  struct Fill {
    engine::Ticks loadedAt = 0;
  };
  struct Showing {
    AdKind kind;
    std::string placementId;
    std::uint64_t serial;
    bool begun;
  };
  // The first eight reach the listener; the viewer's acts are the network's own timers.
  enum class Event {
    Init,
    Loaded,
    LoadFailed,
    Opened,
    Rewarded,
    Clicked,
    Closed,
    ShowFailed,
    ViewerEnd,
    ViewerClick,
    AutoReload,
    Resume,  // the app's resume notice of a show whose close comes late
  };

  // Queues one callback (and its duplicates) for `at`; called under mutex_.
  void Queue(engine::Ticks at, Event event, AdKind kind, std::string id, int code = 0,
             std::string message = {}, std::uint64_t serial = 0);
  void StartLoadLocked(AdKind kind, const std::string& id);
  void AutoLoadLocked(AdKind kind);
  // A self-loading network replaces the fills of its placements that have expired.
  void ReloadExpiredLocked();
  void ResetLocked();
  // Delivery of one queued callback: internal timers, the listener, the app's pause notice.
  void Deliver(Event event, AdKind kind, const std::string& id, int code,
               const std::string& message, std::uint64_t serial, bool repeat);
  void EndShowLocked(bool watchedToEnd);
  bool FillValidLocked(AdKind kind, const std::string& id) const;
  // Runs on the pumping thread when an Opened callback is delivered: presenter or viewer.
  void OnOpenedDelivered(AdKind kind, const std::string& id, std::uint64_t serial);

  World& world_;
  const std::string name_;
  mutable std::mutex mutex_;
  Script script_;
  std::mt19937 random_;
  std::size_t failureIndex_ = 0;
  bool initialized_ = false;
  bool initializing_ = false;
  std::string appId_;
  std::vector<std::function<void(bool, const std::string&)>> initDone_;
  Listener* listener_ = nullptr;
  std::map<std::pair<AdKind, std::string>, Fill> fills_;
  std::set<std::pair<AdKind, std::string>> loading_;
  std::map<AdKind, std::vector<std::string>> autoLoad_;
  std::optional<Showing> showing_;
  std::uint64_t showSerial_ = 0;
  std::uint64_t pausedSerial_ = 0;  // the show that paused the app, 0: none
  Counters counters_;
  SdkSettings settings_;
};

class World {
 public:
  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The process's world, which the game's adapters use.
  static World& Default();

  // The network of that name, made with the default script on first use.
  Network& Get(const std::string& name);
  // Sets scripts from a JSON object {"<network>": {script}, ...}; a broken entry leaves that
  // network's script alone and its error is returned (one line per entry).
  std::vector<std::string> SetScripts(std::string_view json);
  // Drops everything queued and puts every network back to its first state with the default
  // script (tests); networks stay where they are, so references to them stay valid. The
  // presenter and the pause hook are dropped too.
  void Reset();

  // Moves the world's time to `now` and delivers what is due by then, each at its own time. Not
  // reentrant: a Pump from a callback returns at once. Time never goes back.
  void Pump(engine::Ticks now);
  engine::Ticks Now() const;
  // Callbacks queued and not yet delivered.
  std::size_t Pending() const;

  void SetPresenter(Presenter* presenter);
  // Told paused=true when an ad of a network scripted `pausesApp` opens and false when it closes.
  void SetAppPauseHook(std::function<void(bool)> hook);

 private:
  friend class Network;
  struct Delivery {
    engine::Ticks at;
    std::uint64_t order;
    Network* network;
    Network::Event event;
    AdKind kind;
    std::string id;
    int code;
    std::string message;
    std::uint64_t serial;  // the show a show callback belongs to
    bool repeat;           // a duplicate: delivered again, changes no state
  };
  void Enqueue(Delivery delivery);
  Presenter* GetPresenter() const;
  void NotifyPause(bool paused);

  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Network>> networks_;
  std::vector<Delivery> queue_;
  std::uint64_t order_ = 0;
  engine::Ticks now_ = 0;
  bool pumping_ = false;
  Presenter* presenter_ = nullptr;
  std::function<void(bool)> pauseHook_;
};

}  // namespace simads
