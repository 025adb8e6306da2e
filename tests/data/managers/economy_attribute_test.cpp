/*
 * Checks how attribute cards are collected, levelled, valued and saved. Adding cards pays for as
 * many levels as the collected count covers, and the outcome is read from several places: the
 * card's model, the queues for the screens, the tracked events and the saved JSON. Bonus values
 * follow from the level a card has reached. The managers load the saved cards when they are made,
 * so tests write saved text before MakeManagers or call Restart to read it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy_fixture.h"

namespace economy_test {
namespace {

class AttributeCards : public EconomyTest {};

// Card 2001 of the fixture: level 2 costs 1 card, level 3 costs 3, no level 4.
TEST_F(AttributeCards, LevelUpLoop) {
  // Worked through for 100 cards: 1 pays for level 2 and 3 for level 3, so 4 are used and 96 stay.
  // Such an add queues one level-up from 1 to 3 but reports two levels. With adds 1, 2, 1 the
  // second add falls one short of 3, and the last completes it, giving two queue entries.
  struct Case {
    const char* what;
    std::vector<int> adds;  // successive adds of card 2001
    int level;
    int count;
    std::vector<CardLevelUpViewModel> levelUps;
    std::vector<std::string> reportedLevels;
  };
  const std::vector<Case> cases = {
      {"one new card levels once", {1}, 2, 0, {{2001, 1, 2, 1}}, {"2"}},
      {"a new card without the next cost stays", {0}, 1, 0, {}, {}},
      {"many cards stop at the last row", {100}, 3, 96, {{2001, 1, 3, 4}}, {"2", "3"}},
      {"adds collect toward the next cost",
       {1, 2, 1},
       3,
       0,
       {{2001, 1, 2, 1}, {2001, 2, 3, 3}},
       {"2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Managers and preferences both outlive a case, so both are replaced before the managers are
    // made again; otherwise card 2001 would already be owned.
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    MakeManagers();
    for (int add : c.adds) Attributes().AddCard("2001", add);
    const AttributeCardLevelModel card = Attributes().GetAttributeCardLevelModel("2001");
    EXPECT_EQ(card.CardLevel, c.level);
    EXPECT_EQ(card.CardCount, c.count);
    // A card is queued as new once, at its first add, even when that add is 0 or more follow.
    EXPECT_EQ(GameStateManager::Instance().WaitToShowAttributeCard(), std::vector<int>{2001});
    const auto& queued = GameStateManager::Instance().WaitToShowAttributeCardLevelUp();
    // Asserted, not just expected, because the loop below indexes both lists by the same position.
    ASSERT_EQ(queued.size(), c.levelUps.size());
    for (std::size_t i = 0; i < queued.size(); ++i) {
      EXPECT_EQ(queued[i].CardId, c.levelUps[i].CardId);
      EXPECT_EQ(queued[i].StartLevel, c.levelUps[i].StartLevel);
      EXPECT_EQ(queued[i].TargetLevel, c.levelUps[i].TargetLevel);
      EXPECT_EQ(queued[i].CardsConsumed, c.levelUps[i].CardsConsumed);
    }
    std::vector<std::string> reported;
    for (const TrackedEvent& event : Events()) {
      if (event.name == "upgrade_card_buff") reported.push_back(event.Value("card_level"));
    }
    EXPECT_EQ(reported, c.reportedLevels);
    // Compared as text, so the order of the keys and the absence of spaces count as well as the
    // numbers.
    EXPECT_EQ(SceneDataHandler::Instance().AttributeCardsDic(),
              "{\"2001\":{\"CardCount\":" + std::to_string(c.count) +
                  ",\"CardLevel\":" + std::to_string(c.level) + "}}");
  }
}

TEST_F(AttributeCards, FreeRowsLevelThroughToTheLastRow) {
  MakeManagers();
  // Zero cards cover a cost of zero, so the loop runs on through both rows and has to stop where
  // the rows end.
  Attributes().AddCard("2005", 0);  // levels 2 and 3 cost nothing
  EXPECT_EQ(Attributes().GetAttributeCardLevelModel("2005").CardLevel, 3);
}

TEST_F(AttributeCards, BonusValues) {
  MakeManagers();
  EXPECT_EQ(AttributeCardUtils::GetAttributeNumber(2001), 0.0f);  // not owned
  Attributes().AddCard("2001", 1);                                // level 2
  Attributes().AddCard("2005", 0);                                // level 3
  struct Case {
    int id;
    float value;
  };
  for (const Case& c :
       std::vector<Case>{{2001, 0.1f}, {2005, 0.4f}, {2002, 0.0f}, {1999, 0.0f}, {2009, 0.0f}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(AttributeCardUtils::GetAttributeNumber(c.id), c.value);
  }
  // The 3 cards meet the cost of level 3 exactly. The lookup before this add already gave 0.1, so
  // a value kept from then would show up here.
  Attributes().AddCard("2001", 3);  // level 3: the ready value follows the change
  EXPECT_EQ(AttributeCardUtils::GetAttributeNumber(2001), 0.2f);
  // Row values by the row's own card id.
  auto row = AttributeCardUtils::GetAttributeCard("2005", 1);
  ASSERT_TRUE(row.has_value());
  // A row gives its own value whatever level is owned: level 1 of card 2005 is 0.25, while the
  // owned level 3 gives 0.4.
  EXPECT_EQ(AttributeCardUtils::GetAttributeNumber(*row), 0.25f);
  EXPECT_FALSE(AttributeCardUtils::GetAttributeCard("2005", 4).has_value());
  EXPECT_EQ(AttributeCardUtils::GetAttributeNumber(std::nullopt), 0.0f);
  EXPECT_EQ(AttributeCardUtils::GetCardName(2001), "SHARP SHELLS");
  EXPECT_EQ(AttributeCardUtils::GetCardName(2002), "");
  // The ready values are read back from the saved cards after a restart.
  Restart();
  EXPECT_EQ(AttributeCardUtils::GetAttributeNumber(2001), 0.2f);
}

TEST_F(AttributeCards, StateModelsKeepDictionaryOrder) {
  SceneDataHandler::Instance().SetAttributeCardsDic(
      "{\"2005\":{\"CardCount\":1,\"CardLevel\":2},\"2001\":{\"CardCount\":0,\"CardLevel\":1}}");
  MakeManagers();
  const auto states = Attributes().GetCardStateModels();
  ASSERT_EQ(states.size(), 2u);
  // Card 2005 stands first because it was saved first; sorting by id would put 2001 there.
  EXPECT_EQ(states[0].CardId, 2005);
  EXPECT_EQ(states[0].CardLevel, 2);
  EXPECT_EQ(states[1].CardId, 2001);
  EXPECT_TRUE(Attributes().IsCardUnlocked(2005));
  EXPECT_FALSE(Attributes().IsCardUnlocked(2002));
  // Asking for a card that is not owned gives a model at level 0, and an owned card starts at
  // level 1.
  EXPECT_EQ(Attributes().GetAttributeCardLevelModel("2002").CardLevel, 0);
}

TEST_F(AttributeCards, BrokenSavedCardsAreLogged) {
  SceneDataHandler::Instance().SetAttributeCardsDic(
      "{\"2001\":{\"CardCount\":1,\"CardLevel\":2},\"2002\":{\"CardLevel\":\"x\"}}");
  engine::LogCapture log;
  MakeManagers();
  // A level that is not a number costs the player that one card; card 2001 from the same text is
  // still loaded.
  EXPECT_TRUE(log.HasError("card 2002"));
  EXPECT_TRUE(Attributes().IsCardUnlocked(2001));
  EXPECT_FALSE(Attributes().IsCardUnlocked(2002));

  // The managers must be dropped so that the next MakeManagers loads again, this time from text
  // that is not JSON at all. That loses the whole collection, and "{}" is written back in its
  // place.
  Utils::SingletonRegistry::ResetAll();
  SceneDataHandler::Instance().SetAttributeCardsDic("[oops");
  MakeManagers();
  EXPECT_TRUE(log.HasError("AttributeCardsDic is not a JSON object"));
  EXPECT_EQ(SceneDataHandler::Instance().AttributeCardsDic(), "{}");
}

}  // namespace
}  // namespace economy_test
