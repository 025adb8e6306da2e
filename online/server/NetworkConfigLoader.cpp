/*
 * Loads the network settings in one pass at construction and chooses which domain the getters hand
 * out. Each field read is required: an absent key or a value of an unconvertible type ends the
 * loading with an exception. A domain given to SetServerDomain lies over the loaded ones without
 * overwriting them, so clearing it brings them back.
 */
#include "online/server/NetworkConfigLoader.h"

#include <stdexcept>

#include "engine/resources.h"
#include "shell/Debugger.h"

namespace GameConfig::Network {
namespace {

using Json = nlohmann::ordered_json;

template <class T>
T Field(const Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end()) throw std::runtime_error(std::string("no ") + key);
  return it->get<T>();
}

}  // namespace

NetworkConfigLoader::NetworkConfigLoader() {
  const std::string path = std::string(CONFIG_DIRECTORY) + "/" + CONFIG_NAME;
  auto json = engine::Resources::LoadJson(path);
  try {
    if (!json || !json->is_object()) throw std::runtime_error("missing or not a JSON object");
    Model::NetworkConfig& c = configModel;
    c.DevServerDomain = Field<std::string>(*json, "DevServerDomain");
    c.ProServerDomain = Field<std::string>(*json, "ProServerDomain");
    c.MaxConnectionPerServer = Field<uint8_t>(*json, "MaxConnectionPerServer");
    c.RequestTimeout = Field<int32_t>(*json, "RequestTimeout");
    c.ConnectionTimeout = Field<int32_t>(*json, "ConnectionTimeout");
    c.IOSClientName = Field<std::string>(*json, "IOSClientName");
    c.AnClientName = Field<std::string>(*json, "AnClientName");
    c.EditorClientName = Field<std::string>(*json, "EditorClientName");
    c.AppsFlyer = Field<std::string>(*json, "AppsFlyer");
  } catch (const std::exception& e) {
    Utils::Debugger::LogError("请创建相关的配置信息");
    // Leaving the constructor by exception means no half-filled loader ever exists.
    throw std::runtime_error(path + ": " + e.what());
  }
}

const std::string& NetworkConfigLoader::DevSerDomain() const {
  // The test is whether a replacement is set, not whether it has text: the empty offline domain is
  // returned too, instead of falling back to the resource's.
  return serverDomain_ ? *serverDomain_ : configModel.DevServerDomain;
}

const std::string& NetworkConfigLoader::ProServerDomain() const {
  return serverDomain_ ? *serverDomain_ : configModel.ProServerDomain;
}

}  // namespace GameConfig::Network
