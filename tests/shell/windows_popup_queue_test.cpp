// The pop-up queue: its ordering and removal rules, then the queue driving real windows.

#include "shell/UIPopWindowsDefine.h"

#include <gtest/gtest.h>

#include <vector>

#include "guides/GuideManager.h"
#include "tests/shell/windows_fixture.h"

namespace {

// The first half feeds UIPopWindowsDefine directly and compares the order of its entries; the
// second half lets ShowWindow fill the same queue and lets frames open the windows. The head is
// the window that is open or due next, and it stays in the queue until it is closed or dropped.
// Listed windows wait for a frame, so tests call Frame() between a show and the check that it
// opened. The queue is a singleton, so it has to be reset between tests.
class PopUpQueue : public ::testing::Test {
 protected:
  void SetUp() override { Utils::SingletonRegistry::ResetAll(); }
  void TearDown() override { Utils::SingletonRegistry::ResetAll(); }

  static std::vector<WindowID> Ids() {
    std::vector<WindowID> ids;
    for (const auto& e : UIPopWindowsDefine::Instance().Entries()) ids.push_back(e.windowID);
    return ids;
  }
  // Adds in the order given, one at a time, since the position of an entry depends on what is
  // queued at that moment.
  static void Add(std::initializer_list<WindowID> ids) {
    for (WindowID id : ids) UIPopWindowsDefine::Instance().AddModel({id, nullptr});
  }
};

TEST_F(PopUpQueue, InsertsBehindTheHeadByPriority) {
  using W = WindowID;
  struct Case {
    const char* what;
    std::vector<W> added;
    std::vector<W> expected;
  };
  // Only entries behind the head are sorted. BossCutView ranks before LevelToastView, as the
  // fourth case shows, yet in the third it waits behind it: the head may already be on screen and
  // must not be displaced.
  const std::vector<Case> cases{
      {"the first entry is head, a smaller priority waits behind it",
       {W::BuilderLevelUpView, W::RewardView},
       {W::BuilderLevelUpView, W::RewardView}},
      {"a smaller priority goes before the first larger one behind the head",
       {W::LevelToastView, W::CardLevelUpView, W::BuilderLevelUpView, W::UnlockTurretView},
       {W::LevelToastView, W::UnlockTurretView, W::CardLevelUpView, W::BuilderLevelUpView}},
      {"with only the head queued, any entry is appended",
       {W::LevelToastView, W::BossCutView},
       {W::LevelToastView, W::BossCutView}},
      {"equal priorities keep their order of arrival",
       {W::RewardView, W::LevelToastView, W::BossCutView, W::LevelToastView},
       {W::RewardView, W::BossCutView, W::LevelToastView, W::LevelToastView}},
      {"a larger priority than all goes last",
       {W::RewardView, W::BossCutView, W::BuilderLevelUpView},
       {W::RewardView, W::BossCutView, W::BuilderLevelUpView}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Entries of the previous case would still be in the singleton.
    Utils::SingletonRegistry::ResetAll();
    for (W id : c.added) Add({id});
    EXPECT_EQ(Ids(), c.expected);
  }
}

TEST_F(PopUpQueue, CheckListRemovesOnlyAMatchingHead) {
  Add({WindowID::LevelToastView, WindowID::CardLevelUpView, WindowID::BuilderLevelUpView});
  auto& queue = UIPopWindowsDefine::Instance();

  queue.CheckList(WindowID::CardLevelUpView);  // queued, but not the head
  EXPECT_EQ(Ids().size(), 3u);
  queue.CheckList(WindowID::LevelToastView);
  EXPECT_EQ(Ids(),
            (std::vector<WindowID>{WindowID::CardLevelUpView, WindowID::BuilderLevelUpView}));
  // The same call did nothing above. Now that the toast is gone this window is the head, so it is
  // removed.
  queue.CheckList(WindowID::CardLevelUpView);
  queue.CheckList(WindowID::BuilderLevelUpView);
  EXPECT_FALSE(queue.IsReadyShowWindow());
  queue.CheckList(WindowID::BuilderLevelUpView);  // empty: nothing to do
  EXPECT_FALSE(queue.IsReadyShowWindow());
}

TEST(PopUpWindowDic, ListsTheSevenQueuedWindows) {
  EXPECT_EQ(UIPopWindowsDefine::PopUpWindowDic().size(), 7u);
  EXPECT_EQ(UIPopWindowsDefine::Priority(WindowID::RewardView), 2);
  EXPECT_EQ(UIPopWindowsDefine::Priority(WindowID::BuilderLevelUpView), 14);
  // Having no priority is what marks a window as not queued; ShowWindow opens such a window at
  // once.
  EXPECT_FALSE(UIPopWindowsDefine::Priority(WindowID::ToastView).has_value());
}

}  // namespace

// ---- the queue driving real windows ------------------------------------------------------------

namespace windows_test {
namespace {

using W = WindowID;

class PopUpWindows : public WindowsTest {
 protected:
  // Writes every layout the tests use. GuideView opens directly and does not appear in Queue(), so
  // the expected queue sizes leave it out.
  PopUpWindows() {
    for (W id : {W::RewardView, W::BossCutView, W::LevelToastView, W::UnlockTurretView,
                 W::CardLevelUpView, W::BuilderLevelUpView, W::GuideView}) {
      WriteWindow(id, UIWindowType::PopUp);
    }
  }
  static std::vector<W> Queue() {
    std::vector<W> ids;
    for (const auto& e : UIPopWindowsDefine::Instance().Entries()) ids.push_back(e.windowID);
    return ids;
  }
  static bool IsShown(W id) { return GameUIUtils::IsShowWindow(id); }
  // The block has to be set before the next frame, because a guide window found without a block is
  // closed then.
  void StartGuide(GuideBlock block) {
    GameUIUtils::ShowWindow(W::GuideView);
    GuideManager::Instance().SetCurrentBlock(GuideUtils::GetGuideBlockByType(block));
  }
};

TEST_F(PopUpWindows, OpenOneAtATimeInPriorityOrderAfterTheFrame) {
  auto payload = std::make_shared<BaseWindowContextData>();
  GameUIUtils::ShowWindow(W::BuilderLevelUpView);
  GameUIUtils::ShowWindow(W::CardLevelUpView, payload);
  GameUIUtils::ShowWindow(W::RewardView);
  EXPECT_FALSE(IsShown(W::BuilderLevelUpView)) << "queued windows wait for the frame's end";

  Frame();
  EXPECT_TRUE(IsShown(W::BuilderLevelUpView));
  // The first request is the head despite its priority of 14. RewardView with 2 came last but goes
  // before CardLevelUpView. The open window keeps its entry, which is what holds the others back.
  EXPECT_EQ(Queue(), (std::vector<W>{W::BuilderLevelUpView, W::RewardView, W::CardLevelUpView}));
  Frame();
  EXPECT_FALSE(IsShown(W::RewardView)) << "nothing opens on top of the head";

  GameUIUtils::CloseWindow(W::BuilderLevelUpView);
  Frame();
  EXPECT_TRUE(IsShown(W::RewardView));
  GameUIUtils::CloseWindow(W::RewardView);
  Frame();
  ASSERT_TRUE(IsShown(W::CardLevelUpView));
  // The payload waits in the queue entry and reaches the window when it opens, two closes later.
  EXPECT_EQ(Shown(W::CardLevelUpView)->payload, payload);
  EXPECT_TRUE(UIPopWindowsDefine::Instance().IsReadyShowWindow()) << "while the last one is open";
  GameUIUtils::CloseWindow(W::CardLevelUpView);
  // Closing removes the head within the call; only the opening of the next window waits for a
  // frame.
  EXPECT_FALSE(UIPopWindowsDefine::Instance().IsReadyShowWindow());
}

TEST_F(PopUpWindows, ForcedAndUnlistedWindowsOpenWithinTheCall) {
  WriteWindow(W::ToastView);
  GameUIUtils::ShowWindow(W::ToastView);
  GameUIUtils::ShowWindow(W::LevelToastView, nullptr, true);
  EXPECT_TRUE(IsShown(W::ToastView));
  EXPECT_TRUE(IsShown(W::LevelToastView));
  // Neither window leaves an entry behind, so closing them later has no effect on the queue.
  EXPECT_TRUE(Queue().empty());
}

TEST_F(PopUpWindows, NothingOpensWhileATutorialBlockRuns) {
  StartGuide(GuideBlock::FirstGame);
  GameUIUtils::ShowWindow(W::LevelToastView);
  GameUIUtils::ShowWindow(W::BossCutView);
  Frame();
  Frame();
  EXPECT_FALSE(IsShown(W::LevelToastView));
  EXPECT_EQ(Queue().size(), 2u);

  // Closing the guide window is enough to release the queue; the block is not cleared here. The
  // toast then opens first because it was queued first and is the head.
  GameUIUtils::CloseWindow(W::GuideView);
  Frame();
  EXPECT_TRUE(IsShown(W::LevelToastView));
}

TEST_F(PopUpWindows, AGuideWindowWithoutABlockIsClosedAndDoesNotHoldTheQueue) {
  GameUIUtils::ShowWindow(W::GuideView);
  GameUIUtils::ShowWindow(W::LevelToastView);
  Frame();
  // One frame both closes the guide window and opens the head, so no frame is lost to it.
  EXPECT_FALSE(IsShown(W::GuideView));
  EXPECT_TRUE(IsShown(W::LevelToastView));
}

TEST_F(PopUpWindows, TheSpeedUpLessonDropsOneBossOfferPerFrameAsALostLevel) {
  int failed = 0;
  struct Counter {
    int* n;
    void On(const Message::MessageBody&) { ++*n; }
  } counter{&failed};
  Message::MessageManager::Instance().RegisterMessage(
      Message::MessageName::FailThisLevel, Message::MessageDelegate::Bind(&counter, &Counter::On));
  StartGuide(GuideBlock::SpeedUp);
  // The offers stand behind the toast, so they have to be found anywhere in the queue, not just at
  // the head. Each frame removes one and sends FailThisLevel once: the count goes 0, 1, 2 while
  // the queue shrinks from three entries to one. The toast stays queued because the lesson still
  // blocks opening.
  GameUIUtils::ShowWindow(W::LevelToastView);
  GameUIUtils::ShowWindow(W::BossCutView);
  GameUIUtils::ShowWindow(W::BossCutView);

  Frame();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(Queue(), (std::vector<W>{W::LevelToastView, W::BossCutView}));
  Frame();
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(Queue(), (std::vector<W>{W::LevelToastView}));
  EXPECT_FALSE(IsShown(W::LevelToastView));
}

TEST_F(PopUpWindows, AHeadThatCannotOpenIsLoggedOnceAndDropped) {
  // Takes away the layout written by the constructor, so the head cannot be made.
  std::filesystem::remove(std::filesystem::path(engine::Resources::Root()) /
                          "UIPrefab/RewardView.json");
  GameUIUtils::ShowWindow(W::RewardView);
  GameUIUtils::ShowWindow(W::BossCutView);
  Frame();
  Frame();
  // A single line after two frames shows that the failed head was dropped and not tried again,
  // which would block everything behind it.
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"[window instance is null.]RewardView"});
  EXPECT_TRUE(IsShown(W::BossCutView));
  EXPECT_EQ(Queue(), std::vector<W>{W::BossCutView});
}

TEST_F(PopUpWindows, AHeadClosingItselfOnShowLeavesAndTheNextOpensAfterIt) {
  // Replaces the plain layout with one that pauses the game, so the test can see that the pause
  // ends with the window.
  WriteWindow(W::LevelToastView, UIWindowType::PopUp, {{"IsNeedPauseGame", true}});
  TestWindow::Scripts()[W::LevelToastView].closeOnShow = true;
  GameUIUtils::ShowWindow(W::LevelToastView);
  GameUIUtils::ShowWindow(W::LevelToastView);
  GameUIUtils::ShowWindow(W::UnlockTurretView);

  Frame();
  EXPECT_FALSE(IsShown(W::LevelToastView));
  EXPECT_FALSE(GameStateManager::Instance().IsPauseGame());
  // The close removes one entry although two share the id, and the second toast does not open
  // within the same frame.
  EXPECT_EQ(Queue(), (std::vector<W>{W::LevelToastView, W::UnlockTurretView}));
  Frame();
  EXPECT_EQ(Count("show LevelToastView"), 2) << "the second toast is not dropped with the first";
  Frame();
  EXPECT_TRUE(IsShown(W::UnlockTurretView));
}

TEST_F(PopUpWindows, ClosingAQueuedWindowDropsItOnlyAtTheHead) {
  GameUIUtils::ShowWindow(W::LevelToastView);
  GameUIUtils::ShowWindow(W::CardLevelUpView);
  // This window is neither open nor the head, so the call leaves the queue as it is and the window
  // will still open later.
  GameUIUtils::CloseWindow(W::CardLevelUpView);
  EXPECT_EQ(Queue().size(), 2u);
  GameUIUtils::CloseWindow(W::LevelToastView);  // head, not opened yet
  EXPECT_EQ(Queue(), std::vector<W>{W::CardLevelUpView});
}

}  // namespace
}  // namespace windows_test
