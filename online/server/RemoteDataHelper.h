#pragma once
// online/server/RemoteDataHelper.h — the remote configuration of the run, read from the sign-in
// answer.
//
// RemoteDataHelper::FromJson applies one answer: the rewarded-video and interstitial
// configurations ("remote_config" -> "video_config" / "interstitial_ads_config", kept as compact
// JSON text), the account record ("user", read whole into a UserModel before anything is saved:
// country always, the user id only when none is saved and only when it is 1 to 64 of
// [A-Za-z0-9_-], the name when not empty, the paying mark "ut", absent meaning not paying), and
// the two sampling weights ("switchers_config"). The account record is applied also when the
// answer has no "remote_config". The first error (unreadable text, no "remote_config", a member
// of the wrong type) is logged through Debugger::LogError and ends the reading; what was applied
// stays applied. In every case it ends by sending RemoteConfigCallBack (no payload).
// RemoteDataManager keeps the configuration in memory for the process; nothing of it is saved.
// Main thread only.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/enum_names.h"
#include "shell/Singleton.h"

namespace DataBase::DataModel {

struct UserModel {
  int32_t coins = 0;
  int32_t continuous_check_in_days = 0;
  std::string country_code;
  int32_t diamond = 0;
  std::string name;
  std::string user_name;
  int32_t timezone = 0;
  std::string user_id;
  std::optional<std::string> ut;
  std::string sns_profile;
};

}  // namespace DataBase::DataModel

namespace RemoteData {

struct RemoteConst {
  static constexpr std::string_view REMOTE_CONFIG = "remote_config";
  static constexpr std::string_view USER_CONFIG = "user";
  static constexpr std::string_view VIDEO_CONFIG = "video_config";
  static constexpr std::string_view INTERSTITIAL_ADS_CONFIG = "interstitial_ads_config";
  static constexpr std::string_view SWITCH_CONFIG = "switchers_config";
  static constexpr std::string_view ADS_DISPLAY_CONFIG = "ads_display_config";
  static constexpr std::string_view NATIVE_ADS_CONFIG = "native_ads_config";
  static constexpr std::string_view OW_CONFIG = "ow_config";
  static constexpr std::string_view MISC_CONFIG = "misc_config";
  static constexpr std::string_view CARDS_CONFIG = "cards_config";
  static constexpr std::string_view BONUS_CONFIG = "bonus_config";
  static constexpr std::string_view TREASURE_CONFIG = "treasure_config";
  static constexpr std::string_view UI_PARAMS_CONFIG = "ui_params_config";
  static constexpr std::string_view MP_MEDIATION_VIDEO_CONFIG = "mp_mediation_video_config";
  static constexpr std::string_view MP_MEDIATION_INTERSTITIALS_CONFIG =
      "mp_mediation_interstitials_config";
};

enum class UserType { unknown = 0, money_user = 1, lady_user = 2, good_user = 3 };
inline constexpr engine::EnumName<UserType> kUserTypeNames[] = {
    {UserType::unknown, "unknown"},
    {UserType::money_user, "money_user"},
    {UserType::lady_user, "lady_user"},
    {UserType::good_user, "good_user"},
};
std::string ToString(UserType type);

class RemoteDataManager : public Utils::Singleton<RemoteDataManager> {
 public:
  // None until a sign-in answer carried them.
  const std::optional<std::string>& AdsConfig() const { return adsConfig; }
  const std::optional<std::string>& InterstitialAdsConfig() const { return interstitialAdsConfig; }
  bool IsMoneyUser() const { return isMoneyUser; }
  bool IsLadyUser() const { return isLadyUser; }
  // Fixed on the first read: money_user for a paying account, else good_user.
  UserType CurUserType();
  void InitUserType();

  std::optional<std::string> adsConfig;
  std::optional<std::string> interstitialAdsConfig;
  bool isMoneyUser = false;
  bool isLadyUser = false;
  int32_t QeBehaiviorWeight = 0;
  int32_t QeAdsInternalWeight = 0;
  UserType curUserType = UserType::unknown;

 protected:
  RemoteDataManager() = default;
};

class RemoteDataHelper {
 public:
  static constexpr std::string_view MONEY_USER = "m";
  void FromJson(std::string_view text);
  // True when `value` is present, is an object and has `key`.
  static bool JsonDataContainsKey(const nlohmann::ordered_json* value, std::string_view key);
};

}  // namespace RemoteData
