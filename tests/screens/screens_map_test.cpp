// The chapter map: its glides to the chapter nodes, dragging and the wheel within its range, the
// tags and pictures of the nodes, the stage card, the chest of the unlocking run and the
// decorations, on the manual clock.

#include <cmath>
#include <memory>
#include <string>

#include "screens/MapViewModel.h"
#include "screens/main/BossBoxContent.h"
#include "screens/map/MapView.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

class ChapterMap : public ScreenTest {
 protected:
  ChapterMap() { ShowMain(); }

  MapView* Show(std::shared_ptr<MapViewModel> model = nullptr) {
    GameUIUtils::ShowWindow(WindowID::MapView, std::move(model));
    Frames(1);
    return GameUIUtils::GetGameShownWindow<MapView>(WindowID::MapView);
  }
  static std::shared_ptr<MapViewModel> Unlocking() {
    auto model = std::make_shared<MapViewModel>();
    model->isUnlockChapter = true;
    return model;
  }
  static float MapY(MapView* map) { return map->_Director->Owner().LocalPosition().y; }
  // Where a node stands on the screen, in screen units from the middle (up is positive).
  static float NodeScreenY(MapView* map, int chapter) {
    return map->LevelItemOf(chapter)->Owner().Position().y * 960.0f;
  }
  static std::string Tag(MapView* map, int chapter) {
    const MapLevelItem* item = map->LevelItemOf(chapter);
    if (!item->_TagSprite->Owner().ActiveSelf()) return "hidden";
    return item->_TagSprite->spriteName;
  }
  static LevelItem* Picture(MapView* map, int chapter) {
    return map->LevelItemOf(chapter)->Owner().GetComponent<LevelItem>();
  }
  // A point of the map between the nodes, where a drag or a wheel turn reaches the map itself.
  static engine::Vec3 EmptyPoint() { return {1000.0f, 700.0f, 0.0f}; }
};

TEST_F(ChapterMap, OpenedByHandItGlidesToTheCurrentChapterWhoseTagLeadsBack) {
  Chapter().JumpLevel(81);  // chapter 3
  Frames(2);
  MapView* map = Show();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->_MapLevels.size(), 6u) << "one node per chapter";
  EXPECT_TRUE(map->_CloseBtn->ActiveInHierarchy());
  EXPECT_TRUE(map->_Director->IsMoving());
  Seconds(1.1);
  EXPECT_FALSE(map->_Director->IsMoving());
  EXPECT_NEAR(NodeScreenY(map, 3), 0.0f, 1.0f) << "the current chapter stands in the middle";
  EXPECT_EQ(Tag(map, 1), "tag_finished");
  EXPECT_EQ(Tag(map, 3), "tag_going");
  EXPECT_FALSE(map->LevelItemOf(3)->_LevelLabel->Owner().ActiveSelf());
  EXPECT_EQ(Tag(map, 4), "tag_unlock");
  // The pictures: passed, current and ahead.
  EXPECT_FALSE(Picture(map, 1)->_UnlockSprite->Owner().ActiveSelf());
  EXPECT_TRUE(Picture(map, 3)->_UnlockSprite->Owner().ActiveSelf());
  EXPECT_FALSE(Picture(map, 3)->_LockSprite->Owner().ActiveSelf());
  EXPECT_TRUE(Picture(map, 5)->_Lockobj->ActiveSelf());
  // The tutorial's pointer stands over the current chapter.
  EXPECT_TRUE(map->_GuidePos->CompareTag("GudiePos"));
  EXPECT_NEAR(map->_GuidePos->Position().y - map->LevelItemOf(3)->Owner().Position().y, 0.04f,
              1e-4f);
  // The stage card of chapter 3.
  auto* card = map->Owner().GetComponentInChildren<MapToastItem>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Owner().LocalPosition(), MapToastItem::PositionOf(3));
  EXPECT_EQ(card->_ChapterLabel->Text(), "STAGE 3");
  EXPECT_EQ(card->_LevelLabel->Text(), "WAVE 81");
  EXPECT_EQ(card->Owner().LocalScale(), engine::Vec3::One());
  // The current tag takes the player back.
  Click(map->LevelItemOf(3)->_TagSprite->Owner());
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::MapView));
  EXPECT_EQ(recorder.Count("guide:OnClickCloseMap"), 1);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(ChapterMap, AGlideStopsAtTheEndOfTheMap) {
  MapView* map = Show();  // chapter 1: its node lies below the lowest point the map reaches
  Seconds(1.1);
  const float range = map->_OnDragMap->maxMoveRange.y;
  EXPECT_FLOAT_EQ(range, 4800.0f / 2 - 960.0f);
  EXPECT_FLOAT_EQ(MapY(map), range);
  EXPECT_LT(NodeScreenY(map, 1), 0.0f);
}

TEST_F(ChapterMap, DragsMoveItVerticallyWithinItsRangeAndAReleaseGlidesOn) {
  Chapter().JumpLevel(81);
  MapView* map = Show();
  Seconds(1.1);
  const float start = MapY(map);
  const engine::Vec3 p = EmptyPoint();
  // Sideways: nothing moves.
  ui.Input().InjectDrag(p.x, p.y, p.x - 300.0f, p.y, 6);
  Frames(2);
  EXPECT_FLOAT_EQ(MapY(map), start);
  EXPECT_FLOAT_EQ(map->_Director->Owner().LocalPosition().x, 0.0f);
  Seconds(1.1);
  // Up by 200 in four steps of 50: the map follows, then glides on by 100.
  ui.Input().InjectDrag(p.x, p.y, p.x, p.y - 200.0f, 4);
  Frames(1);
  EXPECT_NEAR(MapY(map), start + 200.0f, 1.0f) << "the glide has only begun";
  EXPECT_TRUE(map->_Director->IsMoving());
  // A drag during the glide is ignored.
  ui.Input().InjectDrag(p.x, p.y, p.x, p.y + 300.0f, 4);
  Frames(1);
  Seconds(1.1);
  EXPECT_NEAR(MapY(map), start + 300.0f, 0.01f);
  // Near the top end a step that would pass it is dropped whole.
  const float range = map->_OnDragMap->maxMoveRange.y;
  map->_Director->Owner().SetLocalPosition({0.0f, range - 30.0f, 0.0f});
  ui.Input().InjectDrag(p.x, p.y, p.x, p.y - 200.0f, 4);
  Frames(1);
  EXPECT_FLOAT_EQ(MapY(map), range - 30.0f);
  Seconds(1.1);
  EXPECT_FLOAT_EQ(MapY(map), range - 30.0f) << "the last step was dropped, so no glide on";
}

TEST_F(ChapterMap, TheWheelScrollsItUpToItsEnds) {
  Chapter().JumpLevel(81);
  MapView* map = Show();
  Seconds(1.1);
  const float start = MapY(map);
  const engine::Vec3 p = EmptyPoint();
  ui.Input().InjectScroll(p.x, p.y, 1.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(MapY(map), start - OnDragMap::WHEEL_STEP);
  ui.Input().InjectScroll(p.x, p.y, -100.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(MapY(map), map->_OnDragMap->maxMoveRange.y);
  // Over a node's tag the wheel still reaches the map.
  const engine::Vec3 tag =
      engine::UiSystem::ScreenPointOf(map->LevelItemOf(2)->_TagSprite->Owner());
  ui.Input().InjectScroll(tag.x, tag.y, 2.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(MapY(map), map->_OnDragMap->maxMoveRange.y - 2 * OnDragMap::WHEEL_STEP);
}

TEST_F(ChapterMap, TheUnlockingRunOpensTheChestAtTheFinishedChapterAndGlidesToTheNewOne) {
  Chapter().JumpLevel(81);  // chapter 3 has just begun
  GameStateManager& state = GameStateManager::Instance();
  state.AutoShowMapView = true;
  MapView* map = Show(Unlocking());
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->_CloseBtn->ActiveInHierarchy());
  EXPECT_EQ(Tag(map, 2), "hidden") << "the finished chapter waits for its box";
  EXPECT_EQ(Tag(map, 3), "tag_unlock");
  EXPECT_EQ(recorder.Count("guide:OpenMapView"), 1);
  // The pictures: the finished chapter's completion, the new chapter's unlock.
  EXPECT_TRUE(Picture(map, 3)->_LockSprite->Owner().ActiveSelf());
  EXPECT_FALSE(Picture(map, 2)->_LockSprite->Owner().ActiveSelf());
  auto* card = map->Owner().GetComponentInChildren<MapToastItem>();
  EXPECT_EQ(card->Owner().LocalScale(), engine::Vec3::Zero()) << "the card waits 1.9 s";
  Seconds(1.1);
  EXPECT_NEAR(NodeScreenY(map, 2), 0.0f, 1.0f) << "first to the finished chapter";
  engine::SkeletonAnimation* chest = map->_BossBoxContent->skeletonAnimation.Get();
  EXPECT_TRUE(chest->Owner().ActiveInHierarchy());
  EXPECT_NEAR(chest->Owner().Position().y, map->LevelItemOf(2)->Owner().Position().y, 1e-4f);
  Seconds(1.0);
  EXPECT_EQ(card->Owner().LocalScale(), engine::Vec3::One());
  EXPECT_FALSE(Picture(map, 3)->_LockSprite->Owner().ActiveSelf()) << "the lock has faded";
  EXPECT_FALSE(Picture(map, 2)->_UnlockSprite->Owner().ActiveSelf());
  Seconds(2.5);
  EXPECT_TRUE(state.IsShowMapBox);

  // The box window is gone: on to the new chapter.
  Message::MessageManager::Instance().SendMessage(MessageName::CloseOpenBoxView);
  Frames(1);
  EXPECT_EQ(Tag(map, 2), "tag_finished");
  Seconds(1.1);
  EXPECT_NEAR(NodeScreenY(map, 3), 0.0f, 1.0f);
  EXPECT_EQ(Tag(map, 3), "tag_going") << "the tag animation turned it";
  EXPECT_EQ(recorder.Count("guide:OpenNewMapLevel"), 1);
  Seconds(0.5);
  ASSERT_TRUE(map->_CloseBtn->ActiveInHierarchy());
  Click(*card->_UnlcokBtn);
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::MapView));
  EXPECT_FALSE(state.AutoShowMapView);
}

TEST(MapDirectorGlide, TheEndPointMirrorsTheTargetAboutTheStartWithinTheRange) {
  engine::Engine engine;
  engine::UiSystem ui{engine};
  struct Case {
    float from, to, range, end;
  } cases[] = {{100.0f, -300.0f, 960.0f, 500.0f},
               {100.0f, -1300.0f, 960.0f, 960.0f},
               {-200.0f, 900.0f, 960.0f, -960.0f}};
  for (const Case& c : cases) {
    engine::GameObject* content = engine.CreateObject("Map");
    auto* director = content->AddComponent<MapDirector>();
    content->SetLocalPosition({0.0f, c.from, 0.0f});
    director->PlayMapMove({0.0f, c.from, 0.0f}, {0.0f, c.to, 0.0f}, {0.0f, c.range});
    engine.RunFrames(30);
    EXPECT_TRUE(director->IsMoving());
    engine.RunFrames(32);
    EXPECT_FALSE(director->IsMoving());
    EXPECT_FLOAT_EQ(content->LocalPosition().y, c.end);
    EXPECT_EQ(content->GetComponent<engine::TweenPosition>(), nullptr);
    engine.Destroy(content);
  }
}

TEST_F(ChapterMap, TheDecorationsPlayAndPulse) {
  MapView* map = Show();
  auto* deco = map->Owner().GetComponentInChildren<Map2AnimCtr>();
  auto* light = map->Owner().GetComponentInChildren<Map3AnimCtr>();
  ASSERT_NE(deco, nullptr);
  ASSERT_NE(light, nullptr);
  Frames(2);
  const auto first = deco->skeletonAnimation->Current(0);
  ASSERT_NE(first, nullptr);
  float low = 1.0f, high = 0.0f;
  for (int i = 0; i < 330; ++i) {  // 5.5 s: one whole pulse
    Frames(1);
    low = std::min(low, light->_Light->Alpha());
    high = std::max(high, light->_Light->Alpha());
  }
  EXPECT_LT(low, 0.01f);
  EXPECT_GT(high, 0.99f);
  Seconds(1.0);
  EXPECT_NE(deco->skeletonAnimation->Current(0), first) << "a new animation every 6 s";
}

}  // namespace
}  // namespace screens_test
