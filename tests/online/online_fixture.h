#pragma once
// Shared set-up of the online tests: a fresh engine on the manual clock (its frames pump the
// HTTP client), fresh singletons, in-memory preferences, a fixed device, calendar time that
// follows the engine's clock, and the real game server on 127.0.0.1 whose clock the test sets.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/prefs.h"
#include "engine/sqlite.h"
#include "online/server/NetworkConfigLoader.h"
#include "server/GameServer.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

namespace online_test {

// One column of the users table of the server database at `dbPath` for `userId`; "(none)" when
// there is no such user.
inline std::string ServerColumn(const std::string& dbPath, const std::string& column,
                                const std::string& userId) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  engine::sqlite::Statement select;
  std::string value = "(none)";
  const std::string sql = "SELECT " + column + " FROM users WHERE user_id = ?1";
  if (engine::sqlite::Prepare(db, sql.c_str(), select, nullptr)) {
    engine::sqlite::BindText(select.stmt, 1, userId);
    if (sqlite3_step(select.stmt) == SQLITE_ROW) value = engine::sqlite::ColumnText(select.stmt, 0);
  }
  sqlite3_finalize(select.stmt);
  select.stmt = nullptr;
  sqlite3_close_v2(db);
  return value;
}

inline constexpr int64_t kStartUtcMillis = 1'800'000'000'000;

class OnlineTest : public ::testing::Test {
 protected:
  OnlineTest() {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    engine::DeviceFacts facts;
    facts.deviceId = "device-1";
    facts.model = "Linux x86_64";
    facts.osVersion = "6.1";
    facts.country = "DE";
    engine::SetDeviceFacts(facts);
    TimeUtils::FollowEngineClock(kStartUtcMillis);
  }
  ~OnlineTest() override {
    Utils::SingletonRegistry::ResetAll();
    engine::Http::Shutdown();
    TimeUtils::SetUtcClock(nullptr);
    engine::ResetDeviceFacts();
    engine::SetPrefs(nullptr);
  }

  // Starts the game server (database `dbPath`, ":memory:" by default) and points the client at it.
  void StartServer(const std::string& dbPath = ":memory:", const std::string& salt = "KTW") {
    server::ServerOptions options;
    options.dbPath = dbPath;
    options.salt = salt;                    // "KTW" is the settings resource's value
    options.eventKey = "Tq4wLm7ZpR2sVy8K";  // the settings resource's value
    options.utcMs = [this] { return serverUtcMs.load(); };
    options.log = [](std::string_view) {};
    server_ = std::make_unique<server::GameServer>(options);
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    UseDomain(server_->Url());
  }
  void StopServer() { server_.reset(); }
  static void UseDomain(const std::string& domain) {
    GameConfig::Network::NetworkConfigLoader::Instance().SetServerDomain(domain);
  }

  // Steps frames (each pumps the HTTP client) until `done`, waiting briefly for the peer between
  // them; false when it never happened.
  bool RunUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      engine::Http::Client().Wait(5);
      engine.RunFrames(1);
    }
    return done();
  }

  std::atomic<int64_t> serverUtcMs{kStartUtcMillis};
  engine::Engine engine;
  std::unique_ptr<server::GameServer> server_;
};

}  // namespace online_test
