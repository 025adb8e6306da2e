#pragma once
// online/server/NetworkBase.h — the generic game-server request: an operation (method and
// route), an input (the body) and an output (the answer text), and ClientBaseRequest, which
// builds one of each, installs the common headers, signs a POST and sends it.
//
// The domain is read at every request: the development server's while the development-server
// switch is on in a development build, else the production server's. Answers arrive on the main
// thread. Not here: the concrete operations (Client.h) or reading their answers.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "online/server/NetworkManager.h"

namespace Network::Base {

using Json = nlohmann::ordered_json;

class RequestOperation {
 public:
  virtual ~RequestOperation() = default;
  // The path appended to the domain as it stands.
  virtual std::string Route() const = 0;
  std::string Method = "POST";
};

class RequestInput {
 public:
  virtual ~RequestInput() = default;
  // The request body; by default the three common members alone.
  virtual std::string ToJson() const { return CommonFields().dump(); }

  std::string client_name() const;
  std::string client_version() const;
  // Milliseconds since 1970 UTC on the device's clock.
  int64_t timestamp() const;

 protected:
  // {"client_name", "client_version", "timestamp"}, read now.
  Json CommonFields() const;
};

class RequestOutput {
 public:
  std::string output;  // the answer text as received
};

template <class Output>
using RequestSuccess = std::function<void(const Output&)>;
using RequestFail = std::function<void(const Manager::NetworkError&)>;

template <class Operation, class Input, class Output>
struct RequestAPI {
  Operation operation;
  Input input;
  Output output;
};

// The domain of the current request (see the header's opening lines).
std::string ApiDomain();
// Hands the three common headers to the request manager.
void InstallCommonHeaders();

template <class Operation, class Input, class Output>
class ClientBaseRequest {
 public:
  ClientBaseRequest() { InstallCommonHeaders(); }

  Operation& operation() { return api.operation; }
  Input& input() { return api.input; }
  std::string Path() const { return ApiDomain() + api.operation.Route(); }

  // POST (signed) when the operation's Method is exactly "POST", else GET. Returns the tag.
  std::string Request(RequestSuccess<Output> onSuccess, RequestFail onFail);

  RequestAPI<Operation, Input, Output> api;
};

// The signature of the frame.
struct NetworkExtensions {
  // `url` with its query replaced by "accesskey=" and the signature of `body`.
  static std::string Encrpt(const std::string& url, const std::string& body);
  // MD5 hex of the body followed by the MD5 hex of the salt (a setting, never logged).
  static std::string MD5EncrptWithSand(const std::string& body);
  static std::string GetUtfBytes(const std::string& text) { return text; }
  static std::string CalculateMD5Hash(const std::string& text);
  // `url` with its query set to key=value.
  static std::string Query(const std::string& url, std::string_view key, std::string_view value);
};

template <class Operation, class Input, class Output>
std::string ClientBaseRequest<Operation, Input, Output>::Request(RequestSuccess<Output> onSuccess,
                                                                 RequestFail onFail) {
  auto success = [onSuccess = std::move(onSuccess)](const std::string& text) {
    if (!onSuccess) return;
    Output output;
    output.output = text;
    onSuccess(output);
  };
  auto& manager = Manager::NetworkManager::Instance();
  if (api.operation.Method == "POST") {
    const std::string body = api.input.ToJson();
    return manager.PostRequest(NetworkExtensions::Encrpt(Path(), body), body, std::move(success),
                               std::move(onFail));
  }
  return manager.GetRequest(Path(), std::move(success), std::move(onFail));
}

}  // namespace Network::Base
