#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "data/managers/FreeBonusManager.h"
#include "rewards_fixture.h"

namespace rewards_test {
namespace {

class FreeBonus : public RewardsTest {
 protected:
  // The battle screen's free-bonus content with its bag, made at engine time 0.
  void MakeContent() {
    engine::GameObject* object = engine_->CreateObject("FreeBonusContent");
    engine::GameObject* bagObject = engine_->CreateObject("FreeBonusItem", object);
    bag_ = bagObject->AddComponent<FreeBonusItem>();
    content_ = object->AddComponent<FreeBonusContent>();
    content_->_FreeBonusItem = bag_;
    Frames(1);
  }
  int Events(const std::string& name, const std::string& action = "") {
    return static_cast<int>(
        std::count_if(TrackedEvents::Instance().All().begin(),
                      TrackedEvents::Instance().All().end(), [&](const TrackedEvent& e) {
                        return e.name == name && (action.empty() || e.Value("action") == action);
                      }));
  }
  // Runs frames until engine time `seconds`.
  void Until(double seconds) {
    while (engine_->EngineTime() < seconds) Frames(1);
  }
  void SaveBonus(int64_t start, int type) {
    Saved().SetCurrentFreeBonus("{\"StartTime\":" + std::to_string(start) +
                                ",\"Type\":" + std::to_string(type) + "}");
  }

  FreeBonusContent* content_ = nullptr;
  FreeBonusItem* bag_ = nullptr;
};

TEST_F(FreeBonus, TimelineOfBags) {
  Start(5);
  SyncClock();
  MakeContent();
  Until(9.9);
  EXPECT_FALSE(bag_->IsBagVisible());
  EXPECT_EQ(Events("try_show_freebouns"), 0);

  // The first check at engine time 10 offers the first bag.
  Until(10.1);
  EXPECT_TRUE(bag_->IsBagVisible());
  EXPECT_TRUE(content_->IsShowingFreeBonus());
  EXPECT_EQ(Events("try_show_freebouns", "fill"), 1);
  EXPECT_EQ(Events("freebouns_appear"), 1);  // shown and reported once
  const FreeBonusSaveModel bonus = GameStateManager::Instance().CurrentFreeBonus();
  EXPECT_TRUE(bonus.IsValid());
  EXPECT_EQ(bonus.StartTime, Clock());
  EXPECT_EQ(bag_->ShownType(), bonus.Type);
  EXPECT_NE(Saved().CurrentFreeBonus().find(std::to_string(bonus.StartTime)), std::string::npos);

  // It lives 60 seconds: gone at the check at engine time 70.
  Until(69.9);
  EXPECT_TRUE(bag_->IsBagVisible());
  Until(70.2);
  EXPECT_FALSE(bag_->IsBagVisible());
  EXPECT_EQ(Events("freebouns_leave"), 1);
  EXPECT_FALSE(GameStateManager::Instance().CurrentFreeBonus().IsValid());
  EXPECT_EQ(Saved().CurrentFreeBonus(), "{\"StartTime\":0,\"Type\":0}");

  // The next one comes 180 to 299 seconds after the end, at a check.
  const int interval = content_->CounterHelper()->NextShowFreeBonusInterval();
  EXPECT_GE(interval, 180);
  EXPECT_LT(interval, 300);
  const double end = 70.0;
  Until(end + interval - 0.5);
  EXPECT_FALSE(bag_->IsBagVisible());
  Until(end + interval + 10.1);
  EXPECT_TRUE(bag_->IsBagVisible());
  EXPECT_EQ(Events("freebouns_appear"), 2);
}

TEST_F(FreeBonus, NoReadyVideoNoBag) {
  Start(5);
  SyncClock();
  VideoAdsManager::Instance().SetDesktopEditor(false);  // no video format configured
  MakeContent();
  Until(40.1);
  EXPECT_FALSE(bag_->IsBagVisible());
  EXPECT_EQ(Events("try_show_freebouns", "nofill"), 4);
  VideoAdsManager::Instance().SetDesktopEditor(true);
  Until(50.1);
  EXPECT_TRUE(bag_->IsBagVisible());
}

TEST_F(FreeBonus, ABagRestoredAfterARestartKeepsItsMinute) {
  Start(5);
  SyncClock();
  SaveBonus(Clock() - 20, 2);
  MakeContent();
  EXPECT_TRUE(bag_->IsBagVisible());
  EXPECT_EQ(bag_->ShownType(), 2);
  EXPECT_EQ(content_->StartShowingFreebonusTime(), Clock() - 20);
  Until(39.9);
  EXPECT_TRUE(bag_->IsBagVisible());
  Until(40.2);
  EXPECT_FALSE(bag_->IsBagVisible());
  EXPECT_EQ(Events("freebouns_leave"), 1);
}

TEST_F(FreeBonus, StaleOrGatedBagsAreNotRestored) {
  struct Case {
    int level;
    int age;
  } cases[] = {{5, 60}, {4, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Restart(c.level);
    SyncClock();
    SaveBonus(Clock() - c.age, 1);
    MakeContent();
    EXPECT_FALSE(bag_->IsBagVisible());
  }
  // Below chapter level 5 nothing is ever checked.
  Until(30.1);
  EXPECT_EQ(Events("try_show_freebouns"), 0);
}

// A clock gone back behind a bag's start neither restores it nor holds it on the field.
TEST_F(FreeBonus, AClockGoneBackEndsTheBag) {
  Start(5);
  SyncClock();
  SaveBonus(Clock() + 3600, 1);
  MakeContent();
  EXPECT_FALSE(bag_->IsBagVisible());

  Until(10.1);  // the first bag of the run
  ASSERT_TRUE(bag_->IsBagVisible());
  AwayFor(-3600);
  Until(20.2);
  EXPECT_FALSE(bag_->IsBagVisible());
  EXPECT_EQ(Events("freebouns_leave"), 1);
  // Gone back again while waiting: the wait counts from the next check, not from the old end.
  AwayFor(-3600);
  const int interval = content_->CounterHelper()->NextShowFreeBonusInterval();
  Until(30.0 + interval - 0.5);
  EXPECT_FALSE(bag_->IsBagVisible());
  Until(30.0 + interval + 10.1);
  EXPECT_TRUE(bag_->IsBagVisible());
}

TEST_F(FreeBonus, ALostLevelReplacesTheBag) {
  Start(5);
  SyncClock();
  SaveBonus(Clock() - 30, 2);
  MakeContent();
  ASSERT_TRUE(bag_->IsBagVisible());
  Seed(7);
  Message::MessageManager::Instance().SendMessage(MessageName::FailThisLevel);
  EXPECT_EQ(GameStateManager::Instance().CurrentFreeBonus().StartTime, Clock());
  EXPECT_EQ(content_->StartShowingFreebonusTime(), Clock());
  EXPECT_EQ(Events("freebouns_appear"), 1);
  // The bag replays with the new type.
  Seconds(0.2);
  EXPECT_TRUE(bag_->IsBagVisible());
  EXPECT_EQ(bag_->ShownType(), GameStateManager::Instance().CurrentFreeBonus().Type);
  // Its minute starts again.
  Until(40.1);
  EXPECT_TRUE(bag_->IsBagVisible());
  // Taking it through the window ends it.
  Message::MessageManager::Instance().SendMessage(MessageName::RewardFreeBonus);
  Seconds(0.2);
  EXPECT_FALSE(bag_->IsBagVisible());
  EXPECT_FALSE(GameStateManager::Instance().CurrentFreeBonus().IsValid());
}

TEST(FreeBonusCoins, PiecesPayWhatIsShown) {
  struct Case {
    int coins;
    std::size_t pieces;
    int share;
  } cases[] = {{0, 0, 0},   {1, 1, 1},   {4, 4, 1},    {5, 5, 1},    {9, 5, 1},
               {10, 10, 1}, {99, 10, 9}, {100, 20, 5}, {120, 20, 6}, {1234, 20, 61}};
  for (const Case& c : cases) {
    const std::vector<int> pieces = FreeBonusManager::CoinPieces(c.coins);
    ASSERT_EQ(pieces.size(), c.pieces) << c.coins;
    EXPECT_EQ(std::accumulate(pieces.begin(), pieces.end(), 0), c.coins) << c.coins;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i], c.share);
  }
}

TEST_F(FreeBonus, CoinRewardIsJournaledAndPaidByItsPieces) {
  Start(5);  // tower price 12
  FreeBonusManager manager;
  EXPECT_EQ(manager.RewardCoinNumber(), 120);
  manager.GetReward(true);
  ASSERT_EQ(windows_->pieces.size(), 20u);
  const int64_t entry = windows_->pieces[0].journalId;
  ASSERT_NE(Journal().Find(entry), nullptr);
  EXPECT_EQ(Journal().Find(entry)->Rewards[0].RewardNum, 120);
  EXPECT_EQ(Events("get_reward_freebouns"), 1);

  const int64_t before = CoinsManager().CurrentUserCoins();
  for (const FlyingCoinsPiece& piece : windows_->pieces) {
    EXPECT_EQ(piece.coins, 6);
    EXPECT_EQ(piece.coinsShown, 120);
    Journal().CreditCoins(piece.journalId, piece.coins);
  }
  EXPECT_EQ(CoinsManager().CurrentUserCoins(), before + 120);
  EXPECT_EQ(Journal().Find(entry), nullptr);

  Attributes().AddCard("2007", 1);  // +50%
  EXPECT_EQ(manager.RewardCoinNumber(), 180);
}

// A bag taken is not offered again after a stop right after its reward: whichever save took the
// reward to disk took the taken bag with it, so a restart within the bag's minute finds either
// the reward or the bag, never both.
TEST_F(FreeBonus, ABagTakenIsNotRestoredAfterAKill) {
  for (bool isCoin : {true, false}) {
    SCOPED_TRACE(isCoin);
    auto disk = std::make_shared<DiskCopyPrefs::Disk>();
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(std::make_unique<DiskCopyPrefs>(disk));
    bus_.ListenAll();
    VideoAdsManager::Instance().SetDesktopEditor(true);
    Start(5);
    SyncClock();
    Seconds(21);  // every store's last save lies past its 20 seconds
    SaveBonus(Clock(), isCoin ? 2 : 1);
    FreeBonusManager().GetReward(isCoin);

    engine::SetPrefs(engine::MakeMemoryPreferences());
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(std::make_unique<DiskCopyPrefs>(disk));
    Start(5);
    SyncClock();
    FreeBonusCounterHelper helper;  // reads the saved bag as the battle field does at start
    GameStateManager::Instance().LoadWaitToPresentBox();
    const bool rewardKept = isCoin ? !Journal().Entries().empty()
                                   : !GameStateManager::Instance().WaitToPresentBox().empty();
    const bool bagBack = GameStateManager::Instance().CurrentFreeBonus().IsValid();
    EXPECT_FALSE(rewardKept && bagBack);
  }
}

TEST_F(FreeBonus, TowerRewardQueuesPresents) {
  struct Case {
    int builderLevel;
    bool towerCard;
    std::vector<int> presents;
  } cases[] = {
      {1, false, std::vector<int>(5, 2)},  // the next builder row's level
      {3, false, std::vector<int>(5, 3)},  // top level: the current row's level
      {1, true, std::vector<int>(6, 2)},   // +20% of five, truncated (the card stays saved)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.builderLevel);
    Restart(5);
    Cards().SaveBuilderCardLevel(c.builderLevel);
    if (c.towerCard) Attributes().AddCard("2008", 1);
    GameStateManager::Instance().SetWaitToPresentBox({});
    FreeBonusManager().GetReward(false);
    EXPECT_EQ(GameStateManager::Instance().WaitToPresentBox(), c.presents);
    // The presents are saved at once.
    EXPECT_NE(Saved().WaitToPresentBox(), "");
  }
}

}  // namespace
}  // namespace rewards_test
