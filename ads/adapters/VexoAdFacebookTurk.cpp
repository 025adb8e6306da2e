// The Audience Network adapter.
#include "ads/adapters/VexoAdFacebookTurk.h"

#include "ads/mediation/VexoAdDebug.h"
#include "engine/resources.h"
#include "shell/DevelopmentBuild.h"

namespace {
using Format = VexoMonetizationAdsFormat;

// Keeps one entry per placement id and format, made when a load is asked for and erased when the
// load fails, the ad closes or it cannot play; that entry decides whether a placement may load or
// show. Ids are prefixed on the way to the SDK and stripped on the way back, so the maps hold SDK
// ids while the reports carry the configured ones. Video must be configured for the listener to be
// set and the SDK started. A video's end goes through the base's rewarded-show tracking, which
// joins close and reward.
const char* PrefixOf(Format format) {
  switch (format) {
    case Format::interstitials:
      return VexoAdFacebookTurk::mInterstitialTestPlacementPrefix;
    case Format::banner:
      return VexoAdFacebookTurk::mBannerTestPlacementPrefix;
    default:
      return VexoAdFacebookTurk::mVideoTestPlacementPrefix;
  }
}
}  // namespace

VexoAdFacebookTurk::VexoAdFacebookTurk()
    : VexoAdSimTurk(ToString(VexoMonetizationAdsPlatform::fb_an)) {}

// Safe to apply twice: an id that already contains the prefix comes back unchanged, so callers may
// pass either form. In a development build the banner id "abc" becomes "IMG_16_9_LINK#abc", and
// that id stays as it is on the next call. An empty id stays empty, so the tests for empty ids
// still work afterwards.
std::string VexoAdFacebookTurk::WithPrefix(Format format, const std::string& id) {
  const std::string prefix = PrefixOf(format);
  if (!DevelopmentBuild::Enabled() || id.empty() || id.find(prefix) != std::string::npos) {
    return id;
  }
  return prefix + id;
}

// Erases each occurrence of this format's prefix, searching again from the start after every cut.
// The format must match the one used for prefixing: a video prefix is left in place when an
// interstitial id is asked for.
std::string VexoAdFacebookTurk::WithoutPrefix(Format format, const std::string& id) {
  if (!DevelopmentBuild::Enabled() || id.empty()) return id;
  const std::string prefix = PrefixOf(format);
  std::string out = id;
  for (auto at = out.find(prefix); at != std::string::npos; at = out.find(prefix)) {
    out.erase(at, prefix.size());
  }
  return out;
}

// Gives an empty string when the settings do not load, are not an object, or hold no string under
// the key; InitBanner then registers no such device.
std::string VexoAdFacebookTurk::TestDeviceId() {
  auto settings = engine::Resources::LoadJson("Config/Settings");
  if (!settings || !settings->is_object()) return {};
  auto it = settings->find("fb_an_test_device_id");
  return it != settings->end() && it->is_string() ? it->get<std::string>() : std::string();
}

// ==== initialisation ============================================================================

void VexoAdFacebookTurk::InitVideo(const Settings& sdkConfig, const Ids& ids) {
  mVideoPlacementIds.insert(mVideoPlacementIds.end(), ids.begin(), ids.end());
  // Goes over the whole list, including ids of earlier calls; those already carry the prefix and
  // do not change.
  for (std::string& id : mVideoPlacementIds) id = WithPrefix(Format::video, id);
  if (DevelopmentBuild::Enabled()) Sdk().AddTestDevice("see log");
  Sdk().SetChildDirected(sdkConfig.is_child_directed);
  Sdk().SetConsent(AdsConsent());
  // The listener and the consent are set before the start, so that no callback of the start or of
  // a later load comes while nobody listens.
  Sdk().SetListener(this);
  // The simulated SDK wants a start before it loads; the real one starts by itself.
  Sdk().Initialize(ToString(Platform()), InitDoneToBase());
}

// Only the ids are kept here. The SDK start and the listener belong to InitVideo.
void VexoAdFacebookTurk::InitInterstitial(const Settings&, const Ids& interstitialPlacementIds) {
  mAllInterstitialPlacementIds.insert(mAllInterstitialPlacementIds.end(),
                                      interstitialPlacementIds.begin(),
                                      interstitialPlacementIds.end());
  for (std::string& id : mAllInterstitialPlacementIds) id = WithPrefix(Format::interstitials, id);
}

void VexoAdFacebookTurk::InitBanner(const Settings&, const Ids&) {
  // Rewrites the inherited banner list in place; the ids passed in are not read.
  for (std::string& id : _allPlacementIds[Format::banner]) id = WithPrefix(Format::banner, id);
  if (DevelopmentBuild::Enabled()) {
    Sdk().AddTestDevice("see log");
    if (const std::string device = TestDeviceId(); !device.empty()) Sdk().AddTestDevice(device);
  }
}

// ==== loading and showing =======================================================================

std::map<std::string, VexoAdFacebookTurk::AdObject>& VexoAdFacebookTurk::MapOf(Format format) {
  return format == Format::video           ? mVideoAds
         : format == Format::interstitials ? mInterstitialAds
                                           : mBannerAds;
}

// Accepts an id with or without the prefix. The choice of map repeats MapOf, which is not const,
// so a change to one must be made in the other.
bool VexoAdFacebookTurk::Holds(Format format, const std::string& placementId) const {
  const auto& map = format == Format::video           ? mVideoAds
                    : format == Format::interstitials ? mInterstitialAds
                                                      : mBannerAds;
  return map.contains(WithPrefix(format, placementId));
}

void VexoAdFacebookTurk::Load(Format format, const std::string& placementId) {
  const std::string sdkId = WithPrefix(format, placementId);
  // The entry is made before the SDK is asked: should the SDK report a failure from within the
  // call, OnAdFailedToLoad finds the entry and removes it, and none is left behind to block the
  // next load. A fresh entry also clears the shown mark. An empty id gets no entry.
  if (!sdkId.empty()) MapOf(format)[sdkId] = AdObject{};
  Sdk().Load(KindOf(format), sdkId);
  ReportRequest(format, WithoutPrefix(format, sdkId));
}

// Takes the SDK's form of the id, because that is the key; a stripped id would erase nothing in a
// development build.
void VexoAdFacebookTurk::Remove(Format format, const std::string& sdkId) {
  MapOf(format).erase(sdkId);  // disposed with the entry
}

bool VexoAdFacebookTurk::CanExplicitLoadVideo(const std::string& placementId) {
  return !placementId.empty() && !Holds(Format::video, placementId);
}
void VexoAdFacebookTurk::LoadVideo(const std::string& placementId) {
  Load(Format::video, placementId);
}

// More than a query: a held video that the SDK no longer calls ready is dropped here, unless it
// was already shown. After that CanExplicitLoadVideo answers true for the placement again.
bool VexoAdFacebookTurk::CanPlayVideo(const std::string& placementId) {
  if (placementId.empty() || !Holds(Format::video, placementId)) return false;
  const std::string sdkId = WithPrefix(Format::video, placementId);
  if (!Sdk().IsReady(Kind::Rewarded, sdkId)) {
    VexoAdsHelper::DebugEventLogManager::Instance().LogDebugInfo(
        Format::video, "cannot play facebook " + sdkId + ", because it is not valid");
    // The mediation drops it from its cache; held on, it would keep its placement from loading
    // for the rest of the run. A video on screen is left to its own callbacks.
    if (!mVideoAds[sdkId].shown) Remove(Format::video, sdkId);
    return false;
  }
  return true;
}

void VexoAdFacebookTurk::PlayVideo(const std::string& placementId) {
  if (!CanPlayVideo(placementId)) {
    // A refused show is still answered, as a start that carries an error.
    ReportWillStart(Format::video, WithoutPrefix(Format::video, placementId), kNotPlayable);
    return;
  }
  // Cleared for each show, or the reward of the previous video would count for this one.
  mHasReceivedVideoReward = false;
  const std::string sdkId = WithPrefix(Format::video, placementId);
  mVideoAds[sdkId].shown = true;
  // The show must be open before the SDK is called, since the base ignores a reward or close that
  // comes while no show is active. The impression is left out of the close because OnAdOpened
  // reports it.
  BeginRewardedShow(/*impressionWithClose=*/false);
  Sdk().Show(Kind::Rewarded, sdkId);
}

bool VexoAdFacebookTurk::CanExplicitLoadInterstitial(const std::string& placementId) {
  return !placementId.empty() && !Holds(Format::interstitials, placementId);
}
void VexoAdFacebookTurk::LoadInterstitial(const std::string& placementId) {
  Load(Format::interstitials, placementId);
}
// Asks only whether the ad is held and, unlike CanPlayVideo, neither consults the SDK nor drops an
// entry.
bool VexoAdFacebookTurk::CanShowInterstitial(const std::string& placementId) {
  return !placementId.empty() && Holds(Format::interstitials, placementId);
}
void VexoAdFacebookTurk::ShowInterstitial(const std::string& placementId) {
  if (!CanShowInterstitial(placementId)) {
    ReportWillStart(Format::interstitials, WithoutPrefix(Format::interstitials, placementId),
                    kNotPlayable);
    return;
  }
  Sdk().Show(Kind::Interstitial, WithPrefix(Format::interstitials, placementId));
}

bool VexoAdFacebookTurk::CanExplicitLoadBanner(const std::string& placementId) {
  return !Holds(Format::banner, placementId);
}
void VexoAdFacebookTurk::LoadBanner(const std::string& placementId) {
  Load(Format::banner, placementId);
}
bool VexoAdFacebookTurk::CanShowBanner(const std::string& placementId) {
  return Holds(Format::banner, placementId);
}
void VexoAdFacebookTurk::ShowBanner(const std::string& placementId) {
  if (!CanShowBanner(placementId)) {
    ReportWillStart(Format::banner, WithoutPrefix(Format::banner, placementId), kNotPlayable);
    return;
  }
  Sdk().Show(Kind::Banner, WithPrefix(Format::banner, placementId));  // at the bottom
}

// ==== SDK callbacks: reported at once on the main thread ========================================

void VexoAdFacebookTurk::OnMain(std::function<void()> action) {
  // Running at once keeps callbacks in step with the SDK call that caused them. The posted path
  // captures its values by copy and is dropped if the adapter is gone by then.
  if (OnMainThread()) {
    action();
  } else {
    Post(std::move(action));
  }
}

void VexoAdFacebookTurk::OnAdLoaded(Kind kind, const std::string& id) {
  OnMain([this, kind, id] {
    // Dereferenced without a check, here and in the callbacks below, so the kind must be one that
    // FormatOf maps.
    const Format f = *FormatOf(kind);
    ReportLoaded(f, WithoutPrefix(f, id));
  });
}

void VexoAdFacebookTurk::OnAdFailedToLoad(Kind kind, const std::string& id, int,
                                          const std::string& message) {
  OnMain([this, kind, id, message] {
    const Format f = *FormatOf(kind);
    // Removed before the report, so that a new load asked for from within the report is not
    // refused as already held.
    Remove(f, id);
    ReportLoadFailed(f, WithoutPrefix(f, id), message);
  });
}

// "will log impression": the ad is on screen.
void VexoAdFacebookTurk::OnAdOpened(Kind kind, const std::string& id) {
  OnMain([this, kind, id] {
    const Format f = *FormatOf(kind);
    ReportWillStart(f, WithoutPrefix(f, id), "");
    ReportImpression(f, WithoutPrefix(f, id), true);
  });
}

// "complete".
void VexoAdFacebookTurk::OnAdRewarded(Kind kind, const std::string&) {
  if (kind != Kind::Rewarded) return;
  OnMain([this] {
    // Two records of one reward: the flag serves a close that finds no active show, the call below
    // settles the tracked one.
    mHasReceivedVideoReward = true;
    RewardedShowRewarded();  // also when the close came first
  });
}

void VexoAdFacebookTurk::OnAdClicked(Kind kind, const std::string& id) {
  OnMain([this, kind, id] {
    const Format f = *FormatOf(kind);
    ReportClick(f, WithoutPrefix(f, id));
    // A banner's click cycle ends at once ("did finish click"); the view stays held.
    if (f == Format::banner) ReportClosed(f, WithoutPrefix(f, id), true);
  });
}

void VexoAdFacebookTurk::OnAdClosed(Kind kind, const std::string& id) {
  if (kind == Kind::Banner) return;  // a banner taken off the screen stays held
  OnMain([this, kind, id] {
    const Format f = *FormatOf(kind);
    // The entry marks an ad as not yet closed, so a second close for the same id reports nothing.
    if (!MapOf(f).contains(id)) return;  // closed already
    Remove(f, id);
    if (f == Format::video && RewardedShowActive()) {
      RewardedShowClosed(WithoutPrefix(f, id));  // "complete" may still be on its way
    } else {
      // Reached by interstitials, which close with true, and by a video without an active show,
      // which closes with whatever reward came since the last PlayVideo.
      ReportClosed(f, WithoutPrefix(f, id), f == Format::video ? mHasReceivedVideoReward : true);
    }
  });
}

// "did fail": a loaded video that could not play.
void VexoAdFacebookTurk::OnAdFailedToShow(Kind kind, const std::string& id, int,
                                          const std::string&) {
  OnMain([this, kind, id] {
    const Format f = *FormatOf(kind);
    Remove(f, id);
    // An empty error stands for a good start, as in OnAdOpened, so a failure needs some text here.
    ReportWillStart(f, WithoutPrefix(f, id), "unknown");
  });
}
