#include "online/server/NetworkManager.h"

#include "online/server/NetworkConfigLoader.h"
#include "shell/Debugger.h"

namespace Network::Manager {

std::string ToString(ErrorState state) {
  return engine::NameOf(kErrorStateNames, state);
}

std::string NetworkError::ToString() const {
  return "Request state :" + Manager::ToString(state) + "\n Return code:" + std::to_string(code) +
         "\n  message:" + message;
}

NetworkManager::NetworkManager() {
  // Process-wide settings of the HTTP client; the event uploader sets its own when it is made,
  // and whichever comes later decides for both.
  auto& config = GameConfig::Network::NetworkConfigLoader::Instance();
  engine::Http::Client().SetMaxConnectionsPerHost(config.MaxConnectionPerServer());
  connectTimeoutMs_ = static_cast<long>(config.ConnectionTimeout()) * 1000;
  totalTimeoutMs_ = static_cast<long>(config.RequestTimeout()) * 1000;
}

NetworkManager::~NetworkManager() {
  // Requests still in flight would call back into a manager that is gone.
  for (auto& [tag, request] : httpRequestDic) engine::Http::Cancel(request.id);
}

void NetworkManager::ConfigHTTPHeader(const HeaderSet* headers) {
  if (headers) httpHeaderDic = *headers;
}

std::string NetworkManager::PostRequest(const std::string& url, const std::string& body,
                                        OnSuccess onSuccess, OnFail onFail) {
  engine::HttpRequest request;
  request.method = engine::HttpRequest::Method::Post;
  request.url = url;
  request.body = body;
  return Send(std::move(request), std::move(onSuccess), std::move(onFail));
}

std::string NetworkManager::GetRequest(const std::string& url, OnSuccess onSuccess, OnFail onFail) {
  engine::HttpRequest request;
  request.url = url;
  return Send(std::move(request), std::move(onSuccess), std::move(onFail));
}

std::string NetworkManager::Send(engine::HttpRequest request, OnSuccess onSuccess, OnFail onFail) {
  const std::string tag = std::to_string(++lastRequestId);
  if (httpHeaderDic) {
    for (const auto& [name, value] : *httpHeaderDic) request.headers.push_back({name, value});
  }
  request.connectTimeoutMs = connectTimeoutMs_;
  request.totalTimeoutMs = totalTimeoutMs_;
  if (GameConfig::Network::PlaysOffline()) {
    // Every path that talks to the server stops before this when offline: one that does not is
    // a fault. The request fails without reaching for the network (no URL), as with none.
    Utils::Debugger::LogError("offline, yet a request was made: " +
                              request.url.substr(0, request.url.find('?')));
    request.url.clear();
  }
  AbortRequest(tag);
  // The handler forgets the request first: a callback may send the next one.
  auto id = engine::Http::Send(std::move(request), [this, tag, onSuccess = std::move(onSuccess),
                                                    onFail](const engine::HttpResponse& response) {
    httpRequestDic.erase(tag);
    Complete(response, onSuccess, onFail);
  });
  httpRequestDic[tag] = InFlightRequest{id, std::move(onFail)};
  return tag;
}

void NetworkManager::Complete(const engine::HttpResponse& response, const OnSuccess& onSuccess,
                              const OnFail& onFail) {
  if (response.error.empty() && response.status >= 200 && response.status < 300) {
    if (onSuccess) onSuccess(response.body);
    return;
  }
  NetworkError error;
  error.code = static_cast<int32_t>(response.status);
  switch (response.failure) {
    case engine::HttpFailure::None:
      error.state = ErrorState::Unknown;
      error.message = response.reason;
      break;
    case engine::HttpFailure::Error:
      error.state = ErrorState::Error;
      error.message = "Request Finished with Error! " +
                      (response.error.empty() ? std::string("No Exception") : response.error);
      break;
    case engine::HttpFailure::ConnectTimeout:
      error.state = ErrorState::ConnectionTimedOut;
      error.message = "Connection Timed Out!";
      break;
    case engine::HttpFailure::Timeout:
      error.state = ErrorState::TimedOut;
      error.message = "Processing the request Timed Out!";
      break;
  }
  if (onFail) onFail(error);
}

void NetworkManager::AbortRequest(const std::string& tag) {
  auto it = httpRequestDic.find(tag);
  if (it == httpRequestDic.end()) return;
  InFlightRequest request = std::move(it->second);
  httpRequestDic.erase(it);
  engine::Http::Cancel(request.id);
  if (request.onFail) request.onFail(NetworkError{ErrorState::Aborted, 0, "Request Aborted!"});
}

void NetworkManager::AbortAll() {
  while (!httpRequestDic.empty()) AbortRequest(httpRequestDic.begin()->first);
}

}  // namespace Network::Manager
