// The simulated ad networks: scheduling on the world's time, delivery (main or SDK thread),
// the viewer of a shown ad and the script reader.
#include "sdk/ads/SimAds.h"

#include <algorithm>
#include <thread>

#include "engine/enum_names.h"
#include "engine/json.h"

namespace simads {

namespace {

constexpr engine::EnumName<AdKind> kAdKindNames[] = {{AdKind::Rewarded, "Rewarded"},
                                                     {AdKind::Interstitial, "Interstitial"},
                                                     {AdKind::Banner, "Banner"}};
// These texts are also script input: ParseScript looks up the "reward" key in this table, so
// renaming an entry changes which scripts load.
constexpr engine::EnumName<RewardTiming> kRewardTimingNames[] = {
    {RewardTiming::BeforeClose, "BeforeClose"},
    {RewardTiming::AfterClose, "AfterClose"},
    {RewardTiming::Never, "Never"}};

// A network that reloads by itself waits at least this long after a failed load, as real SDKs
// back off; it also keeps a zero-latency script from looping inside one Pump.
constexpr engine::Ticks kAutoLoadBackoff = engine::kTicksPerSecond;
// A late reward comes this long after the close.
constexpr engine::Ticks kLateReward = engine::kTicksPerSecond;

// Runs `call` on a thread of the SDK's own and waits for it (offThread), else right here.
void OnSdkThread(bool offThread, const std::function<void()>& call) {
  if (!offThread) {
    call();
    return;
  }
  // The caller blocks in join until the call has returned, so lambdas passed here may capture the
  // caller's locals by reference. No network lock may be held here, because the call may come back
  // into the network from the other thread.
  std::thread thread(call);
  thread.join();
}

}  // namespace

std::string ToString(AdKind kind) {
  return engine::NameOf(kAdKindNames, kind);
}
std::string ToString(RewardTiming timing) {
  return engine::NameOf(kRewardTimingNames, timing);
}

// ==== Network: the SDK side ======================================================================

Network::Network(World& world, std::string name)
    : world_(world), name_(std::move(name)), random_(script_.seed) {}

// Every outcome goes through the queue, so `done` runs from a later delivery and not inside this
// call. Callbacks collect in initDone_, and the next Init delivery answers all that are waiting.
void Network::Initialize(std::string appId, std::function<void(bool, const std::string&)> done) {
  std::lock_guard lock(mutex_);
  counters_.initializes++;
  if (done) initDone_.push_back(std::move(done));
  if (initialized_) {
    Queue(world_.Now(), Event::Init, AdKind::Rewarded, {}, 0);
    return;
  }
  if (appId.empty()) {
    Queue(world_.Now(), Event::Init, AdKind::Rewarded, {}, kErrorInvalidRequest, "app id is empty");
    return;
  }
  // A second call while the first is running queues nothing; its `done` is already in initDone_
  // and gets the first call's answer.
  if (initializing_) return;
  initializing_ = true;
  appId_ = std::move(appId);
  // The outcome is fixed now, so a script set before the answer is due does not change it. The
  // text matters: Deliver takes an empty message as success.
  const bool fails = script_.initFails;
  Queue(world_.Now() + engine::SecondsToTicks(script_.initSeconds), Event::Init, AdKind::Rewarded,
        {}, fails ? kErrorInternal : 0, fails ? "initialization failed" : "");
}

bool Network::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void Network::SetListener(Listener* listener) {
  std::lock_guard lock(mutex_);
  listener_ = listener;
}

// Refusals are queued for the current time rather than reported from inside the call, so the
// listener hears them from Pump like any other answer. Only the last branch starts a load and
// marks the placement as loading.
void Network::Load(AdKind kind, const std::string& placementId) {
  std::lock_guard lock(mutex_);
  counters_.loads++;
  const engine::Ticks now = world_.Now();
  if (placementId.empty()) {
    Queue(now, Event::LoadFailed, kind, placementId, kErrorInvalidRequest, "placement id is empty");
  } else if (!initialized_) {
    Queue(now, Event::LoadFailed, kind, placementId, kErrorNotInitialized,
          "the SDK is not initialized");
  } else if (loading_.contains({kind, placementId})) {
    Queue(now, Event::LoadFailed, kind, placementId, kErrorLoadInProgress,
          "a load of this placement is in progress");
  } else {
    StartLoadLocked(kind, placementId);
  }
}

void Network::EnableAutoLoad(AdKind kind, std::vector<std::string> placementIds) {
  std::lock_guard lock(mutex_);
  autoLoad_[kind] = std::move(placementIds);
  // Before initialization the list is just stored; the successful Init delivery starts these
  // loads.
  if (initialized_) AutoLoadLocked(kind);
}

bool Network::IsReady(AdKind kind, const std::string& placementId) const {
  std::lock_guard lock(mutex_);
  return initialized_ && FillValidLocked(kind, placementId);
}

// Checks run in a fixed order and the first that fails decides the error code. On success showing_
// is set at once, so IsShowing is true before the Opened callback has been delivered.
void Network::Show(AdKind kind, const std::string& placementId) {
  std::lock_guard lock(mutex_);
  const engine::Ticks now = world_.Now();
  const auto key = std::make_pair(kind, placementId);
  auto fail = [&](int code, std::string message) {
    counters_.showFailures++;
    Queue(now, Event::ShowFailed, kind, placementId, code, std::move(message));
  };
  if (!initialized_) return fail(kErrorNotInitialized, "the SDK is not initialized");
  if (showing_) return fail(kErrorAlreadyShowing, "an ad is already showing");
  if (!fills_.contains(key)) return fail(kErrorNotReady, "no ad is loaded for this placement");
  const bool valid = FillValidLocked(kind, placementId);
  // The fill is used up before the remaining checks, so an expired ad or a scripted show failure
  // also costs it and the placement needs a new load.
  fills_.erase(key);
  if (!valid) return fail(kErrorExpired, "the loaded ad has expired");
  if (script_.showFails) return fail(kErrorInternal, "the ad failed to show");
  counters_.shows++;
  // Serials start at 1, which leaves 0 free to mean "no show" in pausedSerial_. Queued events
  // carry the serial so that a timer of an earlier show cannot act on a later one.
  showing_ = Showing{kind, placementId, ++showSerial_, false};
  Queue(now, Event::Opened, kind, placementId, 0, {}, showing_->serial);
}

void Network::Hide(AdKind kind, const std::string& placementId) {
  std::lock_guard lock(mutex_);
  // The kind is compared but not limited to banners: a matching full-screen ad is ended too, as
  // not watched to its end.
  if (showing_ && showing_->kind == kind && showing_->placementId == placementId) {
    EndShowLocked(false);
  }
}

// ==== Network: the presenter and script side =====================================================

void Network::SetScript(Script script) {
  std::lock_guard lock(mutex_);
  script_ = std::move(script);
  // Reseeding and rewinding the failure list make the same script replay the same outcomes.
  // Answers already queued keep the result they were queued with.
  random_.seed(script_.seed);
  failureIndex_ = 0;
}

Script Network::GetScript() const {
  std::lock_guard lock(mutex_);
  return script_;
}

void Network::EndShow(bool watchedToEnd) {
  std::lock_guard lock(mutex_);
  EndShowLocked(watchedToEnd);
}

void Network::Click() {
  std::lock_guard lock(mutex_);
  if (showing_) {
    Queue(world_.Now(), Event::Clicked, showing_->kind, showing_->placementId, 0, {},
          showing_->serial);
  }
}

void Network::SetConsent(bool consent) {
  std::lock_guard lock(mutex_);
  settings_.consent = consent;
}
void Network::SetTestMode(bool testMode) {
  std::lock_guard lock(mutex_);
  settings_.testMode = testMode;
}
void Network::AddTestDevice(const std::string& deviceId) {
  std::lock_guard lock(mutex_);
  settings_.testDevices.push_back(deviceId);
}
void Network::SetChildDirected(bool childDirected) {
  std::lock_guard lock(mutex_);
  settings_.childDirected = childDirected;
}
void Network::SetMetadata(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  settings_.metadata[key] = value;
}
void Network::OnApplicationPause(bool paused) {
  std::lock_guard lock(mutex_);
  settings_.appPauses.push_back(paused);
}
SdkSettings Network::SdkState() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

bool Network::IsShowing() const {
  std::lock_guard lock(mutex_);
  return showing_.has_value();
}

Counters Network::GetCounters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

// ==== Network: internals =========================================================================

void Network::Queue(engine::Ticks at, Event event, AdKind kind, std::string id, int code,
                    std::string message, std::uint64_t serial) {
  const bool toListener = event != Event::ViewerEnd && event != Event::ViewerClick &&
                          event != Event::Init && event != Event::Resume;
  // With duplicates = 2 three copies are queued, the first with repeat false and two with repeat
  // true. A negative count is taken as 0.
  const int copies = toListener ? 1 + std::max(0, script_.duplicates) : 1;
  for (int copy = 0; copy < copies; ++copy) {
    // The 0 is a placeholder that Enqueue replaces with a rising number, so copies due at the same
    // time come out with the original first.
    world_.Enqueue({at, 0, this, event, kind, id, code, message, serial, copy > 0});
  }
}

// Decides the result of a load now and queues it for loadSeconds later. The loading_ mark stays
// until Deliver handles the answer, and until then Load refuses the same placement.
void Network::StartLoadLocked(AdKind kind, const std::string& id) {
  loading_.insert({kind, id});
  if (script_.hang) return;  // never answers; the placement stays "in progress"
  const engine::Ticks at = world_.Now() + engine::SecondsToTicks(script_.loadSeconds);
  // The failure list is shared by all kinds and placements of the network. With two entries, the
  // first two loads fail with them and the third is the first to use the fill rate.
  if (failureIndex_ < script_.failures.size()) {
    const Failure& failure = script_.failures[failureIndex_++];
    Queue(at, Event::LoadFailed, kind, id, failure.code, failure.message);
    return;
  }
  // The draw is at least 0 and below 1, so a fillRate of 1 fills each time and 0 never does.
  // Hanging loads and listed failures use up no random number.
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  if (draw(random_) < script_.fillRate) {
    Queue(at, Event::Loaded, kind, id);
  } else {
    Queue(at, Event::LoadFailed, kind, id, kErrorNoFill, "no fill");
  }
}

void Network::AutoLoadLocked(AdKind kind) {
  auto it = autoLoad_.find(kind);
  if (it == autoLoad_.end()) return;
  for (const std::string& id : it->second) {
    // An expired fill still counts as present here, so it is not replaced by this pass;
    // ReloadExpiredLocked does that.
    if (!id.empty() && !loading_.contains({kind, id}) && !fills_.contains({kind, id})) {
      counters_.loads++;
      StartLoadLocked(kind, id);
    }
  }
}

void Network::ReloadExpiredLocked() {
  if (!initialized_ || script_.expireSeconds <= 0) return;
  for (const auto& [kind, ids] : autoLoad_) {
    for (const std::string& id : ids) {
      const auto key = std::make_pair(kind, id);
      // Only a fill that is present, expired and not already being reloaded gets past this test. A
      // placement with no fill is left to AutoLoadLocked and the retry after a failed load.
      if (!fills_.contains(key) || FillValidLocked(kind, id) || loading_.contains(key)) continue;
      fills_.erase(key);
      counters_.loads++;
      StartLoadLocked(kind, id);
    }
  }
}

// Takes the ad off the screen at once and queues the callbacks that follow. For a rewarded ad
// watched to its end at 10 s with lateCloseSeconds = 2, Resume is due at 10 s and Closed at 12 s;
// the reward is due at 12 s for BeforeClose or 13 s for AfterClose.
void Network::EndShowLocked(bool watchedToEnd) {
  if (!showing_) return;
  // Copied because the reset on the next line destroys the kind, placement and serial that the
  // queued events need.
  const Showing show = *showing_;
  showing_.reset();
  const engine::Ticks now = world_.Now();
  const bool rewarded = show.kind == AdKind::Rewarded && watchedToEnd;
  const engine::Ticks closeAt =
      now + engine::SecondsToTicks(std::max(0.0, script_.lateCloseSeconds));
  // Needed only when the close lags; otherwise the Closed delivery itself sends the resume notice.
  if (closeAt > now) Queue(now, Event::Resume, show.kind, show.placementId, 0, {}, show.serial);
  // The reward has the same due time as the close, so queuing it first is what puts it ahead:
  // equal times are delivered in queue order.
  if (rewarded && script_.reward == RewardTiming::BeforeClose) {
    Queue(closeAt, Event::Rewarded, show.kind, show.placementId, 0, {}, show.serial);
  }
  // The code of a closed callback says whether the ad was watched to its end.
  Queue(closeAt, Event::Closed, show.kind, show.placementId, watchedToEnd ? 1 : 0, {}, show.serial);
  if (rewarded && script_.reward == RewardTiming::AfterClose) {
    Queue(closeAt + kLateReward, Event::Rewarded, show.kind, show.placementId, 0, {}, show.serial);
  }
  // The replacement load is timed from the end of the show, not from a late close, so its answer
  // can come before the Closed callback.
  AutoLoadLocked(show.kind);
}

bool Network::FillValidLocked(AdKind kind, const std::string& id) const {
  auto it = fills_.find({kind, id});
  if (it == fills_.end()) return false;
  if (script_.expireSeconds <= 0) return true;
  // The limit itself is already too late: with expireSeconds = 30, a fill loaded at 10 s is valid
  // until just before 40 s.
  return world_.Now() - it->second.loadedAt < engine::SecondsToTicks(script_.expireSeconds);
}

// The caller holds mutex_. showSerial_ is deliberately absent from the list below in effect: it
// keeps counting, so a serial from before the reset never equals that of a later show.
void Network::ResetLocked() {
  script_ = Script{};
  random_.seed(script_.seed);
  failureIndex_ = 0;
  initialized_ = initializing_ = false;
  appId_.clear();
  initDone_.clear();
  listener_ = nullptr;
  fills_.clear();
  loading_.clear();
  autoLoad_.clear();
  showing_.reset();
  pausedSerial_ = 0;
  counters_ = Counters{};
  settings_ = SdkSettings{};
}

// Works in two stages. The first switch updates the network's state under the lock, and the
// internal events return from it. The others go on to the listener with the lock released, framed
// by the pause and resume notices.
void Network::Deliver(Event event, AdKind kind, const std::string& id, int code,
                      const std::string& message, std::uint64_t serial, bool repeat) {
  std::unique_lock lock(mutex_);
  const engine::Ticks now = world_.Now();
  const bool offThread = script_.offThread;
  switch (event) {
    case Event::Init: {
      // The code cannot tell success from failure here, because kErrorInternal is 0 as well; the
      // message can.
      const bool success = message.empty();
      if (success) initialized_ = true;
      initializing_ = false;
      // The list is taken out under the lock so that the callbacks can run without it and each is
      // called once, even if one of them calls Initialize again.
      auto callbacks = std::move(initDone_);
      initDone_.clear();
      if (success) {
        for (const auto& [autoKind, ids] : autoLoad_) AutoLoadLocked(autoKind);
      }
      lock.unlock();
      OnSdkThread(offThread, [&] {
        for (const auto& done : callbacks) done(success, message);
      });
      return;
    }
    case Event::Resume:
      // Pause and resume are paired by serial. Clearing pausedSerial_ here keeps the later Closed
      // delivery of this show from sending a second resume notice.
      if (pausedSerial_ != 0 && pausedSerial_ == serial) {
        pausedSerial_ = 0;
        lock.unlock();
        world_.NotifyPause(false);
      }
      return;
    case Event::ViewerEnd:
      // If the show was ended before the viewer's timer ran out, the serial no longer matches and
      // the timer does nothing.
      if (showing_ && showing_->serial == serial) EndShowLocked(code == 1);
      return;
    case Event::ViewerClick:
      if (showing_ && showing_->serial == serial) {
        Queue(now, Event::Clicked, kind, id, 0, {}, serial);
      }
      return;
    case Event::Loaded:
      if (!repeat) {
        loading_.erase({kind, id});
        // Expiry counts from the delivery of the answer, not from the Load call.
        fills_[{kind, id}] = Fill{now};
        counters_.fills++;
      }
      break;
    case Event::LoadFailed:
      // A load-in-progress refusal concerns the second request only. The first load is still
      // running, so its loading_ mark must stay.
      if (!repeat && code != kErrorLoadInProgress) {
        loading_.erase({kind, id});
        // These two codes refuse a request before any load starts, so they are neither counted as
        // load failures nor retried.
        if (code != kErrorInvalidRequest && code != kErrorNotInitialized) {
          counters_.loadFailures++;
          auto it = autoLoad_.find(kind);
          if (it != autoLoad_.end() &&
              std::find(it->second.begin(), it->second.end(), id) != it->second.end()) {
            // Reload later, as an SDK that loads by itself does.
            loading_.insert({kind, id});
            // The placement stays marked as loading during the wait, so an explicit Load is
            // refused meanwhile. A failure at 3 s is retried at 4 s.
            Queue(now + kAutoLoadBackoff, Event::AutoReload, kind, id);
          }
        }
      }
      break;
    case Event::AutoReload:
      loading_.erase({kind, id});
      if (!fills_.contains({kind, id})) {
        counters_.loads++;
        StartLoadLocked(kind, id);
      }
      return;
    case Event::Rewarded:
      if (!repeat) counters_.rewards++;
      break;
    case Event::Closed:
      if (!repeat) counters_.closes++;
      break;
    default:
      break;
  }
  Listener* listener = listener_;
  // Duplicates are counted here as well, unlike in the fill, reward and close counters.
  if (listener) counters_.callbacks++;
  const bool pauses = script_.pausesApp;
  bool pauseNotice = false, resumeNotice = false;
  // Only the first copy of Opened may pause the app, and only if no earlier show still holds the
  // pause.
  if (!repeat && event == Event::Opened && pauses && pausedSerial_ == 0) {
    pausedSerial_ = serial;
    pauseNotice = true;
  }
  if (!repeat && event == Event::Closed && pausedSerial_ != 0 && pausedSerial_ == serial) {
    pausedSerial_ = 0;
    resumeNotice = true;
  }
  // The mutex is not recursive, so it must be free before the notices and callbacks below: a
  // listener that calls Load or Show would otherwise block on it.
  lock.unlock();

  // The app is paused before the listener hears OnAdOpened, and resumed after OnAdClosed when the
  // close is not late.
  if (pauseNotice) world_.NotifyPause(true);
  if (listener) {
    OnSdkThread(offThread, [&] {
      switch (event) {
        case Event::Loaded:
          listener->OnAdLoaded(kind, id);
          break;
        case Event::LoadFailed:
          listener->OnAdFailedToLoad(kind, id, code, message);
          break;
        case Event::Opened:
          listener->OnAdOpened(kind, id);
          break;
        case Event::Rewarded:
          listener->OnAdRewarded(kind, id);
          break;
        case Event::Clicked:
          listener->OnAdClicked(kind, id);
          break;
        case Event::Closed:
          listener->OnAdShowEnded(kind, id, code == 1);
          listener->OnAdClosed(kind, id);
          break;
        case Event::ShowFailed:
          listener->OnAdFailedToShow(kind, id, code, message);
          break;
        default:
          break;
      }
    });
  }
  if (resumeNotice) world_.NotifyPause(false);
  // Repeats are left out so that one show starts one presenter or one set of viewer timers.
  if (event == Event::Opened && !repeat) OnOpenedDelivered(kind, id, serial);
}

void Network::OnOpenedDelivered(AdKind kind, const std::string& id, std::uint64_t serial) {
  Presenter* presenter = world_.GetPresenter();
  {
    std::lock_guard lock(mutex_);
    // The listener has just heard OnAdOpened and may already have ended the ad, for example with
    // Hide.
    if (!showing_ || showing_->serial != serial) return;  // ended before it was seen
    if (kind == AdKind::Banner) return;                   // stays until Hide
    const engine::Ticks now = world_.Now();
    if (script_.clicks) Queue(now, Event::ViewerClick, kind, id, 0, {}, serial);
    if (presenter == nullptr) {
      // An early close takes priority over both neverCloses and watchSeconds. For an ad opened at
      // 10 s, closeAfterSeconds = 2 ends it at 12 s with code 0, not watched; without it,
      // watchSeconds = 5 ends it at 15 s with code 1, watched to its end.
      if (script_.closeAfterSeconds >= 0) {
        Queue(now + engine::SecondsToTicks(script_.closeAfterSeconds), Event::ViewerEnd, kind, id,
              0, {}, serial);
      } else if (!script_.neverCloses) {
        Queue(now + engine::SecondsToTicks(script_.watchSeconds), Event::ViewerEnd, kind, id, 1, {},
              serial);
      }
      return;
    }
  }
  // Called after the lock's scope has closed, so the presenter can call EndShow from inside
  // BeginShow.
  presenter->BeginShow(*this, kind, id);
}

// ==== World ======================================================================================

World& World::Default() {
  static World world;
  return world;
}

Network& World::Get(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto& slot = networks_[name];
  // Networks are held by pointer and are not removed, even by Reset, so the returned reference
  // stays good for the life of the world.
  if (!slot) slot = std::make_unique<Network>(*this, name);
  return *slot;
}

std::vector<std::string> World::SetScripts(std::string_view json) {
  std::vector<std::string> errors;
  auto parsed = engine::ParseJson(json);
  if (!parsed || !parsed->is_object()) {
    errors.push_back("ad network scripts: not a JSON object");
    return errors;
  }
  for (const auto& [name, value] : parsed->items()) {
    // ParseScript takes text, so each entry is written back to JSON first. An entry with an error
    // is skipped whole, and the others still take effect.
    ScriptResult result = ParseScript(value.dump());
    if (!result.error.empty()) {
      errors.push_back("ad network script '" + name + "': " + result.error);
      continue;
    }
    Get(name).SetScript(std::move(result.script));
  }
  return errors;
}

void World::Reset() {
  // The pointers are collected first so that the world's lock is released before a network's is
  // taken. Elsewhere a network holds its own lock while it calls Now or Enqueue; nesting them the
  // other way round could deadlock.
  std::vector<Network*> networks;
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    now_ = 0;
    presenter_ = nullptr;
    pauseHook_ = {};
    for (auto& [name, network] : networks_) networks.push_back(network.get());
  }
  for (Network* network : networks) {
    std::lock_guard lock(network->mutex_);
    network->ResetLocked();
  }
}

void World::Pump(engine::Ticks now) {
  {
    std::lock_guard lock(mutex_);
    // pumping_ stays set for the whole run, so a call from a callback, or from another thread
    // meanwhile, returns without moving time.
    if (pumping_) return;
    pumping_ = true;
  }
  for (;;) {
    std::optional<Delivery> next;
    {
      std::lock_guard lock(mutex_);
      // The earliest due time wins, and equal times go by queue order. The search is repeated for
      // each delivery because the one before may have queued something earlier than the rest.
      auto due = std::min_element(queue_.begin(), queue_.end(), [](const auto& a, const auto& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
      });
      if (due == queue_.end() || due->at > now) {
        now_ = std::max(now_, now);
        break;
      }
      // Time moves to each callback as it is delivered, so what it starts is timed from then.
      now_ = std::max(now_, due->at);
      // Moved out of the queue before the lock is released, because Deliver may enqueue more and
      // so reallocate the vector. Follow-ups due by `now` run in this same Pump: in Pump(10 s), an
      // ad opened at 3 s with watchSeconds = 5 also ends, at 8 s.
      next = std::move(*due);
      queue_.erase(due);
    }
    next->network->Deliver(next->event, next->kind, next->id, next->code, next->message,
                           next->serial, next->repeat);
  }
  // Fills that have expired by now are replaced; what that loads answers in a later Pump.
  std::vector<Network*> networks;
  {
    std::lock_guard lock(mutex_);
    for (auto& [name, network] : networks_) networks.push_back(network.get());
  }
  for (Network* network : networks) {
    std::lock_guard lock(network->mutex_);
    network->ReloadExpiredLocked();
  }
  std::lock_guard lock(mutex_);
  pumping_ = false;
}

engine::Ticks World::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::size_t World::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void World::SetPresenter(Presenter* presenter) {
  std::lock_guard lock(mutex_);
  presenter_ = presenter;
}

Presenter* World::GetPresenter() const {
  std::lock_guard lock(mutex_);
  return presenter_;
}

void World::SetAppPauseHook(std::function<void(bool)> hook) {
  std::lock_guard lock(mutex_);
  pauseHook_ = std::move(hook);
}

void World::NotifyPause(bool paused) {
  std::function<void(bool)> hook;
  {
    std::lock_guard lock(mutex_);
    // The hook is copied and called without the lock, so it can call back into the world.
    hook = pauseHook_;
  }
  if (hook) hook(paused);
}

void World::Enqueue(Delivery delivery) {
  std::lock_guard lock(mutex_);
  // Numbered under the lock, so the order stays unique when several threads queue at once.
  delivery.order = order_++;
  queue_.push_back(std::move(delivery));
}

// ==== scripts ====================================================================================

ScriptResult ParseScript(std::string_view json) {
  ScriptResult result;
  auto parsed = engine::ParseJson(json);
  if (!parsed || !parsed->is_object()) {
    result.error = "not a JSON object";
    return result;
  }
  const auto& j = *parsed;
  Script& s = result.script;
  // The three readers share one rule: a missing key keeps the default, and a wrong type keeps it
  // too but sets the error. Reading goes on after an error and a later one overwrites it, so the
  // text names the last problem found.
  auto number = [&](const char* key, double& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_number()) {
      result.error = std::string(key) + " is not a number";
      return;
    }
    out = j[key].get<double>();
  };
  auto flag = [&](const char* key, bool& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_boolean()) {
      result.error = std::string(key) + " is not true or false";
      return;
    }
    out = j[key].get<bool>();
  };
  auto integer = [&](const char* key, auto& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_number_integer()) {
      result.error = std::string(key) + " is not an integer";
      return;
    }
    // `out` is a reference, so its type must be stripped of that before it can be asked of the
    // JSON value; this lets one reader serve both the int and the unsigned seed.
    out = j[key].get<std::remove_reference_t<decltype(out)>>();
  };
  number("initSeconds", s.initSeconds);
  flag("initFails", s.initFails);
  number("fillRate", s.fillRate);
  number("loadSeconds", s.loadSeconds);
  flag("hang", s.hang);
  number("expireSeconds", s.expireSeconds);
  flag("showFails", s.showFails);
  number("watchSeconds", s.watchSeconds);
  number("closeAfterSeconds", s.closeAfterSeconds);
  flag("neverCloses", s.neverCloses);
  flag("clicks", s.clicks);
  flag("pausesApp", s.pausesApp);
  number("lateCloseSeconds", s.lateCloseSeconds);
  integer("duplicates", s.duplicates);
  flag("offThread", s.offThread);
  integer("seed", s.seed);
  if (j.contains("reward")) {
    auto timing = j["reward"].is_string()
                      ? engine::ValueOf(kRewardTimingNames, j["reward"].get<std::string>())
                      : std::nullopt;
    if (timing) {
      s.reward = *timing;
    } else {
      result.error = "reward is not BeforeClose, AfterClose or Never";
    }
  }
  if (j.contains("failures")) {
    if (!j["failures"].is_array()) {
      result.error = "failures is not an array";
    } else {
      for (const auto& f : j["failures"]) {
        if (!f.is_object() || !f.contains("code") || !f["code"].is_number_integer()) {
          result.error = "a failure has no integer code";
          // Reading stops at the first bad entry. Those before it stay in the script, so callers
          // must check the error before using the result.
          break;
        }
        Failure failure;
        failure.code = f["code"].get<int>();
        // A missing or non-text message is no error; the default text of Failure stays.
        if (f.contains("message") && f["message"].is_string()) {
          failure.message = f["message"].get<std::string>();
        }
        s.failures.push_back(std::move(failure));
      }
    }
  }
  if (s.fillRate < 0 || s.fillRate > 1) result.error = "fillRate is not between 0 and 1";
  // The other durations may be negative: closeAfterSeconds below 0 means no early close,
  // expireSeconds of 0 or less means no expiry, and lateCloseSeconds is raised to 0 when a show
  // ends.
  if (s.loadSeconds < 0 || s.initSeconds < 0 || s.watchSeconds < 0) {
    result.error = "a duration is negative";
  }
  return result;
}

}  // namespace simads
