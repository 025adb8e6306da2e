#pragma once
// Shared set-up of the start-up tests: a fresh engine on the manual clock with a headless UI and
// the game's own resources, fresh singletons, in-memory preferences that count their saves, a
// fixed device, calendar time that follows the engine's clock, the data-manager factories and
// the game scene's builder. Start() loads the scene, which makes the controller.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/store/CustomPlayerPrefes.h"
#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui/ui_system.h"
#include "online/events/TrackedEvents.h"
#include "online/server/NetworkConfigLoader.h"
#include "online/time_answer.h"
#include "sdk/CrashReporter.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/AppsFlyer.h"
#include "sdk/analytics/VendorCalls.h"
#include "shell/GameManager.h"
#include "shell/GameStart.h"
#include "shell/SceneLevelManager.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

namespace startup_test {

// In-memory preferences that count how often they were written to "disk".
class CountingPrefs : public engine::Preferences {
 public:
  explicit CountingPrefs(int* saves) : saves_(saves) {}
  std::string GetString(std::string_view key, std::string_view def) const override {
    return inner_->GetString(key, def);
  }
  void SetString(std::string_view key, std::string_view value) override {
    inner_->SetString(key, value);
  }
  int GetInt(std::string_view key, int def) const override { return inner_->GetInt(key, def); }
  void SetInt(std::string_view key, int value) override { inner_->SetInt(key, value); }
  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
  void Save() override { ++*saves_; }

 private:
  std::unique_ptr<engine::Preferences> inner_ = engine::MakeMemoryPreferences();
  int* saves_;
};

// A server clock that answers every time request at once with `utcSeconds`.
class AnsweringTimeServer : public Network::Client::Transport {
 public:
  explicit AnsweringTimeServer(int64_t utcSeconds) : utcSeconds_(utcSeconds) {}
  void SyncTime(Network::RequestSuccess<Network::SyncTimeOutput> success,
                Network::RequestFail) override {
    ++requests;
    success(TimeAnswerMs(utcSeconds_ * 1000));
  }
  int requests = 0;

 private:
  int64_t utcSeconds_;
};

inline constexpr int64_t kStartUtcMillis = 1'800'000'000'000;

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    Utils::SingletonRegistry::ResetAll();
    TrackedEvents::Enable();  // the tests read what was tracked
    sdk::VendorCalls::EnableProbe();
    sdk::VendorCalls::ClearProbe();
    sdk::Facebook::Reset();
    sdk::AppsFlyer::Reset();
    GameExcution::InitState::IsInit = false;
    sdk::CrashReporterStartup::ResetForTests();
    engine::SetPrefs(std::make_unique<CountingPrefs>(&saves));
    engine::SetAudio(std::make_unique<engine::NullAudio>());
    engine::DeviceFacts facts;
    facts.deviceId = "abc";
    engine::SetDeviceFacts(facts);
    TimeUtils::FollowEngineClock(kStartUtcMillis);
    Network::Client::SetTransport(nullptr);
    // A server nobody runs (a refused connection at once): whatever listens on the default
    // port of this machine has no say in these tests.
    GameConfig::Network::NetworkConfigLoader::Instance().SetServerDomain("http://127.0.0.1:1");
    InstallDataManagerFactories();
    engine.RegisterScene(std::string(SceneLevelManager::MAIN_SCENE_NAME), BuildMainScene);
  }

  ~StartupTest() override {
    Network::Client::SetTransport(nullptr);
    Utils::SingletonRegistry::ResetAll();
    GameExcution::InitState::IsInit = false;
    TimeUtils::SetUtcClock(nullptr);
    engine::ResetDeviceFacts();
    engine::SetPrefs(nullptr);
  }

  void Start() { engine.LoadScene(SceneLevelManager::MAIN_SCENE_NAME); }

  GameExcution::GameManager* Manager() {
    return engine.FindObjectOfType<GameExcution::GameManager>(true);
  }

  // Names of the recorded events of `source`, in order.
  static std::vector<std::string> Events(const std::string& source) {
    std::vector<std::string> names;
    for (const TrackedEvent& e : TrackedEvents::Instance().All()) {
      if (e.source == source) names.push_back(e.name);
    }
    return names;
  }
  // The channel the analytics back-ends were last started with.
  static std::string UmengChannel() {
    std::string channel;
    for (const sdk::VendorCall& c : sdk::VendorCalls::Probe()) {
      if (c.sdk == "Umeng" && c.operation == "start") channel = c.Param("channel");
    }
    return channel;
  }
  static int Count(const std::string& source, const std::string& name) {
    auto names = Events(source);
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }

  void RunSeconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

  int saves = 0;
  engine::Engine engine;
  engine::UiSystem ui{engine};
};

}  // namespace startup_test
