// The Vungle adapter.
#include "ads/adapters/VexoAdVungleTurk.h"

#include <algorithm>

#include "ads/mediation/AdSDKInitializtionCoordinator.h"
#include "ads/mediation/VexoAdsMainThreadDispatcher.h"

namespace {
using Format = VexoMonetizationAdsFormat;

// Exact match by linear search. The lists keep the order in which ids arrived and may hold an id
// twice, which this test tolerates.
bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
// This order is the order of every fan-out below: the queued loads and each SDK event go to video
// before interstitials.
constexpr Format kFormats[] = {Format::video, Format::interstitials};
}  // namespace

VexoAdVungleTurk::VexoAdVungleTurk()
    : VexoAdSimTurk(ToString(VexoMonetizationAdsPlatform::vungle)) {}

// ==== initialisation ============================================================================

void VexoAdVungleTurk::InitFormat(Format format, const Settings& settings, const Ids& ids) {
  // The ids are only appended, so a second init of the same format adds to the first. This list
  // decides later which SDK events a format acts on: an id that was not passed in here is ignored
  // by the Handle methods.
  Ids& all = StateOf(format).all;
  all.insert(all.end(), ids.begin(), ids.end());
  // An empty app id keeps the one another format may have brought. A new id that comes after the
  // SDK start was asked for is stored but no longer used, because mInitSDK returns at once.
  if (!settings.app_id.empty()) mSDKAppId = settings.app_id;
  mInitSDK();
}

void VexoAdVungleTurk::InitVideo(const Settings& sdkConfig, const Ids& placementIds) {
  InitFormat(Format::video, sdkConfig, placementIds);
}

void VexoAdVungleTurk::InitInterstitial(const Settings& interstitialConfig,
                                        const Ids& interstitialPlacementIds) {
  InitFormat(Format::interstitials, interstitialConfig, interstitialPlacementIds);
}

void VexoAdVungleTurk::mInitSDK() {
  // Both formats come through here, and the first one with an app id known does the start. Leaving
  // on an empty id does not set the flag, so the other format can still start the SDK later.
  if (mHasSDKStartInitialize || mSDKAppId.empty()) return;
  // Set before the calls below, so that a re-entry from any of them stops at the check above.
  mHasSDKStartInitialize = true;
  // The base's queued loads arrive now and wait in this adapter's lists until the SDK is up.
  OnPlatformInitialized(true);
  // The listener and the consent go in before Initialize, so they are in place when the SDK starts
  // working.
  mConfigAdEventHandler();
  Sdk().SetConsent(AdsConsent());
  Sdk().SetMetadata("consent_message_version", "1.0");
  // The answer may come on the SDK's thread, so the work is queued for the main thread and the
  // token is tested there, when it runs. After a failed start mIsSDKInitialized stays false: loads
  // still go to the waiting lists and CanShow refuses.
  Sdk().Initialize(mSDKAppId, [this, alive = AliveToken()](bool ok, const std::string&) {
    if (!ok) return;
    VexoAdsMainThreadDispatcher::Enqueue([this, alive] {
      if (!alive.expired()) onSDKInitialiationSuccess();
    });
  });
  // The coordinator keeps this handler beyond the adapter's life. The token turns it into a no-op
  // once the adapter is gone, before `this` is touched.
  AdSDKInitializtionCoordinator::Instance().AddApplicationPauseHandler(
      [this, alive = AliveToken()](bool paused) {
        if (!alive.expired()) handleApplicationPause(paused);
      });
}

void VexoAdVungleTurk::mConfigAdEventHandler() {
  Sdk().SetListener(this);
}

void VexoAdVungleTurk::onSDKInitialiationSuccess() {
  // Must be set before the loop: while it is false, Load would put each id back into the waiting
  // list instead of asking the SDK.
  mIsSDKInitialized = true;
  for (Format format : kFormats) {
    // The list is emptied first and the loop walks a local copy, so nothing called from the loop
    // can change what is being iterated.
    Ids queued = std::exchange(StateOf(format).needLoadBeforeInit, {});
    for (const std::string& id : queued) {
      if (!Sdk().IsReady(KindOf(format), id) && CanLoad(format, id)) Load(format, id);
    }
  }
}

void VexoAdVungleTurk::handleApplicationPause(bool pauseStatus) {
  Sdk().OnApplicationPause(pauseStatus);
  // Only returns to the app are counted. The close watch compares this number with the one saved
  // at the ad's start, so any difference means the app has come back since.
  if (!pauseStatus) resumes_++;
}

// ==== loading ===================================================================================

bool VexoAdVungleTurk::CanLoad(Format format, const std::string& placementId) {
  if (placementId.empty()) return false;
  FormatState& state = StateOf(format);
  if (mIsSDKInitialized) {
    // Once the SDK is up, an ad that is ready needs no second load, and the waiting list no longer
    // matters.
    if (Sdk().IsReady(KindOf(format), placementId)) return false;
  } else if (Contains(state.needLoadBeforeInit, placementId) ||
             static_cast<int>(state.needLoadBeforeInit.size()) >= GetMaxConcurrentNumber(format)) {
    // Before the SDK is up the waiting list stands in for requests. With a limit of 2 and ids A
    // and B waiting, a third id C is refused, and so is A again.
    return false;
  }
  // An id stays in this set from its request until HandlePlayable gets the answer, so one
  // placement has one request open per format.
  if (state.loading.contains(placementId)) return false;
  // Nothing resets this flag, so one abnormal close in either format ends loading for both.
  return !mAdCloseExceptionHappened;
}

void VexoAdVungleTurk::Load(Format format, const std::string& placementId) {
  FormatState& state = StateOf(format);
  // A waiting load is not reported as a request. The report comes when onSDKInitialiationSuccess
  // calls Load again and the SDK is really asked.
  if (!mIsSDKInitialized) {
    if (!Contains(state.needLoadBeforeInit, placementId)) {
      state.needLoadBeforeInit.push_back(placementId);
    }
    return;
  }
  // HandlePlayable reports a failure only for ids it finds in this set, so an id missing here
  // would fail without a report.
  state.loading.insert(placementId);
  Sdk().Load(KindOf(format), placementId);
  ReportRequest(format, placementId);
}

bool VexoAdVungleTurk::CanExplicitLoadVideo(const std::string& placementId) {
  return CanLoad(Format::video, placementId);
}
void VexoAdVungleTurk::LoadVideo(const std::string& placementId) {
  Load(Format::video, placementId);
}
bool VexoAdVungleTurk::CanExplicitLoadInterstitial(const std::string& placementId) {
  return CanLoad(Format::interstitials, placementId);
}
void VexoAdVungleTurk::LoadInterstitial(const std::string& placementId) {
  Load(Format::interstitials, placementId);
}

// ==== showing ===================================================================================

bool VexoAdVungleTurk::CanShow(const std::string& placementId) const {
  // Sdk() is not const, and this method only asks it whether ads are ready.
  auto& sdk = const_cast<VexoAdVungleTurk*>(this)->Sdk();
  // Either ad kind will do, whichever format asks. Show picks the kind that is really ready.
  return !placementId.empty() && !mAdCloseExceptionHappened && mIsSDKInitialized &&
         (sdk.IsReady(Kind::Rewarded, placementId) || sdk.IsReady(Kind::Interstitial, placementId));
}

void VexoAdVungleTurk::Show(Format format, const std::string& placementId) {
  if (!CanShow(placementId)) {
    // The manager learns of a refused show through the same report as a start. The text marks the
    // failure, where HandleStarted passes an empty one.
    ReportWillStart(format, placementId, kNotPlayable);
    return;
  }
  // Both flags belong to one show. A leftover closeNormally would make the close watch accept a
  // show that had no finish event, and a leftover click would be reported for the wrong ad.
  StateOf(format).closeNormally = false;
  clicked_ = false;
  // The format's own kind is preferred. For example, ShowInterstitial with an id that is ready
  // only as Rewarded shows it as Rewarded, while the reports still follow the format lists the id
  // is in.
  const Kind kind = Sdk().IsReady(KindOf(format), placementId)
                        ? KindOf(format)
                        : (KindOf(format) == Kind::Rewarded ? Kind::Interstitial : Kind::Rewarded);
  Sdk().Show(kind, placementId);  // no play options
}

bool VexoAdVungleTurk::CanPlayVideo(const std::string& placement) {
  return CanShow(placement);
}
void VexoAdVungleTurk::PlayVideo(const std::string& placementId) {
  Show(Format::video, placementId);
}
bool VexoAdVungleTurk::CanShowInterstitial(const std::string& placement) {
  return CanShow(placement);
}
void VexoAdVungleTurk::ShowInterstitial(const std::string& placement) {
  Show(Format::interstitials, placement);
}

// ==== SDK events: one stream, the video handler first ===========================================

void VexoAdVungleTurk::OnAdLoaded(Kind, const std::string& id) {
  // The id is captured by value because the work runs after this callback has returned.
  Post([this, id] { onAdPlayableStateUpdate(id, true); });
}
void VexoAdVungleTurk::OnAdFailedToLoad(Kind, const std::string& id, int, const std::string&) {
  Post([this, id] { onAdPlayableStateUpdate(id, false); });
}
void VexoAdVungleTurk::OnAdOpened(Kind, const std::string& id) {
  Post([this, id] { onAdStarted(id); });
}
void VexoAdVungleTurk::OnAdClicked(Kind, const std::string&) {
  // Written on the main thread, where Show resets it and the finish work reads it, so the flag
  // needs no lock.
  Post([this] { clicked_ = true; });
}
// The SDK's finish event: whether the view was completed, whether its call to action was used.
void VexoAdVungleTurk::OnAdShowEnded(Kind, const std::string& id, bool watchedToEnd) {
  // clicked_ is read when the work runs, not when it is posted, so a click whose own work ran just
  // before is still counted.
  Post([this, id, watchedToEnd] { onAdFinished(id, watchedToEnd, clicked_); });
}

void VexoAdVungleTurk::onAdPlayableStateUpdate(const std::string& placementID, bool adPlayable) {
  // The format is not taken from the SDK's kind. Both handlers get the event and each drops ids
  // outside its own list, so an id listed for both formats is reported for both.
  for (Format format : kFormats) HandlePlayable(format, placementID, adPlayable);
}
void VexoAdVungleTurk::onAdStarted(const std::string& placementID) {
  for (Format format : kFormats) HandleStarted(format, placementID);
}
void VexoAdVungleTurk::onAdFinished(const std::string& placementID, bool completed, bool clicked) {
  for (Format format : kFormats) HandleFinished(format, placementID, completed, clicked);
}

void VexoAdVungleTurk::HandlePlayable(Format format, const std::string& id, bool playable) {
  FormatState& state = StateOf(format);
  if (id.empty() || !Contains(state.all, id)) return;
  // A playable ad is reported even if this adapter has no request open for it. A failure needs
  // one: erase returns 0 for an id that was not loading, and the event is then dropped.
  if (playable) {
    ReportLoaded(format, id);
    state.loading.erase(id);
  } else if (state.loading.erase(id) > 0) {
    ReportLoadFailed(format, id, "load fail");
  }
}

void VexoAdVungleTurk::HandleStarted(Format format, const std::string& id) {
  FormatState& state = StateOf(format);
  if (id.empty() || !Contains(state.all, id)) return;
  ReportWillStart(format, id, "");
  if (!state.closed && state.showSerial > 0) return;  // a repeated start of the same show
  // The first show finds closed true and serial 0 and becomes show 1. After its close the next
  // start becomes show 2, and a watch still running for show 1 sees the different number and does
  // nothing.
  state.showSerial++;
  state.closed = false;
  state.resumesAtStart = resumes_;
  AdSDKInitializtionCoordinator::Instance().BeginRoutine(
      CloseWatch(AliveToken(), this, format, id, state.showSerial));
}

void VexoAdVungleTurk::HandleFinished(Format format, const std::string& id, bool completed,
                                      bool clicked) {
  FormatState& state = StateOf(format);
  if (id.empty() || !Contains(state.all, id)) return;
  // Noted even when the show is already closed, since checkWhetherCloseNormally reads it as proof
  // that the finish event came.
  state.closeNormally = true;
  if (state.closed) return;  // the watch or an earlier finish closed this show already
  state.closed = true;
  // A video earns its reward only when watched to the end. An interstitial has no such condition
  // and passes true.
  const bool reward = format == Format::video ? completed : true;
  ReportImpressionAndClose(format, id, reward);
  if (clicked) ReportClick(format, id);
}

// ==== the close watch ===========================================================================

engine::Routine VexoAdVungleTurk::CloseWatch(std::weak_ptr<int> alive, VexoAdVungleTurk* turk,
                                             Format format, std::string id, std::uint64_t serial) {
  // The ad covers the app until its resume notice; the finish event may trail it a little.
  // A named condition: a lambda temporary inside the co_await expression is not safe here.
  std::function<bool()> waiting = [alive, turk, format, serial] {
    // The token is tested first, so `turk` is not touched after the adapter is gone, and the wait
    // ends then instead of going on.
    return !alive.expired() && turk->WatchWaitsForResume(format, serial);
  };
  // This also ends when the show closes or a newer one starts. The final check then finds nothing
  // to do.
  co_await engine::WaitWhile(waiting);
  co_await engine::WaitSecondsUnscaled(kCloseWatchSeconds);
  // Tested again because the adapter may have gone during the wait.
  if (!alive.expired()) turk->checkWhetherCloseNormally(format, id, serial);
}

bool VexoAdVungleTurk::WatchWaitsForResume(Format format, std::uint64_t serial) const {
  const FormatState& state = format == Format::video ? video_ : interstitial_;
  // With 3 resumes saved at the start, the watch waits while the count is 3 and goes on once it
  // reaches 4.
  return state.showSerial == serial && !state.closed && resumes_ == state.resumesAtStart;
}

void VexoAdVungleTurk::checkWhetherCloseNormally(Format format, const std::string& id,
                                                 std::uint64_t serial) {
  FormatState& state = StateOf(format);
  // Three ways out: a newer show has begun, this one was closed already, or its finish event came.
  if (state.showSerial != serial || state.closed || state.closeNormally) return;
  // Closing the show here makes a late finish event stop in HandleFinished, so the manager gets no
  // second close.
  state.closed = true;
  mAdCloseExceptionHappened = true;
  // Only the close is reported, without the impression that HandleFinished sends. The flag is
  // false for video and true for interstitials.
  ReportClosed(format, id, format != Format::video);
}
