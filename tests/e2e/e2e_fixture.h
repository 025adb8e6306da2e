#pragma once
// Whole-game runs for the end-to-end tests: the game starts as `mergetd --headless` starts it
// (the data-manager factories, the component registries, the main scene with its controller) on
// the manual clock, with its preferences in a fresh SQLite data folder of the test's own, and
// the built-in player acting through pointer events. A run can be stopped and the folder opened
// again, as a person would quit and start the game. Every line logged as an error is collected;
// a failing test prints them and the player's pointer steps, so the run can be replayed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "battle/BattlePlaySetup.h"
#include "data/managers/BoxRewardModel.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/ui_system.h"
#include "online/server/NetworkConfigLoader.h"
#include "screens/ScreenComponents.h"
#include "shell/GameManager.h"
#include "shell/GameStart.h"
#include "shell/MessageManager.h"
#include "shell/SceneLevelManager.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

namespace e2e_test {

using Message::MessageName;

// Counts the level results and boxes seen on the bus.
struct Results {
  int won = 0;
  int lost = 0;
  int bossDeaths = 0;
  int closedBoxes = 0;
  void Handle(const Message::MessageBody& body) {
    if (body.name == MessageName::CompleteThisLevel) ++won;
    if (body.name == MessageName::FailThisLevel) ++lost;
    if (body.name == MessageName::BossDie) ++bossDeaths;
    // The boxes of won levels; the shop's boxes the player buys are not counted.
    if (body.name == MessageName::CloseOpenBoxView &&
        GameStateManager::Instance().CurOpeningBoxId >= static_cast<int>(BoxType::wave_box)) {
      ++closedBoxes;
    }
  }
};

inline constexpr int64_t kRunStartUtcMillis = 1'767'000'000'000;

// One run of the game on the data folder `dir`, its calendar starting at `utcStartMillis`. It
// talks to the game server at `serverUrl`; with none it plays offline, as `--offline` does, so a
// server that happens to listen on the configured port cannot change the play.
class GameRun {
 public:
  GameRun(const std::filesystem::path& dir, bool playBattle,
          int64_t utcStartMillis = kRunStartUtcMillis, const std::string& serverUrl = {}) {
    GameConfig::Network::NetworkConfigLoader::Instance().SetServerDomain(serverUrl);
    engine::OpenResult opened = engine::OpenSqlitePreferences(dir);
    EXPECT_TRUE(opened.prefs) << opened.error;
    engine::SetPrefs(std::move(opened.prefs));
    engine::SetAudio(std::make_unique<engine::NullAudio>());
    // Each run is a new process for the game: it starts afresh.
    GameExcution::InitState::IsInit = false;
    TimeUtils::FollowEngineClock(utcStartMillis);
    engine_ = std::make_unique<engine::Engine>();
    ui_ = std::make_unique<engine::UiSystem>(*engine_);
    InstallDataManagerFactories();
    engine_->RegisterScene(std::string(SceneLevelManager::MAIN_SCENE_NAME), BuildMainScene);
    engine_->LoadScene(SceneLevelManager::MAIN_SCENE_NAME);
    engine_->RunFrames(1);
    engine_->NotifyApplicationPause(false);
    engine::GameObject* hands = engine_->CreateObject("AutoPlayer");
    player_ = hands->AddComponent<AutoPlayer>();
    player_->playBattle = playBattle;
    engine_->DontDestroyOnLoad(*hands);
    for (MessageName n : {MessageName::CompleteThisLevel, MessageName::FailThisLevel,
                          MessageName::BossDie, MessageName::CloseOpenBoxView}) {
      Message::MessageManager::Instance().RegisterMessage(
          n, Message::MessageDelegate::Bind(&results, &Results::Handle));
    }
  }
  ~GameRun() {
    engine_->NotifyApplicationQuit();
    engine::Prefs().Save();
    ui_.reset();
    engine_.reset();
    engine::Prefs().Save();
    Utils::SingletonRegistry::ResetAll();
    engine::SetAudio(nullptr);
    engine::SetPrefs(nullptr);
  }

  // Plays until `done` holds or `maxSeconds` of game time have passed; checked every second.
  template <class Done>
  void PlayUntil(Done done, double maxSeconds) {
    for (int s = 0; s < static_cast<int>(maxSeconds) && !done(); ++s) engine_->RunFrames(60);
  }
  void Frames(int n) { engine_->RunFrames(n); }
  // Frames until `done`, waiting briefly for a real peer (the game server) between them.
  template <class Done>
  bool FramesUntil(Done done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      engine::Http::Client().Wait(5);
      engine_->RunFrames(1);
    }
    return done();
  }
  void Play(double seconds) {
    PlayUntil([] { return false; }, seconds);
  }

  static int MaxLevel() {
    ChapterDataManager* c = InstanceDataManager::Instance().ChapterDataManager();
    return c != nullptr ? c->MaxChapterLevel() : 0;
  }
  const AutoPlayer& Player() const { return *player_; }
  AutoPlayer& Player() { return *player_; }
  engine::UiSystem& Ui() { return *ui_; }

  Results results;

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::UiSystem> ui_;
  AutoPlayer* player_ = nullptr;
};

// Leaves every tutorial block of the data folder `dir` saved finished, as a player who went
// through the tutorial left it: for runs that test something else, where a guide's mask would
// swallow the taps.
inline void FinishTutorial(const std::filesystem::path& dir) {
  engine::OpenResult opened = engine::OpenSqlitePreferences(dir);
  ASSERT_TRUE(opened.prefs) << opened.error;
  engine::SetPrefs(std::move(opened.prefs));
  for (const auto& block : kGuideBlockNames) {
    GuideDataHandler::Instance().SaveBlockFinished(block.value, true);
  }
  engine::Prefs().Save();
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(nullptr);
}

class EndToEnd : public ::testing::Test {
 protected:
  EndToEnd() {
    dir_ = std::filesystem::temp_directory_path() /
           ("mergetd_e2e_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    Utils::SingletonRegistry::ResetAll();
  }
  ~EndToEnd() override {
    std::filesystem::remove_all(dir_);
    TimeUtils::SetUtcClock(nullptr);
  }

  // Every error line of the run: a whole game runs without one.
  std::vector<std::string> UnexpectedErrors() const { return log.Errors(); }
  // Where a screenshot of the run goes: the build folder (beside the game's binary), whatever
  // folder the tests were started from.
  static std::filesystem::path Shot(const std::string& file) {
    return std::filesystem::path(MERGETD_BINARY).parent_path() / file;
  }
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }

  std::filesystem::path dir_;
  engine::LogCapture log;
};

}  // namespace e2e_test
