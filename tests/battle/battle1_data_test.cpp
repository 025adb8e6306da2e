// The owned-tower data without the field: the saved text and its checks, positions, prices,
// reports, levelling and card changes, chapter changes, and the tower stats.

#include <initializer_list>
#include <string>

#include "battle/TurretDataUtils.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "online/events/TrackedEvents.h"
#include "tests/battle/battle1_fixture.h"

namespace battle_test {
namespace {

// --- the saved text -------------------------------------------------------------------------

std::string Entry(const std::string& key, int level, int type, int rarity, int pos) {
  // Key and position are separate arguments so that a test can make them disagree, as with key "x"
  // on position 1.
  return "\"" + key + "\":{\"OwnedTurretData\":{\"TurretLevel\":" + std::to_string(level) +
         ",\"TurretType\":" + std::to_string(type) + ",\"TurretRarity\":" + std::to_string(rarity) +
         "},\"OwnedTurretPos\":" + std::to_string(pos) + "}";
}

// The saved object of these entries. Appended, since `"{" + a string` draws a false -Wrestrict
// from GCC 12 in an optimised build.
std::string Towers(std::initializer_list<std::string> entries) {
  std::string text = "{";
  // Empty until the first entry is written, so no comma leads the list and no entries give "{}".
  const char* separator = "";
  for (const std::string& entry : entries) {
    text.append(separator).append(entry);
    separator = ",";
  }
  return text.append("}");
}

TEST(OwnedTurretText, ABrokenSavedEntryIsDroppedAndTheRestKept) {
  engine::LogCapture log;
  // Allows merge positions 1 to 15 and three battle positions, so 16 and 104 below fall just
  // outside.
  const OwnedTurretText::Rules rules{15, {101, 102, 103}};
  struct Case {
    const char* what;
    std::string bad;
  };
  // Each entry breaks one rule. The second tower has its own key "x" but sits on position 1, which
  // the first good entry holds, so the position decides and not the key.
  const Case cases[] = {
      {"unknown type", Entry("2", 1, 9, 1, 2)},
      {"type 0", Entry("2", 1, 0, 1, 2)},
      {"unknown rarity", Entry("2", 1, 1, 7, 2)},
      {"level 0", Entry("2", 0, 1, 1, 2)},
      {"negative level", Entry("2", -3, 1, 1, 2)},
      {"merge position beyond the grid", Entry("16", 1, 1, 1, 16)},
      {"position 0", Entry("0", 1, 1, 1, 0)},
      {"battle position without a pedestal", Entry("104", 1, 1, 1, 104)},
      {"second tower on a taken position", Entry("x", 1, 2, 1, 1)},
      {"not an object", "\"2\":5"},
      {"text level",
       "\"2\":{\"OwnedTurretData\":{\"TurretLevel\":\"2\",\"TurretType\":1,\"TurretRarity\":1},"
       "\"OwnedTurretPos\":2}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bad entry stands between two good ones, so reading must go on after it.
    const std::string text = Towers({Entry("1", 3, 2, 1, 1), c.bad, Entry("101", 5, 1, 1, 101)});
    // The log gathers errors over all the cases, so each case compares with the count before its
    // own read.
    const auto before = log.Errors().size();
    const auto towers = OwnedTurretText::Read(text, rules);
    ASSERT_EQ(towers.size(), 2u);
    EXPECT_EQ(towers[0]->OwnedTurretPos, 1);
    EXPECT_EQ(towers[0]->OwnedTurretData->TurretLevel, 3);
    EXPECT_EQ(towers[1]->OwnedTurretPos, 101);
    EXPECT_EQ(log.Errors().size(), before + 1) << "the dropped entry is logged";
  }
  // The first text is cut short; the others are valid JSON but not an object. All give no towers.
  for (const char* unreadable : {"{", "[1,2]", "\"text\"", "null"}) {
    EXPECT_TRUE(OwnedTurretText::Read(unreadable, rules).empty()) << unreadable;
  }
  EXPECT_TRUE(OwnedTurretText::Read("", rules).empty());
  EXPECT_TRUE(OwnedTurretText::Read("{}", rules).empty());
}

TEST(OwnedTurretText, WriteAndReadGiveBackTheSameTowersInOrder) {
  OwnedTurretDic dic;
  // The positions are deliberately out of numeric order, so a reader or writer that sorts them
  // would fail.
  for (auto [pos, level, type] : {std::tuple{7, 2, 3}, {103, 26, 8}, {1, 1, 1}}) {
    auto m = std::make_shared<UserOwnedTurretModel>();
    m->OwnedTurretData = MakeTurretData(level, static_cast<TurretType>(type));
    m->OwnedTurretPos = pos;
    dic.Add(m);
  }
  EXPECT_EQ(OwnedTurretText::Write(OwnedTurretDic{}), "{}");
  const std::string text = OwnedTurretText::Write(dic);
  const std::string first =
      "{\"7\":{\"OwnedTurretData\":{\"TurretLevel\":2,\"TurretType\":3,\"TurretRarity\":1},"
      "\"OwnedTurretPos\":7}";
  // Comparing the start of the text fixes both the field order and that the first tower added is
  // written first.
  EXPECT_EQ(text.substr(0, first.size()), first);
  const auto back = OwnedTurretText::Read(text, {15, {101, 102, 103}});
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1]->OwnedTurretPos, 103);
  EXPECT_EQ(back[1]->OwnedTurretData->TurretLevel, 26);
  // The type went in as the number 8, so this also ties that number to its name.
  EXPECT_EQ(back[1]->OwnedTurretData->TurretType, TurretType::Magnet_Sunflower);
}

TEST_F(BattleTest, ACorruptSavedTowerIsDroppedAtStartAndNothingElseIsLost) {
  // Two entries are bad: type 42 does not exist, and "x" claims position 2, which the first entry
  // already holds.
  SetSavedTowersText(Towers({Entry("2", 4, 1, 1, 2), Entry("3", 1, 42, 1, 3),
                             Entry("x", 1, 1, 1, 2), Entry("101", 2, 1, 1, 101)}));
  Restart();
  // Each text is position:type:level, so the level 4 tower of type 1 on position 2 reads "2:1:4".
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"2:1:4", "101:1:2"}));
  // Position 3 is free, since a dropped tower does not keep its place.
  EXPECT_EQ(World::Positions().NormalEmptyPositionList(), (std::vector<int>{1, 3, 4, 5, 6}));
  EXPECT_EQ(World::Positions().BattleEmptyPositonList(), (std::vector<int>{102, 103}));
  EXPECT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(world->ShownLevel(2), "4");
}

// --- positions ---------------------------------------------------------------------------------

TEST_F(BattleTest, FreeingAndTakingPositionsAnnounceOnlyMergeChanges) {
  PositionManager positions(6, 3);
  BusRecorder bus;
  bus.Listen({MessageName::NormalPositionNumChange});
  // Taking 4 and freeing it send one message each. Freeing it again, moving battle position 102
  // and taking 9, which is not free, send none, which leaves two.
  positions.RemoveEmptyPosition(4);
  positions.AddEmptyPositon(4);
  positions.AddEmptyPositon(4);
  positions.RemoveEmptyPosition(102);
  positions.AddEmptyPositon(102);
  positions.RemoveEmptyPosition(9);  // not free: nothing
  EXPECT_EQ(bus.bodies.size(), 2u);
  // A freed position goes to the end of the list, not back into numeric order.
  EXPECT_EQ(positions.NormalEmptyPositionList(), (std::vector<int>{1, 2, 3, 5, 6, 4}));
  EXPECT_EQ(positions.BattleEmptyPositonList(), (std::vector<int>{101, 103, 102}));
  EXPECT_FALSE(PositionManager::IsBattlePosition(100));
  EXPECT_TRUE(PositionManager::IsBattlePosition(101));
}

TEST_F(BattleTest, ANewTowerTakesTheWishedPositionOrTheNextFreeOne) {
  struct Case {
    std::vector<int> taken;
    int wish;
    int expected;
  };
  // A wish of -1 means no preference. A free wish is granted, as 5 is with 1 and 2 taken; a taken
  // one gives another free position, as 5 gives 6 in the last case.
  const Case cases[] = {{{}, -1, 1},        {{}, 1, 1},     {{1}, 1, 2},
                        {{1, 2, 3}, -1, 4}, {{1, 2}, 5, 5}, {{5}, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wish);
    // Clears the towers of the case before. Freed positions go to the end of the free list, so
    // later cases may start with it out of numeric order, and reordering the cases can change
    // their results.
    for (const auto& m : World::Towers().UserOwnedTurretDic().Snapshot())
      World::Towers().RemoveTurret(*m);
    // The places are taken by another type than the one bought, so the search below cannot mistake
    // one of these for the new tower.
    for (int pos : c.taken) World::Towers().AddTurret({1, TurretType::Ice_Pot}, false, pos);
    World::Towers().QuickBuyTurret(c.wish);
    bool found = false;
    for (const auto& m : World::Towers().UserOwnedTurretDic().Snapshot()) {
      found |= m->OwnedTurretPos == c.expected &&
               m->OwnedTurretData->TurretType == TurretType::Doom_Cannon;
    }
    EXPECT_TRUE(found);
  }
}

// --- price and reports ---------------------------------------------------------------------------

TEST_F(BattleTest, ThePriceIsReducedByTheCardAndTruncated) {
  EXPECT_EQ(World::Towers().QuickBuyPrice(), 10);
  InstanceDataManager::Instance().AttributeCardManager()->AddCard("2005", 1);
  const float reduce = AttributeCardUtils::GetAttributeNumber(2005);
  // Without a real reduction the checks below would prove nothing.
  ASSERT_GT(reduce, 0.0f);
  // Repeats the float arithmetic and the cast, so rounding matches exactly. A reduction of 0.01
  // would give 9.9 and so a price of 9.
  EXPECT_EQ(World::Towers().QuickBuyPrice(), static_cast<int>((1.0f - reduce) * 10.0f));
  EXPECT_LT(World::Towers().QuickBuyPrice(), 10);
}

TEST_F(BattleTest, EveryTenthBuyIsReported) {
  World& w = *world;
  // Adds up comparisons, each counting as 0 or 1, to get the number of buy reports so far.
  auto reports = [] {
    int n = 0;
    for (const auto& e : TrackedEvents::Instance().All()) n += e.name == "click_quick_buy_tower";
    return n;
  };
  for (int i = 0; i < 9; ++i) {
    w.ClickBuy();
    // The sixth buy fills the grid, so from then on position 1 is emptied after each buy to make
    // room for the next. Trashing returns no coins, and the ten buys use up exactly the 100 coins
    // a new player has.
    if (World::Towers().UserOwnedTurretDic().Count() == 6)
      w.DragTower(1, World::ScreenOf(*w.Trash()));
  }
  EXPECT_EQ(reports(), 0);
  EXPECT_EQ(World::Towers().QuickBuyTimes(), 9);
  w.ClickBuy();
  ASSERT_EQ(reports(), 1);
  // The counter starts again with the report, so it counts buys since the last one.
  EXPECT_EQ(World::Towers().QuickBuyTimes(), 0);
  // Reads the newest event, so nothing else may be tracked after the buy report.
  const TrackedEvent& e = TrackedEvents::Instance().All().back();
  EXPECT_NE(e.Value("merge_space_state").find("\"HasTower\":true"), std::string::npos);
}

// --- levelling, cards, presents
// --------------------------------------------------------------------

TEST_F(BattleTest, LevellingRaisesOnlyTheTowersBelowTheLevel) {
  auto& towers = World::Towers();
  // With no wished position the towers land on 1, 2 and 3 in this order.
  for (int level : {2, 4, 6}) towers.AddTurret({level, TurretType::Doom_Cannon}, false, -1);
  BusRecorder bus;
  bus.Listen({MessageName::LevelUpTurret});
  towers.LevelUpTurret(4);
  // Only the level 2 tower rises to 4; the one already at 4 and the one at 6 stay as they are.
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:1:4", "2:1:4", "3:1:6"}));
  EXPECT_EQ(bus.bodies.size(), 1u);
  // The data changes at once, but the number on the field is checked after a frame.
  world->Frames(1);
  EXPECT_EQ(world->ShownLevel(1), "4");
}

TEST_F(BattleTest, ACardSwapConvertsOrRemovesTheTowersOfTheOldType) {
  auto& towers = World::Towers();
  towers.AddTurret({2, TurretType::Doom_Cannon}, false, -1);
  towers.AddTurret({1, TurretType::Ice_Pot}, false, -1);
  towers.AddTurret({3, TurretType::Doom_Cannon}, false, -1);
  // The new type comes first and the old one second. Towers of the old type change type but keep
  // position and level: "1:1:2" becomes "1:2:2".
  towers.ChangeSelectedCard(TurretType::Poison_Bottle, TurretType::Doom_Cannon);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:2:2", "2:3:1", "3:2:3"}));
  BusRecorder bus;
  bus.Listen({MessageName::RemoveTurret});
  // This variant removes the towers of the second type instead of converting them, with one
  // message for each, and frees positions 1 and 3.
  towers.ChangeSelectedCardNormal(TurretType::Doom_Cannon, TurretType::Poison_Bottle);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"2:3:1"}));
  EXPECT_EQ(bus.bodies.size(), 2u);
  EXPECT_TRUE(World::Positions().IsNormalEmptyPos(1));
  EXPECT_TRUE(World::Positions().IsNormalEmptyPos(3));
}

TEST_F(BattleTest, AFreeTowerWaitsAsAPresentWhileTheGridIsFull) {
  auto& towers = World::Towers();
  // Fills all six merge positions of a new player.
  for (int i = 0; i < 6; ++i) towers.GiveTurret(2);
  BusRecorder bus;
  bus.Listen({MessageName::AddTurret});
  towers.GiveTurret(3);
  EXPECT_TRUE(bus.bodies.empty());
  // The present keeps the level of the refused tower, and no message announces a tower that was
  // not placed.
  EXPECT_EQ(GameStateManager::Instance().WaitToPresentBox(), (std::vector<int>{3}));
}

TEST_F(BattleTest, AFreeTowerMergesNoEarlierThanTwoAndAHalfSecondsAfterItsArrival) {
  GameStateManager::Instance().SetIsCanAutoMerge(true);
  World::Towers().AddTurret({1, TurretType::Doom_Cannon}, false, 1);
  // Makes the first tower older than the free one, so the test can tell whose arrival the wait is
  // counted from.
  world->Seconds(0.2);
  World::Towers().GiveTurret(1);
  // By now the first tower is 2.75 seconds old and the free one 2.55, and they are still apart.
  // The merge must show by 2.65 seconds, leaving one level 2 tower on position 1.
  world->Seconds(2.55);
  EXPECT_EQ(World::Owned().size(), 2u);
  world->Seconds(0.1);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:1:2"}));
}

// --- chapter changes
// -------------------------------------------------------------------------------

// Chapter 2 lays out 12 battle positions, chapter 3 only 11: the tower on 112 leaves the closed
// position for a free merge position, or waits as a present when the grid is full; 112 never
// counts as free again.
TEST_F(BattleTest, AChapterChangeMovesTheTowerOffAClosedBattlePositionOrKeepsItAsAPresent) {
  for (bool gridFull : {false, true}) {
    SCOPED_TRACE(gridFull ? "grid full" : "grid with room");
    // The field goes before the singletons it uses, and new preferences keep the first round's
    // towers out of the second.
    world.reset();
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    world = std::make_unique<World>();
    World& w = *world;
    auto* chapters = InstanceDataManager::Instance().ChapterDataManager();
    chapters->JumpLevel(80);
    w.Frames(2);
    ASSERT_EQ(w.Content()->Emplacements().size(), 15u + 12u);
    ASSERT_TRUE(w.Slot(112)->ActiveSelf());
    World::Towers().AddTurret({7, TurretType::Doom_Cannon}, false, -1);
    w.Frames(1);
    // Moves the tower off the merge grid, so in the second round the six gifts fit and fill it
    // completely.
    w.DragTowerOnto(1, 112);
    ASSERT_EQ(World::Owned(), (std::vector<std::string>{"112:1:7"}));
    if (gridFull) {
      for (int i = 0; i < 6; ++i) World::Towers().GiveTurret(1);
    }
    chapters->JumpLevel(81);
    w.Frames(2);
    EXPECT_FALSE(w.Slot(112)->ActiveSelf());
    // The tower has left 112, yet the position must not join the free list, or a later tower could
    // be put on a closed place.
    EXPECT_FALSE(World::Positions().IsBattleEmptyPos(112));
    // All 11 remaining positions are free, since the only battle tower stood on the closed one.
    EXPECT_EQ(World::Positions().BattleEmptyPositonList().size(), 11u);
    if (gridFull) {
      EXPECT_EQ(World::Owned().size(), 6u);
      // The six owned towers are the gifts; the moved tower waits, known by its level 7.
      EXPECT_EQ(GameStateManager::Instance().WaitToPresentBox(), (std::vector<int>{7}));
    } else {
      ASSERT_EQ(World::Owned().size(), 1u);
      // The level shows that the tower was moved with its data, not replaced by a new one.
      EXPECT_EQ(World::Towers().GetTurretMaxLevel(TurretType::Doom_Cannon), 7);
      EXPECT_FALSE(PositionManager::IsBattlePosition(
          World::Towers().UserOwnedTurretDic().Snapshot()[0]->OwnedTurretPos));
    }
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  }
}

// --- tower stats
// ----------------------------------------------------------------------------------

TEST_F(BattleTest, TowerStatsAndIds) {
  const BigNumber base(100.0);
  // Attack grows by a factor for each level above the first, so level 3 applies it twice, for
  // about 441. The factor is a float widened to double; a plain 2.1 would differ by more than this
  // comparison allows.
  EXPECT_DOUBLE_EQ(TurretDataUtils::GetNoAdditiveATKNumber(base, 3).Number(),
                   100.0 * std::pow(static_cast<double>(2.1f), 2.0));
  EXPECT_DOUBLE_EQ(TurretDataUtils::GetATKNumber(base, 1).Number(), 100.0);
  // The underline goes to numbers written only with 6 or only with 9, which could be read upside
  // down as each other; mixed ones such as 69 and 696 get none.
  for (int n : {6, 9, 66, 99, 666, 999}) EXPECT_TRUE(TurretDataUtils::UseNumberUnderline(n)) << n;
  for (int n : {16, 60, 69, 96, 696, 1}) EXPECT_FALSE(TurretDataUtils::UseNumberUnderline(n)) << n;
  // Types run from 1 to 8, so 0 and 9 lie just outside and give an empty name instead of an error.
  EXPECT_EQ(TurretDataUtils::GetTurretName(static_cast<TurretType>(0)), "");
  EXPECT_EQ(TurretDataUtils::GetTurretName(static_cast<TurretType>(9)), "");
  EXPECT_EQ(TurretDataUtils::GetTurretName(101), "Builder Card");
  EXPECT_EQ(TurretDataUtils::GetTurretName(1004), "Arcane Jewelry");
  EXPECT_EQ(TurretDataUtils::GetTurretDes(TurretType::Arcane_Jewelry).back(), ' ');
  EXPECT_EQ(TurretDataUtils::GetTurretID(TurretType::Ice_Pot, TurretRarity::Normal), 1003);
  // A type and rarity pair without an id gives -1, while the unknown id 4242 below throws.
  EXPECT_EQ(TurretDataUtils::GetTurretID(TurretType::Ice_Pot, TurretRarity::Epic), -1);
  EXPECT_EQ(TurretDataUtils::GetBulletType(1008), 801);
  EXPECT_EQ(TurretDataUtils::GetTurretUnlockLevel(TurretType::Mortal_Glove), 0);
  EXPECT_EQ(TurretDataUtils::GetTurretUnlockLevel(TurretType::Magnet_Sunflower), 75);
  // Written out instead of using EXPECT_THROW because the message is compared too, byte for byte.
  try {
    TurretDataUtils::GetTurretType(4242);
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "TurretDataUtils.GetTurretType : turretID is invalid\xEF\xBC\x81");
  }
  EXPECT_NE(TurretDataUtils::GetBattlesParent(), nullptr);
}

TEST_F(BattleTest, AWaveTextBecomesItsSpawnEntriesInOrder) {
  auto monsters = InstanceDataManager::Instance().CSVModelManager()->EnemyDataModelDic();
  ASSERT_GE(monsters->Size(), 2u);
  // Ids are taken from the loaded table, so the test does not depend on particular enemies being
  // in it.
  const int a = monsters->EntryAt(0).first;
  const int b = monsters->EntryAt(1).first;
  // Entries are split at semicolons, each an interval, a # and an enemy id. The empty entry, the
  // unknown id 999999 and the unreadable x#y are skipped, which leaves three of the six.
  const std::string text = "0#" + std::to_string(a) + ";1.5#" + std::to_string(b) + ";;" +
                           std::to_string(a) + ";999999;x#y";
  const auto list = TurretDataUtils::GetEnemyDataList(text);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].EnemyDataModel.EnemyId, a);
  EXPECT_FLOAT_EQ(list[1].EnemyCreatInterval, 1.5f);
  EXPECT_EQ(list[2].EnemyDataModel.EnemyId, a);
  // An entry with only an id gets interval 0.
  EXPECT_FLOAT_EQ(list[2].EnemyCreatInterval, 0.0f);
  EXPECT_TRUE(TurretDataUtils::GetEnemyDataList("").empty());
}

}  // namespace
}  // namespace battle_test
