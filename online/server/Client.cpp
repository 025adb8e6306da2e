/*
 * Talks to the game's server: it builds the route and JSON body of each request, sends it and
 * reads the answer. A Client method fills the operation and input of a Request and starts it; the
 * operation's Route gives the path and the input's ToJson the body. Most answers pass through
 * Checked before the success callback sees them, and the output types parse the raw text again
 * when a value is asked for. The saved user id and attribution text come from CommonDataHanadler,
 * so they must be stored before the requests that use them. A transport set by SetTransport takes
 * over SyncTime alone.
 */
#include "online/server/Client.h"

#include <utility>

#include "data/store/CommonDataHanadler.h"
#include "engine/json.h"
#include "online/events/AppsFlyerManager.h"
#include "online/server/DeviceCommonInfo.h"
#include "online/server/WireFormat.h"
#include "shell/CheckUserIDUtils.h"

namespace Network {
namespace {

using Base::Json;
using Device = Base::DeviceCommonInfoFetcher;

// Compact JSON; text that is not valid UTF-8 (typed by the player) is replaced, never thrown on.
std::string Dump(const Json& json) {
  // The -1 gives one line without indentation, and false leaves non-ASCII characters as they are
  // instead of escaping them.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A missing text keeps its key in the body with the value null; an empty text stays "", so the
// server can tell the two apart.
Json TextOrNull(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// The answer as a JSON object, when it is one (bounded in size and depth).
std::optional<Json> AnswerObject(const std::string& text) {
  auto json = engine::ParseJson(text);
  // Valid JSON of another kind, such as an array or a number, is refused as well, so callers can
  // look up keys without testing the type again.
  if (!json || !json->is_object()) return std::nullopt;
  return json;
}

std::string SavedUserId() {
  return CommonDataHanadler::Instance().UserID();
}

// For an answer that arrived but cannot be used. The code is 0 because the reason lies in the
// body, and the reason ends the message.
NetworkError Unreadable(const std::string& what) {
  return NetworkError{ErrorState::Error, 0, "Request Finished with Error! " + what};
}

// Hands a success on only when `check` finds the answer readable; otherwise the failure
// callback gets the reason.
template <class Output>
RequestSuccess<Output> Checked(RequestSuccess<Output> onSuccess, RequestFail onFail,
                               std::function<std::optional<std::string>(const Json&)> check) {
  // The returned callback owns its copies, since it runs after the Client method has returned.
  // Callers pass onFail here by copy and once more to Request, because a failure can come from
  // either place.
  return [onSuccess = std::move(onSuccess), onFail = std::move(onFail),
          check = std::move(check)](const Output& output) {
    std::optional<std::string> problem;
    // The tests run from cheap to specific, and the first problem found is the one reported. The
    // check sees only a parsed object; with a null check, any JSON object passes, even {}.
    if (output.output.empty()) {
      problem = "the answer is empty";
    } else if (auto json = AnswerObject(output.output); !json) {
      problem = "the answer is not a JSON object";
    } else if (check) {
      problem = check(*json);
    }
    // One of the two callbacks runs, never both, and a null callback is skipped.
    if (problem) {
      if (onFail) onFail(Unreadable(*problem));
    } else if (onSuccess) {
      onSuccess(output);
    }
  };
}

template <class Operation, class Input, class Output>
using Request = Base::ClientBaseRequest<Operation, Input, Output>;

}  // namespace

// ==== routes ====================================================================================

std::string UserRoute(std::string_view prefix, std::string_view userId) {
  // Percent-encodes the id byte by byte, so a slash or question mark in it cannot change the shape
  // of the path. The prefix is copied unchanged. For example "a b/c" becomes "a%20b%2Fc": the
  // slash is byte 0x2F, whose high half picks '2' and low half 'F'. The loop variable must be
  // unsigned, or bytes above 0x7F would give a negative table index.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string route(prefix);
  for (unsigned char c : userId) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      route += static_cast<char>(c);
    } else {
      route += '%';
      route += kHex[c >> 4];
      route += kHex[c & 15];
    }
  }
  return route;
}

// Without an id the route still gets an id segment, kNoUserId, so a first login has a complete
// path.
std::string LoginAPIOperation::Route() const {
  return userId.empty() ? UserRoute(Wire::kUserRoute, Wire::kNoUserId)
                        : UserRoute(Wire::kUserRoute, userId);
}
// The id is read from the store whenever the route is built, unlike the feedback operations below,
// which use the id their caller set.
std::string SyncTimeOperation::Route() const {
  return UserRoute(Wire::kSyncTimeRoute, SavedUserId());
}
std::string UpdateCategoryOperation::Route() const {
  return UserRoute(Wire::kUserRoute, SavedUserId());
}
std::string AppflyerAPIOperation::Route() const {
  return UserRoute(Wire::kUserRoute, SavedUserId());
}
std::string FeedbackMessageOperation::Route() const {
  return UserRoute(Wire::kFeedbackInputRoute, userId);
}
std::string FeedbackAllRecordOperation::Route() const {
  return UserRoute(Wire::kFeedbackAllRecordRoute, userId);
}
std::string FeedbackRefreshRecordOperation::Route() const {
  return UserRoute(Wire::kFeedbackRefreshRoute, userId);
}

// ==== bodies ====================================================================================

Json LoginInputDeviceInfo::ToJsonValue() const {
  Json json = Json::object();
  json["device_id"] = Device::DeviceId();
  json["advertise_id"] = Device::AdvertiseId();
  json["localizedModel"] = Device::LocalizedModel();
  json["device_model"] = Device::DeviceModel();
  json["os_TypeVersion"] = Device::OSTypeVersion();
  // Sent as the text "YES" or "NO", not as a JSON boolean.
  json["needWuPower"] = Device::IsDeviceOutOfControl() ? "YES" : "NO";
  json["platform"] = Device::Platform();
  json["message_name"] = TextOrNull(message_name);
  return json;
}

Json LoginInputCommonInfo::ToJsonValue() const {
  Json json = Json::object();
  json["country_code"] = Device::CountryCode();
  json["device_id"] = Device::DeviceId();
  json["device_model"] = Device::DeviceModel();
  json["network_type"] = Base::InternetReachabilityName();
  json["network_config"] = Device::NewtworkConfig();
  json["carrier"] = TextOrNull(Device::Carrier());
  json["os_TypeVersion"] = Device::OSTypeVersion();
  return json;
}

Json LoginInputUserInfo::ToJsonValue() const {
  Json json = Json::object();
  json["name"] = Device::DeviceSavedUserName();
  json["country_code"] = Device::CountryCode();
  json["timezone"] = Device::TimeZone();
  json["category"] = TextOrNull(category);
  json["media_source"] = TextOrNull(media_source);
  json["af_channel"] = TextOrNull(af_channel);
  json["campaign_id"] = TextOrNull(campaign_id);
  json["ut"] = TextOrNull(ut);
  return json;
}

// The device values are read here, while the body is written, and not when the input is created.
// That is why Login fetches the device info before it starts the request.
std::string LoginAPInput::ToJson() const {
  Json json = CommonFields();
  json["action"] = action;
  json["device_info"] = device_info.ToJsonValue();
  json["login_info"] = login_info.ToJsonValue();
  json["user"] = user.ToJsonValue();
  return Dump(json);
}

UpdateCategoryInput::UpdateCategoryInput() {
  // Read as the attribution manager reads it: no status is the empty text, never null.
  updateUserModel.user.category =
      AppsFlyerManager::BuildConversionInfo(CommonDataHanadler::Instance().AppflyerInfo())
          .UserCategory;
  // Copied because ToJson writes this body from updateUserModel alone and does not start from
  // CommonFields as the other inputs do.
  updateUserModel.client_name = client_name();
  updateUserModel.client_version = client_version();
  updateUserModel.timestamp = timestamp();
}

std::string UpdateCategoryInput::ToJson() const {
  Json json = Json::object();
  // A single pair that starts with a string makes the JSON library build an object, so user
  // becomes {"category": ...}.
  json["user"] = Json{{"category", TextOrNull(updateUserModel.user.category)}};
  json["client_name"] = updateUserModel.client_name;
  json["client_version"] = updateUserModel.client_version;
  json["timestamp"] = updateUserModel.timestamp;
  json["action"] = updateUserModel.action;
  return Dump(json);
}

AppflyerAPInput::AppflyerAPInput() {
  // Saved text that is not JSON is sent as null rather than breaking the request.
  auto saved = engine::ParseJson(CommonDataHanadler::Instance().AppflyerInfo());
  // Any valid JSON is passed on as it was saved, not only an object.
  appsflyer_info = saved ? std::move(*saved) : Json(nullptr);
}

std::string AppflyerAPInput::ToJson() const {
  Json json = CommonFields();
  json["appsflyer_info"] = appsflyer_info;
  json["action"] = action;
  return Dump(json);
}

std::string FeedbackMessageInput::ToJson() const {
  Json json = CommonFields();
  json["device_model"] = device_model;
  json["message"] = message;
  return Dump(json);
}

// ==== answers ===================================================================================

int64_t SyncTimeOutput::CurrentUtcTime() const {
  // Reset first, so an unreadable answer gives 0 and not the value of an earlier call.
  currentUtcTime = 0;
  if (auto json = AnswerObject(output)) {
    auto it = json->find(std::string(UTC_TIME));
    // The server sends milliseconds and callers get whole seconds: 1700000000123 becomes
    // 1700000000. A number with a fraction or exponent is not an integer to the parser and leaves
    // 0.
    if (it != json->end() && it->is_number_integer()) currentUtcTime = it->get<int64_t>() / 1000;
  }
  return currentUtcTime;
}

std::optional<std::string> FeedbackMessageOutput::FeedbackStatus() const {
  auto json = AnswerObject(output);
  if (!json) return std::nullopt;
  auto it = json->find(std::string(Wire::kState));
  if (it == json->end()) return std::nullopt;
  // A state that is not a string is returned as its JSON text, so the number 1 gives "1". No value
  // means the answer was not an object or had no state.
  return it->is_string() ? it->get<std::string>() : Dump(*it);
}

std::optional<std::vector<FeedbackRecord>> FeedbackAllRecordOutput::FeedbackRecords() const {
  auto json = AnswerObject(output);
  if (!json) return std::nullopt;
  auto list = json->find(std::string(Wire::kAllRecord));
  // No value means the list could not be read, while an empty list means there are no records;
  // callers should keep the two apart.
  if (list == json->end() || !list->is_array()) return std::nullopt;
  AllRecordsWrappper wrapper;
  for (const Json& item : *list) {
    // A malformed entry is skipped by itself, so the records around it survive in the server's
    // order.
    if (!item.is_object()) continue;
    auto text = [&](const char* key) {
      // A missing or non-string member becomes "", so it does not cost the whole record.
      auto it = item.find(key);
      return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto stamp = item.find("timestamp");
    // The timestamp is the one member a record must have. It is kept in the unit the server sent,
    // without the division that CurrentUtcTime does.
    if (stamp == item.end() || !stamp->is_number_integer()) continue;
    wrapper.all_record.push_back(
        {text("message"), stamp->get<int64_t>(), text("message_type"), text("record_status")});
  }
  return wrapper.all_record;
}

bool FeedbackRefreshRecordOutput::IsRedPoint() const {
  auto json = AnswerObject(output);
  if (!json) return false;
  auto it = json->find(std::string(Wire::kRedPoint));
  // Only the JSON value true counts; 1, "true", a missing key or an unreadable answer all give
  // false.
  return it != json->end() && it->is_boolean() && it->get<bool>();
}

// ==== the facade ================================================================================

namespace {
// A static inside a function exists from its first use, whatever the order in which other globals
// are set up. It starts null, which means real requests.
std::shared_ptr<Client::Transport>& CurrentTransport() {
  static std::shared_ptr<Client::Transport> transport;
  return transport;
}
}  // namespace

// Passing null brings back the real requests.
void Client::SetTransport(std::shared_ptr<Transport> transport) {
  CurrentTransport() = std::move(transport);
}

void Client::Login(const std::string& userId, RequestSuccess<LoginAPIOutput> onSuccess,
                   RequestFail onFail) {
  // The id is captured by value because the fetch may finish after the caller's string is gone.
  // The lambda is mutable so that it can move the callbacks out, which makes it good for one call
  // only. The reported bool is ignored: login goes ahead with either value. There is no user id
  // check, since a player without an id must be able to log in.
  Device::StartFetch([userId, onSuccess = std::move(onSuccess),
                      onFail = std::move(onFail)](bool) mutable {
    LoginAfterFetchDeviceInfo(userId, std::move(onSuccess), std::move(onFail));
  });
}

void Client::LoginAfterFetchDeviceInfo(const std::string& userId,
                                       RequestSuccess<LoginAPIOutput> onSuccess,
                                       RequestFail onFail) {
  Request<LoginAPIOperation, LoginAPInput, LoginAPIOutput> request;
  request.input().action = std::string(Wire::kActionSignIn);
  if (!userId.empty()) request.operation().userId = userId;
  request.Request(Checked<LoginAPIOutput>(std::move(onSuccess), onFail, nullptr), onFail);
}

void Client::SyncTime(RequestSuccess<SyncTimeOutput> onSuccess, RequestFail onFail) {
  // This comes before the user id check, so a transport answers even without a usable id. The
  // local shared_ptr keeps the transport alive during the call, even if a callback replaces it.
  if (auto transport = CurrentTransport()) {
    transport->SyncTime(std::move(onSuccess), std::move(onFail));
    return;
  }
  // Without a usable id neither callback runs, here and in the methods below, so a caller must not
  // wait for one.
  if (!CheckUserIDUtils::IsUserIDUseful()) return;
  Request<SyncTimeOperation, SyncTimeInput, SyncTimeOutput> request;
  // A time that is not a whole number of milliseconds after 1970 is no time at all.
  auto check = [](const Json& json) -> std::optional<std::string> {
    auto it = json.find(std::string(SyncTimeOutput::UTC_TIME));
    // The bound matches the division in CurrentUtcTime: 999 would become 0, its value for no time,
    // while 1000 becomes 1.
    if (it == json.end() || !it->is_number_integer() || it->get<int64_t>() < 1000)
      return std::string("the answer has no whole-number utc_time");
    return std::nullopt;
  };
  request.Request(Checked<SyncTimeOutput>(std::move(onSuccess), onFail, check), onFail);
}

void Client::UpdateCategory(RequestSuccess<UpdateCategoryOutput> onSuccess, RequestFail onFail) {
  if (!CheckUserIDUtils::IsUserIDUseful()) return;
  Request<UpdateCategoryOperation, UpdateCategoryInput, UpdateCategoryOutput> request;
  // The callbacks go in unwrapped, so the content of the answer is not examined here. The input
  // needs no filling either, as its constructor reads the saved attribution text.
  request.Request(std::move(onSuccess), std::move(onFail));
}

void Client::PostAppFlyerInfo(RequestSuccess<AppflyerAPOutput> onSuccess, RequestFail onFail) {
  if (!CheckUserIDUtils::IsUserIDUseful()) return;
  Request<AppflyerAPIOperation, AppflyerAPInput, AppflyerAPOutput> request;
  // As in UpdateCategory, the answer's content is not examined.
  request.Request(std::move(onSuccess), std::move(onFail));
}

void Client::FeedbackMessage(const std::string& userId, const std::string& deviceModel,
                             const std::string& message,
                             RequestSuccess<FeedbackMessageOutput> onSuccess, RequestFail onFail) {
  if (!CheckUserIDUtils::IsUserIDUseful()) return;
  Request<FeedbackMessageOperation, FeedbackMessageInput, FeedbackMessageOutput> request;
  request.operation().userId = userId;
  request.input().device_model = deviceModel;
  request.input().message = message;
  // An object without a state still counts as a success; FeedbackStatus then returns no value.
  request.Request(Checked<FeedbackMessageOutput>(std::move(onSuccess), onFail, nullptr), onFail);
}

void Client::FeedbackAllRecord(const std::string& userId,
                               RequestSuccess<FeedbackAllRecordOutput> onSuccess,
                               RequestFail onFail) {
  // An empty id would leave the route as the bare prefix, so no request is sent for it.
  if (userId.empty() || !CheckUserIDUtils::IsUserIDUseful()) return;
  Request<FeedbackAllRecordOperation, FeedbackAllRecordInput, FeedbackAllRecordOutput> request;
  request.operation().userId = userId;
  // Only the outer object is checked. A success can still lack the list, so the receiver has to
  // test what FeedbackRecords returns.
  request.Request(Checked<FeedbackAllRecordOutput>(std::move(onSuccess), onFail, nullptr), onFail);
}

void Client::FeedbackRefreshRecord(const std::string& userId,
                                   RequestSuccess<FeedbackRefreshRecordOutput> onSuccess,
                                   RequestFail onFail) {
  if (userId.empty() || !CheckUserIDUtils::IsUserIDUseful()) return;
  Request<FeedbackRefreshRecordOperation, FeedbackRefreshRecordInput, FeedbackRefreshRecordOutput>
      request;
  request.operation().userId = userId;
  // An object without the flag is a success too, and IsRedPoint then reads it as false.
  request.Request(Checked<FeedbackRefreshRecordOutput>(std::move(onSuccess), onFail, nullptr),
                  onFail);
}

}  // namespace Network
