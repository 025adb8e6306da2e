#pragma once
// online/server/RemoteDataHelper.h — the remote configuration of the run, read from the sign-in
// answer.
//
// RemoteDataHelper::FromJson applies one answer: the rewarded-video and interstitial
// configurations ("remote_config" -> "video_config" / "interstitial_ads_config", kept as compact
// JSON text), the two sampling weights ("switchers_config"), and the account record ("user":
// country always, user id only when none is saved, name when not empty, the paying mark "ut").
// The first error (unreadable text, no "remote_config", a member of the wrong type) is logged
// through Debugger::LogError and ends the reading; what was applied stays applied. In every case
// it ends by sending RemoteConfigCallBack (no payload).
// RemoteDataManager keeps the configuration in memory for the process; nothing of it is saved.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/Singleton.h"

namespace RemoteData {

struct RemoteConst {
  static constexpr std::string_view REMOTE_CONFIG = "remote_config";
  static constexpr std::string_view USER_CONFIG = "user";
  static constexpr std::string_view VIDEO_CONFIG = "video_config";
  static constexpr std::string_view INTERSTITIAL_ADS_CONFIG = "interstitial_ads_config";
  static constexpr std::string_view SWITCH_CONFIG = "switchers_config";
};

class RemoteDataManager : public Utils::Singleton<RemoteDataManager> {
 public:
  // None until a sign-in answer carried them.
  const std::optional<std::string>& AdsConfig() const { return adsConfig; }
  const std::optional<std::string>& InterstitialAdsConfig() const { return interstitialAdsConfig; }
  bool IsMoneyUser() const { return isMoneyUser; }

  std::optional<std::string> adsConfig;
  std::optional<std::string> interstitialAdsConfig;
  bool isMoneyUser = false;
  int32_t QeBehaiviorWeight = 0;
  int32_t QeAdsInternalWeight = 0;

 protected:
  RemoteDataManager() = default;
};

class RemoteDataHelper {
 public:
  static constexpr std::string_view MONEY_USER = "m";
  void FromJson(std::string_view text);
};

}  // namespace RemoteData
