// The position layouts keep their contract with the field and with dragging: 15 merge entries
// numbered 1 to 15 inside the chapter's no-play rectangle (so a tower at rest is never in play),
// and the chapter's battle positions outside it, none overlapping another slot.

#include <gtest/gtest.h>

#include "battle/PositionManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "shell/PoolManager.h"
#include "shell/Singleton.h"

namespace {

// Edges in layout units with y growing upward, so b is less than t. The initialisers below rely on
// this left, bottom, right, top order.
struct Rect {
  float l, b, r, t;
};

TEST(PositionLayouts, EveryChapterKeepsTheContract) {
  engine::LogCapture log;
  const Rect noPlay[] = {{-535, -957, 535, -357}, {-535, -957, 389, -264}, {-100, -957, 507, -180},
                         {-535, -957, 535, -357}, {-367, -957, 535, -287}, {-227, -258, 227, 433}};
  // Indexed by chapter - 1 like noPlay, so a seventh chapter needs an entry in both arrays as well
  // as a higher loop bound.
  const std::size_t battleCount[] = {9, 12, 11, 11, 11, 11};
  constexpr float kHalfSlot = 65.0f;  // the drop target is 130 units square
  for (int chapter = 1; chapter <= 6; ++chapter) {
    SCOPED_TRACE(chapter);
    auto normalJson =
        engine::Resources::LoadJson("Config/NormalPosConfig/" + std::to_string(chapter));
    auto battleJson =
        engine::Resources::LoadJson("Config/BattlePosConfig/" + std::to_string(chapter));
    // Must stop the test here, because both results are dereferenced just below.
    ASSERT_TRUE(normalJson && battleJson);
    const auto normal =
        PositionInfoListModel::FromJson(*normalJson, "NormalPosConfig").positionInfoList;
    const auto battle =
        PositionInfoListModel::FromJson(*battleJson, "BattlePosConfig").positionInfoList;
    ASSERT_EQ(normal.size(), 15u);
    ASSERT_EQ(battle.size(), battleCount[chapter - 1]);
    const Rect& r = noPlay[chapter - 1];
    std::vector<PositionInfoModel> all;
    for (std::size_t k = 0; k < normal.size(); ++k) {
      const auto& p = normal[k];
      EXPECT_EQ(p.Id, static_cast<int>(k) + 1);
      // Strict on all four sides, as is the battle check below, so a centre exactly on an edge of
      // the rectangle fails either way.
      EXPECT_TRUE(p.Positon_X > r.l && p.Positon_X < r.r && p.Positon_Y > r.b && p.Positon_Y < r.t)
          << p.Id;
      all.push_back(p);
    }
    for (const auto& p : battle) {
      EXPECT_TRUE(p.Positon_X < r.l || p.Positon_X > r.r || p.Positon_Y < r.b || p.Positon_Y > r.t)
          << p.Id;
      // The whole drop target must fit, not just its centre: x = 474 gives 539 and passes, x = 475
      // gives 540 and fails.
      EXPECT_LT(std::abs(p.Positon_X) + kHalfSlot, 540.0f) << p.Id;
      EXPECT_LT(std::abs(p.Positon_Y) + kHalfSlot, 960.0f) << p.Id;
      all.push_back(p);
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        // A full slot width on one axis is enough, and touching edges count as apart: offsets
        // (130, 0) pass, (129, 129) fail. Merge and battle slots share one list, so mixed pairs
        // are checked too.
        const bool apart = std::abs(all[i].Positon_X - all[j].Positon_X) >= 130 ||
                           std::abs(all[i].Positon_Y - all[j].Positon_Y) >= 130;
        EXPECT_TRUE(apart) << all[i].Id << " and " << all[j].Id;
      }
    }
  }
  EXPECT_TRUE(log.Errors().empty());
}

// A chapter change reads the new chapter's list, also when going back to one read before.
TEST(PositionLayouts, LoadFollowsTheCurrentChapter) {
  engine::LogCapture log;
  Utils::SingletonRegistry::ResetAll();
  engine::Engine engine;
  engine::GameObject* pool = engine.CreateObject(std::string(PoolManager::POOL_NAME));
  pool->AddComponent<BulletPool>();
  int chapter = 1;
  // Captures the local by reference, so assigning chapter in the loop changes what the source
  // reports without installing it again.
  PoolManager::SetCurrentChapterIdSource([&chapter] { return std::optional<int>(chapter); });
  // The second 1 comes after 2 on purpose: a list cached by name alone would already be wrong at
  // 2, and one left over from 2 would show here.
  for (int next : {1, 2, 1, 3}) {
    chapter = next;
    SCOPED_TRACE(chapter);
    for (std::string_view name : {PoolConst::BATTLE_POS_CONFIG, PoolConst::NORMAL_POS_CONFIG}) {
      auto file = engine::Resources::LoadJson("Config/" + std::string(name) + "/" +
                                              std::to_string(chapter));
      ASSERT_TRUE(file);
      auto loaded = PositionInfoListModel::Load(name);
      ASSERT_TRUE(loaded);
      // Parsed by the same function from the file named directly, so exact equality is fair and a
      // difference points to Load picking another chapter's list.
      const auto expected = PositionInfoListModel::FromJson(*file, name).positionInfoList;
      ASSERT_EQ(loaded->positionInfoList.size(), expected.size()) << name;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(loaded->positionInfoList[i].Id, expected[i].Id);
        EXPECT_EQ(loaded->positionInfoList[i].Positon_X, expected[i].Positon_X);
        EXPECT_EQ(loaded->positionInfoList[i].Positon_Y, expected[i].Positon_Y);
      }
    }
  }
  // The source refers to a local of this test, so it is removed before that local goes away.
  PoolManager::SetCurrentChapterIdSource(nullptr);
  Utils::SingletonRegistry::ResetAll();
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
