// The window base: pause counting, per-frame hooks, message registration, the close fade.

#include <gtest/gtest.h>

#include "tests/shell/windows_fixture.h"

namespace windows_test {
namespace {

using W = WindowID;
using Message::MessageManager;
using Message::MessageName;

class WindowBaseTest : public WindowsTest {
 protected:
  bool Paused() { return GameStateManager::Instance().IsPauseGame(); }
};

// The pause is a count and not a flag: each pausing window adds one when shown and takes its own
// back when closed. Two are open here, so the first close leaves 1 and the game paused, and only
// the second brings it to 0.
TEST_F(WindowBaseTest, PausingWindowsHoldOneCountEachFromShowToClose) {
  WriteWindow(W::MainView);
  WriteWindow(W::OfflineView, UIWindowType::PopUp, {{"IsNeedPauseGame", true}});
  WriteWindow(W::SpeedUpView, UIWindowType::PopUp, {{"IsNeedPauseGame", true}});
  GameUIUtils::ShowWindow(W::MainView);
  TestWindow* main = Shown(W::MainView);
  Frame();
  EXPECT_EQ(main->updates, 1);

  GameUIUtils::ShowWindow(W::OfflineView);
  GameUIUtils::ShowWindow(W::SpeedUpView);
  TestWindow* speedUp = Shown(W::SpeedUpView);
  Frame();
  EXPECT_TRUE(Paused());
  EXPECT_EQ(main->updates, 1) << "no window ticks while the game is paused";
  EXPECT_EQ(speedUp->updates, 0) << "the pausing window included";
  EXPECT_EQ(main->ignorePauseUpdates, 2) << "the ungated hook goes on";

  GameUIUtils::CloseWindow(W::OfflineView);
  EXPECT_TRUE(Paused()) << "the second pausing window still holds its count";
  GameUIUtils::CloseWindow(W::SpeedUpView);
  EXPECT_FALSE(Paused());
  Frame();
  EXPECT_EQ(main->updates, 2);

  // Two removals for nothing must not leave a debt behind.
  GameStateManager::Instance().SetIsPauseGame(false);
  // If the extra removal had taken the count to -1, this show would only bring it back to 0 and
  // the game would not pause.
  GameUIUtils::ShowWindow(W::OfflineView);
  EXPECT_TRUE(Paused());
  GameUIUtils::CloseWindow(W::OfflineView);
  EXPECT_FALSE(Paused());
}

TEST_F(WindowBaseTest, APausingWindowDestroyedWithoutItsCloseReleasesItsPause) {
  WriteWindow(W::OfflineView, UIWindowType::PopUp, {{"IsNeedPauseGame", true}});
  GameUIUtils::ShowWindow(W::OfflineView);
  ASSERT_TRUE(Paused());
  // Goes round CloseWindow by destroying the object that carries the window. After one frame both
  // its pause count and its entry as a shown window must be gone.
  engine.Destroy(&Shown(W::OfflineView)->Owner());
  Frame();
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::OfflineView));
}

TEST_F(WindowBaseTest, ListenersLiveFromAfterTheFirstShowUntilTheClose) {
  WriteWindow(W::MainView);
  // The script is filled in before the show, because the window reads its listen list and its show
  // hook from it while it is being opened.
  auto& script = TestWindow::Scripts()[W::MainView];
  script.listen = {MessageName::CurrentCoinsChanged};
  script.onShow = [](TestWindow&) {
    MessageManager::Instance().SendMessage(MessageName::CurrentCoinsChanged);
  };

  GameUIUtils::ShowWindow(W::MainView);
  EXPECT_EQ(Count("message MainView"), 0) << "a message from its own first-show hook";
  GameUIUtils::CloseWindow(W::MainView);
  MessageManager::Instance().SendMessage(MessageName::CurrentCoinsChanged);
  EXPECT_EQ(Count("message MainView"), 0) << "a closing window hears nothing";

  // Without its own send in the hook, the only message after the second show is the one below, so
  // a count of 2 would mean a doubled registration.
  script.onShow = nullptr;
  GameUIUtils::ShowWindow(W::MainView);
  MessageManager::Instance().SendMessage(MessageName::CurrentCoinsChanged);
  EXPECT_EQ(Count("message MainView"), 1) << "shown again: once, not twice";
}

TEST_F(WindowBaseTest, TheCloseFadeLastsFiftyMillisecondsWithoutHooks) {
  WriteWindow(W::MainView, UIWindowType::Normal, {{"IsNeedWindowAnima", true}});
  WriteWindow(W::ShopView, UIWindowType::Normal, {{"IsNeedWindowAnima", false}});
  GameUIUtils::ShowWindow(W::MainView);
  GameUIUtils::ShowWindow(W::ShopView);
  TestWindow* main = Shown(W::MainView);
  // Handles can still be asked whether the window lives after it has been destroyed, which the raw
  // pointers cannot.
  engine::Handle<TestWindow> fading(main);
  engine::Handle<TestWindow> shop(Shown(W::ShopView));
  Frame();
  // Taken after one unpaused frame, when both per-frame counters are equal, so this one number
  // serves to check both hooks during the fade.
  const int updates = main->updates;

  GameUIUtils::CloseWindow(W::MainView);
  GameUIUtils::CloseWindow(W::ShopView);
  EXPECT_FALSE(shop.Alive()) << "without the fade the window goes at once";
  ASSERT_TRUE(fading.Alive());
  Frame();
  ASSERT_TRUE(fading.Alive());
  auto* panel = fading->GetComponent<engine::Panel>();
  EXPECT_GT(panel->alpha, 0.0f);
  EXPECT_LT(panel->alpha, 1.0f);
  EXPECT_EQ(fading->updates, updates) << "no per-frame hook after the destroy hook";
  EXPECT_EQ(fading->ignorePauseUpdates, updates);

  Frame();
  Frame();
  // At 60 frames a second three frames are just 0.05 s, on the edge of the fade; the fourth makes
  // it about 0.067 s and clearly past.
  Frame();  // 4 frames: past 0.05 s
  EXPECT_FALSE(fading.Alive());
}

}  // namespace
}  // namespace windows_test
