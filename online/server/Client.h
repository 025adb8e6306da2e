#pragma once
// online/server/Client.h — the seven game-server operations: sign-in, server time, attribution
// category, attribution data and the three support-chat operations.
//
// Each operation builds one ClientBaseRequest of its own operation, input and output records,
// sends it and hands the outcome to the caller's callbacks (either may be absent), on the main
// thread, exactly once; nothing is retried. Operations that need a saved user id return at once
// without one and call neither callback. User ids are percent-encoded into the routes.
// An answer the caller must read (sign-in, server time, the chat) is checked before it is
// handed on: an empty body, text that is not JSON (or nested too deep) and a server time without
// a whole-number "utc_time" go to the failure callback, never to the success one.
// A test may put a Transport in front of the server time (the data-manager tests do).
// Not here: what the sign-in answer means (RemoteDataHelper.h), the chat's bookkeeping
// (FeedbackManager.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/server/NetworkBase.h"

namespace Network {

using Base::RequestFail;
using Base::RequestSuccess;
using Manager::ErrorState;
using Manager::NetworkError;

// ==== operations ================================================================================

// A route of `prefix` followed by the percent-encoded user id.
std::string UserRoute(std::string_view prefix, std::string_view userId);

struct LoginAPIOperation : Base::RequestOperation {
  std::string userId;
  std::string Route() const override;
};
struct SyncTimeOperation : Base::RequestOperation {
  SyncTimeOperation() { Method = "GET"; }
  std::string Route() const override;  // the saved user id
};
struct UpdateCategoryOperation : Base::RequestOperation {
  std::string Route() const override;  // the saved user id
};
struct AppflyerAPIOperation : Base::RequestOperation {
  std::string Route() const override;  // the saved user id
};
struct FeedbackMessageOperation : Base::RequestOperation {
  std::string userId;
  std::string Route() const override;
};
struct FeedbackAllRecordOperation : Base::RequestOperation {
  FeedbackAllRecordOperation() { Method = "GET"; }
  std::string userId;
  std::string Route() const override;
};
struct FeedbackRefreshRecordOperation : Base::RequestOperation {
  FeedbackRefreshRecordOperation() { Method = "GET"; }
  std::string userId;
  std::string Route() const override;
};

// ==== inputs ====================================================================================

// The parts of the sign-in body read from the device when the body is written.
struct LoginInputDeviceInfo {
  std::optional<std::string> message_name;
  Base::Json ToJsonValue() const;
};
struct LoginInputCommonInfo {
  Base::Json ToJsonValue() const;
};
struct LoginInputUserInfo {
  std::optional<std::string> category, media_source, af_channel, campaign_id, ut;
  Base::Json ToJsonValue() const;
};

struct LoginAPInput : Base::RequestInput {
  std::string action;
  LoginInputDeviceInfo device_info;
  LoginInputCommonInfo login_info;
  LoginInputUserInfo user;
  std::string ToJson() const override;
};
struct SyncTimeInput : Base::RequestInput {
  std::string ToJson() const override { return ""; }
};
struct FeedbackAllRecordInput : SyncTimeInput {};
struct FeedbackRefreshRecordInput : SyncTimeInput {};

struct Network_User {
  std::optional<std::string> category;
};
struct Network_UpdateCategory {
  Network_User user;
  std::string client_name;
  std::string client_version;
  int64_t timestamp = 0;
  std::string action = "update_user";
};
// The category is the attribution status ("af_status") of the saved conversion data, "" when
// it has none.
struct UpdateCategoryInput : Base::RequestInput {
  UpdateCategoryInput();
  Network_UpdateCategory updateUserModel;
  std::string ToJson() const override;
};

// "appsflyer_info" is the saved conversion data as JSON, or null when it cannot be read.
struct AppflyerAPInput : Base::RequestInput {
  AppflyerAPInput();
  std::string action = "update_appsflyer_info";
  Base::Json appsflyer_info;
  std::string ToJson() const override;
};

struct FeedbackMessageInput : Base::RequestInput {
  std::string device_model;
  std::string message;
  std::string ToJson() const override;
};

// ==== outputs ===================================================================================

struct LoginAPIOutput : Base::RequestOutput {};

struct SyncTimeOutput : Base::RequestOutput {
  static constexpr std::string_view UTC_TIME = "utc_time";
  // "utc_time" (milliseconds) in whole seconds; 0 when the answer has none.
  int64_t CurrentUtcTime() const;
  mutable int64_t currentUtcTime = 0;
};

struct UpdateCategoryOutput : Base::RequestOutput {};
struct AppflyerAPOutput : Base::RequestOutput {};

struct FeedbackMessageOutput : Base::RequestOutput {
  // "state" as text; none when absent.
  std::optional<std::string> FeedbackStatus() const;
};

struct FeedbackRecord {
  std::string message;
  int64_t timestamp = 0;
  std::string message_type;
  std::string record_status;
};

struct AllRecordsWrappper {
  std::vector<FeedbackRecord> all_record;
};

struct FeedbackAllRecordOutput : Base::RequestOutput {
  // The records of "all_record"; none when it is absent. Elements that are not records are
  // skipped.
  std::optional<std::vector<FeedbackRecord>> FeedbackRecords() const;
};

struct FeedbackRefreshRecordOutput : Base::RequestOutput {
  bool IsRedPoint() const;  // "red_point"; false when absent
};

// ==== the facade ================================================================================

class Client {
 public:
  static void Login(const std::string& userId, RequestSuccess<LoginAPIOutput> onSuccess,
                    RequestFail onFail);
  static void LoginAfterFetchDeviceInfo(const std::string& userId,
                                        RequestSuccess<LoginAPIOutput> onSuccess,
                                        RequestFail onFail);
  static void SyncTime(RequestSuccess<SyncTimeOutput> onSuccess, RequestFail onFail);
  static void UpdateCategory(RequestSuccess<UpdateCategoryOutput> onSuccess, RequestFail onFail);
  static void PostAppFlyerInfo(RequestSuccess<AppflyerAPOutput> onSuccess, RequestFail onFail);
  static void FeedbackMessage(const std::string& userId, const std::string& deviceModel,
                              const std::string& message,
                              RequestSuccess<FeedbackMessageOutput> onSuccess, RequestFail onFail);
  static void FeedbackAllRecord(const std::string& userId,
                                RequestSuccess<FeedbackAllRecordOutput> onSuccess,
                                RequestFail onFail);
  static void FeedbackRefreshRecord(const std::string& userId,
                                    RequestSuccess<FeedbackRefreshRecordOutput> onSuccess,
                                    RequestFail onFail);

  // Stands in for the server's time in tests; null: the real request again.
  class Transport {
   public:
    virtual ~Transport() = default;
    virtual void SyncTime(RequestSuccess<SyncTimeOutput> onSuccess, RequestFail onFail) = 0;
  };
  static void SetTransport(std::shared_ptr<Transport> transport);
};

}  // namespace Network
