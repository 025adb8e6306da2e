// The IronSource adapter.
#include "ads/adapters/VexoAdIronSourceTurk.h"

#include <algorithm>

#include "ads/mediation/AdSDKInitializtionCoordinator.h"

namespace {
using Format = VexoMonetizationAdsFormat;

// Runs rewarded video and interstitials over one SDK, with every event posted to the main thread
// before it touches the instance lists or is reported. Either init call may come first: each
// initialises its own ad unit once, when it has an app id, and then enters the common set-up,
// which runs a single time. Interstitials pass through a loading list from request to answer,
// while videos are only announced. A video's close and reward meet in the base's rewarded-show
// tracking.
bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
// Keeps the list free of new duplicates and of empty ids; what is already in it is left alone.
void AddMissing(std::vector<std::string>& list, const std::string& id) {
  if (!id.empty() && !Contains(list, id)) list.push_back(id);
}
// Takes out every copy, not just the first: removing "a" from a, b, a leaves b. One answer from
// the SDK therefore clears an instance from the loading list even if it was entered twice.
void Remove(std::vector<std::string>& list, const std::string& id) {
  list.erase(std::remove(list.begin(), list.end(), id), list.end());
}
}  // namespace

VexoAdIronSourceTurk::VexoAdIronSourceTurk()
    : VexoAdSimTurk(ToString(VexoMonetizationAdsPlatform::ironsource)) {}

// ==== initialisation ============================================================================

void VexoAdIronSourceTurk::InitVideo(const Settings& sdkConfig, const Ids& instanceIds) {
  // Added before the block below, which hands the whole list to the SDK for automatic loading.
  mAllVideoInstanceIds.insert(mAllVideoInstanceIds.end(), instanceIds.begin(), instanceIds.end());
  // A call without an app id leaves the flag unset, so a later call that has one can still
  // initialise the unit.
  if (!mIsVideoInit && !sdkConfig.app_id.empty()) {
    // Demand-only, the rewarded-video unit alone; the SDK loads the app's instances itself.
    Sdk().Initialize(sdkConfig.app_id, InitDoneToBase());
    Sdk().EnableAutoLoad(Kind::Rewarded, mAllVideoInstanceIds);
    mIsVideoInit = true;
  }
  // Comes after the flag is set, because the set-up reads both flags to decide whether an SDK
  // answer is to be expected.
  mSetUpSDK();
}

void VexoAdIronSourceTurk::InitInterstitial(const Settings& interstitialConfig,
                                            const Ids& interstitialPlacementIds) {
  mAllInterstitialInstanceIds.insert(mAllInterstitialInstanceIds.end(),
                                     interstitialPlacementIds.begin(),
                                     interstitialPlacementIds.end());
  // Has its own flag, so the interstitial unit is initialised even when video already was, and the
  // other way round.
  if (!mIsInterstitialInit && !interstitialConfig.app_id.empty()) {
    Sdk().Initialize(interstitialConfig.app_id, InitDoneToBase());
    mIsInterstitialInit = true;
  }
  mSetUpSDK();
}

void VexoAdIronSourceTurk::mSetUpSDK() {
  // Both init calls end here; without this test the second would add another pause handler, and
  // each pause would reach the SDK twice.
  if (mIsSDKSetUp) return;
  Sdk().SetConsent(AdsConsent());
  auto& coordinator = AdSDKInitializtionCoordinator::Instance();
  coordinator.AddIronSourceBridge();
  // The handler is held by the coordinator and may be called after this adapter is gone, so the
  // token is tested before the adapter is touched.
  coordinator.AddApplicationPauseHandler([this, alive = AliveToken()](bool paused) {
    if (!alive.expired()) handleApplicationPause(paused);
  });
  mAddVideoEventsListener();
  mAddInterstitialEventListener();
  mIsSDKSetUp = true;
  // The simulated SDK takes loads once a unit's initialisation answered (InitDoneToBase); with
  // no unit initialised (no app key) the network counts as started all the same.
  if (!mIsVideoInit && !mIsInterstitialInit) OnPlatformInitialized(true);
}

void VexoAdIronSourceTurk::mAddVideoEventsListener() {
  Sdk().SetListener(this);
}
void VexoAdIronSourceTurk::mAddInterstitialEventListener() {
  Sdk().SetListener(this);  // one listener hears both ad units
}

void VexoAdIronSourceTurk::handleApplicationPause(bool pauseStatus) {
  Sdk().OnApplicationPause(pauseStatus);
}

// ==== rewarded video ============================================================================

bool VexoAdIronSourceTurk::CanPlayVideo(const std::string& instanceId) {
  return Sdk().IsReady(Kind::Rewarded, instanceId);
}

void VexoAdIronSourceTurk::PlayVideo(const std::string& instanceId) {
  // The empty id is refused here because CanPlayVideo passes any id on to the SDK.
  if (instanceId.empty() || !CanPlayVideo(instanceId)) {
    ReportWillStart(Format::video, instanceId, kNotPlayable);
    return;
  }
  // Opened before the SDK shows anything, since the reward and close handling ignores events while
  // no show is active.
  BeginRewardedShow();
  Sdk().Show(Kind::Rewarded, instanceId);
}

// Only availability leads to a report. The instance may be one that was never configured, as the
// SDK picks them; it is then added to the known ones.
void VexoAdIronSourceTurk::onRewardedVideoAvailabilityChanged(const std::string& id,
                                                              bool available) {
  if (id.empty() || !available) return;
  AddMissing(mAllVideoInstanceIds, id);
  ReportLoaded(Format::video, id);
}

// ==== interstitials =============================================================================

bool VexoAdIronSourceTurk::CanExplicitLoadInterstitial(const std::string& instanceId) {
  return !instanceId.empty() && !Sdk().IsReady(Kind::Interstitial, instanceId) &&
         !Contains(mInterstitialLoadingId, instanceId);
}

void VexoAdIronSourceTurk::LoadInterstitial(const std::string& instanceId) {
  // Entered before the SDK is asked. Both answers, loaded and failed, take it out again; an
  // instance left in the list could not load any more.
  mInterstitialLoadingId.push_back(instanceId);
  Sdk().Load(Kind::Interstitial, instanceId);
  ReportRequest(Format::interstitials, instanceId);
}

bool VexoAdIronSourceTurk::CanShowInterstitial(const std::string& instanceId) {
  return !instanceId.empty() && Sdk().IsReady(Kind::Interstitial, instanceId);
}

void VexoAdIronSourceTurk::ShowInterstitial(const std::string& instanceId) {
  if (CanShowInterstitial(instanceId)) {
    Sdk().Show(Kind::Interstitial, instanceId);
  } else {
    ReportWillStart(Format::interstitials, instanceId, kNotPlayable);
  }
}

void VexoAdIronSourceTurk::onInterstitialLoaded(const std::string& id) {
  AddMissing(mAllInterstitialInstanceIds, id);
  Remove(mInterstitialLoadingId, id);
  ReportLoaded(Format::interstitials, id);
}

void VexoAdIronSourceTurk::onInterstitialLoadFail(const std::string& id, const std::string& error) {
  // Taken out before the report, so that a retry made from within the report passes
  // CanExplicitLoadInterstitial.
  Remove(mInterstitialLoadingId, id);
  ReportLoadFailed(Format::interstitials, id, error);
}

// ==== SDK events: handed to the main thread, where the lists change ============================

void VexoAdIronSourceTurk::OnAdLoaded(Kind kind, const std::string& id) {
  if (kind == Kind::Rewarded) {
    // The id is captured by copy, here and in the events below, because the action runs after the
    // SDK's callback has returned.
    Post([this, id] { onRewardedVideoAvailabilityChanged(id, true); });
  } else if (kind == Kind::Interstitial) {
    Post([this, id] { onInterstitialLoaded(id); });
  }
}

void VexoAdIronSourceTurk::OnAdFailedToLoad(Kind kind, const std::string& id, int,
                                            const std::string& message) {
  // A video instance that did not fill stays unavailable: nothing to report.
  if (kind == Kind::Interstitial)
    Post([this, id, message] { onInterstitialLoadFail(id, message); });
}

void VexoAdIronSourceTurk::OnAdOpened(Kind kind, const std::string& id) {
  // The format is worked out on the calling thread; a kind without one posts nothing.
  if (auto format = FormatOf(kind)) Post([this, f = *format, id] { ReportWillStart(f, id, ""); });
}

void VexoAdIronSourceTurk::OnAdRewarded(Kind kind, const std::string&) {
  // The id is not needed: the base tracks a single rewarded show at a time.
  if (kind == Kind::Rewarded) Post([this] { RewardedShowRewarded(); });
}

void VexoAdIronSourceTurk::OnAdClicked(Kind kind, const std::string& id) {
  if (auto format = FormatOf(kind)) Post([this, f = *format, id] { ReportClick(f, id); });
}

void VexoAdIronSourceTurk::OnAdClosed(Kind kind, const std::string& id) {
  if (kind == Kind::Rewarded) {
    // The reward is the SDK's rewarded event, never the close itself.
    Post([this, id] { RewardedShowClosed(id); });
  } else if (kind == Kind::Interstitial) {
    // No impression is reported on open, so it goes out here together with the close.
    Post([this, id] { ReportImpressionAndClose(Format::interstitials, id, true); });
  }
}

void VexoAdIronSourceTurk::OnAdFailedToShow(Kind kind, const std::string& id, int,
                                            const std::string& message) {
  if (auto format = FormatOf(kind)) {
    // A failed show uses the same report as a start, with the SDK's message as the error.
    Post([this, f = *format, id, message] { ReportWillStart(f, id, message); });
  }
}
