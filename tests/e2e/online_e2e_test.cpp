// The game against the real game server on 127.0.0.1, on the manual clock: what the server's
// clock unlocks (offline earnings, the free shop box) over several runs of the game.
#include <atomic>

#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/ShopBoxManager.h"
#include "online/events/QeEventUpload.h"
#include "online/server/FeedbackManager.h"
#include "online/server/NetworkConfigLoader.h"
#include "online/server/NetworkManager.h"
#include "screens/main/MainView.h"
#include "screens/settings/FeedbackView.h"
#include "screens/settings/SettingView.h"
#include "server/GameServer.h"
#include "shell/GameUIUtils.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e_test {
namespace {

constexpr int64_t kHourMs = 3'600'000;

class OnlineEndToEnd : public EndToEnd {
 protected:
  OnlineEndToEnd() {
    server::ServerOptions options;
    options.dbPath = (dir_ / "server.db").string();
    options.salt = "KTW";
    options.utcMs = [this] { return serverUtcMs.load(); };
    options.log = [this](std::string_view) { ++serverLogLines; };  // one line per request
    std::filesystem::create_directories(dir_);
    server_ = std::make_unique<server::GameServer>(options);
    std::string error;
    EXPECT_TRUE(server_->Start(&error)) << error;
  }
  ~OnlineEndToEnd() override { engine::Http::Shutdown(); }

  // Starts a run of the game that talks to the server, both clocks at `utcMs`, and waits until
  // it has signed in and synchronised its clock.
  std::unique_ptr<GameRun> Launch(int64_t utcMs, bool playBattle) {
    serverUtcMs = utcMs;
    auto run = std::make_unique<GameRun>(dir_, playBattle, utcMs, server_->Url());
    EXPECT_TRUE(run->FramesUntil([] {
      return !CommonDataHanadler::Instance().UserID().empty() &&
             GameTimeManager::Instance().HasSyncTimeSuccess();
    }));
    return run;
  }
  static ShopBoxManager& Shop() { return *InstanceDataManager::Instance().ShopBoxManager(); }

  std::atomic<int64_t> serverUtcMs{kRunStartUtcMillis};
  std::atomic<int> serverLogLines{0};
  std::unique_ptr<server::GameServer> server_;
};

TEST_F(OnlineEndToEnd, OfflineEarningsAndTheFreeShopBoxFollowTheServerClock) {
  int64_t leftAt = 0;
  std::string userId;
  {
    auto run = Launch(kRunStartUtcMillis, true);
    userId = CommonDataHanadler::Instance().UserID();
    // Offline earnings start after the first level.
    run->PlayUntil([] { return GameRun::MaxLevel() >= 2; }, 300);
    ASSERT_GE(GameRun::MaxLevel(), 2) << run->Player().Journal();
    ASSERT_TRUE(Shop().ShowDailyButton());
    ASSERT_TRUE(Shop().GetFreeBoxReward(FreeBoxIndex::daily_box_index));
    run->Frames(300);
    EXPECT_FALSE(Shop().ShowDailyButton());
    leftAt = TimeUtils::GetCurrentUTCMilliSeconds();
  }
  {
    auto run = Launch(leftAt + 2 * kHourMs, false);
    EXPECT_EQ(CommonDataHanadler::Instance().UserID(), userId);
    EXPECT_TRUE(
        run->FramesUntil([] { return GameUIUtils::IsShowWindow(WindowID::OfflineView); }, 600));
    EXPECT_NEAR(GameStateManager::Instance().OfflineTime, 7200, 5);
    EXPECT_FALSE(Shop().ShowDailyButton());  // its 24 hours are not over
    leftAt = TimeUtils::GetCurrentUTCMilliSeconds();
  }
  {
    auto run = Launch(leftAt + 24 * kHourMs, false);
    run->Frames(120);
    EXPECT_TRUE(Shop().ShowDailyButton());
    EXPECT_EQ(Shop().CurFreeShopBoxStatus(), FreeBoxStatus::free_to_claim);
  }
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
}

TEST_F(OnlineEndToEnd, TheSupportChatMakesARoundTripWithTheOperator) {
  const std::string db = (dir_ / "server.db").string();
  auto chat = [] { return FeedbackManager::Instance().FeedbackRecords(); };
  std::string userId;
  int64_t leftAt = 0;
  FinishTutorial(dir_);
  {
    auto run = Launch(kRunStartUtcMillis, false);
    userId = CommonDataHanadler::Instance().UserID();
    run->Frames(300);  // the player closes what the start shows, then keeps its hands off
    run->Player().SetEnabled(false);
    auto* main = GameUIUtils::GetGameShownWindow<MainView>(WindowID::MainView);
    ASSERT_NE(main, nullptr);
    run->Player().Tap(*main->Owner().FindChild("HUD/TopContent/SettingBtn"));
    run->Frames(30);
    auto* settings = GameUIUtils::GetGameShownWindow<SettingView>(WindowID::SettingView);
    ASSERT_NE(settings, nullptr) << run->Player().Journal();
    run->Player().Tap(*settings->_FeedbackBtn);
    run->Frames(30);
    auto* view = GameUIUtils::GetGameShownWindow<FeedbackView>(WindowID::FeedbackView);
    ASSERT_NE(view, nullptr) << run->Player().Journal();

    run->Player().Type(view->_Input->Owner(), "Hello! My 50 gems from the box are gone.");
    run->Frames(2);
    run->Player().Tap(*view->_SendBtn);
    ASSERT_TRUE(run->FramesUntil([&] {
      return !chat().empty() && chat().back().record_status == "succeed";
    })) << run->Player().Journal();

    // The operator answers from the server's side; the open chat finds it within 10 seconds.
    std::string error;
    ASSERT_TRUE(server::AddReply(db, userId, "Sorry about that! We have sent you 50 gems.",
                                 serverUtcMs, &error))
        << error;
    ASSERT_TRUE(run->FramesUntil([&] { return chat().size() == 2; }, 1200));
    EXPECT_TRUE(FeedbackManager::Instance().HasRedPoint());
    run->Frames(3);
    ASSERT_EQ(view->Objs().size(), 2u);
    EXPECT_FLOAT_EQ(view->Objs()[0]->LocalPosition().x, FeedbackView::RIGHT_X);
    EXPECT_FLOAT_EQ(view->Objs()[1]->LocalPosition().x, FeedbackView::LEFT_X);
    EXPECT_TRUE(run->Ui().Screenshot(std::filesystem::current_path() / "feedback_chat.png"));

    // A message typed just before the game ends is still "sending" when it goes.
    run->Player().Type(view->_Input->Owner(), "Got them, thanks!");
    run->Frames(2);
    run->Player().Tap(*view->_SendBtn);
    run->Frames(1);
    ASSERT_EQ(chat().size(), 3u);
    EXPECT_EQ(chat().back().record_status, "sending");
    leftAt = TimeUtils::GetCurrentUTCMilliSeconds();
  }
  {
    auto run = Launch(leftAt + 60'000, false);
    ASSERT_TRUE(run->FramesUntil(
        [] { return Network::Manager::NetworkManager::Instance().InFlight() == 0; }));
    ASSERT_EQ(chat().size(), 3u);  // the known reply is not added again
    EXPECT_EQ(chat()[0].record_status, "succeed");
    EXPECT_EQ(chat()[1].message_type, "reply");
    EXPECT_EQ(chat()[2].message, "Got them, thanks!");
    EXPECT_EQ(chat()[2].record_status, "failed");
  }
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
}

TEST_F(OnlineEndToEnd, AnOfflineRunReachesForNoServerAndPlaysFromWhatIsSaved) {
  int levelBefore = 0;
  {
    auto run = Launch(kRunStartUtcMillis, true);
    run->PlayUntil([] { return GameRun::MaxLevel() >= 2; }, 300);
    levelBefore = GameRun::MaxLevel();
  }
  ASSERT_GE(levelBefore, 2);
  // As `--offline` sets it up; the server stays up, so a request that slipped through would
  // show in its log even through a cached address.
  const int requestsBefore = serverLogLines.load();
  GameConfig::Network::NetworkConfigLoader::Instance().SetServerDomain("");
  QeEventSystem::QeEventHosts::SetHostOverride("");
  log.Clear();
  {
    GameRun run(dir_, true, kRunStartUtcMillis + kHourMs);
    EXPECT_EQ(GameRun::MaxLevel(), levelBefore) << "the saved progress is played on";
    run.Play(60);                     // battles, level results and the events they track
    run.Player().playBattle = false;  // it only closes what pops up now
    run.Player().visitScreens = false;
    run.Frames(300);
    run.Player().SetEnabled(false);
    auto* main = GameUIUtils::GetGameShownWindow<MainView>(WindowID::MainView);
    ASSERT_NE(main, nullptr);
    run.Player().Tap(*main->Owner().FindChild("HUD/TopContent/SettingBtn"));
    run.Frames(30);
    auto* settings = GameUIUtils::GetGameShownWindow<SettingView>(WindowID::SettingView);
    ASSERT_NE(settings, nullptr) << run.Player().Journal();
    run.Player().Tap(*settings->_FeedbackBtn);
    run.Frames(30);
    auto* view = GameUIUtils::GetGameShownWindow<FeedbackView>(WindowID::FeedbackView);
    ASSERT_NE(view, nullptr) << run.Player().Journal();
    run.Player().Type(view->_Input->Owner(), "Are you there?");
    run.Frames(2);
    run.Player().Tap(*view->_SendBtn);
    run.Frames(600);  // the open chat would ask for replies every few seconds
    const auto chat = FeedbackManager::Instance().FeedbackRecords();
    ASSERT_FALSE(chat.empty());
    EXPECT_EQ(chat.back().record_status, "failed") << "the player learns it was not sent";
    EXPECT_EQ(engine::Http::Client().Pending(), 0u);
  }
  EXPECT_EQ(serverLogLines.load(), requestsBefore);
  for (const engine::LogLine& line : log.Lines()) {
    EXPECT_EQ(line.text.find("sign-in"), std::string::npos) << line.text;
  }
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
}

}  // namespace
}  // namespace e2e_test
