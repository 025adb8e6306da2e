// The game against the real game server on 127.0.0.1, on the manual clock: what the server's
// clock unlocks (offline earnings, the free shop box) over several runs of the game.
#include <atomic>

#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/ShopBoxManager.h"
#include "online/server/NetworkConfigLoader.h"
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
    options.log = [](std::string_view) {};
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
    GameConfig::Network::NetworkConfigLoader::Instance().SetServerDomain(server_->Url());
    auto run = std::make_unique<GameRun>(dir_, playBattle, utcMs);
    EXPECT_TRUE(run->FramesUntil([] {
      return !CommonDataHanadler::Instance().UserID().empty() &&
             GameTimeManager::Instance().HasSyncTimeSuccess();
    }));
    return run;
  }
  static ShopBoxManager& Shop() { return *InstanceDataManager::Instance().ShopBoxManager(); }

  std::atomic<int64_t> serverUtcMs{kRunStartUtcMillis};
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

}  // namespace
}  // namespace e2e_test
