#include "online/server/RemoteDataHelper.h"

#include <stdexcept>
#include <string>

#include "data/store/CommonDataHanadler.h"
#include "engine/json.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"

namespace RemoteData {
namespace {

using Json = nlohmann::ordered_json;

const Json* Member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(std::string(key));
  return it == object.end() ? nullptr : &*it;
}

// A text member of the account record; absent reads as empty, another type is an error.
std::string TextMember(const Json& user, const char* key) {
  const Json* value = Member(user, key);
  if (value == nullptr || value->is_null()) return {};
  if (!value->is_string()) throw std::runtime_error(std::string("user.") + key + " is not a text");
  return value->get<std::string>();
}

int32_t IntMember(const Json& value, const char* key) {
  if (!value.is_number_integer()) throw std::runtime_error(std::string(key) + " is not an int");
  return value.get<int32_t>();
}

void Apply(const Json& root) {
  auto& remote = RemoteDataManager::Instance();
  const Json* config = Member(root, RemoteConst::REMOTE_CONFIG);
  if (config == nullptr) throw std::runtime_error("the answer has no remote_config");
  if (const Json* video = Member(*config, RemoteConst::VIDEO_CONFIG))
    remote.adsConfig = video->dump();
  if (const Json* inter = Member(*config, RemoteConst::INTERSTITIAL_ADS_CONFIG)) {
    remote.interstitialAdsConfig = inter->dump();
  }
  if (const Json* user = Member(root, RemoteConst::USER_CONFIG)) {
    if (!user->is_object()) throw std::runtime_error("user is not an object");
    auto& data = CommonDataHanadler::Instance();
    data.SetUserCountry(TextMember(*user, "country_code"));
    if (data.UserID().empty()) data.SetUserID(TextMember(*user, "user_id"));
    if (std::string name = TextMember(*user, "user_name"); !name.empty()) data.SetUserName(name);
    if (Member(*user, "ut") == nullptr) throw std::runtime_error("user has no ut");
    remote.isMoneyUser = TextMember(*user, "ut") == RemoteDataHelper::MONEY_USER;
  }
  if (const Json* switches = Member(*config, RemoteConst::SWITCH_CONFIG)) {
    if (const Json* w = Member(*switches, "qe_behavior_weight")) {
      remote.QeBehaiviorWeight = IntMember(*w, "qe_behavior_weight");
    }
    if (const Json* w = Member(*switches, "ads_sdk_track_weight")) {
      remote.QeAdsInternalWeight = IntMember(*w, "ads_sdk_track_weight");
    }
  }
}

}  // namespace

void RemoteDataHelper::FromJson(std::string_view text) {
  try {
    auto root = engine::ParseJson(text);
    if (!root) throw std::runtime_error("the sign-in answer is not JSON");
    Apply(*root);
  } catch (const std::exception& e) {
    Utils::Debugger::LogError(std::string("RemoteDataHelper.FromJson: ") + e.what());
  }
  Message::MessageManager::Instance().SendMessage(Message::MessageName::RemoteConfigCallBack);
}

}  // namespace RemoteData
