// The coin counter with its flying coins, the gem and card-currency count-up, and the buy button.

#include <algorithm>
#include <string>
#include <vector>

#include "data/managers/AttributeCardManager.h"
#include "data/managers/FreeBonusManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "engine/ui/collider.h"
#include "screens/main/CoinAnimItem.h"
#include "screens/main/QuickBuyContent.h"
#include "shell/PoolManager.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

CoinAnimItem* LaunchCoin(const engine::Vec3& start, int coins, int animType, int shown) {
  engine::GameObject* piece = PoolManager::Instance().SpwanPoolGo(PoolType::CoinsAnim, {});
  piece->SetActive(true);
  auto* coin = piece->GetComponent<CoinAnimItem>();
  coin->FlyCoinAnim(start, coins, animType, shown);
  return coin;
}

class CoinFlight : public ScreenTest {};

TEST_F(CoinFlight, BossBurstOfFifteenCoinsPaysEachCoinOnceAsItLands) {
  ShowMain();
  const int64_t before = Coins().CurrentUserCoins();
  std::vector<CoinAnimItem*> burst;
  for (int i = 0; i < 15; ++i) burst.push_back(LaunchCoin({0.1f, 0.3f, 0.0f}, 10, 1, 150));
  // Until a coin lands nothing is paid, and every coin waits in the journal.
  Frames(3);
  EXPECT_EQ(Coins().CurrentUserCoins(), before);
  EXPECT_EQ(PendingRewardJournal::Instance().Entries().size(), 15u);

  recorder.Clear();
  Seconds(1.5);
  EXPECT_EQ(Coins().CurrentUserCoins(), before + 150);
  EXPECT_EQ(recorder.Count("msg:AddCoins"), 15);
  EXPECT_EQ(recorder.Count("msg:CurrentCoinsChanged"), 15);
  for (const auto& body : recorder.bodies) {
    if (body.name == MessageName::AddCoins) {
      EXPECT_EQ(*body.Get<int>(0), 150);
    }
  }
  EXPECT_TRUE(PendingRewardJournal::Instance().Entries().empty());
  EXPECT_EQ(LabelText("HUD/CurrentCoinContent/AddCoins"), "+150");
  EXPECT_EQ(LabelText("HUD/CurrentCoinContent/CoinsLabel"), std::to_string(before + 150));
  // Landed coins are back in the pool, switched off; the next burst reuses them.
  for (CoinAnimItem* coin : burst) EXPECT_FALSE(coin->Owner().ActiveSelf());
  CoinAnimItem* again = LaunchCoin({}, 1, 0, 1);
  EXPECT_NE(std::find(burst.begin(), burst.end(), again), burst.end());

  // Another second changes nothing: no coin pays twice.
  Seconds(1.0);
  EXPECT_EQ(Coins().CurrentUserCoins(), before + 151);
}

TEST_F(CoinFlight, CoinsOfAFlightCutShortArePaidAtTheNextStart) {
  ShowMain();
  const int64_t before = Coins().CurrentUserCoins();
  CoinAnimItem* coin = LaunchCoin({0.0f, 0.2f, 0.0f}, 40, 0, 40);
  Frames(2);
  // The coin layer goes (the window closes) before the coin lands: nothing is paid now...
  engine.Destroy(&coin->Owner());
  Seconds(1.0);
  EXPECT_EQ(Coins().CurrentUserCoins(), before);
  // ...and the journal pays it once at the next start.
  EXPECT_EQ(PendingRewardJournal::Instance().CreditPendingAtStart(), 1);
  EXPECT_EQ(Coins().CurrentUserCoins(), before + 40);
  EXPECT_EQ(PendingRewardJournal::Instance().CreditPendingAtStart(), 0);
}

TEST_F(CoinFlight, AFreeBonusBurstPaysExactlyItsJournaledAmount) {
  ShowMain();
  const int64_t before = Coins().CurrentUserCoins();
  FreeBonusManager bonus;
  bonus.ShowCoinsAnim(101);  // pieces that do not divide evenly
  Frames(2);
  EXPECT_EQ(Coins().CurrentUserCoins(), before);
  ASSERT_EQ(PendingRewardJournal::Instance().Entries().size(), 1u);
  Seconds(3.0);
  EXPECT_EQ(Coins().CurrentUserCoins(), before + 101);
  EXPECT_TRUE(PendingRewardJournal::Instance().Entries().empty());
}

TEST_F(CoinFlight, CoinsLandWhereTheCounterStandsNow) {
  ShowMain();
  engine::GameObject* icon = Main("HUD/CurrentCoinContent/CoinIcon");
  icon->SetLocalPosition(icon->LocalPosition() + engine::Vec3{200.0f, -100.0f, 0.0f});
  Message::MessageManager::Instance().SendMessage(MessageName::CurrentCoinsChanged);
  EXPECT_EQ(PoolManager::Instance().CoinsAnimEndPos, icon->Position());
}

class CurrencyCountUp : public ScreenTest {
 protected:
  // The gem label after each frame until it stops changing for a second.
  std::vector<std::string> GemSteps() {
    std::vector<std::string> steps;
    for (int frame = 0; frame < 120; ++frame) {
      Frames(1);
      const std::string text = LabelText("HUD/CurrencyContent/Gems/GemsNumber");
      if (steps.empty() || steps.back() != text) steps.push_back(text);
    }
    return steps;
  }
};

TEST_F(CurrencyCountUp, ShopPurchasesCountUpInAtMostFifteenSteps) {
  struct Case {
    int gain;
    std::size_t steps;  // distinct label texts after the start
    std::string last;
  };
  for (const Case& c : {Case{30, 15, "130"}, Case{1, 1, "101"}, Case{20, 20, "120"}}) {
    SCOPED_TRACE(c.gain);
    DiamondDataManager::Instance().SetDiamondCount(100);
    Message::MessageManager::Instance().SendMessage(MessageName::DiamondChange, {false});
    if (GameUIUtils::GetGameShownWindow<MainView>(WindowID::MainView) == nullptr) ShowMain();
    Message::MessageManager::Instance().SendMessage(MessageName::DiamondChange, {false});
    ASSERT_EQ(LabelText("HUD/CurrencyContent/Gems/GemsNumber"), "100");
    DiamondDataManager::Instance().AddUserDiamond(GemsChangeReason::box_reward, c.gain, true);
    const auto steps = GemSteps();
    EXPECT_EQ(steps.size(), c.steps);
    EXPECT_EQ(steps.back(), c.last);
  }
}

TEST_F(CurrencyCountUp, ChangeOutsideTheShopShowsAtOnceAndStopsARunningCountUp) {
  ShowMain();
  DiamondDataManager::Instance().SetDiamondCount(100);
  Message::MessageManager::Instance().SendMessage(MessageName::DiamondChange);
  DiamondDataManager::Instance().AddUserDiamond(GemsChangeReason::box_reward, 300, true);
  Frames(5);
  // Spending while the count runs: the spent amount shows and stays.
  DiamondDataManager::Instance().MinusUserDiamond(GemsChangeReason::box_reward, 50, [] {});
  Message::MessageManager::Instance().SendMessage(MessageName::DiamondChange);
  EXPECT_EQ(LabelText("HUD/CurrencyContent/Gems/GemsNumber"), "350");
  Seconds(1.5);
  EXPECT_EQ(LabelText("HUD/CurrencyContent/Gems/GemsNumber"), "350");
}

class QuickBuy : public ScreenTest {
 protected:
  engine::GameObject* BuyButton() {
    return Main("HUD/OperationContent/TurretBtn/QuickBuyContent/BuyBtn");
  }
  bool Greyed() {
    return Main("HUD/OperationContent/TurretBtn/QuickBuyContent/BuyBtn/Mask")->ActiveSelf() &&
           !BuyButton()->GetComponent<engine::Collider>()->Enabled();
  }
  void SetCoins(int64_t coins) {
    const int64_t now = Coins().CurrentUserCoins();
    if (coins > now) Coins().AddUserCoins(static_cast<int>(coins - now));
    if (coins < now) Coins().MinusUserCoins(static_cast<int>(now - coins));
  }
};

TEST_F(QuickBuy, PriceFollowsTheBuyingCostCardAndTheButtonGreysBelowIt) {
  ShowMain();
  // Level 1 of chapter 1 asks 10 coins; each level of the buying-cost card takes a share off,
  // in single precision, truncated.
  struct Case {
    int cards;  // buying-cost cards added before
    int price;
    const char* badge;  // "" when the badge is hidden
  };
  for (const Case& c : {Case{0, 10, ""}, Case{1, 9, "-3%"}}) {
    SCOPED_TRACE(c.cards);
    if (c.cards > 0) {
      Registry().AttributeCardManager()->AddCard("2005", c.cards);
      Message::MessageManager::Instance().SendMessage(MessageName::AttributeCardLevelUp);
    }
    EXPECT_EQ(LabelText("HUD/OperationContent/TurretBtn/QuickBuyContent/BuyBtn/Cost"),
              std::to_string(c.price));
    const bool badge =
        Main("HUD/OperationContent/TurretBtn/QuickBuyContent/BuyBtn/Tip")->ActiveSelf();
    EXPECT_EQ(badge, std::string(c.badge) != "");
    if (badge) {
      EXPECT_EQ(LabelText("HUD/OperationContent/TurretBtn/QuickBuyContent/BuyBtn/Tip/Number"),
                c.badge);
    }
    SetCoins(c.price);
    EXPECT_FALSE(Greyed()) << "coins equal to the price buy";
    SetCoins(c.price - 1);
    EXPECT_TRUE(Greyed()) << "one coin less";
  }
}

// A buying-cost card won from a box (its first copy: no level-up window) lowers the price on the
// button by the next change of the coins, as it lowers what a tap pays.
TEST_F(QuickBuy, AFirstBuyingCostCardShowsItsPriceByTheNextCoinChange) {
  ShowMain();
  Registry().AttributeCardManager()->AddCard("2005", 1);
  SetCoins(9);
  EXPECT_EQ(LabelText("HUD/OperationContent/TurretBtn/QuickBuyContent/BuyBtn/Cost"), "9");
  EXPECT_FALSE(Greyed());
}

TEST_F(QuickBuy, DiscountBadgeTextAndSinglePrecisionPrice) {
  EXPECT_EQ(QuickBuyContent::DiscountText(0.05f), "-5%");
  EXPECT_EQ(QuickBuyContent::DiscountText(0.15f), "-15%");
  EXPECT_EQ(QuickBuyContent::DiscountText(0.125f), "-12.5%");
  // The price rule of the purchase: 100 x (1 - 0.05) in single precision is 95, not 94.
  EXPECT_EQ(static_cast<int>((1.0f - 0.05f) * 100.0f), 95);
}

TEST_F(QuickBuy, TapBuysATowerAndAGreyedButtonIgnoresTaps) {
  ShowMain();
  const int64_t before = Coins().CurrentUserCoins();
  Click(*BuyButton());
  EXPECT_EQ(recorder.Count("msg:AddTurret"), 1);
  EXPECT_EQ(recorder.Count("guide:OnClickBuyTurret"), 1);
  EXPECT_EQ(Coins().CurrentUserCoins(), before - 10);

  SetCoins(9);
  recorder.Clear();
  Click(*BuyButton());
  EXPECT_EQ(recorder.Count("msg:AddTurret"), 0);
  EXPECT_EQ(Coins().CurrentUserCoins(), 9);
}

}  // namespace
}  // namespace screens_test
