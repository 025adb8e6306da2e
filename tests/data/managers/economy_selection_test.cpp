/*
 * Checks which turret types are selected for play, at most four, and how that list changes. It is
 * filled from the owned cards, grows as cards are added, changes by swaps or a chapter's
 * recommendation, and is read back at the next start. Tests seed the saved texts or add cards with
 * Own, act through Cards(), and compare the list in memory with its saved JSON form. Swap tests
 * also follow the tower actions, bus messages and tracked events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy_fixture.h"
#include "online/events/QeEnMethodHelper.h"

namespace economy_test {
namespace {

using T = TurretType;

class CardSelection : public EconomyTest {
 protected:
  // Owns cards of these types at level 1 (Doom_Cannon comes with a new player).
  void Own(const std::vector<T>& types) {
    for (T type : types) {
      // A card id is the type's number plus 1000, so type 2 is card 1002. The cards are added in
      // the given order, which decides which of them still find a free place.
      if (type != T::Doom_Cannon) Cards().AddCard(static_cast<int>(type) + 1000, 1);
    }
  }
  void RecordTowerSwaps() {
    // The first of the three actions stays empty. The other two note which kind of swap was asked
    // for.
    Cards().SetTowerActions(
        {{},
         [this](T now, T old) { swaps.push_back("retain " + Pair(now, old)); },
         [this](T now, T old) { swaps.push_back("normal " + Pair(now, old)); }});
  }
  // The new type comes first: putting type 5 in the place of type 2 reads "5<-2".
  static std::string Pair(T now, T old) {
    return std::to_string(static_cast<int>(now)) + "<-" + std::to_string(static_cast<int>(old));
  }
  std::vector<std::string> swaps;
};

TEST_F(CardSelection, BuiltFromOwnedCardsInDictionaryOrder) {
  // Type 3 has an entry but is at level 0, which does not count as owned, so only types 1 and 2
  // are selected.
  Saved().SetTurretCardsLevelDic(
      "{\"1#1\":{\"CardLevel\":1,\"CardCount\":0},\"3#1\":{\"CardLevel\":0,\"CardCount\":0},"
      "\"2#1\":{\"CardLevel\":2,\"CardCount\":0}}");
  MakeManagers();
  EXPECT_EQ(Cards().TurretCardUserSelected(), (std::vector<T>{T::Doom_Cannon, T::Poison_Bottle}));
  EXPECT_EQ(Saved().TurretCardsUserSelected(), "[1,2]");
}

TEST_F(CardSelection, NewCardsJoinUntilFourAreSelected) {
  MakeManagers();
  int fired = 0;
  const int token = Cards().AddChangeTurretTypeHandler([&] { ++fired; });
  // Doom_Cannon already holds one place, so the next three cards fill the list and fire the
  // handler three times. Mortal_Glove is the fifth and is left out.
  Own({T::Poison_Bottle, T::Ice_Pot, T::Arcane_Jewelry, T::Mortal_Glove});
  EXPECT_EQ(Cards().TurretCardUserSelected(),
            (std::vector<T>{T::Doom_Cannon, T::Poison_Bottle, T::Ice_Pot, T::Arcane_Jewelry}));
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(Saved().TurretCardsUserSelected(), "[1,2,3,4]");
  Cards().RemoveChangeTurretTypeHandler(token);
  Own({T::Purple_Chomper});
  EXPECT_EQ(fired, 3);
}

TEST_F(CardSelection, SwapReplacesAndAppends) {
  MakeManagers();
  Own({T::Poison_Bottle, T::Ice_Pot, T::Arcane_Jewelry, T::Mortal_Glove});
  RecordTowerSwaps();
  // Adding the cards may have left messages and events behind, and the checks below compare exact
  // lists.
  bus_.Clear();
  TrackedEvents::Instance().Clear();
  // The new type goes to the end rather than into the freed place: [1,2,3,4] without 2 and with 5
  // added becomes [1,3,4,5].
  Cards().SelectCard(T::Mortal_Glove, T::Poison_Bottle, false, false);
  EXPECT_EQ(Cards().TurretCardUserSelected(),
            (std::vector<T>{T::Doom_Cannon, T::Ice_Pot, T::Arcane_Jewelry, T::Mortal_Glove}));
  EXPECT_EQ(Saved().TurretCardsUserSelected(), "[1,3,4,5]");
  EXPECT_EQ(swaps, std::vector<std::string>{"retain 5<-2"});
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[0].name, "select_tower");
  EXPECT_EQ(Events()[0].Value("action"), "5");
  EXPECT_EQ(Events()[1].name, "use_tower_success");
  EXPECT_EQ(Events()[1].Value("use_method"), "retain");
  const std::string after =
      "[{\"CardId\":1001,\"MaxMergeLevel\":0},{\"CardId\":1003,\"MaxMergeLevel\":0},"
      "{\"CardId\":1004,\"MaxMergeLevel\":0},{\"CardId\":1005,\"MaxMergeLevel\":0}]";
  EXPECT_EQ(Events()[1].Value("use_card_status_after"), after);
  EXPECT_EQ(QeEnMethodHelper::Instance().UseCardStatusAfter, after);
  ASSERT_EQ(bus_.Names(), std::vector<MessageName>{MessageName::ChangeTurretCardSelected});
  EXPECT_EQ(*bus_.bodies[0].Get<T>(0), T::Mortal_Glove);
  EXPECT_EQ(*bus_.bodies[0].Get<T>(1), T::Poison_Bottle);

  // Type 2 was swapped out above but is still owned, so it can come back in for type 1.
  Cards().SelectCardNormal(T::Poison_Bottle, T::Doom_Cannon);
  EXPECT_EQ(swaps.back(), "normal 2<-1");
  EXPECT_EQ(Events().back().Value("use_method"), "normal");
}

TEST_F(CardSelection, RefusedSwapsChangeNothing) {
  MakeManagers();
  Own({T::Poison_Bottle, T::Ice_Pot});
  Cards().GetTurretCardLevel(1006);  // 6#1 exists at level 0: still locked
  struct Case {
    const char* what;
    T in;
    T out;
  };
  // The selection is [1,2,3]. Type 4 is not in it, type 6 has an entry at level 0, and Threepeater
  // has no entry at all.
  const std::vector<Case> cases = {
      {"old type not selected", T::Ice_Pot, T::Arcane_Jewelry},
      {"new type locked", T::Purple_Chomper, T::Doom_Cannon},
      {"new type without a card", T::Threepeater, T::Doom_Cannon},
      {"new type already selected", T::Ice_Pot, T::Doom_Cannon},
      {"same type both sides", T::Poison_Bottle, T::Poison_Bottle},
  };
  const auto before = Cards().TurretCardUserSelected();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bus_.Clear();
    TrackedEvents::Instance().Clear();
    Cards().SelectCard(c.in, c.out, false, false);
    EXPECT_EQ(Cards().TurretCardUserSelected(), before);
    EXPECT_TRUE(bus_.bodies.empty());
    EXPECT_TRUE(Events().empty());
  }
}

TEST_F(CardSelection, ChapterRecommendationPairsInSelectionOrder) {
  MakeManagers();
  Own({T::Poison_Bottle, T::Ice_Pot, T::Arcane_Jewelry, T::Mortal_Glove, T::Purple_Chomper});
  RecordTowerSwaps();
  // Chapter 2 recommends 1001, 1005, 1006: types 2 and 3 give way to 5 and 6, type 4 stays.
  Cards().ChapterChangeCard(2);
  EXPECT_EQ(swaps, (std::vector<std::string>{"retain 5<-2", "retain 6<-3"}));
  // Each swap appends: [1,2,3,4] becomes [1,3,4,5] after the first and [1,4,5,6] after the second.
  EXPECT_EQ(Cards().TurretCardUserSelected(), (std::vector<T>{T::Doom_Cannon, T::Arcane_Jewelry,
                                                              T::Mortal_Glove, T::Purple_Chomper}));
  swaps.clear();
  Cards().ChapterChangeCard(9);  // no recommendation
  EXPECT_TRUE(swaps.empty());
}

TEST_F(CardSelection, ALockedRecommendationLeavesItsPair) {
  MakeManagers();
  Own({T::Poison_Bottle, T::Ice_Pot, T::Arcane_Jewelry, T::Purple_Chomper});
  // Pairs (1005, type 2) and (1006, type 3): 1005 is not owned, so type 2 stays.
  Cards().ChapterChangeCard(2);
  // The pairs are fixed before ownership is looked at. Type 6 therefore still replaces its own
  // partner 3 and does not move up to type 2, giving [1,2,4,6].
  EXPECT_EQ(
      Cards().TurretCardUserSelected(),
      (std::vector<T>{T::Doom_Cannon, T::Poison_Bottle, T::Arcane_Jewelry, T::Purple_Chomper}));
}

TEST_F(CardSelection, InvalidSavedSelectionIsRebuilt) {
  const std::string owned =
      "{\"1#1\":{\"CardLevel\":1,\"CardCount\":0},\"2#1\":{\"CardLevel\":1,\"CardCount\":0},"
      "\"3#1\":{\"CardLevel\":1,\"CardCount\":0},\"4#1\":{\"CardLevel\":1,\"CardCount\":0},"
      "\"5#1\":{\"CardLevel\":1,\"CardCount\":0},\"6#1\":{\"CardLevel\":0,\"CardCount\":0}}";
  // In order: a duplicate, a type at level 0, five types, an empty list, a type without a card, an
  // object instead of a list, broken JSON, and a text where a number belongs. Each one discards
  // the whole list, and the first four owned types take its place.
  for (const char* saved :
       {"[1,1,2]", "[1,6]", "[1,2,3,4,5]", "[]", "[9]", "{\"a\":1}", "[1,", "[\"1\"]"}) {
    SCOPED_TRACE(saved);
    Utils::SingletonRegistry::ResetAll();
    Saved().SetTurretCardsLevelDic(owned);
    Saved().SetTurretCardsUserSelected(saved);
    // Capturing starts before the managers are made, because the error is logged while they read
    // the saved selection.
    engine::LogCapture log;
    MakeManagers();
    EXPECT_TRUE(log.HasError("TurretCardsUserSelected"));
    EXPECT_EQ(Cards().TurretCardUserSelected(),
              (std::vector<T>{T::Doom_Cannon, T::Poison_Bottle, T::Ice_Pot, T::Arcane_Jewelry}));
    EXPECT_EQ(Saved().TurretCardsUserSelected(), "[1,2,3,4]");
  }
  // A valid saved selection is kept as it is.
  Utils::SingletonRegistry::ResetAll();
  // The owned cards saved in the loop are still in the preferences, so type 5 is owned here. The
  // list is neither sorted nor filled up to four.
  Saved().SetTurretCardsUserSelected("[5,1]");
  MakeManagers();
  EXPECT_EQ(Cards().TurretCardUserSelected(), (std::vector<T>{T::Mortal_Glove, T::Doom_Cannon}));
}

}  // namespace
}  // namespace economy_test
