#pragma once
// online/server/NetworkConfigLoader.h — the network settings of the build: the game server's
// domains, the client names, the connection limit and the two time-outs.
//
// Read from the resource "Config/NetworkConfig" on first use. A missing or unreadable resource
// is logged and raises std::runtime_error, so no request can be built. The desktop program may
// replace both domains with one (the bundled server's address, `--server URL`), or take the
// server away (`--offline`): requests then fail at once, as with no network.
// Not here: the signing salt (the settings resource, read by NetworkExtensions).

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "shell/Singleton.h"

namespace GameConfig::Network {

namespace Model {
struct NetworkConfig {
  std::string DevServerDomain;
  std::string ProServerDomain;
  uint8_t MaxConnectionPerServer = 0;
  int32_t RequestTimeout = 0;     // seconds
  int32_t ConnectionTimeout = 0;  // seconds
  std::string IOSClientName;
  std::string AnClientName;
  std::string EditorClientName;
  std::string AppsFlyer;
};
}  // namespace Model

class NetworkConfigLoader : public Utils::Singleton<NetworkConfigLoader> {
 public:
  static constexpr const char* CONFIG_DIRECTORY = "Config";
  static constexpr const char* CONFIG_NAME = "NetworkConfig";

  const std::string& DevSerDomain() const;
  const std::string& ProServerDomain() const;
  uint8_t MaxConnectionPerServer() const { return configModel.MaxConnectionPerServer; }
  int32_t RequestTimeout() const { return configModel.RequestTimeout; }
  int32_t ConnectionTimeout() const { return configModel.ConnectionTimeout; }
  const std::string& AppsFlyer() const { return configModel.AppsFlyer; }
  // The desktop is neither phone system: the editor's name.
  const std::string& ClientName() const { return configModel.EditorClientName; }

  // One domain for both servers (none: the resource's); "" means no server at all.
  void SetServerDomain(std::optional<std::string> domain) {
    serverDomain_ = std::move(domain);
    offline_ = Offline();
  }
  bool Offline() const { return serverDomain_ && serverDomain_->empty(); }
  // Offline() of the loader there is, none meaning not offline.
  static bool OfflineNow() { return offline_; }

  Model::NetworkConfig configModel;

 protected:
  NetworkConfigLoader();
  ~NetworkConfigLoader() { offline_ = false; }

 private:
  std::optional<std::string> serverDomain_;
  static inline std::atomic<bool> offline_{false};
};

// True when the game plays without a game server (`--offline`): then nothing reaches for the
// network at all (sign-in, server time, events, attribution, chat); what would be sent stays saved.
// Asking loads nothing: no loader yet means no server was taken away.
inline bool PlaysOffline() {
  return NetworkConfigLoader::OfflineNow();
}

}  // namespace GameConfig::Network
