/*
 * Turns the mediation helpers' events into one result for whoever asked for an ad. Each manager
 * holds a single pending callback and place: a show call stores them, and the handlers installed
 * in the constructor take them out when the ad closes or, for video, when it cannot start. A new
 * show call replaces the pending callback, so one request is tracked at a time. The Start methods
 * hand a parsed configuration to the helper. With the desktop editor flag set, a show call
 * delivers its result before it returns and leaves the helper out.
 */
#include "ads/VideoAdsManager.h"

#include <utility>

#include "ads/AdShowView.h"
#include "ads/mediation/VexoAdsMainThreadDispatcher.h"
#include "ads/mediation/VexoMonetizationAdsDelegate.h"
#include "ads/mediation/VexoVideoAdsConfig.h"
#include "data/managers/GameStateManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/engine.h"
#include "engine/enum_names.h"
#include "engine/log.h"
#include "online/events/AppsFlyerLogger.h"
#include "online/events/EventLogger.h"
#include "online/events/FacebookLogger.h"
#include "online/server/RemoteDataHelper.h"
#include "shell/TimeUtils.h"

namespace {
// These texts are more than log output: the helper receives them as the place of a readiness test
// or a show, and the video callbacks get them back as the place name.
constexpr engine::EnumName<AdPlaceName> kPlaceNames[] = {
    {AdPlaceName::unknown, "unknown"},           {AdPlaceName::loading, "loading"},
    {AdPlaceName::free_bonus, "free_bonus"},     {AdPlaceName::offline, "offline"},
    {AdPlaceName::speed_up, "speed_up"},         {AdPlaceName::money_up, "money_up"},
    {AdPlaceName::weaken_boss, "weaken_boss"},   {AdPlaceName::shop_box, "shop_box"},
    {AdPlaceName::replace_card, "replace_card"},
};

constexpr engine::EnumName<AdResult> kResultNames[] = {
    {AdResult::AD_SUCCESS, "AD_SUCCESS"},
    {AdResult::AD_FAILED, "AD_FAILED"},
    {AdResult::AD_Interstitial_SUCCESS, "AD_Interstitial_SUCCESS"},
};

using Key = VexoMonetizationAdsPlacementKey;

// Reads a received configuration text into the mediation's model; a text that is not one is
// logged (by the reader) and gives none.
std::optional<VexoMonetizationAdsInitializationModel> ReadConfig(const std::string& text,
                                                                 const char* what) {
  auto config = VexoVideoAdsConfig::FromJson(text);
  if (!config) {
    engine::Log::Error(std::string("VideoAdsManager: the ") + what +
                       " configuration cannot be read; the format stays unconfigured");
    return std::nullopt;
  }
  return VexoVideoAdConfigConvert::toInitializationModel(*config);
}

}  // namespace

std::string ToString(AdPlaceName place) {
  return engine::NameOf(kPlaceNames, place);
}

std::string ToString(AdResult result) {
  return engine::NameOf(kResultNames, result);
}

// ==== VideoAdsManager ============================================================================

VideoAdsManager::VideoAdsManager() {
  // The handlers capture this manager, so it has to live for as long as the helper can call them.
  VexoVideoAdHelper& helper = VexoVideoAdHelper::Instance();
  helper.SetVideoWillPlayHandler(
      [this](VexoMonetizationAdsPlatform network, const std::string& key, const std::string& id,
             const std::string& error) { VideoWillPlayHandler(network, key, id, error); });
  helper.SetVideoDidFinishHandler(
      [this](VexoMonetizationAdsPlatform network, const std::string& key, const std::string& id,
             bool reward) { VideoDidFinishHandler(network, key, id, reward); });
  // The desktop game's full-screen ad window presents what the networks show.
  if (engine::Engine::CurrentOrNull() != nullptr) AdShowPresenter::Instance();
}

void VideoAdsManager::StartVideo(std::optional<std::string> adsConfigStr) {
  std::optional<VexoMonetizationAdsInitializationModel> model;
  // Missing or empty text still reaches the helper, with no model. Unreadable text returns before
  // the helper is called.
  if (adsConfigStr && !adsConfigStr->empty()) {
    model = ReadConfig(*adsConfigStr, "video");
    if (!model) return;
    // The weight comes from the remote data and overrides whatever the parsed model holds, so it
    // is set before the model is moved away.
    model->internalEventPercentage = RemoteData::RemoteDataManager::Instance().QeAdsInternalWeight;
  }
  VexoVideoAdHelper::Instance().StartWithConfigure(std::move(model));
}

bool VideoAdsManager::CanShowVideoAd(AdPlaceName place, bool isLogEvent) {
  if (desktopEditor_) return true;
  return VexoVideoAdHelper::Instance().IsVideoReady(ToString(place), Key::global, isLogEvent);
}

void VideoAdsManager::ShowVideo(AdCallback callback, AdPlaceName place, StartAction startAction) {
  // Place and callback are stored first because the finish handler reads them, and in an editor
  // run that handler is called directly a few lines below.
  currentPlace_ = ToString(place);
  callback_ = std::move(callback);
  if (desktopEditor_) {
    VideoDidFinishHandler(VexoMonetizationAdsPlatform::count, ToString(Key::global),
                          kEditorPlacementId, true);
    return;
  }
  // Tested without logging, so a caller that has logged its own test, such as LoadingView::ShowAd,
  // does not cause a second report. Returning here leaves IsInAdPlayTime alone, as no closing
  // event would follow to clear it.
  if (!CanShowVideoAd(AdPlaceName::unknown, false)) return;
  // The flag and start time are set before PlayVideo because a refused show can report back at
  // once. Set afterwards, the flag would overwrite the handler's reset and stay on.
  GameStateManager::Instance().IsInAdPlayTime = true;
  beginTime_ = TimeUtils::GetCurrentUTSeconds();
  LogEvent(startAction);
  VexoVideoAdHelper::Instance().PlayVideo(currentPlace_, Key::global);
}

void VideoAdsManager::LogEvent(const StartAction& startAction) {
  // Read before playback, while the ad is still among the ready ones. With none ready, nothing is
  // counted or logged and the start action is not called.
  auto top = VexoVideoAdHelper::Instance().GetTopPriorityReadyAds(Key::global);
  if (!top) return;
  auto& data = CommonDataHanadler::Instance();
  data.SetWatchVideoTotal(data.WatchVideoTotal() + 1);
  const std::string network = ToString(top->platform);
  // The event value joins network and placement: a network named "net" with placement "p1" gives
  // "net_p1".
  EventLogger::LogEvent(EventNameConst::video_imp, "action", network + "_" + top->placementId);
  if (startAction) startAction(network, top->placementId);
}

void VideoAdsManager::VideoWillPlayHandler(VexoMonetizationAdsPlatform network,
                                           const std::string& /*placementKey*/,
                                           const std::string& placementId,
                                           const std::string& error) {
  // A show that could not start would otherwise leave the window waiting for ever and the game
  // believing it is away for an ad: it reports the failure and lets go.
  if (error.empty()) return;
  // A show refused because another is still on screen leaves that one's flag alone.
  const bool otherStillPlaying =
      network == VexoMonetizationAdsPlatform::count &&
      VexoMonetizationAdsManager::Instance().IsPlaying(VexoMonetizationAdsFormat::video);
  if (!otherStillPlaying) GameStateManager::Instance().IsInAdPlayTime = false;
  // The callback is taken out before it is called, because it may ask for another video. Clearing
  // the member after the call would wipe out the callback that new request had just stored.
  AdCallback callback = std::exchange(callback_, nullptr);
  const std::string place = std::exchange(currentPlace_, std::string());
  if (callback) callback(AdResult::AD_FAILED, network, place, placementId);
}

void VideoAdsManager::VideoDidFinishHandler(VexoMonetizationAdsPlatform network,
                                            const std::string& /*placementKey*/,
                                            const std::string& placementId, bool hasReward) {
  const std::string place = std::exchange(currentPlace_, std::string());
  // Counts closed ads with and without a reward; editor runs are left out.
  if (!desktopEditor_) ++videosWatched_;
  // The ad is off the screen: the app is no longer away for it.
  GameStateManager::Instance().IsInAdPlayTime = false;
  AdCallback callback = std::exchange(callback_, nullptr);
  if (hasReward) {
    // Logged for a rewarded video even when no callback is waiting.
    LogFinishEvent(network);
    if (callback) {
      // Both times are whole seconds, so a start at 100 and a finish at 131 give 31. An unrewarded
      // close, or one with no callback, keeps the previous value.
      currentAdsShowTime_ = static_cast<float>(TimeUtils::GetCurrentUTSeconds() - beginTime_);
      // Raised before the call, so a callback that reads VideoRewards finds its own reward
      // included.
      ++videoRewards_;
      callback(AdResult::AD_SUCCESS, network, place, placementId);
    }
    return;
  }
  // An ad closed early gives the same result as one that could not start; the callback cannot tell
  // them apart by the result alone.
  if (callback) callback(AdResult::AD_FAILED, network, place, placementId);
}

void VideoAdsManager::LogFinishEvent(VexoMonetizationAdsPlatform network) {
  FacebookLogger::WatchVideo(ToString(network));
  AppsFlyerLogger::TrackEvent("play_video_platform", "action", "1");
  AppsFlyerLogger::TrackVideoEvent();
}

// ==== InterstitialAdManager ======================================================================

InterstitialAdManager::InterstitialAdManager() {
  VexoInterstitialHelper& helper = VexoInterstitialHelper::Instance();
  helper.SetInterstitialDidImpressionHandler(
      [this](VexoMonetizationAdsPlatform network, const std::string& key, const std::string& id) {
        InterstitialImpression(network, key, id);
      });
  helper.SetInterstitialDidFinishHandler(
      [this](VexoMonetizationAdsPlatform network, const std::string& key, const std::string& id,
             bool reward) { InterstitialDismiss(network, key, id, reward); });
}

void InterstitialAdManager::StartInterstitial(std::optional<std::string> interstitialConfig) {
  // Unlike StartVideo, missing text ends here and the helper is not started.
  if (!interstitialConfig || interstitialConfig->empty()) return;
  auto model = ReadConfig(*interstitialConfig, "interstitial");
  if (!model) return;
  VexoInterstitialHelper::Instance().StartWithConfigure(std::move(model));
}

bool InterstitialAdManager::CanShowInterstitialAd(const std::string& place) {
  return VexoInterstitialHelper::Instance().IsInterstitialReady(place, Key::global, false);
}

void InterstitialAdManager::ShowInterstitalAD(const std::string& places, AdCallback callback) {
  callback_ = std::move(callback);
  if (desktopEditor_) {
    // Emptied before the call for the same reason as in the video handlers: the callback may start
    // another show.
    AdCallback held = std::exchange(callback_, nullptr);
    if (held) held(AdResult::AD_SUCCESS, kEditorId);
    return;
  }
  // The time and place below are set only after this test passes, so a call with nothing ready
  // leaves those of the earlier show.
  if (!CanShowInterstitialAd(PlayableAdManager::SHOP)) return;
  showTime = TimeUtils::GetCurrentUTSeconds();
  currentPlace_ = places;
  VexoInterstitialHelper::Instance().ShowInterstitial(places, Key::global);
}

void InterstitialAdManager::ShowInterstitial(const std::string& places) {
  // The place is passed as a coroutine parameter, not captured. A parameter is copied into the
  // coroutine's own frame and survives the one-second wait, while a capture would live in the
  // temporary lambda, which is gone once this statement ends.
  VexoAdsMainThreadDispatcher::Enqueue([](std::string places) -> engine::Routine {
    co_await engine::WaitSeconds(1.0f);
    VexoInterstitialHelper::Instance().ShowInterstitial(places, Key::global);
  }(places));
}

void InterstitialAdManager::InterstitialDismiss(VexoMonetizationAdsPlatform /*network*/,
                                                const std::string& /*placementKey*/,
                                                const std::string& placementId,
                                                bool /*hasReward*/) {
  // Cleared before the callback runs, so a show started from inside it keeps the place it sets.
  currentPlace_.clear();
  // The reward flag plays no part: a dismissed interstitial counts as a success. With no callback
  // held, the dismissal only clears the place.
  if (AdCallback callback = std::exchange(callback_, nullptr)) {
    callback(AdResult::AD_SUCCESS, placementId);
  }
}
