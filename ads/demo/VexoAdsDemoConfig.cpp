// The ad test scene's configuration, its converter and the tester's choices.
#include "ads/demo/VexoAdsDemoConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "ads/mediation/VexoAdDebug.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"

namespace VexoAdsDemo {

using Json = nlohmann::ordered_json;
using Format = VexoMonetizationAdsFormat;
using Platform = VexoMonetizationAdsPlatform;

namespace {

// The one table that ties each JSON key to its record member. Entry, FromJson and SdkConfigJson
// all walk it, so a new network needs a member in the record and a line here, and then looking up,
// reading and writing agree. The callback takes the key and the optional itself, which lets it
// fill or clear the entry.
template <class F>
void ForEachEntry(VexoTestAnalysisPlatformSDKConfig& c, F&& f) {
  f("vungle", c.vungle);
  f("enginenet", c.enginenet);
  f("adcolony", c.adcolony);
  f("yeahmobi", c.yeahmobi);
  f("apponboard", c.apponboard);
  f("mopub", c.mopub);
  f("mobvista", c.mobvista);
  f("ironsource", c.ironsource);
  f("applovin", c.applovin);
  f("appnext", c.appnext);
  f("facebook", c.facebook);
  f("admob", c.admob);
  f("chartboost", c.chartboost);
  f("fyber", c.fyber);
  f("bytedance", c.bytedance);
  f("tapjoy", c.tapjoy);
  f("sen", c.sen);
  f("mintegral", c.mintegral);
}

// A missing key, or a value of another type such as "5" or 5.0, leaves out untouched, so the
// record's default stands.
void ReadInt(const Json& j, const char* key, std::int32_t& out) {
  if (j.contains(key) && j[key].is_number_integer()) out = j[key].get<std::int32_t>();
}
void ReadText(const Json& j, const char* key, std::string& out) {
  if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
}

// Empty parts are kept and the result has at least one part, so ToPlacement may read parts[0]
// unchecked: "admob##3" gives "admob", "" and "3", and an empty text gives one empty part.
std::vector<std::string> Split(std::string_view text, char at) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(at, start);
    // For the last part the count is npos, which makes substr take the rest of the text.
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, so the character goes in as unsigned.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The reverse of Split at ',' for non-empty names. An empty list gives an empty string, which the
// option manager's constructor reads as nothing switched on.
std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : ",") + part;
  return out;
}

}  // namespace

// ==== the demo records ===========================================================================

std::optional<VexoTestAnalysisSingleSDKConfig>* VexoTestAnalysisPlatformSDKConfig::Entry(
    std::string_view name) {
  // The result points into this record, so it lives no longer than the record does; it stays null
  // for a name that has no entry.
  std::optional<VexoTestAnalysisSingleSDKConfig>* found = nullptr;
  ForEachEntry(*this, [&](const char* key, auto& entry) {
    if (name == key) found = &entry;
  });
  return found;
}

// Only the outer object is required. A section, network or field that is missing or of the wrong
// type is skipped without a log, and the others are still read.
std::optional<VexoTestAnalysisAdsConfig> VexoTestAnalysisAdsConfig::FromJson(
    std::string_view text) {
  auto parsed = engine::ParseJson(text);
  if (!parsed || !parsed->is_object()) {
    engine::Log::Error("ad test scene: the demo configuration is not a JSON object");
    return std::nullopt;
  }
  const Json& j = *parsed;
  VexoTestAnalysisAdsConfig config;
  if (j.contains("management_config") && j["management_config"].is_object()) {
    VexoTestAnalysisManagementConfig management;
    ReadInt(j["management_config"], "cap_reset_interval", management.cap_reset_interval);
    config.management_config = management;
  }
  if (j.contains("sdk_config") && j["sdk_config"].is_object()) {
    const Json& sdks = j["sdk_config"];
    ForEachEntry(config.sdk_config, [&](const char* name, auto& entry) {
      // This leaves the callback for one network only; its entry stays empty and the walk goes on
      // to the next.
      if (!sdks.contains(name) || !sdks[name].is_object()) return;
      const Json& s = sdks[name];
      VexoTestAnalysisSingleSDKConfig sdk;
      ReadText(s, "app_id", sdk.app_id);
      ReadText(s, "api_key", sdk.api_key);
      if (s.contains("is_child_directed") && s["is_child_directed"].is_boolean()) {
        sdk.is_child_directed = s["is_child_directed"].get<bool>();
      }
      ReadInt(s, "id_failure_retry_interval", sdk.id_failure_retry_interval);
      ReadInt(s, "id_max_failure_count", sdk.id_max_failure_count);
      ReadInt(s, "id_max_continous_failure_count", sdk.id_max_continous_failure_count);
      ReadInt(s, "max_concurrent_placement_number", sdk.max_concurrent_placement_number);
      // Reached even for an empty object, so a network given as {} counts as configured, with
      // default settings.
      entry = sdk;
    });
  }
  if (j.contains("placement_config") && j["placement_config"].is_object()) {
    const Json& p = j["placement_config"];
    auto list = [&](const char* key, std::optional<std::vector<std::string>>& out) {
      if (!p.contains(key) || !p[key].is_array()) return;
      // Created before the items are read, so an empty array gives an empty list while a missing
      // key gives none. Items that are not strings are skipped.
      out.emplace();
      for (const Json& text : p[key]) {
        if (text.is_string()) out->push_back(text.get<std::string>());
      }
    };
    list("global", config.placement_config.global);
    list("negative", config.placement_config.negative);
  }
  return config;
}

Json VexoTestAnalysisAdsConfig::SdkConfigJson() const {
  Json out = Json::object();
  // ForEachEntry takes a non-const record, hence the cast; the callback takes its entries as const
  // and only reads them.
  ForEachEntry(const_cast<VexoTestAnalysisPlatformSDKConfig&>(sdk_config), [&](const char* name,
                                                                               const auto& entry) {
    if (!entry) {
      // A network without settings is written as null rather than left out, so the object has a
      // key for each entry of the table.
      out[name] = nullptr;
      return;
    }
    out[name] = Json{{"app_id", entry->app_id},
                     {"api_key", entry->api_key},
                     {"is_child_directed", entry->is_child_directed},
                     {"id_failure_retry_interval", entry->id_failure_retry_interval},
                     {"id_max_failure_count", entry->id_max_failure_count},
                     {"id_max_continous_failure_count", entry->id_max_continous_failure_count},
                     {"max_concurrent_placement_number", entry->max_concurrent_placement_number}};
  });
  return out;
}

// ==== the demo converter ========================================================================

std::optional<VexoMonetizationAdsPlacementIdModel> VexoMonetizationAdsConfigConvert::ToPlacement(
    std::string_view text) {
  // For example, "Facebook#123#5" splits into "Facebook", "123" and "5" and gives fb_an, id "123"
  // and cap 5. A bare "admob" gives an empty id and cap 1. Parts after the third are ignored.
  const std::vector<std::string> parts = Split(text, '#');
  const std::string word = Lower(parts[0]);
  std::optional<Platform> network;
  if (word == "facebook") {
    network = Platform::fb_an;
  } else if (word == "bytedance") {
    network = Platform::bytedance_union;
  } else {
    // The word is already in lower case here, which is what makes the network name match in any
    // case.
    network = Parse<Platform>(word);
  }
  if (!network) {
    engine::Log::Error("ad test scene: '" + parts[0] + "' is no ad network; placement dropped");
    return std::nullopt;
  }
  // Dropped without a log, unlike an unknown name above.
  if (*network == Platform::count) return std::nullopt;
  VexoMonetizationAdsPlacementIdModel model;
  model.platform = *network;
  model.placementId = parts.size() > 1 ? parts[1] : std::string();
  model.cap = 1;
  if (parts.size() > 2) {
    std::int32_t cap = 0;
    const std::string& text = parts[2];
    // from_chars stops at the first character that does not fit, so the end must be checked too:
    // "5x" parses as 5 but stops early and is refused. An empty cap, a leading space or a number
    // too large for 32 bits also falls back to 1, while a negative number is accepted.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cap);
    if (error == std::errc() && end == text.data() + text.size()) {
      model.cap = cap;
    } else {
      engine::Log::Error("ad test scene: cap '" + text + "' is no integer; 1 is used");
    }
  }
  return model;
}

VexoMonetizationAdsInitializationModel VexoMonetizationAdsConfigConvert::ToInitializationModel(
    const VexoTestAnalysisAdsConfig& config) {
  // The settings written out and read back as the mediation's own, field by field.
  Json saved = Json::object();
  // The settings stand under "sdk_config" in the demo file, but the mediation's reader gets them
  // under "SDKs".
  saved["SDKs"] = config.SdkConfigJson();
  if (config.management_config) {
    saved["management_config"] =
        Json{{"cap_reset_interval", config.management_config->cap_reset_interval}};
  }
  auto read = VexoMonetizationAdsInitializationModel::FromJsonText(saved.dump());
  // The result starts from a fresh model and takes only these two parts from the one read back. If
  // reading back fails, they keep their defaults and the placements are still added.
  VexoMonetizationAdsInitializationModel model;
  if (read) {
    model.SDKs = read->SDKs;
    model.management_config = read->management_config;
  }
  auto list = [](const char* key, const std::optional<std::vector<std::string>>& texts) {
    VexoMonetizationAdsPlacementModel placement;
    placement.placementKey = key;
    // A missing list counts as an empty one, so the model gets both placements, global first, even
    // when they hold no ids. Entries that ToPlacement refuses are left out and the rest keep the
    // file's order.
    for (const std::string& text : texts.value_or(std::vector<std::string>{})) {
      if (auto id = ToPlacement(text)) placement.placementIdModels.push_back(*id);
    }
    return placement;
  };
  model.placementModels.push_back(list(PlacementKey_Global, config.placement_config.global));
  model.placementModels.push_back(list(PlacementKey_Negative, config.placement_config.negative));
  model.NumberPlacementOrders();
  return model;
}

// The filter works on the demo records before they are converted, so a network that is switched
// off reaches the model with neither settings nor global placements. The format only labels the
// log line, and the iOS file name is not used.
std::optional<VexoMonetizationAdsInitializationModel> GetMonetizationAdsInitializationModel(
    Format adsFormat, const std::string& androidConfigFileName, const std::string&) {
  auto text = engine::Resources::LoadText("AdsDemo/" + androidConfigFileName);
  if (!text) {
    engine::Log::Error("ad test scene: no demo configuration " + androidConfigFileName);
    return std::nullopt;
  }
  auto config = VexoTestAnalysisAdsConfig::FromJson(*text);
  if (!config) return std::nullopt;
  auto& options = TestDemoDebugOptionManager::Instance();
  for (const DemoNetwork& network : kDemoNetworks) {
    // The tester's choice is kept under the platform's own name, while the file uses the word from
    // kDemoNetworks. With fb_an off, the "facebook" entry is cleared and "facebook#1#2" leaves the
    // global list.
    if (options.isPlatformAvailable(ToString(network.platform))) continue;
    if (auto* entry = config->sdk_config.Entry(network.word)) entry->reset();
    if (auto& global = config->placement_config.global) {
      std::erase_if(*global, [&](const std::string& placement) {
        return placement.find(network.word) != std::string::npos;
      });
    }
  }
  VexoMonetizationAdsInitializationModel model =
      VexoMonetizationAdsConfigConvert::ToInitializationModel(*config);
  model.internalEventPercentage = 100;
  VexoAdDebug::LogHard(ToString(adsFormat) + " Initializtion Model " + model.ToJsonText());
  return model;
}

// ==== the tester's choices ======================================================================

TestDemoDebugOptionManager::TestDemoDebugOptionManager() {
  const std::string platforms = engine::Prefs().GetString(kPlatformKey);
  // Split would turn an empty text into one empty name, so an empty preference is skipped and the
  // list stays empty.
  if (!platforms.empty()) availablePlatforms = Split(platforms, ',');
  const std::string types = Lower(engine::Prefs().GetString(kTypesKey));
  if (!types.empty()) {
    for (const std::string& name : Split(types, ',')) {
      // A saved name that is no format is dropped here, and disappears from the preference at the
      // next toggle.
      if (auto format = Parse<Format>(name)) availableAdTypes.push_back(*format);
    }
  }
}

bool TestDemoDebugOptionManager::isPlatformAvailable(const std::string& platform) const {
  return std::find(availablePlatforms.begin(), availablePlatforms.end(), platform) !=
         availablePlatforms.end();
}

bool TestDemoDebugOptionManager::isAdsFormatOn(Format adsFormat) const {
  return std::find(availableAdTypes.begin(), availableAdTypes.end(), adsFormat) !=
         availableAdTypes.end();
}

// Switches the name on if it is off and off if it is on, then saves at once. With "admob" saved,
// toggling "fb_an" saves "admob,fb_an", and toggling it again saves "admob".
void TestDemoDebugOptionManager::togglePlatform(const std::string& platform) {
  if (platform.empty()) return;
  auto it = std::find(availablePlatforms.begin(), availablePlatforms.end(), platform);
  if (it == availablePlatforms.end()) {
    availablePlatforms.push_back(platform);
  } else {
    availablePlatforms.erase(it);
  }
  engine::Prefs().SetString(kPlatformKey, availablePlatformsString());
  engine::Prefs().Save();
}

void TestDemoDebugOptionManager::toggleAdsFormat(Format adsFormat) {
  auto it = std::find(availableAdTypes.begin(), availableAdTypes.end(), adsFormat);
  if (it == availableAdTypes.end()) {
    availableAdTypes.push_back(adsFormat);
  } else {
    availableAdTypes.erase(it);
  }
  engine::Prefs().SetString(kTypesKey, availableTypesString());
  engine::Prefs().Save();
}

std::string TestDemoDebugOptionManager::availablePlatformsString() const {
  return Join(availablePlatforms);
}

std::string TestDemoDebugOptionManager::availableTypesString() const {
  std::vector<std::string> names;
  // The names come in the order they were switched on, not in the enum's order.
  for (Format format : availableAdTypes) names.push_back(ToString(format));
  return Join(names);
}

}  // namespace VexoAdsDemo
