#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/managers/OfflineManager.h"
#include "rewards_fixture.h"
#include "tests/ads/video_fixture.h"

namespace rewards_test {
namespace {

using GameExcution::OfflineManager;
using Utils::CalculateMoneyUtils;

TEST(OfflineCoins, FormulaTable) {
  struct Case {
    int64_t price, away, boost, coins;
  } cases[] = {
      {100, 3600, 0, 1620},
      {100, 3600, 1800, 2430},
      {100, 3600, 7200, 3240},
      {100, 90, 0, 54},
      {100, 30000, 0, 9720},  // six hours at most
      {10, 59, 0, 2},
      {10, 61, 0, 5},
      {100, 61, 1, 81},  // one boost minute, rounded up
      {100, 0, 600, 0},
      {100, -30, 0, 0},
      // 64-bit: far beyond an int.
      {2'000'000'000, 21600, 57600, 388'800'015'449},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalculateMoneyUtils::CalculateOfflineCoins(c.away, c.boost, c.price), c.coins)
        << c.price << " " << c.away << " " << c.boost;
  }
}

class Offline : public RewardsTest {
 protected:
  // The game controller's offline manager, made before the first synchronisation.
  void MakeOfflineManager() {
    manager_ = engine_->CreateObject("OfflineManager")->AddComponent<OfflineManager>();
    Frames(1);
  }
  void SaveLeave(int64_t leave, int64_t profit = 0) {
    Saved().SetOfflineSaveModelStr("{\"UserLeaveGameTime\":" + std::to_string(leave) +
                                   ",\"ProfitUpLeftTime\":" + std::to_string(profit) + "}");
  }
  void Pause() { engine_->NotifyApplicationPause(true); }
  void Resume() { engine_->NotifyApplicationPause(false); }
  // The resume's clock request is answered with the device's time.
  void AnswerResumeSync() {
    ASSERT_EQ(server_->pending.size(), 1u);
    server_->AnswerMs(Device() * 1000);
  }
  int64_t Coins() { return CoinsManager().CurrentUserCoins(); }

  OfflineManager* manager_ = nullptr;
};

TEST_F(Offline, AnAbsenceBeforeTheStartOpensTheWindowAtTheFirstSync) {
  now_ = 3'000'000'000;  // leave times are 64-bit
  Start(2);              // tower price 100
  SaveLeave(Device() - 3590);
  MakeOfflineManager();
  Seconds(2);
  EXPECT_TRUE(windows_->offline.empty());  // waits for the clock
  SyncClock();
  Seconds(0.6);
  EXPECT_EQ(GameStateManager::Instance().OfflineTime, 3592);  // two seconds waiting for the clock
  EXPECT_TRUE(windows_->offline.empty());
  Seconds(0.6);
  ASSERT_EQ(windows_->offline.size(), 1u);
  const OfflineModel& model = *windows_->offline[0];
  EXPECT_EQ(model.OfflineCoins, 1620);
  ASSERT_NE(Journal().Find(model.JournalId), nullptr);
  EXPECT_FALSE(manager_->IsInCheckOfflineState());
  EXPECT_EQ(manager_->Record().UserLeaveGameTime, 0);
  EXPECT_EQ(Saved().OfflineSaveModelStr(), "{\"UserLeaveGameTime\":0,\"ProfitUpLeftTime\":0}");

  // The window pays its coins, doubled for a video.
  const int64_t before = Coins();
  Journal().CreditCoins(model.JournalId, 2 * 1620);
  EXPECT_EQ(Coins(), before + 3240);
  EXPECT_TRUE(Journal().Entries().empty());
}

TEST_F(Offline, PaymentPathsOnResume) {
  struct Case {
    const char* name;
    int64_t away;
    bool leftForVideo;
    bool offlineWindowShown;
    bool window;
    int64_t coins;
  } cases[] = {
      {"short absence", 59, false, false, false, 27},
      {"long absence", 3590, false, false, true, 1620},
      {"back from a video", 110, true, false, false, 54},
      {"offline window still open", 3590, false, true, false, 1620},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    bus_.ListenAll();
    windows_->offline.clear();
    windows_->shown.clear();
    if (manager_) engine_->Destroy(&manager_->Owner());
    Start(2);
    MakeOfflineManager();
    SyncClock();
    Seconds(1.2);  // the start-up check: nothing recorded

    std::unique_ptr<ads_test::VideoNetwork> videos;
    if (c.leftForVideo) {
      VideoAdsManager::Instance().SetDesktopEditor(false);
      videos = std::make_unique<ads_test::VideoNetwork>();
      videos->viewer = ads_test::VideoNetwork::Viewer::Holds;
      videos->Start();
      VideoAdsManager::Instance().ShowVideo(nullptr, AdPlaceName::offline);
      videos->Settle();
      ASSERT_TRUE(videos->Holding());
      EXPECT_TRUE(GameStateManager::Instance().IsInAdPlayTime);
    }
    Pause();
    // The video's result arrives before the app is back.
    if (c.leftForVideo) videos->Finish(true);
    EXPECT_FALSE(GameStateManager::Instance().IsInAdPlayTime);
    if (c.offlineWindowShown) windows_->shown.insert(WindowID::OfflineView);
    AwayFor(c.away);
    const int64_t before = Coins();
    Resume();
    AnswerResumeSync();
    Seconds(1.2);
    EXPECT_EQ(windows_->offline.size(), c.window ? 1u : 0u);
    if (c.window) {
      EXPECT_EQ(windows_->offline[0]->OfflineCoins, c.coins);
      EXPECT_EQ(Coins(), before);
    } else {
      EXPECT_EQ(Coins(), before + c.coins);
    }
    // The absence is consumed: another resume pays nothing more.
    Resume();
    AnswerResumeSync();
    Seconds(1.2);
    EXPECT_EQ(windows_->offline.size(), c.window ? 1u : 0u);
  }
}

// An absence is paid once also when the app is killed right after the payment: whatever save
// takes the coins (or the window's journaled coins) takes the consumed record with them.
TEST_F(Offline, AKillAfterThePaymentDoesNotPayAgain) {
  struct Case {
    const char* name;
    int64_t away;
  } cases[] = {{"paid directly", 59}, {"through the window", 3590}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto disk = std::make_shared<DiskCopyPrefs::Disk>();
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(std::make_unique<DiskCopyPrefs>(disk));
    windows_->offline.clear();
    if (manager_) engine_->Destroy(&manager_->Owner());
    Start(2);
    MakeOfflineManager();
    SyncClock();
    Seconds(21);  // the coin store's last save lies past its 20 seconds
    Pause();
    AwayFor(c.away);
    const int64_t before = Coins();
    Resume();
    AnswerResumeSync();
    Seconds(1.2);
    if (!windows_->offline.empty()) {
      Journal().CreditCoins(windows_->offline[0]->JournalId, windows_->offline[0]->OfflineCoins);
    }
    const int64_t paid = Coins() - before;
    ASSERT_GT(paid, 0);

    // Killed: the next start opens the store as last saved. (A kill runs no destruction, so
    // what the manager's destruction writes goes to a store that is thrown away.)
    engine::SetPrefs(engine::MakeMemoryPreferences());
    engine_->Destroy(&manager_->Owner());
    manager_ = nullptr;
    Frames(1);
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(std::make_unique<DiskCopyPrefs>(disk));
    windows_->offline.clear();
    Start(2);
    PendingRewardJournal::Instance().CreditPendingAtStart();
    const int64_t atStart = Coins();
    EXPECT_LE(atStart, before + paid);
    MakeOfflineManager();
    SyncClock();
    Seconds(1.2);
    for (const auto& window : windows_->offline) {
      Journal().CreditCoins(window->JournalId, window->OfflineCoins);
    }
    // Either the payment reached the disk and nothing more is paid, or it did not and the
    // absence is paid at this start.
    if (atStart == before + paid) {
      EXPECT_EQ(Coins(), before + paid);
    } else {
      EXPECT_EQ(atStart, before);
      EXPECT_GE(Coins(), before + paid);
    }
  }
}

TEST_F(Offline, TheResumeCheckWaitsForItsClockAnswer) {
  Start(2);
  MakeOfflineManager();
  SyncClock();
  Seconds(1.2);
  Pause();
  const int64_t left = Clock();
  // 100 seconds away, but the device clock was moved on by five hours meanwhile.
  AwayFor(100 + 5 * 3600);
  Resume();
  Seconds(3);
  EXPECT_TRUE(manager_->IsInCheckOfflineState());
  EXPECT_TRUE(windows_->offline.empty());
  // The server knows the true time.
  server_->AnswerMs((left + 100 + 3) * 1000);
  Seconds(1.2);
  ASSERT_EQ(windows_->offline.size(), 1u);
  EXPECT_EQ(GameStateManager::Instance().OfflineTime, 103);
  EXPECT_EQ(windows_->offline[0]->OfflineCoins, 54);

  // A failed request measures with the synchronised clock as it stands.
  Pause();
  AwayFor(600);
  Resume();
  Seconds(3);
  EXPECT_TRUE(windows_->offline.size() == 1u);
  server_->Fail();
  Seconds(1.2);
  ASSERT_EQ(windows_->offline.size(), 2u);
  EXPECT_EQ(GameStateManager::Instance().OfflineTime, 603);
}

TEST_F(Offline, TheOfflineCardAddsItsBonus) {
  Start(2);
  Attributes().AddCard("2006", 1);
  EXPECT_EQ(CalculateMoneyUtils::WithOfflineCard(1620), 1782);
  SaveLeave(Device() - 3590);
  MakeOfflineManager();
  SyncClock();
  Seconds(1.2);
  ASSERT_EQ(windows_->offline.size(), 1u);
  EXPECT_EQ(windows_->offline[0]->OfflineCoins, 1782);
}

TEST_F(Offline, NothingAtTheFirstLevel) {
  Start(1);
  SaveLeave(Device() - 3600);
  MakeOfflineManager();
  SyncClock();
  Pause();
  AwayFor(3600);
  Resume();
  Seconds(2);
  EXPECT_TRUE(server_->pending.empty());
  EXPECT_TRUE(windows_->offline.empty());
  EXPECT_EQ(manager_->Record().UserLeaveGameTime, Device() - 2 - 2 * 3600);
}

TEST_F(Offline, LeavingRecordsTheBoostAndAFutureLeaveTimePaysNothing) {
  Start(2);
  MakeOfflineManager();
  SyncClock();
  Seconds(1.2);
  ProfitUpManager& profit = *Registry().ProfitUpManager();
  profit.AddProfitUpTime();
  Pause();
  EXPECT_EQ(manager_->Record().ProfitUpLeftTime, ProfitUpManager::ONCE_PROFIT_UP_TIME);
  EXPECT_EQ(manager_->Record().UserLeaveGameTime, Clock());

  // A leave time in the future pays nothing and is reset.
  Saved().SetOfflineSaveModelStr("");
  engine_->Destroy(&manager_->Owner());
  Frames(1);
  SaveLeave(Device() + 500);
  MakeOfflineManager();
  const int64_t before = Coins();
  Resume();
  AnswerResumeSync();
  Seconds(1.2);
  EXPECT_EQ(Coins(), before);
  EXPECT_TRUE(windows_->offline.empty());
  EXPECT_EQ(manager_->Record().UserLeaveGameTime, 0);
}

}  // namespace
}  // namespace rewards_test
