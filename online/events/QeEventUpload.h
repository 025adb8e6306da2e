#pragma once
// online/events/QeEventUpload.h — how event batches reach the event server.
//
// Offers: the cipher of the upload (AES-128-ECB, PKCS#7, Base64; its key text is the setting
// "event_key" of Config/Settings), the request frame (operations, bodies, NetworkError), the
// package's HTTP manager over engine::Http, the retry controller shared by the three kinds, and
// QeEventsSendController<T>, which batches the records of one kind, keeps them across runs and
// sends them.
//
// Nothing is lost between the batch and the server: a batch saved in the preferences stays
// saved until every record in it has been answered with a 2xx, and a save writes every record
// not yet confirmed (the batch and the sends in flight). A kill at any point therefore resends
// at the next start what the server may already hold; the collector drops an event it already
// stored (same kind, customer, time, number and name), so a resend is never a duplicate.
// Main thread only; HTTP answers arrive through Http::Pump on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/json.h"
#include "engine/prefs.h"
#include "online/events/QeEventModels.h"
#include "online/server/NetworkConfigLoader.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

namespace QeEventSystem {

// --- cipher -------------------------------------------------------------------------------------

class SimpleEncryption {
 public:
  // Base64 of the AES-128-ECB cipher text; empty when the key setting is missing or malformed
  // (logged once).
  static std::string EncryptString(const std::string& plain);
  static std::optional<std::string> DecryptString(const std::string& base64);
  static std::string EncryptInt(int32_t value);
  static std::optional<int32_t> DecryptInt(const std::string& base64);
  static std::string EncryptFloat(float value);
  static std::optional<float> DecryptFloat(const std::string& base64);
  // Replaces the key text (tests); an empty text reloads the setting.
  static void SetKey(std::string key);
  static const std::string& Key();
};

// --- request frame ------------------------------------------------------------------------------

enum class ErrorState { Unknown = 0, Error = 1, Aborted = 2, ConnectionTimedOut = 3, TimedOut = 4 };
std::string ToString(ErrorState state);

struct NetworkError {
  ErrorState state = ErrorState::Unknown;
  int32_t code = 0;
  std::string message;
  // "Req State:{0}, Code:{1}, msg:{2}"
  std::string ToString() const;
};

struct QeEventNetworkConst {
  static constexpr int MaxConnectionPerServer = 5;
  static constexpr long RequestTimeoutMs = 30'000;
  static constexpr long ConnectionTimeoutMs = 10'000;
  static constexpr const char* POST = "POST";
  static constexpr const char* GET = "GET";
};

// The event server: the development host (plain HTTP) in a development build, else the
// production host (HTTPS), both from Config/NetworkConfig's "event_hosts"; the desktop game
// points both at the game server it talks to (SetHostOverride).
struct QeEventHosts {
  static std::string Host();
  static void SetHostOverride(std::string host);
};

struct QeEventApiOperation {
  std::string route;
  std::string method;
  std::string host = QeEventHosts::Host();
  std::string Uri() const { return host + "/v2" + route; }
  std::string ToString() const { return "[" + method + "]:" + Uri(); }
};

struct QeMonetizationEventOperation : QeEventApiOperation {
  QeMonetizationEventOperation() : QeEventApiOperation{"/in-app-liquidate", "POST"} {}
};
struct QeBehaviorEventOperation : QeEventApiOperation {
  QeBehaviorEventOperation() : QeEventApiOperation{"/in-app-behavior", "POST"} {}
};
struct QeAdSDKInternalEventOperation : QeEventApiOperation {
  QeAdSDKInternalEventOperation() : QeEventApiOperation{"/in-app-ad", "POST"} {}
};

// The body of every upload: {"data": the enciphered batch}.
struct QeEventApiInput {
  std::string data;
  std::string ToString() const { return data; }
  std::string ToJson() const;
};

struct QeEventApiOutput {
  int32_t status = 0;
  std::string msg;
};

// --- HTTP manager -------------------------------------------------------------------------------

class QeEventNetworkManager : public Utils::Singleton<QeEventNetworkManager> {
 public:
  using OnSuccess = std::function<void(const std::string& result)>;
  using OnFail = std::function<void(const NetworkError& error)>;

  // Returns the request's tag ("postid_" / "getid_" and a number unique in the process).
  std::string Post(const std::string& uri, const std::string& body, OnSuccess onSuccess,
                   OnFail onFail);
  std::string Get(const std::string& uri, OnSuccess onSuccess, OnFail onFail);
  void AbortRequest(const std::string& tag);
  void AbortAll();
  void ConfigHTTPHeader(std::vector<engine::HttpHeader> headers);
  std::size_t InFlight() const { return requests_.size(); }

  // Builds the failure of an answer that is not a 2xx.
  static NetworkError ErrorOf(const engine::HttpResponse& response);

 protected:
  QeEventNetworkManager();

 private:
  std::string Send(engine::HttpRequest request, const char* prefix, OnSuccess onSuccess,
                   OnFail onFail);

  std::map<std::string, engine::HttpRequestId> requests_;
  std::vector<engine::HttpHeader> headers_{{"Content-Type", "application/json"}};
  uint64_t nextTag_ = 0;
};

// --- retry controller ---------------------------------------------------------------------------

// Spaces sends after failures, for all three kinds together: after n failures in a row the next
// send waits {0, 15, 30, 60, 180}[min(n, 4)] seconds of the engine's unscaled clock.
class QeEventsSendingFailRetryController {
 public:
  static bool CanSendEvents();
  static void EventsSendingComplete(bool success);
  // Seconds still to wait before a send may go (0 when it may go now).
  static double RemainingWait();
  static int FailuresInARow();
  static void Reset();
};

// The unscaled engine clock in seconds (0 without a running engine).
double QeEngineClockSeconds();

// --- send controller ----------------------------------------------------------------------------

class QeEventsSender {
 public:
  virtual ~QeEventsSender() = default;
  // Sends the batch text and reports true (sent) or false (failed) exactly once.
  virtual void SendEventsData(const std::string& batchedEvents,
                              std::function<void(bool)> resultHandler) = 0;
};

// Tells the controllers the tracker's current common data and session clock.
struct QeEventContext {
  static const QeEventBaseData* CommonData();
  static int64_t MiliSecondsSinceSession();
};

template <typename T>
class QeEventsSendController {
 public:
  static constexpr float Qe_Events_Min_Send_Interval = 5.0f;

  explicit QeEventsSendController(std::shared_ptr<QeEventsSender> sender)
      : mLocalSavedEventsKey(std::string(T::kTypeName) + "_Local_Saved_Events_Key_V2"),
        mEventsSender(std::move(sender)) {
    LoadSaved();
    SendCurrentEvents(false);
  }

  int32_t EventSendingTriggerCount = 1;

  void AddNewRecord(T record) {
    record.custom_local_event_id = ++mLastCustomLocalEventId;
    record.time = QeDateNow();
    record.milisecs_in_session = QeEventContext::MiliSecondsSinceSession();
    mBatchedEventsModel.events.push_back(std::move(record));
    mBatchedEventsModel.PopulateData(QeEventContext::CommonData());
    const int64_t now = TimeUtils::GetCurrentUTCMilliSeconds();
    if (static_cast<int32_t>(mBatchedEventsModel.events.size()) >= EventSendingTriggerCount &&
        (!lastSendTimeMs_ ||
         now - *lastSendTimeMs_ >= static_cast<int64_t>(Qe_Events_Min_Send_Interval * 1000.0f))) {
      lastSendTimeMs_ = now;
      SendCurrentEvents(false);
    }
  }

  void SendCurrentEvents(bool saveBeforeSending) {
    if (mBatchedEventsModel.events.empty()) return;
    if (saveBeforeSending) Save();
    // Offline the batch stays saved for a run that has a server.
    if (!engine::Device().networkReachable || GameConfig::Network::PlaysOffline() ||
        !QeEventsSendingFailRetryController::CanSendEvents())
      return;
    mBatchedEventsModel.time = QeDateNow();
    std::vector<T> sending = std::move(mBatchedEventsModel.events);
    mBatchedEventsModel.events.clear();
    QeEventBatchedEventsModel<T> outgoing = mBatchedEventsModel;
    outgoing.events = sending;
    for (const T& r : sending) mEventsInSending.push_back(r);
    const std::string text = BatchToJson(outgoing).dump();
    std::weak_ptr<bool> alive = alive_;
    mEventsSender->SendEventsData(text, [this, alive, sending = std::move(sending)](bool s) {
      if (alive.expired()) return;
      Complete(sending, s);
    });
  }

  void HandleAppEnterBackground() { SendCurrentEvents(true); }

  // For tests and the demo.
  const QeEventBatchedEventsModel<T>& Batch() const { return mBatchedEventsModel; }
  const std::vector<T>& InSending() const { return mEventsInSending; }
  const std::string& SavedKey() const { return mLocalSavedEventsKey; }

 private:
  using Id = std::pair<std::string, int32_t>;  // (time, number) of a record
  static Id IdOf(const T& r) { return {r.time, r.custom_local_event_id}; }

  void LoadSaved() {
    const std::string saved = engine::Prefs().GetString(mLocalSavedEventsKey);
    if (saved.empty()) return;
    auto json = engine::ParseJson(saved, 16u << 20);
    if (!json || !json->is_object()) {
      // Unreadable: nothing can be resent from it; drop it so it is not retried for ever.
      engine::Prefs().DeleteKey(mLocalSavedEventsKey);
      engine::Prefs().Save();
      return;
    }
    mBatchedEventsModel = BatchFromJson<T>(*json);
    for (const T& r : mBatchedEventsModel.events) savedIds_.insert(IdOf(r));
    if (savedIds_.empty()) {
      engine::Prefs().DeleteKey(mLocalSavedEventsKey);
      engine::Prefs().Save();
    }
  }

  // Writes every record not yet confirmed: the ones in flight, then the batch.
  void Save() {
    QeEventBatchedEventsModel<T> all = mBatchedEventsModel;
    all.events = mEventsInSending;
    all.events.insert(all.events.end(), mBatchedEventsModel.events.begin(),
                      mBatchedEventsModel.events.end());
    savedIds_.clear();
    for (const T& r : all.events) savedIds_.insert(IdOf(r));
    engine::Prefs().SetString(mLocalSavedEventsKey, BatchToJson(all).dump());
    engine::Prefs().Save();
  }

  void Complete(const std::vector<T>& sending, bool success) {
    QeEventsSendingFailRetryController::EventsSendingComplete(success);
    std::set<Id> sent;
    for (const T& r : sending) sent.insert(IdOf(r));
    std::erase_if(mEventsInSending, [&](const T& r) { return sent.count(IdOf(r)) != 0; });
    if (!success) {
      mBatchedEventsModel.events.insert(mBatchedEventsModel.events.end(), sending.begin(),
                                        sending.end());
      return;
    }
    if (savedIds_.empty()) return;
    for (const T& r : sending) savedIds_.erase(IdOf(r));
    if (savedIds_.empty()) {
      engine::Prefs().DeleteKey(mLocalSavedEventsKey);
      engine::Prefs().Save();
    }
  }

  std::string mLocalSavedEventsKey;
  int32_t mLastCustomLocalEventId = 0;
  QeEventBatchedEventsModel<T> mBatchedEventsModel;
  std::shared_ptr<QeEventsSender> mEventsSender;
  std::vector<T> mEventsInSending;
  std::optional<int64_t> lastSendTimeMs_;
  std::set<Id> savedIds_;  // records of the saved copy not yet confirmed
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace QeEventSystem
