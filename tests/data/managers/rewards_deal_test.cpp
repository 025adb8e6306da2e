#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "rewards_fixture.h"

namespace rewards_test {
namespace {

using State = SpecialDealState;

int Count(const std::vector<MessageName>& names, MessageName name) {
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

class SpecialDeals : public RewardsTest {};

TEST_F(SpecialDeals, TheChapterPicksTheDealWithinARun) {
  Start(1);
  Deals().CheckSpecialDeal();
  EXPECT_EQ(Deals().SpecialId(), 0);  // chapter 1 has no deal
  EXPECT_FALSE(Deals().ShowSpecialDeal());
  EXPECT_EQ(Deals().CountDown(), 0);

  struct Step {
    int level;  // chapter = level - 1
    int deal;
    std::vector<State> states;
  } steps[] = {
      {3, 1, {State::Showing, State::NoShow, State::NoShow}},
      {4, 1, {State::Showing, State::NoShow, State::NoShow}},
      {5, 2, {State::Showing, State::Showing, State::NoShow}},
      {6, 3, {State::Showing, State::Showing, State::Showing}},
      {7, 3, {State::Showing, State::Showing, State::Showing}},  // after chapter 5: still deal 3
  };
  const int64_t firstSeen = Clock();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.level);
    Chapter().JumpLevel(step.level);
    Deals().CheckSpecialDeal();
    EXPECT_EQ(Deals().SpecialId(), step.deal);
    for (std::size_t i = 0; i < step.states.size(); ++i) {
      EXPECT_EQ(Deals().SaveModels()[i].State, step.states[i]) << i;
    }
    EXPECT_TRUE(Deals().ShowSpecialDeal());
    AwayFor(10);
  }
  EXPECT_EQ(Deals().SaveModels()[0].ShownTime, firstSeen);  // chapter 3 kept deal 1's start
  // After a restart in a later chapter no deal is current.
  Restart(7);
  Deals().CheckSpecialDeal();
  EXPECT_EQ(Deals().SpecialId(), 0);
  EXPECT_FALSE(Deals().ShowSpecialDeal());
}

TEST_F(SpecialDeals, CountdownAndExpiry) {
  Start(3);
  Deals().CheckSpecialDeal();
  EXPECT_EQ(Deals().CountDown(), 48 * 3600);
  ASSERT_TRUE(Deals().SpecialDealConfigModel());
  EXPECT_EQ(Deals().SpecialDealConfigModel()->Diamond, 120);

  // Running out while shown: one SpecialDealFinish.
  bus_.Clear();
  AwayFor(48 * 3600 - 1);
  EXPECT_EQ(Deals().CountDown(), 1);
  AwayFor(1);
  EXPECT_EQ(Deals().CountDown(), 0);
  EXPECT_EQ(Deals().CountDown(), 0);
  EXPECT_EQ(Count(bus_.Names(), MessageName::SpecialDealFinish), 1);
  EXPECT_EQ(Deals().SaveModels()[0].State, State::Finish);
  EXPECT_FALSE(Deals().ShowSpecialDeal());

  // Running out while the game was closed: finished at the next check, silently.
  Restart(5);
  Deals().CheckSpecialDeal();
  EXPECT_EQ(Deals().SaveModels()[1].State, State::Showing);
  Restart(5);
  AwayFor(24 * 3600);
  bus_.Clear();
  Deals().CheckSpecialDeal();
  EXPECT_EQ(Deals().SaveModels()[1].State, State::Finish);
  EXPECT_FALSE(Deals().ShowSpecialDeal());
  EXPECT_EQ(Count(bus_.Names(), MessageName::SpecialDealFinish), 0);
}

TEST_F(SpecialDeals, AClockGoneBackNeverLengthensADeal) {
  Start(3);
  Deals().CheckSpecialDeal();
  AwayFor(-10 * 86400);
  EXPECT_EQ(Deals().CountDown(), 48 * 3600);
  Restart(3);
  Deals().CheckSpecialDeal();
  EXPECT_EQ(Deals().SaveModels()[0].ShownTime, Clock());
  AwayFor(48 * 3600);
  EXPECT_EQ(Deals().CountDown(), 0);
  EXPECT_EQ(Deals().SaveModels()[0].State, State::Finish);
}

TEST_F(SpecialDeals, BuyingGrantsOnlyADealOnShow) {
  Start(3);
  engine::LogCapture log;
  EXPECT_FALSE(Deals().BuySpecialDeal());  // not checked yet: nothing shows
  EXPECT_TRUE(log.HasError("no special deal is showing"));
  EXPECT_TRUE(windows_->collects.empty());
  EXPECT_TRUE(Journal().Entries().empty());

  Deals().CheckSpecialDeal();
  bus_.Clear();
  ASSERT_TRUE(Deals().BuySpecialDeal());
  // At the purchase: the collect window, and both the box and the diamonds journaled.
  ASSERT_EQ(windows_->collects.size(), 1u);
  const JournaledCollectCurrencyModel& gems = *windows_->collects[0];
  EXPECT_EQ(gems.CurrencyType, CurrencyType::Diamonds);
  EXPECT_EQ(gems.RewardNum, 120);
  EXPECT_EQ(gems.Reason, GemsChangeReason::buy_specialdeal);
  ASSERT_EQ(Journal().Entries().size(), 2u);
  EXPECT_NE(Journal().Find(gems.JournalId), nullptr);
  EXPECT_TRUE(windows_->boxes.empty());
  EXPECT_EQ(Count(bus_.Names(), MessageName::SpecialDealFinish), 1);
  EXPECT_EQ(Deals().SaveModels()[0].State, State::Finish);
  EXPECT_FALSE(Deals().ShowSpecialDeal());
  EXPECT_FALSE(Deals().BuySpecialDeal());

  // Two seconds later the box of shop row position 1 opens with the journaled rewards.
  Seconds(1.9);
  EXPECT_TRUE(windows_->boxes.empty());
  Seconds(0.2);
  ASSERT_EQ(windows_->boxes.size(), 1u);
  EXPECT_EQ(GameStateManager::Instance().CurOpeningBoxId, 1);
  const OpenBoxModel& box = *windows_->boxes[0];
  ASSERT_NE(Journal().Find(box.JournalId), nullptr);
  EXPECT_EQ(box.RewardModels[0].RewardNum, 10 * 12);

  // The windows credit: gems as bought, then the box.
  const int before = Diamonds();
  Journal().CreditEntry(gems.JournalId);
  EXPECT_EQ(Diamonds(), before + 120);
  LayOut(box);
  EXPECT_TRUE(Journal().Entries().empty());

  // Never again, also after a restart.
  Restart(3);
  Deals().CheckSpecialDeal();
  EXPECT_FALSE(Deals().ShowSpecialDeal());
}

// A kill right after the grant leaves the deal finished on disk together with its journaled
// gems and box, so the next start credits them once and offers the deal no more.
TEST_F(SpecialDeals, AKillAfterTheGrantDoesNotOfferTheDealAgain) {
  auto disk = std::make_shared<DiskCopyPrefs::Disk>();
  engine::SetPrefs(std::make_unique<DiskCopyPrefs>(disk));
  Start(3);
  Deals().CheckSpecialDeal();
  ASSERT_TRUE(Deals().BuySpecialDeal());

  engine::SetPrefs(engine::MakeMemoryPreferences());
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(std::make_unique<DiskCopyPrefs>(disk));
  Start(3);
  PendingRewardJournal::Instance().CreditPendingAtStart();
  EXPECT_EQ(Diamonds(), 120);
  Deals().CheckSpecialDeal();
  EXPECT_EQ(Deals().SaveModels()[0].State, State::Finish);
  EXPECT_FALSE(Deals().ShowSpecialDeal());
}

TEST_F(SpecialDeals, WithoutValidOffersNothingStarts) {
  const char* configs[] = {nullptr, "{\"SpecialDeals\":[]}",
                           R"({"SpecialDeals":[{"Diamond":1,"BoxType":0},{},{}]})"};
  for (const char* config : configs) {
    SCOPED_TRACE(config ? config : "missing");
    if (config) {
      WriteDealConfig(config);
    } else {
      std::filesystem::remove(root_ / "Config" / "SpecialDealConfig.json");
    }
    engine::LogCapture log;
    Restart(3);
    EXPECT_TRUE(log.HasError("Config/SpecialDealConfig"));
    Deals().CheckSpecialDeal();
    EXPECT_EQ(Deals().SaveModels()[0].State, State::NoShow);
    EXPECT_FALSE(Deals().ShowSpecialDeal());
    EXPECT_FALSE(Deals().BuySpecialDeal());
  }
}

TEST_F(SpecialDeals, TheShippedOffersLoad) {
  engine::Resources::SetRoot(originalRoot_);
  auto offers = SpecialDealManager::LoadOffers();
  engine::Resources::SetRoot(root_);
  ASSERT_TRUE(offers);
  ASSERT_EQ(offers->size(), 3u);
  for (const SpecialDealConfigModel& offer : *offers) {
    EXPECT_GT(offer.Diamond, 0);
    EXPECT_GT(offer.Duration, 0);
    EXPECT_LT(offer.BoxType, 3);  // one of the shop's three boxes
  }
}

}  // namespace
}  // namespace rewards_test
