// The window manager through GameUIUtils: making, showing, placing and closing windows.

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

#include "tests/shell/windows_fixture.h"

namespace windows_test {
namespace {

using W = WindowID;

// Windows are written as JSON layouts, opened and closed through the static GameUIUtils calls, and
// then judged by what is left behind: the shown instance, its place and depth in the scene, the
// journal of create, show and destroy, and the captured error log. A layout normally has to be
// written before its window is shown, because a missing one ends in a logged refusal. Behaviour
// during a show is injected through TestWindow::Scripts(), which is keyed by window id and must be
// set before the call. Checks that an object has left the scene run a frame first.
class WindowManager : public WindowsTest {};

TEST_F(WindowManager, EveryShowMakesAFreshWindowAndASecondShowChangesNothing) {
  WriteWindow(W::SettingView);

  GameUIUtils::ShowWindow(W::SettingView);
  TestWindow* first = Shown(W::SettingView);
  ASSERT_NE(first, nullptr);
  // Taken while the first window is alive. After the close a new window could be given the same
  // address, so raw pointers could compare equal for two different windows; the handles are
  // compared instead.
  engine::Handle<TestWindow> firstHandle(first);
  const int depth = first->minDepth;

  GameUIUtils::ShowWindow(W::SettingView);  // already shown
  EXPECT_EQ(Shown(W::SettingView), first);
  // Placing the window again would raise it above itself, so an unchanged depth shows that the
  // repeated call did not run the placement.
  EXPECT_EQ(first->minDepth, depth);
  EXPECT_EQ(Count("create SettingView"), 1);

  GameUIUtils::CloseWindow(W::SettingView);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::SettingView));
  GameUIUtils::ShowWindow(W::SettingView);
  TestWindow* second = Shown(W::SettingView);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(engine::Handle<TestWindow>(second), firstHandle);
  // Three ShowWindow calls give two show entries, since the call on the open window is not passed
  // on to it.
  EXPECT_EQ(Count("show SettingView"), 2);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(WindowManager, RefusedShowsAndClosesAreLoggedOrIgnoredAsFixed) {
  WriteWindow(W::ShopView);
  // The shop layout carrying the settings window's id.
  WriteWindow(W::FeedbackView);
  // The layout is found under the requested name, but the id inside it differs. The manager
  // compares the two after making the instance, so this case also has an object to get rid of.
  WriteResource(
      "UIPrefab/SettingView",
      {{"components", Json::array({{{"type", "TestWindow"}, {"_WindowID", "ShopView"}}})}});

  GameUIUtils::ShowWindow(W::MapView);  // no layout
  GameUIUtils::ShowWindow(W::SettingView);
  GameUIUtils::CloseWindow(W::FeedbackView);  // not shown: silent
  GameUIUtils::CloseWindow(W::Invaild);
  GameUIUtils::ShowWindow(W::Invaild);  // unmanaged: silent

  // The whole list is compared, so order and silence count too: five calls leave three errors, and
  // the close of FeedbackView and the show of Invaild add none.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "[window instance is null.]MapView",
                              "<color=cyan>[BaseWindowId :ShopView != shownWindowId "
                              ":SettingView]</color>",
                              "## Current UI Manager has no control power of Invaild",
                          }));
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::MapView));
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::SettingView));
  // The refused instance must not be registered under the id it carries either, or ShopView would
  // count as open without having been asked for.
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::ShopView));
  // The refused instance is looked up after a frame has run, which gives its removal time to take
  // effect.
  engine.RunFrames(1);
  EXPECT_EQ(engine.Find("SettingView"), nullptr) << "the stray instance is not left behind";
}

// Invaild parses as an id, so the layout loads and the refusal comes from the id comparison. Two
// errors are expected: one about the window's own id and one naming both ids.
TEST_F(WindowManager, AWindowWithTheInvalidIdLogsItsIdAndIsRefused) {
  WriteResource(
      "UIPrefab/ShopView",
      {{"components", Json::array({{{"type", "TestWindow"}, {"_WindowID", "Invaild"}}})}});
  GameUIUtils::ShowWindow(W::ShopView);
  EXPECT_TRUE(log.HasError("window id is Invaild"));
  EXPECT_TRUE(log.HasError("[BaseWindowId :Invaild != shownWindowId :ShopView]"));
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::ShopView));
}

// Placement starts at the floor of the root or one above the highest depth there, whichever is
// larger. The main window's {0, 1} becomes {2, 3}; the shop then starts at 3 + 1 = 4, and its
// lower child gets 4 while the root panel gets 5. An authored 120 beats the 100 already under the
// fixed root, so that window lands on 121 and not on 101.
TEST_F(WindowManager, WindowsGoUnderTheRootOfTheirTypeAboveWhatIsThere) {
  struct Case {
    const char* what;
    W id;
    UIWindowType type;
    std::vector<int> authored;  // root panel, then one child panel
    std::vector<int> placed;
    // Lowest depth in the window after placing, which need not be the root panel's: in the shop
    // case it is the child's 4.
    int minDepth;
  };
  // Shown in order, each staying open.
  const std::vector<Case> cases{
      {"first normal window: floor 2", W::MainView, UIWindowType::Normal, {0, 1}, {2, 3}, 2},
      {"above the main window, in depth order",
       W::ShopView,
       UIWindowType::Normal,
       {1, 0},
       {5, 4},
       4},
      {"fixed root: floor 100", W::GMView, UIWindowType::Fixed, {0}, {100}, 100},
      {"above its own authored depth", W::DebugView, UIWindowType::Fixed, {120}, {121}, 121},
      {"first pop-up: floor 150", W::OfflineView, UIWindowType::PopUp, {0}, {150}, 150},
  };
  // The cases build on each other. Every window stays open and raises the start for the next one
  // under the same root, so reordering or removing a case changes the expected numbers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWindow(c.id, c.type, Json::object(), c.authored);
    GameUIUtils::ShowWindow(c.id);
    TestWindow* window = Shown(c.id);
    ASSERT_NE(window, nullptr);
    const char* rootName = c.type == UIWindowType::Normal  ? "UINormalWindowRoot"
                           : c.type == UIWindowType::Fixed ? "UIFixedWidowRoot"
                                                           : "UIPopUpWindowRoot";
    EXPECT_EQ(window->Owner().Parent(), uiRoot->FindChild(rootName));
    EXPECT_EQ(PanelDepth(window->Owner()), c.placed[0]);
    // Cases with a single authored depth have no child panel to read.
    if (c.placed.size() > 1) {
      EXPECT_EQ(PanelDepth(*window->Owner().Child(0)), c.placed[1]);
    }
    EXPECT_EQ(window->minDepth, c.minDepth);
  }
}

TEST_F(WindowManager, PopUpsAddTheirSortingOrderAboveTheOpenPopUps) {
  WriteWindow(W::OfflineView, UIWindowType::PopUp);
  // Written by hand so that both panels carry a sorting order of their own, 0 on the root and 2 on
  // the child.
  WriteResource(
      "UIPrefab/FreeBonusView",
      {{"components",
        Json::array(
            {{{"type", "Panel"}, {"sortingOrder", 0}},
             {{"type", "TestWindow"}, {"_WindowID", "FreeBonusView"}, {"_WindowType", "PopUp"}}})},
       {"children",
        Json::array({{{"name", "Inner"},
                      {"components",
                       Json::array({{{"type", "Panel"}, {"depth", 1}, {"sortingOrder", 2}}})}}})}});

  EXPECT_FALSE(GameUIUtils::IsHasPopUpWindow());
  GameUIUtils::ShowWindow(W::OfflineView);
  EXPECT_TRUE(GameUIUtils::IsHasPopUpWindow());
  const auto& first = Shown(W::OfflineView)->Owner();
  EXPECT_EQ(first.GetComponent<engine::Panel>()->sortingOrder, 150);

  GameUIUtils::ShowWindow(W::FreeBonusView);
  const auto& second = Shown(W::FreeBonusView)->Owner();
  // The open pop-up holds 150, so this window's base is 151. The authored orders are added to it:
  // 151 + 0 for the root and 151 + 2 = 153 for the child, which keeps their distance.
  EXPECT_EQ(second.GetComponent<engine::Panel>()->sortingOrder, 151);
  EXPECT_EQ(second.Child(0)->GetComponent<engine::Panel>()->sortingOrder, 153);
}

TEST_F(WindowManager, IsHasPopUpWindowIgnoresNormalAndFixedWindows) {
  WriteWindow(W::MainView, UIWindowType::Normal);
  WriteWindow(W::GMView, UIWindowType::Fixed);
  GameUIUtils::ShowWindow(W::MainView);
  GameUIUtils::ShowWindow(W::GMView);
  EXPECT_FALSE(GameUIUtils::IsHasPopUpWindow());
}

TEST_F(WindowManager, TheShownWindowIsGivenOnlyOnceItsShowHasFinished) {
  WriteWindow(W::MainView);
  // Both flags start as true, so the test also fails if the script is not run at all.
  bool seenDuringShow = true;
  bool shownDuringShow = true;
  TestWindow::Scripts()[W::MainView].onShow = [&](TestWindow&) {
    seenDuringShow = Shown(W::MainView) != nullptr;
    shownDuringShow = GameUIUtils::IsShowWindow(W::MainView);
  };
  GameUIUtils::ShowWindow(W::MainView);
  EXPECT_FALSE(seenDuringShow);
  EXPECT_FALSE(shownDuringShow);
  EXPECT_NE(Shown(W::MainView), nullptr);
  // Asking for an open window as the wrong type throws, while asking for a window that is not open
  // gives null. Callers can therefore tell a wrong type from a closed window.
  EXPECT_THROW(Shown<OtherWindow>(W::MainView), std::bad_cast);
  EXPECT_EQ(Shown(W::ShopView), nullptr);
}

TEST_F(WindowManager, AWindowClosingItselfWhileShownClosesRightAfterItsShow) {
  WriteWindow(W::OfflineView, UIWindowType::PopUp, {{"IsNeedPauseGame", true}});
  TestWindow::Scripts()[W::OfflineView].closeOnShow = true;

  GameUIUtils::ShowWindow(W::OfflineView);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::OfflineView));
  // The close asked for inside the show takes effect after it: destroy follows show in the
  // journal, yet both are there before any frame has run.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"create OfflineView", "show OfflineView",
                                                 "destroy OfflineView"}));
  // The layout asks for a pause while the window is open, so a close on this path has to give the
  // pause back or the game would stay halted.
  EXPECT_FALSE(GameStateManager::Instance().IsPauseGame());
  engine.RunFrames(1);
  EXPECT_EQ(engine.Find("OfflineView"), nullptr);
}

TEST_F(WindowManager, AShowThatThrowsIsLoggedAndTheWindowOpensAgainLater) {
  WriteWindow(W::OfflineView, UIWindowType::PopUp, {{"IsNeedPauseGame", true}});
  TestWindow::Scripts()[W::OfflineView].onShow = [](TestWindow&) {
    throw std::runtime_error("broken layout");
  };
  // The exception stays inside the call. The caller gets Failed, and the exception's text goes to
  // the log.
  EXPECT_EQ(GameUIUtils::ToShowWindow(W::OfflineView, nullptr), ShowWindowResult::Failed);
  EXPECT_TRUE(log.HasError("broken layout"));
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::OfflineView));
  // The half-made window is gone and holds no pause.
  EXPECT_FALSE(GameStateManager::Instance().IsPauseGame());
  engine.RunFrames(1);
  EXPECT_EQ(engine.Find("OfflineView"), nullptr);

  // With the script gone the same id opens normally, which shows that the failed attempt left no
  // entry that would make the window count as already shown.
  TestWindow::Scripts()[W::OfflineView].onShow = nullptr;
  EXPECT_EQ(GameUIUtils::ToShowWindow(W::OfflineView, nullptr), ShowWindowResult::Shown);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(W::OfflineView));
}

TEST_F(WindowManager, TheUiRootKeepsThreeLayerRootsAcrossSceneLoads) {
  // The new scene builds nothing, so whatever is found after the load was carried over and not
  // made again.
  engine.RegisterScene("Next", [] {});
  for (const char* name : {"UINormalWindowRoot", "UIFixedWidowRoot", "UIPopUpWindowRoot"}) {
    ASSERT_NE(uiRoot->FindChild(name), nullptr) << name;
  }
  WriteWindow(W::MainView);
  GameUIUtils::ShowWindow(W::MainView);
  engine.LoadScene("Next");
  EXPECT_NE(engine.Find("UIRoot/UIPopUpWindowRoot"), nullptr);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(W::MainView));
}

}  // namespace
}  // namespace windows_test
