#pragma once
// online/server/NetworkManager.h — the one request manager of the game-server client: the
// common headers, the register of requests in flight by tag, and the mapping of every outcome to
// an answer text or a NetworkError.
//
// Requests go out through engine::Http and complete on the main thread, in the frame's HTTP step.
// Only an answer with a 2xx status is a success; everything else (no connection, a time-out, an
// abort, another status) ends in exactly one failure callback. Nothing is retried.
// Tags are "1", "2", ... in the order of sending and never repeat within a process.
// Not here: routes, bodies, signatures (ClientBaseRequest and NetworkExtensions).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/enum_names.h"
#include "engine/http.h"
#include "shell/Singleton.h"

namespace Network::Manager {

enum class ErrorState { Unknown = 0, Error = 1, Aborted = 2, ConnectionTimedOut = 3, TimedOut = 4 };

inline constexpr engine::EnumName<ErrorState> kErrorStateNames[] = {
    {ErrorState::Unknown, "Unknown"},   {ErrorState::Error, "Error"},
    {ErrorState::Aborted, "Aborted"},   {ErrorState::ConnectionTimedOut, "ConnectionTimedOut"},
    {ErrorState::TimedOut, "TimedOut"},
};
std::string ToString(ErrorState state);

struct NetworkError {
  ErrorState state = ErrorState::Unknown;
  int32_t code = 0;  // the HTTP status when an answer came, else 0
  std::string message;

  // "Request state :<state>\n Return code:<code>\n  message:<message>"
  std::string ToString() const;
};

using OnSuccess = std::function<void(const std::string& text)>;
using OnFail = std::function<void(const NetworkError& error)>;
// The common header set, in insertion order.
using HeaderSet = std::vector<std::pair<std::string, std::string>>;

class NetworkManager : public Utils::Singleton<NetworkManager> {
 public:
  // Replaces the common header set; null leaves it as it is.
  void ConfigHTTPHeader(const HeaderSet* headers);
  std::string PostRequest(const std::string& url, const std::string& body, OnSuccess onSuccess,
                          OnFail onFail);
  std::string GetRequest(const std::string& url, OnSuccess onSuccess, OnFail onFail);
  // The request's failure callback runs with state Aborted; an unknown tag does nothing.
  void AbortRequest(const std::string& tag);
  void AbortAll();

  const std::optional<HeaderSet>& Headers() const { return httpHeaderDic; }
  std::size_t InFlight() const { return httpRequestDic.size(); }

  // The outcome of one finished HTTP request (public for the completion handler).
  static void Complete(const engine::HttpResponse& response, const OnSuccess& onSuccess,
                       const OnFail& onFail);

 protected:
  NetworkManager();
  ~NetworkManager();

 private:
  struct InFlightRequest {
    engine::HttpRequestId id = 0;
    OnFail onFail;
  };
  std::string Send(engine::HttpRequest request, OnSuccess onSuccess, OnFail onFail);

  std::map<std::string, InFlightRequest> httpRequestDic;
  std::optional<HeaderSet> httpHeaderDic;
  int64_t lastRequestId = 0;
  long connectTimeoutMs_ = 0;
  long totalTimeoutMs_ = 0;
};

}  // namespace Network::Manager
