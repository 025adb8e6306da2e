#pragma once
// ads/demo/VexoAdsDemoConfig.h — the ad test scene's configuration: the demo configuration
// records read from the scene's text resources, the tester's choice of networks and formats
// (TestDemoDebugOptionManager, kept in the preferences) and the scene's own converter.
//
// The demo converter reads network names more loosely than the game's: "facebook" and
// "bytedance" stand for fb_an and bytedance_union, any other name is a network name in any case.
// A name that is no network is logged and its placement dropped; "count" gives no placement.
// Not here: the scene's screens (ads/demo/TestAds.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/mediation/VexoVideoAdsConfig.h"
#include "shell/Singleton.h"

namespace VexoAdsDemo {

// The demo file's management and per-network settings have the mediation's own fields.
using VexoTestAnalysisManagementConfig = VexoMonetizationAdsManagementConfigModel;
using VexoTestAnalysisSingleSDKConfig = VexoMonetizationAdsInitializationSDK;

// One entry per network, in this order; an entry is cleared when its network is filtered out.
struct VexoTestAnalysisPlatformSDKConfig {
  std::optional<VexoTestAnalysisSingleSDKConfig> vungle, enginenet, adcolony, yeahmobi, apponboard,
      mopub, mobvista, ironsource, applovin, appnext, facebook, admob, chartboost, fyber, bytedance,
      tapjoy, sen, mintegral;
  std::optional<VexoTestAnalysisSingleSDKConfig>* Entry(std::string_view name);
};

struct VexoTestAnalysisPlacementConfig {
  std::optional<std::vector<std::string>> global;
  std::optional<std::vector<std::string>> negative;
};

struct VexoTestAnalysisAdsConfig {
  std::optional<VexoTestAnalysisManagementConfig> management_config;
  VexoTestAnalysisPlatformSDKConfig sdk_config;
  VexoTestAnalysisPlacementConfig placement_config;

  // None (logged) for a text that is not a JSON object.
  static std::optional<VexoTestAnalysisAdsConfig> FromJson(std::string_view text);
  nlohmann::ordered_json SdkConfigJson() const;
};

class VexoMonetizationAdsConfigConvert {
 public:
  static constexpr const char* PlacementKey_Global = "global";
  static constexpr const char* PlacementKey_Negative = "negative";
  static VexoMonetizationAdsInitializationModel ToInitializationModel(
      const VexoTestAnalysisAdsConfig& config);
  // "network#id#cap" read the demo's way; none for no placement.
  static std::optional<VexoMonetizationAdsPlacementIdModel> ToPlacement(std::string_view text);
};

// The networks and formats the tester switched on, saved under "ad_test_available_platform"
// and "ad_test_available_types".
class TestDemoDebugOptionManager : public Utils::Singleton<TestDemoDebugOptionManager> {
 public:
  std::vector<std::string> availablePlatforms;
  std::vector<VexoMonetizationAdsFormat> availableAdTypes;

  bool isPlatformAvailable(const std::string& platform) const;
  bool isAdsFormatOn(VexoMonetizationAdsFormat adsFormat) const;
  void togglePlatform(const std::string& platform);
  void toggleAdsFormat(VexoMonetizationAdsFormat adsFormat);
  void saveAvailableAdsTypes(VexoMonetizationAdsFormat adsFormat) { toggleAdsFormat(adsFormat); }
  std::string availablePlatformsString() const;
  std::string availableTypesString() const;

  static constexpr const char* kPlatformKey = "ad_test_available_platform";
  static constexpr const char* kTypesKey = "ad_test_available_types";

 protected:
  TestDemoDebugOptionManager();
};

// The network names the scene offers, and the word of each in the demo files.
struct DemoNetwork {
  VexoMonetizationAdsPlatform platform;
  const char* word;
};
inline constexpr DemoNetwork kDemoNetworks[] = {
    {VexoMonetizationAdsPlatform::fb_an, "facebook"},
    {VexoMonetizationAdsPlatform::admob, "admob"},
    {VexoMonetizationAdsPlatform::applovin, "applovin"},
    {VexoMonetizationAdsPlatform::ironsource, "ironsource"},
    {VexoMonetizationAdsPlatform::vungle, "vungle"},
    {VexoMonetizationAdsPlatform::fyber, "fyber"},
    {VexoMonetizationAdsPlatform::enginenet, "enginenet"},
    {VexoMonetizationAdsPlatform::chartboost, "chartboost"},
    {VexoMonetizationAdsPlatform::bytedance_union, "bytedance"},
    {VexoMonetizationAdsPlatform::tapjoy, "tapjoy"},
    {VexoMonetizationAdsPlatform::adcolony, "adcolony"},
    {VexoMonetizationAdsPlatform::sen, "sen"},
    {VexoMonetizationAdsPlatform::mintegral, "mintegral"},
};

// The model of a demo file (`androidConfigFileName` under "AdsDemo/"), filtered by the chosen
// networks, with every internal event sampled; none (logged) when the file is missing or broken.
std::optional<VexoMonetizationAdsInitializationModel> GetMonetizationAdsInitializationModel(
    VexoMonetizationAdsFormat adsFormat, const std::string& androidConfigFileName,
    const std::string& iOSConfigFileName);

}  // namespace VexoAdsDemo
