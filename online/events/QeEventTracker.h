#pragma once
// online/events/QeEventTracker.h — what the ad mediation reports to the event package.
//
// The event package's names of ad networks, formats and ad events, and the
// OnlyMonetizationAdsInternalCall_ wrappers the mediation calls. Until the event pipeline is
// built these record what they would queue in TrackedEvents (source "QeEventTracker", name =
// the record's event_name, members in record order) and send nothing. Ad-SDK records are kept
// only while internal events are switched on, as the pipeline will; monetization ad records
// always. The SDK version and the switch are kept for the pipeline's header fields.
// Main thread only.

#include <string>
#include <string_view>

#include "engine/enum_names.h"

enum class QeMonetizationEventEnum : int {
  ad_imp = 0,
  ad_click = 1,
  video_imp = 2,
  video_click = 3,
  interstitial_imp = 4,
  interstitial_click = 5,
};

enum class QeEventAdSDKInternalEventEnum : int {
  launch = 0,
  request = 1,
  fill = 2,
  fill_failed = 3,
  impression = 4,
  click = 5,
  mediation_request = 6,
  mediation_fill = 7,
  ready = 8,
  not_ready = 9,
  try_play = 10,
  will_play = 11,
  close = 12,
  scan = 13,
};

enum class QeAdFormatNameEnum : int { native = 0, video = 1, interstitials = 2, banner = 3 };

enum class QeEventAdPlatformEnum : int {
  fb_an = 0,
  admob = 1,
  vungle = 2,
  applovin = 3,
  adcolony = 4,
  youappi = 5,
  tapjoy = 6,
  mopub = 7,
  altamob = 8,
  duapp = 9,
  yeahmobi = 10,
  weinisi = 11,
  enginenet = 12,
  chartboost = 13,
  appnext = 14,
  fyber = 15,
  ironsource = 16,
  mobvista = 17,
  trialpay = 18,
  promotion = 19,
  bytedance_union = 20,
  sen = 21,
  mintegral = 22,
  count = 23,
};

inline constexpr engine::EnumName<QeMonetizationEventEnum> kQeMonetizationEventNames[] = {
    {QeMonetizationEventEnum::ad_imp, "ad_imp"},
    {QeMonetizationEventEnum::ad_click, "ad_click"},
    {QeMonetizationEventEnum::video_imp, "video_imp"},
    {QeMonetizationEventEnum::video_click, "video_click"},
    {QeMonetizationEventEnum::interstitial_imp, "interstitial_imp"},
    {QeMonetizationEventEnum::interstitial_click, "interstitial_click"}};

inline constexpr engine::EnumName<QeEventAdSDKInternalEventEnum> kQeAdSdkInternalEventNames[] = {
    {QeEventAdSDKInternalEventEnum::launch, "launch"},
    {QeEventAdSDKInternalEventEnum::request, "request"},
    {QeEventAdSDKInternalEventEnum::fill, "fill"},
    {QeEventAdSDKInternalEventEnum::fill_failed, "fill_failed"},
    {QeEventAdSDKInternalEventEnum::impression, "impression"},
    {QeEventAdSDKInternalEventEnum::click, "click"},
    {QeEventAdSDKInternalEventEnum::mediation_request, "mediation_request"},
    {QeEventAdSDKInternalEventEnum::mediation_fill, "mediation_fill"},
    {QeEventAdSDKInternalEventEnum::ready, "ready"},
    {QeEventAdSDKInternalEventEnum::not_ready, "not_ready"},
    {QeEventAdSDKInternalEventEnum::try_play, "try_play"},
    {QeEventAdSDKInternalEventEnum::will_play, "will_play"},
    {QeEventAdSDKInternalEventEnum::close, "close"},
    {QeEventAdSDKInternalEventEnum::scan, "scan"}};

inline constexpr engine::EnumName<QeAdFormatNameEnum> kQeAdFormatNames[] = {
    {QeAdFormatNameEnum::native, "native"},
    {QeAdFormatNameEnum::video, "video"},
    {QeAdFormatNameEnum::interstitials, "interstitials"},
    {QeAdFormatNameEnum::banner, "banner"}};

inline constexpr engine::EnumName<QeEventAdPlatformEnum> kQeEventAdPlatformNames[] = {
    {QeEventAdPlatformEnum::fb_an, "fb_an"},
    {QeEventAdPlatformEnum::admob, "admob"},
    {QeEventAdPlatformEnum::vungle, "vungle"},
    {QeEventAdPlatformEnum::applovin, "applovin"},
    {QeEventAdPlatformEnum::adcolony, "adcolony"},
    {QeEventAdPlatformEnum::youappi, "youappi"},
    {QeEventAdPlatformEnum::tapjoy, "tapjoy"},
    {QeEventAdPlatformEnum::mopub, "mopub"},
    {QeEventAdPlatformEnum::altamob, "altamob"},
    {QeEventAdPlatformEnum::duapp, "duapp"},
    {QeEventAdPlatformEnum::yeahmobi, "yeahmobi"},
    {QeEventAdPlatformEnum::weinisi, "weinisi"},
    {QeEventAdPlatformEnum::enginenet, "enginenet"},
    {QeEventAdPlatformEnum::chartboost, "chartboost"},
    {QeEventAdPlatformEnum::appnext, "appnext"},
    {QeEventAdPlatformEnum::fyber, "fyber"},
    {QeEventAdPlatformEnum::ironsource, "ironsource"},
    {QeEventAdPlatformEnum::mobvista, "mobvista"},
    {QeEventAdPlatformEnum::trialpay, "trialpay"},
    {QeEventAdPlatformEnum::promotion, "promotion"},
    {QeEventAdPlatformEnum::bytedance_union, "bytedance_union"},
    {QeEventAdPlatformEnum::sen, "sen"},
    {QeEventAdPlatformEnum::mintegral, "mintegral"},
    {QeEventAdPlatformEnum::count, "count"}};

inline std::string ToString(QeMonetizationEventEnum v) {
  return engine::NameOf(kQeMonetizationEventNames, v);
}
inline std::string ToString(QeEventAdSDKInternalEventEnum v) {
  return engine::NameOf(kQeAdSdkInternalEventNames, v);
}
inline std::string ToString(QeAdFormatNameEnum v) {
  return engine::NameOf(kQeAdFormatNames, v);
}
inline std::string ToString(QeEventAdPlatformEnum v) {
  return engine::NameOf(kQeEventAdPlatformNames, v);
}

class QeEventTracker {
 public:
  static void OnlyMonetizationAdsInternalCall_ConfigSDKVersion(std::string_view version);
  static void OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(bool enable);
  static void OnlyMonetizationAdsInternalCall_TrackAdEvent(QeMonetizationEventEnum adEvent,
                                                           QeEventAdPlatformEnum adPlatform,
                                                           std::string_view placementKey,
                                                           std::string_view placementId,
                                                           std::string_view scenario,
                                                           bool receivedReward);
  static void OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent();
  static void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(
      QeEventAdSDKInternalEventEnum adEvent, QeAdFormatNameEnum ad_format,
      QeEventAdPlatformEnum ad_platform, std::string_view placement_key,
      std::string_view placement_id, int placement_order, std::string_view msg = {},
      bool receivedReward = true);
  static void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(
      QeAdFormatNameEnum ad_format, QeEventAdPlatformEnum ad_platform,
      std::string_view placement_key, std::string_view placement_id, int placement_order,
      int fillCountSinceLaunch, int fillCountInPlatformSinceLaunch);
  static void OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(
      QeEventAdSDKInternalEventEnum adEvent, QeAdFormatNameEnum ad_format);
  static void OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(
      bool isReady, QeAdFormatNameEnum ad_format, std::string_view place,
      std::string_view top_ready_placement_id);
  static void OnlyMonetizationAdsInternalCall_TrackTryPlay(QeAdFormatNameEnum ad_format,
                                                           std::string_view place,
                                                           std::string_view result);
  static void OnlyMonetizationAdsInternalCall_TrackScan(QeAdFormatNameEnum ad_format,
                                                        std::string_view request_ids);

  // What the stand-in keeps for the pipeline.
  static bool AdInternalEventEnabled();
  static std::string AdSdkVersion();
  // Back to the first state (tests).
  static void ResetForTests();
};
