/*
 * Supplies the non-template half of a game-server request: common body fields, domain, common
 * headers and signed URL. ClientBaseRequest installs the headers when it is constructed; at
 * sending it takes the body text once, has Encrpt sign it and posts that same text. The client
 * name and both domains come from NetworkConfigLoader, while the signing salt comes from a
 * separate settings resource.
 */
#include "online/server/NetworkBase.h"

#include "engine/crypto.h"
#include "engine/resources.h"
#include "online/server/NetworkConfigLoader.h"
#include "online/server/WireFormat.h"
#include "screens/settings/DebugManager.h"
#include "shell/Debugger.h"
#include "shell/DevelopmentBuild.h"
#include "shell/TimeUtils.h"

namespace Network::Base {
namespace {

using GameConfig::Network::NetworkConfigLoader;

// The signing salt of the settings resource, read once.
const std::string& Salt() {
  // Whatever the lambda returns is kept until the process ends, so the resource is read, and the
  // error below logged, at most once.
  static const std::string salt = [] {
    auto settings = engine::Resources::LoadJson("Config/Settings");
    if (settings && settings->is_object()) {
      auto it = settings->find("request_salt");
      if (it != settings->end() && it->is_string()) return it->get<std::string>();
    }
    Utils::Debugger::LogError("Config/Settings has no \"request_salt\": requests go out unsigned");
    return std::string();
  }();
  return salt;
}

}  // namespace

std::string RequestInput::client_name() const {
  return NetworkConfigLoader::Instance().ClientName();
}

std::string RequestInput::client_version() const {
  return MERGETD_VERSION;
}

int64_t RequestInput::timestamp() const {
  return TimeUtils::GetCurrentUTCMilliSeconds();
}

Json RequestInput::CommonFields() const {
  // Json is the insertion-ordered kind, so the dumped text has the members in the order they are
  // set here.
  Json json = Json::object();
  json["client_name"] = client_name();
  json["client_version"] = client_version();
  json["timestamp"] = timestamp();
  return json;
}

std::string ApiDomain() {
  auto& config = NetworkConfigLoader::Instance();
  // The build check comes first, so outside a development build the switch is not even consulted.
  const bool dev =
      DevelopmentBuild::Enabled() && DataBase::Manager::DebugManager::Instance().IsDevServer();
  return dev ? config.DevSerDomain() : config.ProServerDomain();
}

void InstallCommonHeaders() {
  const Manager::HeaderSet headers = {
      {"Content-Type", "application/json"},
      {"Client-Name", NetworkConfigLoader::Instance().ClientName()},
      {"Client-Version", MERGETD_VERSION},
  };
  Manager::NetworkManager::Instance().ConfigHTTPHeader(&headers);
}

std::string NetworkExtensions::Encrpt(const std::string& url, const std::string& body) {
  return Query(url, Wire::kSignatureQuery, MD5EncrptWithSand(body));
}

std::string NetworkExtensions::MD5EncrptWithSand(const std::string& body) {
  return Wire::SignBody(body, Salt());
}

std::string NetworkExtensions::CalculateMD5Hash(const std::string& text) {
  return engine::Md5Hex(GetUtfBytes(text));
}

std::string NetworkExtensions::Query(const std::string& url, std::string_view key,
                                     std::string_view value) {
  // Without a '?' find gives npos and substr keeps the whole url. "/a?x=1" with key "k" and value
  // "v" becomes "/a?k=v"; nothing is percent-encoded, which a hex signature does not need.
  std::string base = url.substr(0, url.find('?'));
  return base + "?" + std::string(key) + "=" + std::string(value);
}

}  // namespace Network::Base
