/*
 * Turns the sign-in answer into the run's remote settings and account data. FromJson parses the
 * text and Apply walks its members in a fixed order, passing ad texts and weights to
 * RemoteDataManager and account fields to CommonDataHanadler. The reading helpers throw on a wrong
 * type, and FromJson catches that in one place. Its closing message follows success and failure
 * alike, so a receiver cannot take it as proof that anything was applied.
 */
#include "online/server/RemoteDataHelper.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "data/store/CommonDataHanadler.h"
#include "engine/json.h"
#include "online/server/WireFormat.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"

namespace RemoteData {
namespace {

using Json = nlohmann::ordered_json;
using DataBase::DataModel::UserModel;

// The result points into `object` and is valid only while that lives unchanged. A non-object has
// no members, so lookups can be chained without a type check; a member holding JSON null is still
// found.
const Json* Member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(std::string(key));
  return it == object.end() ? nullptr : &*it;
}

// A text member of the account record; absent or null reads as none, another type is an error.
std::optional<std::string> TextMember(const Json& user, const char* key) {
  const Json* value = Member(user, key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) throw std::runtime_error(std::string("user.") + key + " is not a text");
  return value->get<std::string>();
}

int32_t IntValue(const Json& value, const std::string& what) {
  if (!value.is_number_integer()) throw std::runtime_error(what + " is not an int");
  // Read wide first, so that 3000000000 is seen as out of range instead of wrapping to a negative
  // int32_t.
  const auto number = value.get<int64_t>();
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
    throw std::runtime_error(what + " is out of range");
  return static_cast<int32_t>(number);
}

int32_t IntMember(const Json& user, const char* key) {
  const Json* value = Member(user, key);
  return value == nullptr || value->is_null() ? 0 : IntValue(*value, std::string("user.") + key);
}

// The whole record, or an error before anything of it is used.
UserModel ReadUserModel(const Json& user) {
  if (!user.is_object()) throw std::runtime_error("user is not an object");
  // Fields that ApplyUser does not use are still checked: a text in "coins", for example, rejects
  // the whole record.
  UserModel model;
  model.coins = IntMember(user, "coins");
  model.continuous_check_in_days = IntMember(user, "continuous_check_in_days");
  model.country_code = TextMember(user, "country_code").value_or("");
  model.diamond = IntMember(user, "diamond");
  model.name = TextMember(user, "name").value_or("");
  model.user_name = TextMember(user, "user_name").value_or("");
  model.timezone = IntMember(user, "timezone");
  model.user_id = TextMember(user, "user_id").value_or("");
  model.ut = TextMember(user, "ut");
  model.sns_profile = TextMember(user, "sns_profile").value_or("");
  return model;
}

void ApplyUser(const UserModel& model) {
  auto& data = CommonDataHanadler::Instance();
  data.SetUserCountry(model.country_code);
  // A saved id wins: a record carrying another one does not replace it, though its country and
  // name are still applied.
  if (data.UserID().empty()) {
    if (Network::Wire::IsValidUserId(model.user_id)) {
      data.SetUserID(model.user_id);
    } else {
      Utils::Debugger::LogError("RemoteDataHelper.FromJson: the user id \"" +
                                model.user_id.substr(0, 80) + "\" is not usable; none saved");
    }
  }
  if (!model.user_name.empty()) data.SetUserName(model.user_name);
  // An empty optional compares unequal to the mark, so a record without "ut" clears the flag. A
  // user type already chosen by CurUserType does not follow this change.
  RemoteDataManager::Instance().isMoneyUser = model.ut == RemoteDataHelper::MONEY_USER;
}

void Apply(const Json& root) {
  auto& remote = RemoteDataManager::Instance();
  const Json* config = Member(root, RemoteConst::REMOTE_CONFIG);
  if (config != nullptr) {
    // An absent member leaves the text of an earlier answer in place.
    if (const Json* video = Member(*config, RemoteConst::VIDEO_CONFIG))
      remote.adsConfig = video->dump();
    if (const Json* inter = Member(*config, RemoteConst::INTERSTITIAL_ADS_CONFIG))
      remote.interstitialAdsConfig = inter->dump();
  }
  // An error in the account record leaves from here, so the weights below keep their previous
  // values while the ad texts above are already replaced.
  if (const Json* user = Member(root, RemoteConst::USER_CONFIG)) ApplyUser(ReadUserModel(*user));
  if (config == nullptr) throw std::runtime_error("the answer has no remote_config");
  if (const Json* switches = Member(*config, RemoteConst::SWITCH_CONFIG)) {
    // IntValue is called directly, so a null weight is an error here, whereas IntMember reads null
    // as 0.
    if (const Json* w = Member(*switches, "qe_behavior_weight"))
      remote.QeBehaiviorWeight = IntValue(*w, "qe_behavior_weight");
    if (const Json* w = Member(*switches, "ads_sdk_track_weight"))
      remote.QeAdsInternalWeight = IntValue(*w, "ads_sdk_track_weight");
  }
}

}  // namespace

std::string ToString(UserType type) {
  return engine::NameOf(kUserTypeNames, type);
}

UserType RemoteDataManager::CurUserType() {
  // unknown doubles as the "not chosen yet" mark; InitUserType never sets it, so the choice is
  // made here once.
  if (curUserType == UserType::unknown) InitUserType();
  return curUserType;
}

void RemoteDataManager::InitUserType() {
  // A direct call chooses again from the present flag, overwriting an earlier choice.
  curUserType = isMoneyUser ? UserType::money_user : UserType::good_user;
}

bool RemoteDataHelper::JsonDataContainsKey(const nlohmann::ordered_json* value,
                                           std::string_view key) {
  return value != nullptr && Member(*value, key) != nullptr;
}

void RemoteDataHelper::FromJson(std::string_view text) {
  try {
    auto root = engine::ParseJson(text);
    if (!root) throw std::runtime_error("the sign-in answer is not JSON");
    Apply(*root);
  } catch (const std::exception& e) {
    Utils::Debugger::LogError(std::string("RemoteDataHelper.FromJson: ") + e.what());
  }
  // Placed after the try block, so both outcomes reach it and an exception from sending is not
  // logged as a reading error.
  Message::MessageManager::Instance().SendMessage(Message::MessageName::RemoteConfigCallBack);
}

}  // namespace RemoteData
