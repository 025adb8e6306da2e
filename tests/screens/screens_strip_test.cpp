// The chapter strip: five markers centred on the current level, sliding one slot per level change.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "screens/main/ChapterContent.h"
#include "screens/main/ChapterItem.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

class ChapterStrip : public ScreenTest {
 protected:
  ChapterContent* Strip() { return Main("HUD/ChapterContent")->GetComponent<ChapterContent>(); }
  // Slot -> what its marker shows: the level number, "BOSS", or "-" when it is hidden.
  std::map<int, std::string> Slots() {
    std::map<int, std::string> slots;
    for (ChapterItem* item : Strip()->Items()) {
      std::string shown = "-";
      if (item->_ItemObj->ActiveSelf()) {
        shown = item->_BossObj->ActiveSelf() ? "BOSS" : item->_LevelLabel->Text();
      }
      EXPECT_EQ(slots.count(item->ItemId()), 0u) << "two markers in slot " << item->ItemId();
      slots[item->ItemId()] = shown;
    }
    return slots;
  }
  // Where each visible marker's body stands on the strip.
  std::vector<float> VisibleX() {
    std::vector<float> xs;
    for (ChapterItem* item : Strip()->Items()) {
      if (item->_ItemObj->ActiveSelf()) xs.push_back(item->Owner().LocalPosition().x);
    }
    std::sort(xs.begin(), xs.end());
    return xs;
  }
};

TEST_F(ChapterStrip, MarkersFollowTheLevelOneSlotPerChange) {
  ShowMain();
  using Slots = std::map<int, std::string>;
  // Level 1: the two left markers lie before the chapter and are hidden.
  EXPECT_EQ(this->Slots(), (Slots{{-2, "-"}, {-1, "-"}, {0, "1"}, {1, "2"}, {2, "3"}}));
  EXPECT_EQ(VisibleX(), (std::vector<float>{0.0f, 206.0f, 412.0f}));
  auto* centre = Strip()->Items()[2];
  EXPECT_FALSE(centre->_LeftDots->ActiveSelf());
  EXPECT_TRUE(centre->_RightDots->ActiveSelf());

  struct Step {
    int level;
    Slots expected;
  };
  const std::vector<Step> steps = {
      // One level on: four markers slide left; the one leaving the left end re-enters on the
      // right showing its new level.
      {2, {{-2, "-"}, {-1, "1"}, {0, "2"}, {1, "3"}, {2, "4"}}},
      {3, {{-2, "1"}, {-1, "2"}, {0, "3"}, {1, "4"}, {2, "5"}}},
      // A boss level shows the boss mark.
      {8, {{-2, "6"}, {-1, "7"}, {0, "8"}, {1, "9"}, {2, "BOSS"}}},
      // A jump of several levels moves the strip by one slot; the labels show the new levels.
      {6, {{-2, "4"}, {-1, "5"}, {0, "6"}, {1, "7"}, {2, "8"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.level);
    if (step.level == 8) {
      // Walk there level by level, as play does.
      for (int level = 4; level <= 8; ++level) {
        Chapter().JumpLevel(level);
        Seconds(0.6);
      }
    } else {
      Chapter().JumpLevel(step.level);
      Seconds(0.6);
    }
    EXPECT_EQ(this->Slots(), step.expected);
    // Every marker stands in its slot once the slide is over.
    for (ChapterItem* item : Strip()->Items()) {
      if (!item->_ItemObj->ActiveSelf()) continue;
      EXPECT_FLOAT_EQ(item->Owner().LocalPosition().x, item->ItemId() * 206.0f);
      EXPECT_FLOAT_EQ(item->_ItemObj->LocalScale().x, item->ItemId() == 0 ? 1.0f : 0.8f);
    }
  }
}

TEST_F(ChapterStrip, SlideTakesHalfASecond) {
  ShowMain();
  Chapter().JumpLevel(2);
  Frames(15);  // a quarter of a second: half way
  ChapterItem* level2 = nullptr;
  for (ChapterItem* item : Strip()->Items()) {
    if (item->ShownLevel() == 2) level2 = item;
  }
  ASSERT_NE(level2, nullptr);
  const float x = level2->Owner().LocalPosition().x;
  EXPECT_GT(x, 0.0f);
  EXPECT_LT(x, 206.0f);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(level2->Owner().LocalPosition().x, 0.0f);
}

TEST_F(ChapterStrip, BossFightButtonShowsWhileAReachedBossWaits) {
  ShowMain();
  engine::GameObject* bossFight = Main("HUD/ChapterContent/BossFightBtn");
  EXPECT_FALSE(bossFight->ActiveSelf());
  Chapter().JumpLevel(10);    // the first boss
  Chapter().FailThisLevel();  // back to level 9, the boss waits
  EXPECT_TRUE(bossFight->ActiveSelf());
  Click(*bossFight);
  EXPECT_EQ(Chapter().CurrentLevel(), 10);
  EXPECT_EQ(recorder.Count("guide:OnClickBossFlight"), 1);
  EXPECT_FALSE(bossFight->ActiveSelf());
}

}  // namespace
}  // namespace screens_test
