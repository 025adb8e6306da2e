/*
 * Runs the shop's free boxes, one daily and one for a video, and its diamond boxes on a test
 * clock. The saved box text and the tutorial flag are set before Start, because Start is what
 * loads them. SyncClock then lets the boxes follow the synchronised time. Results are read back
 * from the buttons, the saved text, the windows, the bus messages and the logged events.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "online/events/QeEnMethodHelper.h"
#include "rewards_fixture.h"

namespace rewards_test {
namespace {

// Field order and spacing matter: one test compares this text whole with what the shop saves. The
// time belongs to the daily box alone; the video box keeps 0.
std::string SavedBoxes(bool daily, bool video, int64_t time = 0) {
  return std::string("[{\"freeBoxIndex\":0,\"enabled\":") + (daily ? "true" : "false") +
         ",\"lastGetRewardTime\":" + std::to_string(time) +
         "},{\"freeBoxIndex\":1,\"enabled\":" + (video ? "true" : "false") +
         ",\"lastGetRewardTime\":0}]";
}

int Count(const std::vector<MessageName>& names, MessageName name) {
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

class ShopBoxes : public RewardsTest {
 protected:
  void FinishTutorial() {
    GuideDataHandler::Instance().SaveBlockFinished(GuideBlock::ShopFreeBox, true);
  }
  int OpenBoxEvents(const std::string& action) {
    return static_cast<int>(std::count_if(Events().begin(), Events().end(), [&](const auto& e) {
      return e.name == "open_box" && e.Value("action") == action;
    }));
  }
};

TEST_F(ShopBoxes, ButtonTruthTable) {
  // The daily box goes first: the video button needs a synchronised clock and a daily box that is
  // not enabled. With the tutorial done but no synchronised clock neither button shows, so the
  // fifth row counts down although both boxes are enabled.
  struct Case {
    bool daily, video, synced, tutorialDone;
    bool dailyButton, videoButton;
    FreeBoxStatus status;
  } cases[] = {
      {true, true, true, true, true, false, FreeBoxStatus::free_to_claim},
      {false, true, true, true, false, true, FreeBoxStatus::ad_to_claim},
      {false, false, true, true, false, false, FreeBoxStatus::countdown},
      {true, false, true, true, true, false, FreeBoxStatus::free_to_claim},
      {true, true, false, true, false, false, FreeBoxStatus::countdown},
      {true, true, false, false, true, false, FreeBoxStatus::free_to_claim},
      // An unfinished tutorial shows the daily button only while the daily box is there.
      {false, true, false, false, false, false, FreeBoxStatus::countdown},
      {false, true, true, false, false, true, FreeBoxStatus::ad_to_claim},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.daily << c.video << c.synced << c.tutorialDone);
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    // The daily box counts as taken just now. With a time a day or more old, SyncClock would
    // enable it again and the rows with a disabled daily box would test nothing.
    Saved().SetFreeBoxSaveModelStr(SavedBoxes(c.daily, c.video, Device()));
    if (c.tutorialDone) FinishTutorial();
    Start(3);
    if (c.synced) SyncClock();
    EXPECT_EQ(Shop().ShowDailyButton(), c.dailyButton);
    EXPECT_EQ(Shop().ShowVideoButton(), c.videoButton);
    EXPECT_EQ(Shop().CurFreeShopBoxStatus(), c.status);
  }
}

TEST_F(ShopBoxes, DailyCycleOnTheSynchronisedClock) {
  now_ = 3'000'000'000;  // past 2038: times are 64-bit
  FinishTutorial();
  Start(3);
  SyncClock();
  EXPECT_TRUE(GameStateManager::Instance().ShowShopDot);
  const int64_t taken = Clock();

  ASSERT_TRUE(Shop().GetFreeBoxReward(FreeBoxIndex::daily_box_index));
  EXPECT_EQ(Shop().FreeBoxSaveModelList()[0].lastGetRewardTime, taken);
  EXPECT_NE(Saved().FreeBoxSaveModelStr().find(std::to_string(taken)), std::string::npos);
  EXPECT_TRUE(Shop().ShowVideoButton());
  EXPECT_TRUE(GameStateManager::Instance().ShowShopDot);
  EXPECT_EQ(QeEnMethodHelper::Instance().QeMethod, QeMethod::free);
  EXPECT_EQ(OpenBoxEvents("free"), 1);

  AwayFor(1000);
  EXPECT_EQ(Shop().FreeBoxCountDown(), 86400 - 1000);
  ASSERT_TRUE(Shop().GetFreeBoxReward(FreeBoxIndex::video_box_index));
  EXPECT_EQ(QeEnMethodHelper::Instance().QeMethod, QeMethod::ad);
  EXPECT_EQ(OpenBoxEvents("video"), 1);
  // Both boxes are taken now; after the daily box alone the dot stayed on for the video box.
  EXPECT_FALSE(GameStateManager::Instance().ShowShopDot);
  EXPECT_EQ(Shop().FreeBoxCountDown(), 86400 - 1000);  // the video box leaves it alone
  EXPECT_EQ(Shop().CurFreeShopBoxStatus(), FreeBoxStatus::countdown);
  EXPECT_EQ(windows_->boxes.size(), 2u);
  EXPECT_EQ(GameStateManager::Instance().CurOpeningBoxId, 0);

  bus_.Clear();
  // 1000 seconds have passed already, so 85399 more make 86399 and leave one second of the day.
  AwayFor(86400 - 1000 - 1);
  EXPECT_EQ(Shop().FreeBoxCountDown(), 1);
  AwayFor(1);
  // The first reading at zero brings both boxes back and sends the refresh message. The second
  // reading must not send it again, hence the count of one since the bus was cleared.
  EXPECT_EQ(Shop().FreeBoxCountDown(), 0);
  EXPECT_EQ(Shop().FreeBoxCountDown(), 0);
  EXPECT_EQ(Count(bus_.Names(), MessageName::RefreshFreeShopBox), 1);
  EXPECT_TRUE(GameStateManager::Instance().ShowShopDot);
  EXPECT_TRUE(Shop().ShowDailyButton());
  EXPECT_TRUE(Shop().FreeBoxSaveModelList()[1].enabled);
}

// A daily box taken while the clock ran ahead (a fast device clock before the first
// synchronisation) returns a day after the clock went back, not a day after the wrong time.
TEST_F(ShopBoxes, AClockGoneBackWaitsOneDayAtMost) {
  FinishTutorial();
  Start(3);
  SyncClock();
  ASSERT_TRUE(Shop().GetFreeBoxReward(FreeBoxIndex::daily_box_index));
  // The taken time now lies 30 days ahead, so counting from it would mean a wait of 31 days. The
  // reading gives 86400 instead and saves the present clock as the taken time, which is why one
  // more day is enough.
  AwayFor(-30 * 86400);
  EXPECT_EQ(Shop().FreeBoxCountDown(), 86400);
  EXPECT_NE(Saved().FreeBoxSaveModelStr().find(std::to_string(Clock())), std::string::npos);
  AwayFor(86400);
  EXPECT_EQ(Shop().FreeBoxCountDown(), 0);
  EXPECT_TRUE(Shop().ShowDailyButton());
}

TEST_F(ShopBoxes, ADisabledBoxIsRefused) {
  // A new player before the first synchronisation: the tutorial offers the daily box once.
  Start(3);
  EXPECT_TRUE(Shop().ShowDailyButton());
  const int64_t device = Device();
  engine::LogCapture log;
  ASSERT_TRUE(Shop().GetFreeBoxReward(FreeBoxIndex::daily_box_index));
  EXPECT_EQ(Shop().FreeBoxSaveModelList()[0].lastGetRewardTime, device);
  EXPECT_FALSE(Shop().ShowDailyButton());
  EXPECT_FALSE(Shop().GetFreeBoxReward(FreeBoxIndex::daily_box_index));
  EXPECT_TRUE(log.HasError("free box 0 is not enabled"));
  EXPECT_EQ(windows_->boxes.size(), 1u);
  // The refused second call leaves no trace: one window and one journal entry, both from the
  // first.
  EXPECT_EQ(Journal().Entries().size(), 1u);
}

TEST_F(ShopBoxes, TheFirstSynchronisationRunsOnce) {
  // Exactly one day old, so the wait is over as soon as there is a clock to measure it with.
  Saved().SetFreeBoxSaveModelStr(SavedBoxes(false, true, Device() - 86400));
  FinishTutorial();
  Start(3);
  EXPECT_FALSE(GameStateManager::Instance().ShowShopDot);
  EXPECT_EQ(Shop().FreeBoxCountDown(), 0);  // no clock, no countdown, no return
  EXPECT_FALSE(Shop().FreeBoxSaveModelList()[0].enabled);
  SyncClock();
  EXPECT_TRUE(Shop().FreeBoxSaveModelList()[0].enabled);
  EXPECT_TRUE(GameStateManager::Instance().ShowShopDot);
  // Turned off by hand: the daily box is still enabled, so a second run of the first
  // synchronisation's work would turn the dot on again.
  GameStateManager::Instance().ShowShopDot = false;
  Shop().SyncTimeSucceed();
  EXPECT_FALSE(GameStateManager::Instance().ShowShopDot);
}

TEST_F(ShopBoxes, DiamondBoxesLogTheirKind) {
  Start(3);
  TrackedEvents::Instance().Clear();
  Shop().GetDiamondBoxReward(Shop().BoxModelList()[1]);
  Shop().GetDiamondBoxReward(Shop().BoxModelList()[2]);
  // This box opens a window like the other two but logs no event, hence three windows and two
  // events below.
  Shop().GetMSReward(Shop().BoxModelList()[0]);
  EXPECT_EQ(OpenBoxEvents("rare"), 1);
  EXPECT_EQ(OpenBoxEvents("epic"), 1);
  EXPECT_EQ(Events().size(), 2u);
  EXPECT_EQ(QeEnMethodHelper::Instance().QeMethod, QeMethod::gems);
  EXPECT_EQ(GameStateManager::Instance().CurOpeningBoxId, 0);
  ASSERT_EQ(windows_->boxes.size(), 3u);
  EXPECT_NE(windows_->boxes[1]->JournalId, 0);
}

TEST_F(ShopBoxes, ABrokenSavedTextIsReplaced) {
  // Valid JSON, but without the enabled flag and the time. The whole text is replaced by two
  // enabled boxes with time 0.
  Saved().SetFreeBoxSaveModelStr("[{\"freeBoxIndex\":0}]");
  engine::LogCapture log;
  Start(3);
  EXPECT_TRUE(log.HasError("saved free boxes are not valid"));
  EXPECT_EQ(Saved().FreeBoxSaveModelStr(), SavedBoxes(true, true));
}

}  // namespace
}  // namespace rewards_test
