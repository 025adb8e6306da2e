/*
 * Checks the coin and gem balances from the manager call down to what is saved, what goes out on
 * the bus and, for gems, which events are tracked. Coin tests seed the store first and then make
 * the managers, because the start coins and the total are settled at that moment. Gem tests call
 * DiamondDataManager directly and need no container. Table-driven tests reset the singletons for
 * each case, so each pass has to set up again whatever it relies on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/store/CustomPlayerPrefes.h"
#include "data/store/LocalDataManager.h"
#include "economy_fixture.h"
#include "engine/crypto.h"

namespace economy_test {
namespace {

class CoinBalance : public EconomyTest {};

TEST_F(CoinBalance, FirstStartGivesTheStartCoinsOnceAndSendsNothing) {
  MakeManagers();
  EXPECT_EQ(CoinsManager().CurrentUserCoins(), 100);
  EXPECT_EQ(CoinsManager().TotalUserCoins(), 100);
  EXPECT_EQ(SceneDataHandler::Instance().CurrentUserCoins(), 100);
  EXPECT_EQ(SceneDataHandler::Instance().TotalUserCoins(), 100);
  // The recorder has listened since SetUp, so a coin message sent while the managers were being
  // made would still be in this list.
  for (MessageName name : bus_.Names()) {
    EXPECT_NE(name, MessageName::CurrentCoinsChanged);
    EXPECT_NE(name, MessageName::TotalCoinsChanged);
  }
  // The 50 brings the saved balance to 150. If the start coins were paid again after the restart,
  // it would read 250.
  CoinsManager().AddUserCoins(50);
  Restart();
  EXPECT_EQ(CoinsManager().CurrentUserCoins(), 150);
  EXPECT_EQ(CoinsManager().TotalUserCoins(), 150);
}

TEST_F(CoinBalance, SavedTotalOfZeroCountsAsAFirstStart) {
  // Just the balance is seeded. The 100 start coins come on top of it, 7 + 100 = 107, while the
  // total counts only the 100 paid.
  SceneDataHandler::Instance().SetCurrentUserCoins(7);
  MakeManagers();
  EXPECT_EQ(CoinsManager().CurrentUserCoins(), 107);
  EXPECT_EQ(CoinsManager().TotalUserCoins(), 100);
}

// A total that is saved but cannot be read is no first start: the start coins are not paid again
// and the total is rebuilt from the balance.
TEST_F(CoinBalance, UnreadableSavedTotalKeepsTheBalance) {
  struct Case {
    const char* what;
    bool plain;  // the damage deciphers (to a text that is no number) or is the entry as it stands
    const char* stored;
  };
  const Case cases[] = {
      {"deciphers to no number", true, "\":{\",CardCount\":2,\"CardLevel"},
      {"not Base64", false, "@@"},
      {"a block too short", false, "MDEyMzQ1Njc4OQ=="},
  };
  const std::string keyText = LocalDataManager::GetKeyBySecene("UserTotalCoins");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both resets are needed: the singletons drop what they hold in memory, and the new
    // preferences drop the entries saved by the case before.
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    SceneDataHandler::Instance().SetCurrentUserCoins(1234);
    if (c.plain) {
      CustomPlayerPrefes().Save(keyText, c.stored);
    } else {
      // Writes straight to the preferences under the MD5 hex of the key text, so the entry holds
      // exactly this text and has not been enciphered on the way in.
      engine::Prefs().SetString(engine::Md5Hex(keyText), c.stored);
    }
    MakeManagers();
    EXPECT_EQ(CoinsManager().CurrentUserCoins(), 1234);
    EXPECT_EQ(CoinsManager().TotalUserCoins(), 1234);
    // The second start must give the same numbers, which shows that the first one left a usable
    // total behind and that no start coins are paid later.
    Restart();
    EXPECT_EQ(CoinsManager().CurrentUserCoins(), 1234);
    EXPECT_EQ(CoinsManager().TotalUserCoins(), 1234);
  }
}

TEST_F(CoinBalance, AddAndSpend) {
  struct Case {
    const char* what;
    bool add;
    int amount;
    int64_t balance;
    int64_t total;
    std::vector<MessageName> sent;
  };
  // Every case begins at 100 coins. Spending 100 leaves 0 and keeps the total at 100, while 101 is
  // refused whole, leaving 100 rather than stopping at 0. The zero gain and both negative amounts
  // change nothing and send nothing.
  const std::vector<Case> cases = {
      {"gain",
       true,
       30,
       130,
       130,
       {MessageName::CurrentCoinsChanged, MessageName::TotalCoinsChanged}},
      {"zero gain", true, 0, 100, 100, {}},
      {"negative gain", true, -5, 100, 100, {}},
      {"spend all", false, 100, 0, 100, {MessageName::CurrentCoinsChanged}},
      {"spend one more", false, 101, 100, 100, {}},
      {"negative spend", false, -20, 100, 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    bus_.Clear();
    // The recorder registers again after the singleton reset, just as Restart does.
    bus_.ListenAll();
    MakeManagers();
    // Drops what was sent while the managers were made, so the exact comparison with c.sent sees
    // the one call under test.
    bus_.Clear();
    if (c.add) {
      CoinsManager().AddUserCoins(c.amount);
    } else {
      CoinsManager().MinusUserCoins(c.amount);
    }
    EXPECT_EQ(CoinsManager().CurrentUserCoins(), c.balance);
    EXPECT_EQ(CoinsManager().TotalUserCoins(), c.total);
    EXPECT_EQ(SceneDataHandler::Instance().CurrentUserCoins(), c.balance);
    EXPECT_EQ(bus_.Names(), c.sent);
  }
}

TEST_F(CoinBalance, ResetsFollowTheCurrentTowerPriceAndKeepTheTotal) {
  // The levels are saved before the managers are made. Level 4 is the first with a buy_tower_cost
  // of 20 in the default tables, where levels 1 to 3 cost 10.
  Saved().SetCurrentChapterLevel(4);
  Saved().SetMaxChapterLevel(4);
  MakeManagers();
  CoinsManager().AddUserCoins(900);
  bus_.Clear();
  CoinsManager().ResetUserCoins();
  EXPECT_EQ(CoinsManager().CurrentUserCoins(), 200);  // 10 x price 20
  EXPECT_EQ(CoinsManager().TotalUserCoins(), 1000);
  EXPECT_EQ(bus_.Names(), std::vector<MessageName>{MessageName::CurrentCoinsChanged});
  CoinsManager().CompensationUserCoins();
  // 100 x price 20, replacing the 200 rather than adding to it.
  EXPECT_EQ(CoinsManager().CurrentUserCoins(), 2000);
  EXPECT_EQ(SceneDataHandler::Instance().CurrentUserCoins(), 2000);
}

class GemBalance : public EconomyTest {};

TEST_F(GemBalance, AddingZeroStillAnnouncesAndReports) {
  DiamondDataManager::Instance().AddUserDiamond(GemsChangeReason::wave_up, 0, true);
  // An ASSERT, because the lines below index bodies[0] and must not run on an empty list.
  ASSERT_EQ(bus_.bodies.size(), 1u);
  EXPECT_EQ(bus_.bodies[0].name, MessageName::DiamondChange);
  ASSERT_NE(bus_.bodies[0].Get<bool>(0), nullptr);
  EXPECT_TRUE(*bus_.bodies[0].Get<bool>(0));
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].name, "obtain_gems");
  EXPECT_EQ(Events()[0].Value("gems_count_change"), "");  // a change of 0 is not sent
  EXPECT_EQ(Events()[0].Value("change_reason"), "wave_up");

  DiamondDataManager::Instance().AddUserDiamond(GemsChangeReason::debug, 25, false);
  DiamondDataManager::Instance().AddUserDiamond(GemsChangeReason::debug, -3, false);
  EXPECT_EQ(DiamondDataManager::Instance().DiamondCount(), 25);
  EXPECT_EQ(Saved().DiamondTotalCount(), 25);
  // One message is from the zero gain and one from the gain of 25. The -3 sends none and leaves
  // the count at 25.
  EXPECT_EQ(bus_.bodies.size(), 2u);
}

TEST_F(GemBalance, AGainPastTheLargestCountStopsThere) {
  // Both counts have less than 100 of room, 10 and 5, so each sum would overflow an int and each
  // has to stop at INT_MAX by itself.
  Saved().SetCurrentDiamondCount(INT_MAX - 10);
  Saved().SetDiamondTotalCount(INT_MAX - 5);
  DiamondDataManager::Instance().AddUserDiamond(GemsChangeReason::box_reward, 100, false);
  EXPECT_EQ(DiamondDataManager::Instance().DiamondCount(), INT_MAX);
  EXPECT_EQ(Saved().DiamondTotalCount(), INT_MAX);
}

TEST_F(GemBalance, Spending) {
  struct Case {
    const char* what;
    int balance;
    int cost;
    std::vector<std::string> steps;
    int after;
  };
  // A cost of 0 is refused on an empty balance but goes through with 1 gem. A cost equal to the
  // balance is paid, 30 - 30 = 0. A negative cost runs none of the callbacks and only logs an
  // error.
  const std::vector<Case> cases = {
      {"zero from nothing fails", 0, 0, {"fail"}, 0},
      {"zero from one succeeds", 1, 0, {"enough", "DiamondChange", "success"}, 1},
      {"exactly the balance", 30, 30, {"enough", "DiamondChange", "success"}, 0},
      {"more than the balance", 30, 31, {"fail"}, 30},
      {"negative cost", 30, -1, {}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Utils::SingletonRegistry::ResetAll();
    std::vector<std::string> steps;
    // Writes into the same list as the callbacks, so the place of the message between "enough" and
    // "success" is checked too.
    struct Listener {
      std::vector<std::string>* steps;
      void Handle(const Message::MessageBody&) { steps->push_back("DiamondChange"); }
    } listener{&steps};
    Message::MessageManager::Instance().RegisterMessage(
        MessageName::DiamondChange, Message::MessageDelegate::Bind(&listener, &Listener::Handle));
    // The preferences are not replaced between cases, so the balance is set outright here.
    DiamondDataManager::Instance().SetDiamondCount(c.balance);
    engine::LogCapture log;
    DiamondDataManager::Instance().MinusUserDiamond(
        GemsChangeReason::epic_box, c.cost,
        [&] {
          steps.push_back("success");
          // The balance is already reduced when the success callback runs.
          EXPECT_EQ(DiamondDataManager::Instance().DiamondCount(), c.balance - c.cost);
          EXPECT_TRUE(Events().empty());  // the reports come after the callbacks
        },
        [&] { steps.push_back("fail"); }, [&] { steps.push_back("enough"); });
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(DiamondDataManager::Instance().DiamondCount(), c.after);
    const bool paid = !c.steps.empty() && c.steps.back() == "success";
    if (paid) {
      ASSERT_EQ(Events().size(), 2u);
      EXPECT_EQ(Events()[0].name, "reduce_gems");
      // A change of 0 is not sent at all.
      EXPECT_EQ(Events()[0].Value("gems_count_change"), c.cost == 0 ? "" : std::to_string(-c.cost));
      EXPECT_EQ(Events()[1].name, "use_gems_for");
      EXPECT_EQ(Events()[1].Value("action"), "epic_box");
    } else {
      EXPECT_TRUE(Events().empty());
    }
    EXPECT_EQ(log.HasError("cost number must bigger than zero"), c.cost < 0);
  }
}

}  // namespace
}  // namespace economy_test
