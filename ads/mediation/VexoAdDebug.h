#pragma once
// ads/mediation/VexoAdDebug.h — the ad package's console lines and its on-device debug log.
//
// VexoAdDebug writes the package's console lines (prefix "VexoAdLog", through engine/log.h) and
// feeds the free-text ones to the debug log. DebugEventLogManager keeps, per format, coloured
// lines of every request, load, start, impression, click and close the mediation reports, and
// filters them by stage and network for the debug view. Recording is off unless the saved flag
// "vexo_ads_debug_log_enable" is set (the debug view sets it); while off every call returns at
// once. Main thread only, except VexoAdDebug's console lines, which any thread may write (the
// debug-log part of them is then posted to the main-thread queue).
// Not here: the debug view itself (DebugEventLogView.h).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ads/mediation/VexoAdsEvent.h"
#include "ads/mediation/VexoMonetizationAdsTypes.h"
#include "shell/Singleton.h"

namespace VexoAdsHelper {

// The package's process-wide objects: made on first use under a class-wide lock.
template <class T>
using Singleton = Utils::Singleton<T>;

enum class AdLogStage : int {
  WillRequest = 0,
  DidRequest = 1,
  LoadOK = 2,
  LoadFailed = 3,
  PlayOK = 4,
  PlayFailed = 5,
  Impression = 6,
  Click = 7,
  Close = 8,
  DEBUG = 9,
};
inline constexpr engine::EnumName<AdLogStage> kAdLogStageNames[] = {
    {AdLogStage::WillRequest, "WillRequest"},
    {AdLogStage::DidRequest, "DidRequest"},
    {AdLogStage::LoadOK, "LoadOK"},
    {AdLogStage::LoadFailed, "LoadFailed"},
    {AdLogStage::PlayOK, "PlayOK"},
    {AdLogStage::PlayFailed, "PlayFailed"},
    {AdLogStage::Impression, "Impression"},
    {AdLogStage::Click, "Click"},
    {AdLogStage::Close, "Close"},
    {AdLogStage::DEBUG, "DEBUG"}};
inline std::string ToString(AdLogStage stage) {
  return engine::NameOf(kAdLogStageNames, stage);
}

struct DebugLogModel {
  std::string log;
  std::string platform;
  std::string placementId;
  AdLogStage status = AdLogStage::DEBUG;
  std::string error;
  bool hasRewardAfterClosed = false;
  VexoMonetizationAdsFormat adType = VexoMonetizationAdsFormat::video;
  std::string debugInfo;
  std::string textColor;

  DebugLogModel(VexoMonetizationAdsFormat format, std::string platform, std::string placementId,
                AdLogStage status, std::string error, bool hasReward = false);
  DebugLogModel(VexoMonetizationAdsFormat format, std::string debugInfo);

 private:
  void BulidLogString();
};

class DebugEventLogManager : public Singleton<DebugEventLogManager> {
 public:
  static constexpr std::string_view kAllItemKey = "all";

  // Switches recording on and saves the flag.
  static void EnableDebugLog();
  static bool isDebugLogEnabled();

  void DidRequest(VexoMonetizationAdsFormat format, VexoMonetizationAdsPlatform platform,
                  const std::string& placementId);
  void DidResponse(VexoMonetizationAdsFormat format, VexoMonetizationAdsPlatform platform,
                   const std::string& placementId, const std::string& error);
  void DidShow(VexoMonetizationAdsFormat format, VexoMonetizationAdsPlatform platform,
               const std::string& placementId, const std::string& error);
  void DidImpression(VexoMonetizationAdsFormat format, VexoMonetizationAdsPlatform platform,
                     const std::string& placementId);
  void DidClose(VexoMonetizationAdsFormat format, VexoMonetizationAdsPlatform platform,
                const std::string& placementId, bool hasReward);
  void DidClick(VexoMonetizationAdsFormat format, VexoMonetizationAdsPlatform platform,
                const std::string& placementId);
  void LogDebugInfo(VexoMonetizationAdsFormat format, const std::string& platform,
                    const std::string& placementId, AdLogStage status, const std::string& error);
  void LogDebugInfo(VexoMonetizationAdsFormat format, const std::string& debugInfo);

  // The stages and networks seen so far, "all" first.
  std::vector<std::string> GetStatusList() const;
  std::vector<std::string> GetPlatformList() const;
  std::string GetLogs(VexoMonetizationAdsFormat format, std::string_view status,
                      std::string_view platform) const;
  std::string GetMonetizationAdsConfig(VexoMonetizationAdsFormat format);
  bool SetAdConfigWithPrettyPrintJson(VexoMonetizationAdsFormat format, std::string json);
  void ClearLogs(VexoMonetizationAdsFormat format);

  // Fired (with the format) after every stage entry and after a clear.
  Event<VexoMonetizationAdsFormat> LogUpdateEvents;

  const std::map<VexoMonetizationAdsFormat, std::string>& Logs() const { return Logs_; }
  const std::map<VexoMonetizationAdsFormat, std::vector<DebugLogModel>>& LogList() const {
    return LogList_;
  }

 protected:
  DebugEventLogManager();

 private:
  void UpdateLogs(DebugLogModel model);
  void UpdateDevDebugLogs(const DebugLogModel& model);

  bool isDebugEnabled_ = false;
  std::vector<std::string> statusList_;
  std::vector<std::string> platformList_;
  std::map<VexoMonetizationAdsFormat, std::string> Logs_;
  std::map<VexoMonetizationAdsFormat, std::string> DevDebugLogs_;
  std::map<VexoMonetizationAdsFormat, std::vector<DebugLogModel>> LogList_;
  std::map<VexoMonetizationAdsFormat, std::string> monetizationAdsConfig_;
};

class StringExtension {
 public:
  static bool IsNullOrEmpty(const std::string* str) { return str == nullptr || str->empty(); }
  static bool IsValid(const std::string* str) { return !IsNullOrEmpty(str); }
};

}  // namespace VexoAdsHelper

// The ad package's console logger.
class VexoAdDebug {
 public:
  using Format = VexoMonetizationAdsFormat;
  using Platform = VexoMonetizationAdsPlatform;

  static void LogHard(std::string_view info);
  static void Log(Platform platform, std::string_view info);
  static void LogVideo(Platform platform, std::string_view info);
  static void LogInterstitial(Platform platform, std::string_view info);
  static void LogBanner(Platform platform, std::string_view info);
  static void LogError(Format adsFormat, Platform platform, std::string_view info);
  static void LogStrategyError(Format adsFormat, std::string_view error);
  static void LogVideoStrategy(std::string_view info);
  static void LogInterstitialStrategy(std::string_view info);
  static void LogBannerStrategy(std::string_view info);
  static void LogVideoManager(std::string_view info);
  static void LogInterAdManager(std::string_view info);
  static void LogBannerManager(std::string_view info);
  // Silent by design: kept for callers that pass a format.
  static void Log(Format, Platform, std::string_view) {}
  static void LogStrategy(Format, std::string_view) {}
  static void LogManager(Format, std::string_view) {}
};
