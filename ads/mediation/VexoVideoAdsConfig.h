#pragma once
// ads/mediation/VexoVideoAdsConfig.h — the ad configuration of one format: the record read from
// the remote configuration's JSON text (VexoVideoAdsConfig), the mediation's own record
// (VexoMonetizationAdsInitializationModel), the conversion between them, the placement text
// "network#id#cap" and the JSON of the saved copy.
//
// A received configuration without one of its three objects ("management_config", "sdk_config",
// "placement_config"), or with a placement whose cap is not a decimal integer, cannot be used:
// FromJson logs why and answers none, so the format stays unconfigured.
// Not here: where the saved copy is kept (the manager), request rules (the dispatcher).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/mediation/VexoMonetizationAdsTypes.h"

// ==== received configuration ====================================================================

struct VexoVideoManagementConfig {
  int platform_cache_count = 0;  // read and dropped
  int cap_reset_interval = 0;
};

struct VexoVideoSingleSDKConfig {
  std::string app_id;
  std::string api_key;
  int id_failure_retry_interval = 0;
  int id_max_failure_count = 0;
  int id_max_continous_failure_count = 0;
  int max_concurrent_placement_number = 0;
};

// One optional entry per network key of "sdk_config".
struct VexoVideoPlatformSDKConfig {
  std::optional<VexoVideoSingleSDKConfig> vungle, enginenet, adcolony, yeahmobi, apponboard, mopub,
      mobvista, ironsource, applovin, appnext, facebook, admob, chartboost, fyber;
};

struct VexoVideoPlacementConfig {
  std::optional<std::vector<std::string>> global;
  std::optional<std::vector<std::string>> negative;
};

struct VexoVideoAdsConfig {
  std::optional<VexoVideoManagementConfig> management_config;
  VexoVideoPlatformSDKConfig sdk_config;
  VexoVideoPlacementConfig placement_config;

  // Reads the remote text; none (with a logged error) when it is not usable.
  static std::optional<VexoVideoAdsConfig> FromJson(std::string_view text);
};

// ==== the mediation's configuration =============================================================

struct VexoMonetizationAdsManagementConfigModel {
  std::int32_t cap_reset_interval = 0;
};

struct VexoMonetizationAdsInitializationSDK {
  std::string app_id;
  std::string api_key;
  bool is_child_directed = false;
  std::int32_t id_failure_retry_interval = 0;
  std::int32_t id_max_failure_count = 0;
  std::int32_t id_max_continous_failure_count = 0;
  std::int32_t max_concurrent_placement_number = 0;
};

struct VexoMonetizationAdsInitializationSDKModels {
  std::optional<VexoMonetizationAdsInitializationSDK> vungle, enginenet, ironsource, applovin,
      facebook, admob, chartboost, bytedance, tapjoy, adcolony, sen, mintegral;

  // The settings of a network (fb_an: facebook, bytedance_union: bytedance); none for fyber, count
  // and a network without settings.
  const std::optional<VexoMonetizationAdsInitializationSDK>& GetSDKConfig(
      VexoMonetizationAdsPlatform network) const;
};

struct VexoMonetizationAdsPlacementIdModel {
  VexoMonetizationAdsPlatform platform = VexoMonetizationAdsPlatform::count;
  std::string placementId;
  std::int32_t cap = 1;
  std::int32_t placementOrder = 0;  // 1-based position in its list once numbered

  bool operator==(const VexoMonetizationAdsPlacementIdModel&) const = default;
};

struct VexoMonetizationAdsPlacementModel {
  std::string placementKey;  // "global" or "negative"
  std::vector<VexoMonetizationAdsPlacementIdModel> placementIdModels;
};

struct VexoMonetizationAdsInitializationModel {
  std::optional<VexoMonetizationAdsManagementConfigModel> management_config;
  VexoMonetizationAdsInitializationSDKModels SDKs;
  std::vector<VexoMonetizationAdsPlacementModel> placementModels;
  std::int32_t internalEventPercentage = 0;

  // The placement list of `key` ("global", "negative"), or nullptr.
  const VexoMonetizationAdsPlacementModel* Placement(std::string_view key) const;
  // Numbers every list's id models 1, 2, 3 in list order.
  void NumberPlacementOrders();

  // The saved form: field names as keys in declaration order, networks as numbers, absent
  // objects as null.
  nlohmann::ordered_json ToJson() const;
  std::string ToJsonText() const { return ToJson().dump(); }
  // Reads the saved form back; none (logged) for text that is not a saved model.
  static std::optional<VexoMonetizationAdsInitializationModel> FromJsonText(std::string_view text);
};

// ==== placement text ============================================================================

// "network#id#cap". None with `error` empty: an unknown network (the entry is dropped). None with
// `error` set: the cap is not a decimal integer (the configuration is rejected).
struct PlacementTextResult {
  std::optional<VexoMonetizationAdsPlacementIdModel> model;
  std::string error;
};
PlacementTextResult ParsePlacementText(std::string_view text);

class VexoVideoAdConfigConvert {
 public:
  static VexoMonetizationAdsInitializationModel toInitializationModel(
      const VexoVideoAdsConfig& config);
};
