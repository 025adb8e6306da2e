/*
 * Carries event batches to the server: it enciphers text, finds the host, posts over HTTP and
 * decides how long to hold back after failures. The key, the host override and the failure record
 * live in one shared state object, so they apply to all event kinds together. A send asks the
 * retry controller first, posts through the network manager, and then reports the outcome back so
 * that the next wait can be worked out. Missing settings do not throw here; they show up as empty
 * strings or empty optionals that callers must check.
 */
#include "online/events/QeEventUpload.h"

#include <array>
#include <cstring>

#include "engine/crypto.h"
#include "engine/resources.h"
#include "shell/Debugger.h"
#include "shell/DevelopmentBuild.h"
#include "shell/Singleton.h"

namespace QeEventSystem {

namespace {

// Class-wide state of the package kept in one single instance, so a test reset starts afresh.
struct UploadState : Utils::Singleton<UploadState> {
  std::string key;
  // Kept apart from key so that a failed load is remembered as well; otherwise each use would read
  // the settings and log the error again.
  bool keyLoaded = false;
  std::string hostOverride;
  // Seconds on the engine clock. It has a meaning only while failuresInARow is above zero.
  double lastFailTime = 0.0;
  int failuresInARow = 0;

 protected:
  UploadState() = default;
  friend class Utils::Singleton<UploadState>;
};

// Returns an empty string unless the setting is a string of exactly 16 bytes, the key size of
// AES-128.
std::string LoadKey() {
  auto json = engine::Resources::LoadJson("Config/Settings");
  if (json && json->is_object()) {
    const auto it = json->find("event_key");
    if (it != json->end() && it->is_string() && it->get<std::string>().size() == 16) {
      return it->get<std::string>();
    }
  }
  Utils::Debugger::LogError(
      "Config/Settings: \"event_key\" must be 16 ASCII characters; events are not uploaded");
  return {};
}

// Seconds to wait, indexed by the number of failures in a row: none gives 0, one gives 15, and
// four or more stay at 180.
constexpr std::array<double, 5> kRetryIntervals{0, 15, 30, 60, 180};

}  // namespace

// --- cipher -------------------------------------------------------------------------------------

const std::string& SimpleEncryption::Key() {
  UploadState& state = UploadState::Instance();
  if (!state.keyLoaded) {
    state.key = LoadKey();
    state.keyLoaded = true;
  }
  return state.key;
}

void SimpleEncryption::SetKey(std::string key) {
  UploadState& state = UploadState::Instance();
  state.key = std::move(key);
  // Tests the stored key, as the parameter has been moved from. An empty key marks the state as
  // not loaded, so SetKey("") makes the next Key() read the settings again.
  state.keyLoaded = !state.key.empty();
}

std::string SimpleEncryption::EncryptString(const std::string& plain) {
  const std::string& key = Key();
  // SetKey() accepts any length, so the length is checked at each use.
  if (key.size() != 16) return {};
  auto cipher = engine::AesEcbPkcs7Encrypt(key, plain);
  // An empty result means failure and not empty input: PKCS#7 pads even empty text to one 16-byte
  // block, which is 24 Base64 characters.
  return cipher ? engine::Base64Encode(*cipher) : std::string();
}

std::optional<std::string> SimpleEncryption::DecryptString(const std::string& base64) {
  const std::string& key = Key();
  if (key.size() != 16) return std::nullopt;
  auto bytes = engine::Base64Decode(base64);
  if (!bytes) return std::nullopt;
  return engine::AesEcbPkcs7Decrypt(key, *bytes);
}

namespace {

// Writes the four bytes lowest first whatever the machine's byte order, turns them into Base64 and
// enciphers that text. The int 1 becomes the bytes 01 00 00 00, then "AQAAAA==", and that is what
// gets enciphered.
template <typename V>
std::string EncryptValue(V value) {
  static_assert(sizeof(V) == 4);
  unsigned char bytes[4];
  uint32_t bits;
  // Copies the bit pattern and does not convert the number, so a float survives exactly: 1.0f
  // gives 0x3F800000.
  std::memcpy(&bits, &value, 4);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  return SimpleEncryption::EncryptString(
      engine::Base64Encode(std::string_view(reinterpret_cast<char*>(bytes), 4)));
}

template <typename V>
std::optional<V> DecryptValue(const std::string& base64) {
  auto text = SimpleEncryption::DecryptString(base64);
  if (!text) return std::nullopt;
  auto bytes = engine::Base64Decode(*text);
  // Anything but four bytes was not made by EncryptValue and would leave the loop below reading
  // past the end.
  if (!bytes || bytes->size() != 4) return std::nullopt;
  uint32_t bits = 0;
  // The cast to unsigned char comes first because a plain char may be signed, and a byte of 0x80
  // or more would then fill the higher bits with ones.
  for (int i = 0; i < 4; ++i)
    bits |= static_cast<uint32_t>(static_cast<unsigned char>((*bytes)[i])) << (8 * i);
  V value;
  std::memcpy(&value, &bits, 4);
  return value;
}

}  // namespace

std::string SimpleEncryption::EncryptInt(int32_t value) {
  return EncryptValue(value);
}
std::optional<int32_t> SimpleEncryption::DecryptInt(const std::string& base64) {
  return DecryptValue<int32_t>(base64);
}
std::string SimpleEncryption::EncryptFloat(float value) {
  return EncryptValue(value);
}
std::optional<float> SimpleEncryption::DecryptFloat(const std::string& base64) {
  return DecryptValue<float>(base64);
}

// --- request frame ------------------------------------------------------------------------------

std::string ToString(ErrorState state) {
  switch (state) {
    case ErrorState::Unknown:
      return "Unknown";
    case ErrorState::Error:
      return "Error";
    case ErrorState::Aborted:
      return "Aborted";
    case ErrorState::ConnectionTimedOut:
      return "ConnectionTimedOut";
    case ErrorState::TimedOut:
      return "TimedOut";
  }
  // Reached only by a value outside the named states, which is then shown as its number.
  return std::to_string(static_cast<int>(state));
}

std::string NetworkError::ToString() const {
  // The namespace is spelled out because this member function hides the free ToString inside the
  // class.
  return "Req State:" + QeEventSystem::ToString(state) + ", Code:" + std::to_string(code) +
         ", msg:" + message;
}

// The override wins over the config file. An empty result means no host could be found, so callers
// must test for it before building an address.
std::string QeEventHosts::Host() {
  const std::string& override = UploadState::Instance().hostOverride;
  if (!override.empty()) return override;
  // Parsed once for every handler made (each asks at its making).
  auto json = engine::Resources::LoadSharedJson("Config/NetworkConfig");
  if (json && json->is_object()) {
    const auto hosts = json->find("event_hosts");
    if (hosts != json->end() && hosts->is_object()) {
      const char* which = DevelopmentBuild::Enabled() ? "development" : "production";
      const auto it = hosts->find(which);
      if (it != hosts->end() && it->is_string()) return it->get<std::string>();
    }
  }
  return {};
}

void QeEventHosts::SetHostOverride(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  // An override that is empty, or was made up only of slashes, switches back to the configured
  // host.
  UploadState::Instance().hostOverride = std::move(host);
}

std::string QeEventApiInput::ToJson() const {
  // The nested braces make an object with one member and not an array, because the inner list is a
  // pair that starts with a string.
  nlohmann::ordered_json body = {{"data", data}};
  return body.dump();
}

// --- HTTP manager -------------------------------------------------------------------------------

QeEventNetworkManager::QeEventNetworkManager() {
  // The limit is set on the shared HTTP client, so it is not confined to this manager's own
  // requests.
  engine::Http::Client().SetMaxConnectionsPerHost(QeEventNetworkConst::MaxConnectionPerServer);
}

// A non-empty error text means the exchange itself failed, and the code is then 0. Otherwise the
// server answered with a status that is not a success: 503 with the body "busy" gives code 503 and
// the message "503:busy".
NetworkError QeEventNetworkManager::ErrorOf(const engine::HttpResponse& response) {
  NetworkError error;
  if (!response.error.empty()) {
    error.code = 0;
    if (response.error.find("Timeout") != std::string::npos ||
        response.error.find("timed out") != std::string::npos) {
      error.state = ErrorState::TimedOut;
      error.message = "Processing the request Timed Out!";
    } else {
      error.state = ErrorState::Error;
      error.message = "Request Finished with Error! " + response.error;
    }
    return error;
  }
  error.state = ErrorState::Error;
  error.code = static_cast<int32_t>(response.status);
  error.message = std::to_string(response.status) + ":" + response.body;
  return error;
}

std::string QeEventNetworkManager::Send(engine::HttpRequest request, const char* prefix,
                                        OnSuccess onSuccess, OnFail onFail) {
  // Tags come from a counter: two posts in the same millisecond must not abort each other.
  const std::string tag = prefix + std::to_string(++nextTag_);
  if (GameConfig::Network::PlaysOffline()) {
    // The send controllers keep their batches when offline: an upload here is a fault. It fails
    // without reaching for the network (no URL), as with none.
    Utils::Debugger::LogError("offline, yet an event upload was made: " + request.url);
    request.url.clear();
  }
  request.headers = headers_;
  request.connectTimeoutMs = QeEventNetworkConst::ConnectionTimeoutMs;
  request.totalTimeoutMs = QeEventNetworkConst::RequestTimeoutMs;
  AbortRequest(tag);
  // The callback captures this, so the manager must still be alive when the response arrives. It
  // must also not run inside Send, since the id is stored only afterwards and the entry would then
  // stay behind.
  const engine::HttpRequestId id = engine::Http::Send(
      std::move(request), [this, tag, onSuccess = std::move(onSuccess),
                           onFail = std::move(onFail)](const engine::HttpResponse& response) {
        // Only this request's own entry goes.
        requests_.erase(tag);
        // The entry is already gone at this point, so a callback may start another request without
        // meeting the finished one.
        if (response.Ok()) {
          if (onSuccess) onSuccess(response.body);
        } else if (onFail) {
          onFail(ErrorOf(response));
        }
      });
  requests_[tag] = id;
  return tag;
}

std::string QeEventNetworkManager::Post(const std::string& uri, const std::string& body,
                                        OnSuccess onSuccess, OnFail onFail) {
  engine::HttpRequest request;
  request.method = engine::HttpRequest::Method::Post;
  request.url = uri;
  request.body = body;
  return Send(std::move(request), "postid_", std::move(onSuccess), std::move(onFail));
}

std::string QeEventNetworkManager::Get(const std::string& uri, OnSuccess onSuccess, OnFail onFail) {
  engine::HttpRequest request;
  request.url = uri;
  return Send(std::move(request), "getid_", std::move(onSuccess), std::move(onFail));
}

// An unknown or finished tag is ignored, so a caller may abort without knowing whether the
// response has come.
void QeEventNetworkManager::AbortRequest(const std::string& tag) {
  const auto it = requests_.find(tag);
  if (it == requests_.end()) return;
  engine::Http::Cancel(it->second);
  requests_.erase(it);
}

void QeEventNetworkManager::AbortAll() {
  // Relies on Cancel not running a request's callback on the spot, as that callback erases from
  // the map being walked here.
  for (const auto& [tag, id] : requests_) engine::Http::Cancel(id);
  requests_.clear();
}

void QeEventNetworkManager::ConfigHTTPHeader(std::vector<engine::HttpHeader> headers) {
  // A new list replaces the old one as a whole, while an empty list leaves the old headers in
  // force.
  if (!headers.empty()) headers_ = std::move(headers);
}

// --- retry controller ---------------------------------------------------------------------------

double QeEngineClockSeconds() {
  const engine::Engine* e = engine::Engine::CurrentOrNull();
  return e != nullptr ? engine::TicksToSeconds(e->UnscaledTicks()) : 0.0;
}

// After two failures, the last at 100 s, a call at 110 s finds the interval 30, has waited 10 and
// returns 20. Six failures are capped to the last index, 4, so the interval is 180.
double QeEventsSendingFailRetryController::RemainingWait() {
  const UploadState& state = UploadState::Instance();
  const std::size_t index = std::min<std::size_t>(kRetryIntervals.size() - 1,
                                                  static_cast<std::size_t>(state.failuresInARow));
  const double interval = kRetryIntervals[index];
  if (interval <= 0) return 0;
  const double waited = QeEngineClockSeconds() - state.lastFailTime;
  return waited < interval ? interval - waited : 0;
}

bool QeEventsSendingFailRetryController::CanSendEvents() {
  return RemainingWait() <= 0;
}

// One success clears the count for all kinds, as they share it. A failure restarts the wait from
// the moment it is reported and moves on to the next interval.
void QeEventsSendingFailRetryController::EventsSendingComplete(bool success) {
  UploadState& state = UploadState::Instance();
  if (success) {
    state.failuresInARow = 0;
    return;
  }
  state.lastFailTime = QeEngineClockSeconds();
  ++state.failuresInARow;
}

int QeEventsSendingFailRetryController::FailuresInARow() {
  return UploadState::Instance().failuresInARow;
}

// Clears the failure record only; the key and the host override stay as they are.
void QeEventsSendingFailRetryController::Reset() {
  UploadState& state = UploadState::Instance();
  state.failuresInARow = 0;
  state.lastFailTime = 0;
}

}  // namespace QeEventSystem
