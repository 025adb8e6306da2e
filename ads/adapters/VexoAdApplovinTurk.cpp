// The AppLovin adapter.
#include "ads/adapters/VexoAdApplovinTurk.h"

#include "ads/mediation/AdSDKInitializtionCoordinator.h"
#include "ads/mediation/VexoAdDebug.h"
#include "ads/mediation/VexoAdsMainThreadDispatcher.h"
#include "shell/DevelopmentBuild.h"
#include "shell/MonoSingleton.h"

namespace {
using Format = VexoMonetizationAdsFormat;
using Platform = VexoMonetizationAdsPlatform;

// Turns AppLovin's event texts into load, start, click, reward and close reports for rewarded
// videos and interstitials. Each format has a loading slot and a playing slot, filled by its load
// and show methods and emptied by the events, and a slot's zone is what a text is credited to.
// Both event handlers receive the same texts, so those that name no format, such as VIDEOBEGAN or
// CLICKED, are claimed by whichever format's playing flag is set. Initialisation by either format
// sets up the SDK for both, and the Can... checks must pass before a load because the load methods
// overwrite the slot unchecked.
bool Has(const std::string& text, const char* marker) {
  return text.find(marker) != std::string::npos;
}

// A loaded text while an abandoned load may still answer: whose is it? Only the SDK knows whether
// it now holds an ad for the zone being loaded. True when the text is the abandoned load's.
bool IsAbandonedAnswer(bool& abandoned, const std::string& loadingZone, bool loadingZoneReady) {
  // Example: zone A timed out and B is loading. A loaded text while B isn't ready is A's, so it is
  // dropped, the flag is cleared and the next loaded text counts for B. If B is ready, the text is
  // B's and the flag stays set for A's answer. With no zone loading this returns false, and the
  // caller's empty-zone check discards the text.
  if (!abandoned || loadingZone.empty() || loadingZoneReady) return false;
  abandoned = false;
  return true;
}
}  // namespace

VexoAdApplovinTurk::VexoAdApplovinTurk() : VexoAdSimTurk(ToString(Platform::applovin)) {}

// The event sender is the network's listener and goes before the base lets go of it.
VexoAdApplovinTurk::~VexoAdApplovinTurk() {
  Sdk().SetListener(nullptr);
}

// ==== initialisation ============================================================================

void VexoAdApplovinTurk::InitVideo(const Settings& monetizationAdsConfig, const Ids& videoZoneIds) {
  mVideoAllZoneIds.insert(mVideoAllZoneIds.end(), videoZoneIds.begin(), videoZoneIds.end());
  mInitSDK(monetizationAdsConfig.app_id);
}

void VexoAdApplovinTurk::InitInterstitial(const Settings& interstitialConfig,
                                          const Ids& interstitialPlacementIds) {
  mInterstitialAllZoneIds.insert(mInterstitialAllZoneIds.end(), interstitialPlacementIds.begin(),
                                 interstitialPlacementIds.end());
  mInitSDK(interstitialConfig.app_id);
}

void VexoAdApplovinTurk::mInitSDK(const std::string& sdkKey) {
  if (mIsSDKInitlized) return;
  // The flag stays false here, so a later init of the other format that brings a key can still
  // start the SDK.
  if (sdkKey.empty()) {
    VexoAdDebug::LogError(Format::video, Platform::applovin, "app key is empty");
    return;
  }
  const bool dev = DevelopmentBuild::Enabled();
  // Logging and consent are set before Initialize so that the SDK starts with them in force.
  Sdk().SetMetadata("verbose_logging", dev ? "true" : "false");
  Sdk().SetConsent(AdsConsent());
  Sdk().Initialize(sdkKey, InitDoneToBase());
  // The SDK sends its event texts to the coordinator's scene object (its thread-safe entry is
  // reached from the main thread: the coordinator is looked up there).
  texts_.SetReceiver(
      Utils::detail::TypeName<AdSDKInitializtionCoordinator>(), [](const std::string& text) {
        // The text is captured by value because the queued call runs after the sender's own string
        // may be gone.
        VexoAdsMainThreadDispatcher::Enqueue(
            [text] { AdSDKInitializtionCoordinator::Instance().onAppLovinEventReceived(text); });
      });
  Sdk().SetListener(&texts_);
  Sdk().SetTestMode(dev);
  auto& coordinator = AdSDKInitializtionCoordinator::Instance();
  // The destructor doesn't remove these observers, so the coordinator can still call them after
  // the adapter is gone; the token is tested before any member is touched.
  coordinator.AddApplovinEventsObserver([this, alive = AliveToken()](const std::string& ev) {
    if (!alive.expired()) handleAppLovinVideoEventReceived(ev);
  });
  coordinator.AddApplovinEventsObserver([this, alive = AliveToken()](const std::string& ev) {
    if (!alive.expired()) HandleAppLovinInterstitialEventReceived(ev);
  });
  mIsSDKInitlized = true;
}

// ==== rewarded video ============================================================================

bool VexoAdApplovinTurk::CanExplicitLoadVideo(const std::string& placementId) {
  return mVideoLastLoadingZoneId.empty() && !placementId.empty();
}

void VexoAdApplovinTurk::LoadVideo(const std::string& zoneId) {
  // The answer won't name its zone, so it is noted before the SDK is asked. It blocks further
  // video loads until a loaded or failed text, or a time-out, clears it.
  mVideoLastLoadingZoneId = zoneId;
  Sdk().Load(Kind::Rewarded, zoneId);
  ReportRequest(Format::video, zoneId);
}

bool VexoAdApplovinTurk::CanPlayVideo(const std::string& zoneId) {
  return !zoneId.empty() && Sdk().IsReady(Kind::Rewarded, zoneId);
}

void VexoAdApplovinTurk::PlayVideo(const std::string& zoneId) {
  // A refused show is reported as a start with an error and returns before the playing state is
  // touched.
  if (!CanPlayVideo(zoneId)) {
    ReportWillStart(Format::video, zoneId, kNotPlayable);
    return;
  }
  // All per-show state is reset before the SDK shows anything. A leftover mVideoHidden would make
  // this show's approval pay out at once instead of at the close, and a leftover approval would
  // reward a video that earned none.
  mVideoLastPlayingZoneId = zoneId;
  mVideoIsPlaying = true;
  // Was true from the start: only the SDK's approval earns the reward.
  mVideoShouldGiveReward = false;
  mVideoClosedEarly = false;
  mVideoHidden = false;
  BeginRewardedShow();
  Sdk().Show(Kind::Rewarded, zoneId);
}

void VexoAdApplovinTurk::OnLoadTimedOut(Format format, const std::string& zoneId) {
  // An empty id would match an empty loading slot and mark a load as abandoned that never existed.
  // Comparing the zone keeps a time-out for A from freeing the slot once B is loading.
  if (zoneId.empty()) return;
  if (format == Format::video && mVideoLastLoadingZoneId == zoneId) {
    mVideoLastLoadingZoneId.clear();
    mVideoLoadAbandoned = true;
  } else if (format == Format::interstitials && mInterstitialLastLoadingZoneId == zoneId) {
    mInterstitialLastLoadingZoneId.clear();
    mInterstitialLoadAbandoned = true;
  }
}

void VexoAdApplovinTurk::handleAppLovinVideoEventReceived(const std::string& ev) {
  if (Has(ev, "LOADEDREWARDED")) {
    // Returning before the exchange below keeps the current zone in the slot, still waiting for
    // its own answer.
    if (IsAbandonedAnswer(mVideoLoadAbandoned, mVideoLastLoadingZoneId,
                          Sdk().IsReady(Kind::Rewarded, mVideoLastLoadingZoneId))) {
      return;
    }
    // The slot is emptied before the report goes out, so the next load is already allowed by then.
    // An empty zone means that no load is waiting, and the text is ignored.
    const std::string zone = std::exchange(mVideoLastLoadingZoneId, std::string());
    if (!zone.empty()) ReportLoaded(Format::video, zone);
  } else if (Has(ev, "LOADREWARDEDFAILED")) {
    const std::string zone = std::exchange(mVideoLastLoadingZoneId, std::string());
    if (!zone.empty()) ReportLoadFailed(Format::video, zone, ev);
  } else if (Has(ev, "DISPLAYEDREWARDED")) {
  } else if (Has(ev, "VIDEOBEGAN")) {
    if (mVideoIsPlaying) ReportWillStart(Format::video, mVideoLastPlayingZoneId, "");
  } else if (Has(ev, "VIDEOSTOPPED")) {
    // Only the flag drops here. The playing zone stays, because the hidden text still needs it to
    // report the close.
    mVideoIsPlaying = false;
  } else if (Has(ev, "CLICKED")) {
    if (mVideoIsPlaying) ReportClick(Format::video, mVideoLastPlayingZoneId);
  } else if (Has(ev, "HIDDENREWARDED")) {
    // Taking the zone makes the close happen once per show. With the approval already in, the
    // reward is passed on before the close. Without it, the close goes first and mVideoHidden
    // stays true, so a later REWARDAPPROVED is passed on directly.
    const std::string zone = std::exchange(mVideoLastPlayingZoneId, std::string());
    mVideoIsPlaying = false;
    if (zone.empty()) return;  // a repeated text, or no show of ours
    mVideoHidden = true;
    if (mVideoShouldGiveReward) RewardedShowRewarded();
    RewardedShowClosed(zone, mVideoClosedEarly);
  } else if (Has(ev, "REWARDAPPROVED")) {
    mVideoShouldGiveReward = true;
    if (mVideoHidden) RewardedShowRewarded();  // the approval came after the close
  } else if (Has(ev, "USERCLOSEDEARLY") || Has(ev, "REWARDTIMEOUT")) {
    // This withdraws an approval that came earlier in the same show, provided the hidden text
    // hasn't been handled yet; after that, just the flags change and nothing is reported.
    mVideoShouldGiveReward = false;
    mVideoClosedEarly = true;
  }
}

// ==== interstitials =============================================================================

bool VexoAdApplovinTurk::CanExplicitLoadInterstitial(const std::string& zoneId) {
  return !zoneId.empty() && mInterstitialLastLoadingZoneId.empty();
}

void VexoAdApplovinTurk::LoadInterstitial(const std::string& zoneId) {
  mInterstitialLastLoadingZoneId = zoneId;
  Sdk().Load(Kind::Interstitial, zoneId);
  ReportRequest(Format::interstitials, zoneId);
}

bool VexoAdApplovinTurk::CanShowInterstitial(const std::string& zoneId) {
  // Unlike the video check, this one also refuses while an earlier interstitial still holds the
  // playing slot, which HIDDENINTER empties.
  return !zoneId.empty() && mInterstitialLastPlayingZoneId.empty() &&
         Sdk().IsReady(Kind::Interstitial, zoneId);
}

void VexoAdApplovinTurk::ShowInterstitial(const std::string& zoneId) {
  if (!CanShowInterstitial(zoneId)) {
    ReportWillStart(Format::interstitials, zoneId, kNotPlayable);
    return;
  }
  mInterstitialLastPlayingZoneId = zoneId;
  mInterstitialIsPlaying = true;
  Sdk().Show(Kind::Interstitial, zoneId);
}

void VexoAdApplovinTurk::HandleAppLovinInterstitialEventReceived(const std::string& ev) {
  if (Has(ev, "LOADEDINTER")) {
    // Same test as for videos, with the interstitial slot and flag, so an abandoned video load has
    // no effect here.
    if (IsAbandonedAnswer(mInterstitialLoadAbandoned, mInterstitialLastLoadingZoneId,
                          Sdk().IsReady(Kind::Interstitial, mInterstitialLastLoadingZoneId))) {
      return;
    }
    const std::string zone = std::exchange(mInterstitialLastLoadingZoneId, std::string());
    if (!zone.empty()) ReportLoaded(Format::interstitials, zone);
  } else if (Has(ev, "LOADINTERFAILED")) {
    const std::string zone = std::exchange(mInterstitialLastLoadingZoneId, std::string());
    if (!zone.empty()) ReportLoadFailed(Format::interstitials, zone, ev);
  } else if (Has(ev, "VIDEOBEGAN")) {
    // The text may belong to a rewarded video; the flag shows whether an interstitial is on
    // screen.
    if (mInterstitialIsPlaying) {
      ReportWillStart(Format::interstitials, mInterstitialLastPlayingZoneId, "");
    }
  } else if (Has(ev, "VIDEOSTOPPED")) {
    mInterstitialIsPlaying = false;
  } else if (Has(ev, "DISPLAYEDINTER")) {
  } else if (Has(ev, "CLICKED")) {
    if (mInterstitialIsPlaying) ReportClick(Format::interstitials, mInterstitialLastPlayingZoneId);
  } else if (Has(ev, "HIDDENINTER")) {
    const std::string zone = std::exchange(mInterstitialLastPlayingZoneId, std::string());
    mInterstitialIsPlaying = false;
    // Interstitials have no reward to withhold, so the last argument is fixed at true; the close
    // is reported as soon as the text arrives.
    if (!zone.empty()) ReportImpressionAndClose(Format::interstitials, zone, true);
  }
}
