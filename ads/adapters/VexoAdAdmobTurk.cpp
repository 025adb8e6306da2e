// The AdMob adapter.
#include "ads/adapters/VexoAdAdmobTurk.h"

#include <algorithm>
#include <cctype>

#include "ads/mediation/VexoAdDebug.h"
#include "engine/crypto.h"
#include "engine/device.h"
#include "shell/DevelopmentBuild.h"

namespace {
using Format = VexoMonetizationAdsFormat;
using Platform = VexoMonetizationAdsPlatform;
}  // namespace

VexoAdAdmobTurk::VexoAdAdmobTurk() : VexoAdSimTurk(ToString(Platform::admob)) {}

// ==== initialisation ============================================================================

void VexoAdAdmobTurk::mInitSDK(const std::string& appId) {
  if (mIsSDKInitlized) return;
  if (appId.empty()) {
    VexoAdDebug::LogError(Format::video, Platform::admob, "app id is empty");
    return;
  }
  mIsSDKInitlized = true;
  Sdk().SetListener(this);
  Sdk().SetConsent(AdsConsent());
  // The simulated SDK takes loads once its start has answered.
  Sdk().Initialize(appId, InitDoneToBase());
}

void VexoAdAdmobTurk::mConfigVideoEvent() {
  // The rewarded-video object's events arrive through the network's listener.
  Sdk().SetListener(this);
}

void VexoAdAdmobTurk::InitVideo(const Settings& sdkConfig, const Ids& placementIds) {
  mVideoUnitIds.insert(mVideoUnitIds.end(), placementIds.begin(), placementIds.end());
  _videoIsChildDirected = sdkConfig.is_child_directed;
  mInitSDK(sdkConfig.app_id);
  if (!mRewardVideoSingleton) {
    mRewardVideoSingleton = true;
    mConfigVideoEvent();
  }
}

void VexoAdAdmobTurk::InitInterstitial(const Settings& sdkConfig, const Ids& placementIds) {
  mAllInterstitialAdUnitIds.insert(mAllInterstitialAdUnitIds.end(), placementIds.begin(),
                                   placementIds.end());
  _interstitialIsChildDirected = sdkConfig.is_child_directed;
  mInitSDK(sdkConfig.app_id);
}

void VexoAdAdmobTurk::InitBanner(const Settings& sdkConfig, const Ids& placementIds) {
  mAllBannerAdUnitIds.insert(mAllBannerAdUnitIds.end(), placementIds.begin(), placementIds.end());
  mInitSDK(sdkConfig.app_id);
}

// A development build asks for test ads on this device; any other build tags the request.
void VexoAdAdmobTurk::mBuildRequest(bool childDirected) {
  if (DevelopmentBuild::Enabled()) {
    Sdk().AddTestDevice(GetTestDevice());
  } else {
    Sdk().SetChildDirected(childDirected);
  }
}

std::string VexoAdAdmobTurk::GetTestDevice() {
  std::string id = Md5Sum(engine::Device().deviceId);
  std::transform(id.begin(), id.end(), id.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return id;
}

std::string VexoAdAdmobTurk::Md5Sum(const std::string& strToEncrypt) {
  return strToEncrypt.empty() ? std::string() : engine::Md5Hex(strToEncrypt);
}

// ==== rewarded video ============================================================================

std::string VexoAdAdmobTurk::LastRewardVideoAdUnitId() const {
  std::lock_guard lock(mutex_);
  return mLastRewardVideoAdUnitId;
}

std::string VexoAdAdmobTurk::TakeVideoUnit() {
  std::lock_guard lock(mutex_);
  mVideoLoaded = false;
  return std::exchange(mLastRewardVideoAdUnitId, std::string());
}

bool VexoAdAdmobTurk::CanExplicitLoadVideo(const std::string& placementId) {
  std::lock_guard lock(mutex_);
  return mLastRewardVideoAdUnitId.empty() && !placementId.empty();
}

void VexoAdAdmobTurk::LoadVideo(const std::string& adUnitId) {
  mBuildRequest(_videoIsChildDirected);
  {
    std::lock_guard lock(mutex_);
    mLastRewardVideoAdUnitId = adUnitId;
    mVideoLoaded = false;
  }
  Sdk().Load(Kind::Rewarded, adUnitId);
  ReportRequest(Format::video, adUnitId);
}

void VexoAdAdmobTurk::OnLoadTimedOut(Format format, const std::string& id) {
  if (format != Format::video) return;
  std::lock_guard lock(mutex_);
  // Only a load still waiting: the report of one that just loaded is on its way.
  if (!mVideoLoaded && mLastRewardVideoAdUnitId == id) mLastRewardVideoAdUnitId.clear();
}

bool VexoAdAdmobTurk::CanPlayVideo(const std::string&) {
  // One rewarded-video object: whatever it holds is what plays.
  const std::string unit = LastRewardVideoAdUnitId();
  if (Sdk().IsReady(Kind::Rewarded, unit)) return true;
  // A loaded video that the SDK no longer holds has expired. The mediation drops it without
  // asking for a show, so it is forgotten here, or no AdMob video loads again this run.
  std::lock_guard lock(mutex_);
  if (mVideoLoaded && mLastRewardVideoAdUnitId == unit) {
    mVideoLoaded = false;
    mLastRewardVideoAdUnitId.clear();
  }
  return false;
}

void VexoAdAdmobTurk::PlayVideo(const std::string& adUnitId) {
  if (!CanPlayVideo(adUnitId)) {
    // The SDK no longer holds the video it loaded: forget it, or no AdMob video loads again.
    TakeVideoUnit();
    ReportWillStart(Format::video, adUnitId, kNotPlayable);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    mHasReceivedVideoReward = false;
    mVideoOpened = false;
    mVideoLoaded = false;  // on screen now: the show's own callbacks end it
  }
  BeginRewardedShow();
  Sdk().Show(Kind::Rewarded, LastRewardVideoAdUnitId());
}

// ==== interstitials =============================================================================

bool VexoAdAdmobTurk::HoldsInterstitial(const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  return mInterstitialAds.contains(adUnitId);
}

void VexoAdAdmobTurk::mSaveInterstitial(const std::string& adUnitId) {
  if (adUnitId.empty()) return;
  std::lock_guard lock(mutex_);
  mInterstitialAds[adUnitId] = AdObject{};
}

void VexoAdAdmobTurk::mRemoveInterstitial(const std::string& adUnitId, bool) {
  // The simulated SDK object has nothing to destroy beyond leaving the map.
  std::lock_guard lock(mutex_);
  mInterstitialAds.erase(adUnitId);
}

bool VexoAdAdmobTurk::CanExplicitLoadInterstitial(const std::string& adUnitId) {
  return !adUnitId.empty() && !HoldsInterstitial(adUnitId);
}

void VexoAdAdmobTurk::LoadInterstitial(const std::string& adUnitId) {
  mSaveInterstitial(adUnitId);
  mBuildRequest(_interstitialIsChildDirected);
  Sdk().Load(Kind::Interstitial, adUnitId);
  ReportRequest(Format::interstitials, adUnitId);
}

bool VexoAdAdmobTurk::CanShowInterstitial(const std::string& placement) {
  if (placement.empty() || !HoldsInterstitial(placement)) return false;
  if (Sdk().IsReady(Kind::Interstitial, placement)) return true;
  // A loaded interstitial the SDK no longer holds has expired: the mediation drops it without a
  // show, so its object goes too, or its ad unit would never load again this run.
  std::lock_guard lock(mutex_);
  auto it = mInterstitialAds.find(placement);
  if (it != mInterstitialAds.end() && it->second.loaded) mInterstitialAds.erase(it);
  return false;
}

void VexoAdAdmobTurk::ShowInterstitial(const std::string& placement) {
  if (CanShowInterstitial(placement)) {
    {
      std::lock_guard lock(mutex_);
      mInterstitialAds[placement].loaded = false;  // on screen: its callbacks end it
    }
    Sdk().Show(Kind::Interstitial, placement);
  } else {
    ReportWillStart(Format::interstitials, placement, kNotPlayable);
  }
}

// ==== banners ===================================================================================

std::optional<VexoAdAdmobTurk::BannerPosition> VexoAdAdmobTurk::BannerPositionOf(
    const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  auto it = mBannerAds.find(adUnitId);
  if (it == mBannerAds.end()) return std::nullopt;
  return it->second.position;
}

void VexoAdAdmobTurk::mSaveBanner(const std::string& adUnitId) {
  if (adUnitId.empty()) return;
  std::lock_guard lock(mutex_);
  mBannerAds[adUnitId] = AdObject{BannerPosition::Bottom};
}

void VexoAdAdmobTurk::mRemoveBanner(const std::string& adUnitId, bool) {
  std::lock_guard lock(mutex_);
  mBannerAds.erase(adUnitId);
}

bool VexoAdAdmobTurk::CanExplicitLoadBanner(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  return !adUnitId.empty() && !mBannerAds.contains(adUnitId);
}

void VexoAdAdmobTurk::LoadBanner(const std::string& placement) {
  mSaveBanner(placement);
  const auto settings = SettingsOf(Format::banner);
  mBuildRequest(settings && settings->is_child_directed);
  Sdk().Load(Kind::Banner, placement);
  ReportRequest(Format::banner, placement);
}

bool VexoAdAdmobTurk::CanShowBanner(const std::string& placement) {
  return BannerPositionOf(placement).has_value();
}

void VexoAdAdmobTurk::ShowBanner(const std::string& placement) {
  if (!CanShowBanner(placement)) {
    ReportWillStart(Format::banner, placement, kNotPlayable);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    mBannerAds[placement].position = BannerPosition::Top;
  }
  Sdk().Show(Kind::Banner, placement);
}

// The interstitial or banner object of the id leaves its map: it failed or closed.
void VexoAdAdmobTurk::mRemoveObject(Kind kind, const std::string& id) {
  if (kind == Kind::Interstitial) {
    mRemoveInterstitial(id, true);
  } else {
    mRemoveBanner(id, true);
  }
}

// ==== SDK callbacks =============================================================================
// Rewarded video names the remembered ad unit; interstitials and banners the object's own id.

void VexoAdAdmobTurk::OnAdLoaded(Kind kind, const std::string& id) {
  if (kind == Kind::Rewarded) {
    std::string unit;
    {
      std::lock_guard lock(mutex_);
      unit = mLastRewardVideoAdUnitId;
      // The late answer of a load the mediation gave up on: nobody waits for it.
      if (id != unit) return;
      if (!unit.empty()) mVideoLoaded = true;
    }
    Post([this, unit] { ReportLoaded(Format::video, unit); });
    return;
  }
  if (kind == Kind::Interstitial) {
    std::lock_guard lock(mutex_);
    if (auto it = mInterstitialAds.find(id); it != mInterstitialAds.end()) it->second.loaded = true;
  }
  const Format format = *FormatOf(kind);
  Post([this, format, id] { ReportLoaded(format, id); });
}

void VexoAdAdmobTurk::OnAdFailedToLoad(Kind kind, const std::string& id, int,
                                       const std::string& message) {
  if (kind == Kind::Rewarded) {
    std::string unit;
    {
      std::lock_guard lock(mutex_);
      if (id != mLastRewardVideoAdUnitId) return;  // a load given up on: the slot is not its
      mVideoLoaded = false;
      unit = std::exchange(mLastRewardVideoAdUnitId, std::string());
    }
    Post([this, unit, message] { ReportLoadFailed(Format::video, unit, message); });
    return;
  }
  mRemoveObject(kind, id);
  const Format format = *FormatOf(kind);
  Post([this, format, id, message] { ReportLoadFailed(format, id, message); });
}

void VexoAdAdmobTurk::OnAdOpened(Kind kind, const std::string& id) {
  if (kind == Kind::Rewarded) {
    std::lock_guard lock(mutex_);
    if (std::exchange(mVideoOpened, true)) return;  // the same show opened once already
  }
  const std::string unit = kind == Kind::Rewarded ? LastRewardVideoAdUnitId() : id;
  const Format format = *FormatOf(kind);
  Post([this, format, unit] { ReportWillStart(format, unit, ""); });
}

void VexoAdAdmobTurk::OnAdRewarded(Kind kind, const std::string&) {
  if (kind != Kind::Rewarded) return;
  {
    std::lock_guard lock(mutex_);
    mHasReceivedVideoReward = true;
  }
  Post([this] { RewardedShowRewarded(); });
}

void VexoAdAdmobTurk::OnAdClicked(Kind kind, const std::string& id) {
  const std::string unit = kind == Kind::Rewarded ? LastRewardVideoAdUnitId() : id;
  const Format format = *FormatOf(kind);
  Post([this, format, unit] { ReportClick(format, unit); });
}

void VexoAdAdmobTurk::OnAdClosed(Kind kind, const std::string& id) {
  if (kind == Kind::Rewarded) {
    const std::string unit = TakeVideoUnit();
    if (unit.empty()) return;  // this video's close came already
    // The SDK may send the reward just after the close: a close without it waits for it briefly.
    Post([this, unit] { RewardedShowClosed(unit); });
    return;
  }
  mRemoveObject(kind, id);
  const Format format = *FormatOf(kind);
  Post([this, format, id] { ReportImpressionAndClose(format, id, true); });
}

// A show the SDK could not start: the loaded ad is gone, so it is forgotten too.
void VexoAdAdmobTurk::OnAdFailedToShow(Kind kind, const std::string& id, int,
                                       const std::string& message) {
  std::string unit = id;
  if (kind == Kind::Rewarded) {
    unit = TakeVideoUnit();
    if (unit.empty()) unit = id;
  } else {
    mRemoveObject(kind, id);
  }
  const Format format = *FormatOf(kind);
  Post([this, format, unit, message] { ReportWillStart(format, unit, message); });
}
