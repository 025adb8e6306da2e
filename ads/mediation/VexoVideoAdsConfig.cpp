// Reading, converting and saving the ad configuration of a format.
#include "ads/mediation/VexoVideoAdsConfig.h"

#include <charconv>
#include <limits>

#include "engine/json.h"
#include "engine/log.h"

using Json = nlohmann::ordered_json;

namespace {

// Network names of placement texts (exact, case-sensitive); any other name drops the entry.
constexpr engine::EnumName<VexoMonetizationAdsPlatform> kPlacementNetworkNames[] = {
    {VexoMonetizationAdsPlatform::vungle, "vungle"},
    {VexoMonetizationAdsPlatform::applovin, "applovin"},
    {VexoMonetizationAdsPlatform::adcolony, "adcolony"},
    {VexoMonetizationAdsPlatform::ironsource, "ironsource"},
    {VexoMonetizationAdsPlatform::enginenet, "enginenet"},
    {VexoMonetizationAdsPlatform::admob, "admob"},
    {VexoMonetizationAdsPlatform::fb_an, "facebook"},
    {VexoMonetizationAdsPlatform::tapjoy, "tapjoy"},
};

// Reporting does not stop anything: the caller goes on with a default, drops an entry or returns
// none, as its own rule says.
void LogConfigError(std::string_view what) {
  engine::Log::Error("\u3010VexoAdLog\u3011:ad configuration " + std::string(what));
}

// A 32-bit integer member; a member of another type is logged and leaves the default.
template <class Int>
void ReadInt(const Json& object, const char* key, Int& out) {
  // A missing member is silent and keeps the default the record was built with, while an explicit
  // null is present but not an integer, so it is logged.
  if (!object.contains(key)) return;
  const Json& value = object[key];
  // The type test comes first, because get on a text value would throw. The range is then tested
  // on the 64-bit value before narrowing: 3000000000 is an integer but exceeds 2147483647, so the
  // default stays. 5.0 is stored as a floating-point number and is refused too.
  if (value.is_number_integer() && value.get<long long>() >= std::numeric_limits<Int>::min() &&
      value.get<long long>() <= std::numeric_limits<Int>::max()) {
    out = static_cast<Int>(value.get<long long>());
  } else {
    LogConfigError(std::string("member \"") + key + "\" is not a 32-bit integer; kept " +
                   std::to_string(out));
  }
}

// Null counts as absent here and is not logged. Other wrong types are logged and leave `out` as it
// was, which for the records read here is the empty text they start with.
void ReadText(const Json& object, const char* key, std::string& out) {
  if (!object.contains(key)) return;
  if (object[key].is_string()) {
    out = object[key].get<std::string>();
  } else if (!object[key].is_null()) {
    LogConfigError(std::string("member \"") + key + "\" is not text; kept empty");
  }
}

// Unlike the readers above, a value of another type is passed over without a log line, and `out`
// keeps its default.
void ReadBool(const Json& object, const char* key, bool& out) {
  if (object.contains(key) && object[key].is_boolean()) out = object[key].get<bool>();
}

// The network settings both records share (received and saved); none for a non-object.
template <class Sdk>
std::optional<Sdk> ReadSdk(const Json& value) {
  // The saved form writes null for a network without settings, so this test turns that null back
  // into none when the copy is read.
  if (!value.is_object()) return std::nullopt;
  Sdk sdk;
  ReadText(value, "app_id", sdk.app_id);
  ReadText(value, "api_key", sdk.api_key);
  // The received record has no such member. Since the test depends on the template parameter, the
  // branch is discarded for that record and the access inside it is not compiled.
  if constexpr (requires { sdk.is_child_directed; }) {
    ReadBool(value, "is_child_directed", sdk.is_child_directed);
  }
  ReadInt(value, "id_failure_retry_interval", sdk.id_failure_retry_interval);
  ReadInt(value, "id_max_failure_count", sdk.id_max_failure_count);
  ReadInt(value, "id_max_continous_failure_count", sdk.id_max_continous_failure_count);
  ReadInt(value, "max_concurrent_placement_number", sdk.max_concurrent_placement_number);
  return sdk;
}

// Copies field by field between two unrelated structs, so a setting added to both must be added
// here as well. `is_child_directed` has no source in the received record and stays false.
std::optional<VexoMonetizationAdsInitializationSDK> ToModelSdk(
    const std::optional<VexoVideoSingleSDKConfig>& sdk) {
  if (!sdk) return std::nullopt;
  VexoMonetizationAdsInitializationSDK out;
  out.app_id = sdk->app_id;
  out.api_key = sdk->api_key;
  out.id_failure_retry_interval = sdk->id_failure_retry_interval;
  out.id_max_failure_count = sdk->id_max_failure_count;
  out.id_max_continous_failure_count = sdk->id_max_continous_failure_count;
  out.max_concurrent_placement_number = sdk->max_concurrent_placement_number;
  return out;
}

// The network fields of the mediation's SDK models, in their saved order.
template <class Models, class Visit>
void ForEachSdkField(Models& m, Visit&& visit) {
  // Writing and reading the saved copy both walk this list, so a key cannot differ between the
  // two. `Models` is deduced const when writing and mutable when reading. The order of the calls
  // becomes the key order of the JSON, since ordered_json keeps insertion order.
  visit("vungle", m.vungle);
  visit("enginenet", m.enginenet);
  visit("ironsource", m.ironsource);
  visit("applovin", m.applovin);
  visit("facebook", m.facebook);
  visit("admob", m.admob);
  visit("chartboost", m.chartboost);
  visit("bytedance", m.bytedance);
  visit("tapjoy", m.tapjoy);
  visit("adcolony", m.adcolony);
  visit("sen", m.sen);
  visit("mintegral", m.mintegral);
}

// None means the key is missing or is not an array, while an empty array gives an empty list.
// Non-text entries are dropped one by one and the rest of the list keeps its order.
std::optional<std::vector<std::string>> ReadTextArray(const Json& object, const char* key) {
  if (!object.contains(key) || !object[key].is_array()) return std::nullopt;
  std::vector<std::string> texts;
  for (const Json& item : object[key]) {
    if (item.is_string()) {
      texts.push_back(item.get<std::string>());
    } else {
      LogConfigError(std::string("placement list \"") + key + "\" holds a non-text entry; dropped");
    }
  }
  return texts;
}

// A missing list still gives a model with its key and no ids. The ids keep list order, but
// `placementOrder` stays 0 until NumberPlacementOrders runs.
VexoMonetizationAdsPlacementModel ToPlacementModel(
    std::string key, const std::optional<std::vector<std::string>>& texts) {
  VexoMonetizationAdsPlacementModel model;
  model.placementKey = std::move(key);
  if (!texts) return model;
  for (const std::string& text : *texts) {
    // Entries without a model are skipped silently. For a configuration that came through FromJson
    // these are the unknown networks, since a bad cap has already rejected the whole text there.
    if (auto parsed = ParsePlacementText(text).model) model.placementIdModels.push_back(*parsed);
  }
  return model;
}

}  // namespace

// ==== placement text ============================================================================

PlacementTextResult ParsePlacementText(std::string_view text) {
  // The parts are views into `text`, so nothing is copied while splitting. "admob#abc#3" gives
  // "admob", "abc" and "3", and an empty text gives one empty part, so parts[0] exists whatever
  // comes in.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t hash = text.find('#', start);
    parts.push_back(text.substr(start, hash == std::string_view::npos ? text.npos : hash - start));
    if (hash == std::string_view::npos) break;
    start = hash + 1;
  }
  PlacementTextResult result;
  // The network is looked up before the cap is read, so an unknown network with a broken cap, such
  // as "other#abc#x", is dropped without an error and does not reject the configuration.
  auto network = engine::ValueOf(kPlacementNetworkNames, parts[0]);
  if (!network) return result;
  VexoMonetizationAdsPlacementIdModel model;
  model.platform = *network;
  // A text that is just a network name is accepted: "admob" gives an empty id and the default cap
  // of 1. Parts after the third are ignored.
  model.placementId = parts.size() > 1 ? std::string(parts[1]) : std::string();
  if (parts.size() > 2) {
    std::string_view cap = parts[2];
    std::int32_t value = 0;
    const char* first = cap.data();
    const char* last = cap.data() + cap.size();
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over by hand:
    // "+5" reads as 5.
    if (!cap.empty() && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    // Parsing must use up the whole part. "3x" stops before the end, "+" leaves no digits,
    // "3000000000" sets an out-of-range error, and the empty cap of "admob#abc#" is refused
    // instead of falling back to 1.
    if (cap.empty() || first == last || ec != std::errc() || end != last) {
      result.error = "placement \"" + std::string(text) + "\" has a cap that is not an integer";
      return result;
    }
    model.cap = value;
  }
  result.model = model;
  return result;
}

// ==== received configuration ====================================================================

std::optional<VexoVideoAdsConfig> VexoVideoAdsConfig::FromJson(std::string_view text) {
  auto parsed = engine::ParseJson(text);
  if (!parsed || !parsed->is_object()) {
    LogConfigError("rejected: not a JSON object");
    return std::nullopt;
  }
  const Json& j = *parsed;
  // Checking the three objects up front lets the code below index them directly: operator[] on a
  // const JSON object must not be given a missing key.
  for (const char* key : {"management_config", "sdk_config", "placement_config"}) {
    if (!j.contains(key) || !j[key].is_object()) {
      LogConfigError(std::string("rejected: no \"") + key + "\" object");
      return std::nullopt;
    }
  }
  VexoVideoAdsConfig config;
  VexoVideoManagementConfig management;
  ReadInt(j["management_config"], "platform_cache_count", management.platform_cache_count);
  ReadInt(j["management_config"], "cap_reset_interval", management.cap_reset_interval);
  config.management_config = management;

  const Json& sdks = j["sdk_config"];
  // Leaves the network at none when its key is missing or its value is not an object, so one badly
  // formed network does not reject the configuration.
  auto sdk = [&](const char* key, std::optional<VexoVideoSingleSDKConfig>& out) {
    if (sdks.contains(key)) out = ReadSdk<VexoVideoSingleSDKConfig>(sdks[key]);
  };
  VexoVideoPlatformSDKConfig& s = config.sdk_config;
  sdk("vungle", s.vungle);
  sdk("enginenet", s.enginenet);
  sdk("adcolony", s.adcolony);
  sdk("yeahmobi", s.yeahmobi);
  sdk("apponboard", s.apponboard);
  sdk("mopub", s.mopub);
  sdk("mobvista", s.mobvista);
  sdk("ironsource", s.ironsource);
  sdk("applovin", s.applovin);
  sdk("appnext", s.appnext);
  sdk("facebook", s.facebook);
  sdk("admob", s.admob);
  sdk("chartboost", s.chartboost);
  sdk("fyber", s.fyber);

  const Json& placements = j["placement_config"];
  config.placement_config.global = ReadTextArray(placements, "global");
  config.placement_config.negative = ReadTextArray(placements, "negative");
  // Both lists are checked before the configuration is handed out, so a single bad cap in either
  // one rejects everything. The parsed models are thrown away here, and ToPlacementModel parses
  // the texts again during conversion.
  for (const auto* list : {&config.placement_config.global, &config.placement_config.negative}) {
    if (!*list) continue;
    for (const std::string& entry : **list) {
      // An unknown network leaves `error` empty, so its entry passes this check and is left out
      // later, in the conversion.
      std::string error = ParsePlacementText(entry).error;
      if (!error.empty()) {
        LogConfigError("rejected: " + error);
        return std::nullopt;
      }
    }
  }
  return config;
}

// The result is not numbered yet and its `internalEventPercentage` stays 0, since the received
// record carries neither.
VexoMonetizationAdsInitializationModel VexoVideoAdConfigConvert::toInitializationModel(
    const VexoVideoAdsConfig& config) {
  VexoMonetizationAdsInitializationModel model;
  const VexoVideoPlatformSDKConfig& s = config.sdk_config;
  // Fields match by name: the received networks without a mediation field are dropped.
  model.SDKs.vungle = ToModelSdk(s.vungle);
  // The mediation's bytedance, tapjoy, sen and mintegral have no received counterpart, so they
  // stay none after a conversion and can be filled just from a saved copy or by other code.
  model.SDKs.enginenet = ToModelSdk(s.enginenet);
  model.SDKs.ironsource = ToModelSdk(s.ironsource);
  model.SDKs.applovin = ToModelSdk(s.applovin);
  model.SDKs.facebook = ToModelSdk(s.facebook);
  model.SDKs.admob = ToModelSdk(s.admob);
  model.SDKs.chartboost = ToModelSdk(s.chartboost);
  model.SDKs.adcolony = ToModelSdk(s.adcolony);
  // Both lists are added even when the configuration lacks them, so Placement finds "global" and
  // "negative" in a converted model, possibly with no ids.
  model.placementModels.push_back(ToPlacementModel("global", config.placement_config.global));
  model.placementModels.push_back(ToPlacementModel("negative", config.placement_config.negative));
  if (config.management_config) {
    model.management_config =
        VexoMonetizationAdsManagementConfigModel{config.management_config->cap_reset_interval};
  }
  return model;
}

// ==== the mediation's configuration =============================================================

const std::optional<VexoMonetizationAdsInitializationSDK>&
VexoMonetizationAdsInitializationSDKModels::GetSDKConfig(
    VexoMonetizationAdsPlatform network) const {
  // The method returns a reference, so the "no settings" answer needs an object that outlives the
  // call.
  static const std::optional<VexoMonetizationAdsInitializationSDK> kNone;
  using P = VexoMonetizationAdsPlatform;
  // There is no default label, which lets a compiler warn when a new network is not handled. The
  // return after the switch covers values outside the enumerators.
  switch (network) {
    case P::vungle:
      return vungle;
    case P::enginenet:
      return enginenet;
    case P::ironsource:
      return ironsource;
    case P::applovin:
      return applovin;
    case P::fb_an:
      return facebook;
    case P::admob:
      return admob;
    case P::chartboost:
      return chartboost;
    case P::bytedance_union:
      return bytedance;
    case P::tapjoy:
      return tapjoy;
    case P::adcolony:
      return adcolony;
    case P::sen:
      return sen;
    case P::mintegral:
      return mintegral;
    case P::fyber:
    case P::count:
      return kNone;
  }
  return kNone;
}

// The pointer refers into `placementModels`, so it dangles once that vector reallocates or the
// model is destroyed. Keys are compared exactly, and with duplicate keys the first list wins.
const VexoMonetizationAdsPlacementModel* VexoMonetizationAdsInitializationModel::Placement(
    std::string_view key) const {
  for (const auto& placement : placementModels) {
    if (placement.placementKey == key) return &placement;
  }
  return nullptr;
}

void VexoMonetizationAdsInitializationModel::NumberPlacementOrders() {
  for (auto& placement : placementModels) {
    // The count restarts for each list and overwrites earlier numbers, so numbering again after an
    // edit works. Dropped entries leave no gap: three texts with an unknown network in the middle
    // become two ids numbered 1 and 2.
    std::int32_t order = 1;
    for (auto& id : placement.placementIdModels) id.placementOrder = order++;
  }
}

Json VexoMonetizationAdsInitializationModel::ToJson() const {
  Json j;
  // Null stands for an absent object. FromJsonText tests for an object, so it reads the null back
  // as none.
  j["management_config"] = management_config
                               ? Json{{"cap_reset_interval", management_config->cap_reset_interval}}
                               : Json(nullptr);
  Json sdks = Json::object();
  ForEachSdkField(SDKs, [&](const char* name, const auto& sdk) {
    if (!sdk) {
      sdks[name] = nullptr;
      return;
    }
    sdks[name] = Json{{"app_id", sdk->app_id},
                      {"api_key", sdk->api_key},
                      {"is_child_directed", sdk->is_child_directed},
                      {"id_failure_retry_interval", sdk->id_failure_retry_interval},
                      {"id_max_failure_count", sdk->id_max_failure_count},
                      {"id_max_continous_failure_count", sdk->id_max_continous_failure_count},
                      {"max_concurrent_placement_number", sdk->max_concurrent_placement_number}};
  });
  j["SDKs"] = std::move(sdks);
  // Starting from an explicit array makes an empty list save as [], where a default-constructed
  // value would save as null.
  Json placements = Json::array();
  for (const auto& placement : placementModels) {
    Json ids = Json::array();
    for (const auto& id : placement.placementIdModels) {
      // The network is saved as its enumerator's number, so reordering the enum or inserting into
      // it changes what existing saved copies mean.
      ids.push_back({{"platform", static_cast<int>(id.platform)},
                     {"placementId", id.placementId},
                     {"cap", id.cap},
                     {"placementOrder", id.placementOrder}});
    }
    placements.push_back({{"placementKey", placement.placementKey}, {"placementIdModels", ids}});
  }
  j["placementModels"] = std::move(placements);
  j["internalEventPercentage"] = internalEventPercentage;
  return j;
}

// Reading is lenient compared with the received configuration: missing or wrongly typed sections
// are skipped and keep their defaults, so "{}" gives an empty model rather than none.
std::optional<VexoMonetizationAdsInitializationModel>
VexoMonetizationAdsInitializationModel::FromJsonText(std::string_view text) {
  auto parsed = engine::ParseJson(text);
  if (!parsed || !parsed->is_object()) {
    LogConfigError("saved copy is not a JSON object; ignored");
    return std::nullopt;
  }
  const Json& j = *parsed;
  VexoMonetizationAdsInitializationModel model;
  if (j.contains("management_config") && j["management_config"].is_object()) {
    VexoMonetizationAdsManagementConfigModel management;
    ReadInt(j["management_config"], "cap_reset_interval", management.cap_reset_interval);
    model.management_config = management;
  }
  if (j.contains("SDKs") && j["SDKs"].is_object()) {
    const Json& sdks = j["SDKs"];
    ForEachSdkField(model.SDKs, [&](const char* name, auto& out) {
      if (sdks.contains(name)) out = ReadSdk<VexoMonetizationAdsInitializationSDK>(sdks[name]);
    });
  }
  if (j.contains("placementModels") && j["placementModels"].is_array()) {
    for (const Json& placement : j["placementModels"]) {
      if (!placement.is_object()) continue;
      VexoMonetizationAdsPlacementModel out;
      ReadText(placement, "placementKey", out.placementKey);
      if (placement.contains("placementIdModels") && placement["placementIdModels"].is_array()) {
        for (const Json& id : placement["placementIdModels"]) {
          if (!id.is_object()) continue;
          VexoMonetizationAdsPlacementIdModel idModel;
          // Starting at `count` means a missing or non-integer platform ends up as `count`, for
          // which GetSDKConfig answers none, rather than as the network numbered 0.
          int platform = static_cast<int>(VexoMonetizationAdsPlatform::count);
          ReadInt(id, "platform", platform);
          // The range is checked before the cast, so a number this build does not know, such as
          // 999 or -1, also becomes `count`. The entry itself is kept, so the list keeps its
          // length and order.
          if (platform < 0 || platform > static_cast<int>(VexoMonetizationAdsPlatform::count)) {
            platform = static_cast<int>(VexoMonetizationAdsPlatform::count);
          }
          idModel.platform = static_cast<VexoMonetizationAdsPlatform>(platform);
          ReadText(id, "placementId", idModel.placementId);
          ReadInt(id, "cap", idModel.cap);
          // The saved order is taken over as it stands, and a copy without it gives 0. Nothing is
          // renumbered here.
          ReadInt(id, "placementOrder", idModel.placementOrder);
          out.placementIdModels.push_back(std::move(idModel));
        }
      }
      model.placementModels.push_back(std::move(out));
    }
  }
  ReadInt(j, "internalEventPercentage", model.internalEventPercentage);
  return model;
}
