// The builder level-up window and the chapter map: what closing them changes, and the map's
// unlocking sequence on the manual clock.

#include <memory>

#include "data/managers/TurretCardDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "online/events/TrackedEvents.h"
#include "screens/BuilderLevelUpViewModel.h"
#include "screens/MapViewModel.h"
#include "screens/cards/BuilderLevelUpView.h"
#include "screens/map/MapView.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

class ProgressWindows : public ScreenTest {
 protected:
  ProgressWindows() { ShowMain(); }

  BuilderLevelUpView* ShowBuilder(int target) {
    auto model = std::make_shared<BuilderLevelUpViewModel>();
    model->TargetBuilderLevel = target;
    GameUIUtils::ShowWindow(WindowID::BuilderLevelUpView, model);
    Frames(2);
    return GameUIUtils::GetGameShownWindow<BuilderLevelUpView>(WindowID::BuilderLevelUpView);
  }
  MapView* ShowMap(bool unlocking) {
    auto model = std::make_shared<MapViewModel>();
    model->isUnlockChapter = unlocking;
    GameUIUtils::ShowWindow(WindowID::MapView, model);
    Frames(1);
    return GameUIUtils::GetGameShownWindow<MapView>(WindowID::MapView);
  }
  static engine::GameObject* Child(engine::Component* window, const std::string& path) {
    return window != nullptr ? window->Owner().FindChild(path) : nullptr;
  }
  static bool Shown(engine::GameObject* object) {
    return object != nullptr && object->ActiveInHierarchy();
  }
  static int BuilderLevel() { return CommonDataHanadler::Instance().TurretBuilderLevel(); }
};

TEST_F(ProgressWindows, EitherBuilderButtonStoresTheLevelOnceWhenTheWindowCloses) {
  for (const char* button : {"Panel/RewardBtn", "Panel/CloseBtn"}) {
    SCOPED_TRACE(button);
    CommonDataHanadler::Instance().SetTurretBuilderLevel(1);
    recorder.Clear();
    BuilderLevelUpView* view = ShowBuilder(2);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_LevelLabel->Text(), "Lv.2");
    // Until the window closes the builder keeps its old level.
    EXPECT_EQ(BuilderLevel(), 1);
    engine::GameObject* target = Child(view, button);
    engine::GameObject* other = Child(view, "Panel/CloseBtn");
    ASSERT_NE(target, nullptr);
    Click(*target);
    EXPECT_EQ(BuilderLevel(), 2);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::BuilderLevelUpView));
    // A second tap during the close fade stores nothing more.
    if (Shown(other)) Click(*other);
    Seconds(0.5);
    EXPECT_EQ(recorder.Count("msg:TurretBuilderLevelUp"), 1);
    EXPECT_EQ(recorder.Count("msg:CloseBuilderLevelUpView"), 1);
    // The window's own trigger, and the quick-buy button's when its level-up clip ends.
    EXPECT_EQ(recorder.Count("guide:OnBuilderAnimFinished"), 2);
  }
  int reported = 0;
  for (const auto& e : TrackedEvents::Instance().All()) reported += e.name == "build_levelup";
  EXPECT_EQ(reported, 2);
}

TEST_F(ProgressWindows, ClosingTheBuilderWindowNeverLowersALevelReachedMeanwhile) {
  // The window waits while the player levels the builder in the card list.
  struct Case {
    int levelWhenClosed;
    int expected;
  };
  for (const Case c : {Case{1, 2}, Case{2, 2}, Case{3, 3}, Case{5, 5}}) {
    SCOPED_TRACE(c.levelWhenClosed);
    CommonDataHanadler::Instance().SetTurretBuilderLevel(1);
    BuilderLevelUpView* view = ShowBuilder(2);
    ASSERT_NE(view, nullptr);
    CommonDataHanadler::Instance().SetTurretBuilderLevel(c.levelWhenClosed);
    recorder.Clear();
    Click(*Child(view, "Panel/RewardBtn"));
    Seconds(0.5);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::BuilderLevelUpView));
    EXPECT_EQ(BuilderLevel(), c.expected);
    EXPECT_EQ(recorder.Count("msg:CloseBuilderLevelUpView"), 1);
  }
}

TEST_F(ProgressWindows, ABuilderWindowWithoutItsLevelClosesAtOnce) {
  GameUIUtils::ShowWindow(WindowID::BuilderLevelUpView);
  Frames(2);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::BuilderLevelUpView));
  EXPECT_EQ(recorder.Count("msg:TurretBuilderLevelUp"), 0);
  EXPECT_EQ(BuilderLevel(), 1);
}

TEST_F(ProgressWindows, AMapOpenedByHandClosesAtOnceAndChecksNothing) {
  CommonDataHanadler::Instance().SetTurretBuilderLevel(0);
  MapView* map = ShowMap(false);
  ASSERT_NE(map, nullptr);
  engine::GameObject* close = Child(map, "CloseBtn");
  ASSERT_TRUE(Shown(close));
  Click(*close);
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::MapView));
  EXPECT_EQ(recorder.Count("guide:OnClickCloseMap"), 1);
  // Only a map the chapter flow opened runs the builder check.
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::BuilderLevelUpView));
}

TEST_F(ProgressWindows, TheUnlockingMapWaitsForItsBoxThenLetsThePlayerGoOn) {
  CommonDataHanadler::Instance().SetTurretBuilderLevel(0);
  GameStateManager& state = GameStateManager::Instance();
  state.AutoShowMapView = true;
  MapView* map = ShowMap(true);
  ASSERT_NE(map, nullptr);
  engine::GameObject* close = Child(map, "CloseBtn");
  EXPECT_FALSE(Shown(close));
  // The chest moment: the map box may show 4.5 s after the map.
  Seconds(4.4);
  EXPECT_FALSE(state.IsShowMapBox);
  Seconds(0.2);
  EXPECT_TRUE(state.IsShowMapBox);
  EXPECT_FALSE(Shown(close));
  // The box window is gone: the way back shows 1.5 s later.
  Message::MessageManager::Instance().SendMessage(MessageName::CloseOpenBoxView);
  Seconds(1.4);
  EXPECT_FALSE(Shown(close));
  Seconds(0.2);
  ASSERT_TRUE(Shown(close));
  EXPECT_EQ(recorder.Count("guide:OpenNewMapLevel"), 1);
  Click(*close);
  Seconds(0.5);
  // Closing runs the builder check of the new chapter once.
  EXPECT_FALSE(state.AutoShowMapView);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::BuilderLevelUpView));
}

}  // namespace
}  // namespace screens_test
