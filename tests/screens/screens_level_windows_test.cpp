// The level toast with its follow-up rules, the boss banner and the weaken-the-boss offer.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/VideoAdsManager.h"
#include "data/managers/BoostManagers.h"
#include "data/store/SceneDataHandler.h"
#include "online/events/TrackedEvents.h"
#include "screens/level/BossCutView.h"
#include "screens/level/BossToastView.h"
#include "screens/level/LevelToastView.h"
#include "shell/UIPopWindowsDefine.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// Drives the level toast, the boss banner and the boss offer window through the real window calls,
// then checks what they show and which messages, guide triggers and events follow. A table of
// cases covers the rules that run when a toast closes; separate tests cover the level digits, a
// victory toast queued behind a start toast, and the outcomes of the offer's video. Tests share
// the fixture's recorder and the game's singletons, so each one sets its state first and clears
// the recorder just before the step whose messages it counts. Time moves only through Frames and
// Seconds.
enum class Toast { Start, Victory, Defeat };

// Filled by position in the case list below, so inserting or reordering fields shifts the values
// of every case.
struct ToastCase {
  const char* name;
  Toast toast;
  int level;       // the level played (a jump there)
  // The level is reached by jumping to 10 and failing there, which drops the player back to 9 with
  // the boss still ahead.
  bool bossWaits;  // the reached boss level 10 waits ahead (the level is then 9)
  std::vector<GuideBlock> finished;
  bool boost;  // the attack-speed boost runs
  // Written to VectoryTimesSeriesBeforeBoss before the toast opens; seriesAfter is what the same
  // counter must hold once it has closed.
  int seriesBefore;
  std::vector<std::string> effects;  // guide triggers and notices, in order
  int seriesAfter;
  bool mask;
};

class LevelToastRules : public ScreenTest, public ::testing::WithParamInterface<ToastCase> {
 protected:
  // Keeps the order of the recorder's entries, so a case fixes both which effects occur and their
  // sequence. Anything outside the listed messages and the guide prefix is dropped and cannot fail
  // a case.
  std::vector<std::string> Effects() const {
    std::vector<std::string> out;
    for (const auto& e : recorder.entries) {
      // rfind with position 0 can match only at the start of the string, which makes it a prefix
      // test.
      if (e.rfind("guide:", 0) == 0 || e == "msg:UnlockShop" || e == "msg:FailInClearance" ||
          e == "msg:Vectory3TimesInBoss") {
        out.push_back(e);
      }
    }
    return out;
  }
};

TEST_P(LevelToastRules, ClosingTellsTheTutorialAndTheNoticesWhatFollowed) {
  const ToastCase& c = GetParam();
  if (c.bossWaits) {
    // The order matters: the failure has to happen at level 10 for the boss to be waiting. The
    // assertion on the current level below confirms the drop to 9.
    Chapter().JumpLevel(10);
    Chapter().FailThisLevel();
  } else if (c.level != 1) {
    Chapter().JumpLevel(c.level);
  }
  ASSERT_EQ(Chapter().CurrentLevel(), c.level);
  for (GuideBlock block : c.finished) GuideDataHandler::Instance().SaveBlockFinished(block, true);
  if (c.boost) Registry().FireRateUpManager()->AddFireRateUpTime(false);
  GameStateManager::Instance().VectoryTimesSeriesBeforeBoss = c.seriesBefore;
  // The jumps, the failed level and the boost above may have sent messages of their own; from here
  // on only the toast's effects are recorded.
  recorder.Clear();

  // A null payload asks for the start toast; a LevelToastModel carries victory or defeat.
  std::shared_ptr<BaseWindowContextData> payload;
  if (c.toast != Toast::Start)
    payload = std::make_shared<LevelToastModel>(c.toast == Toast::Victory);
  GameUIUtils::ShowWindow(WindowID::LevelToastView, payload);
  Frames(1);
  auto* view = GameUIUtils::GetGameShownWindow<LevelToastView>(WindowID::LevelToastView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->_Mask->ActiveSelf(), c.mask);
  EXPECT_EQ(view->_VictoryToast->ActiveSelf(), c.toast == Toast::Victory);
  EXPECT_EQ(view->_FailToast->ActiveSelf(), c.toast == Toast::Defeat);

  // A start toast stays about 2.8 s, a result toast about 3.2 s; the rules run as it closes.
  Seconds(2.5);
  // At 2.5 s even the shorter start toast (2.8 s) is still up, so an effect seen now would have
  // fired before the close. One more second makes 3.5 s, past the 3.2 s of a result toast.
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::LevelToastView));
  EXPECT_TRUE(Effects().empty());
  Seconds(1.0);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::LevelToastView));
  EXPECT_EQ(Effects(), c.effects);
  EXPECT_EQ(GameStateManager::Instance().VectoryTimesSeriesBeforeBoss, c.seriesAfter);
}

using B = GuideBlock;
// Several cases differ in one input to isolate a rule. At level 12 a finished ShopFreeBox silences
// both shop effects. While the boss waits, a victory without RetryBoss fires the guide and leaves
// the series at 2; with RetryBoss the series counts, so 2 becomes 3 and sends the notice, while 0
// becomes 1 silently. A defeat at level 5 resets 2 to 0. The names become test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelToastRules,
    ::testing::Values(
        ToastCase{"FirstLevelStart", Toast::Start, 1, false, {}, false, 0, {}, 0, true},
        ToastCase{"StartAfterTheFirstBoss",
                  Toast::Start,
                  11,
                  false,
                  {},
                  false,
                  0,
                  {"guide:KillAllEnemy"},
                  0,
                  true},
        ToastCase{
            "StartLater", Toast::Start, 23, false, {}, false, 0, {"guide:KillAllEnemy"}, 0, false},
        ToastCase{"VictoryPastTenUnlocksTheShop",
                  Toast::Victory,
                  12,
                  false,
                  {},
                  false,
                  0,
                  {"msg:UnlockShop", "guide:OnBoss3Die"},
                  0,
                  false},
        ToastCase{"VictoryPastTenAfterTheShopGuide",
                  Toast::Victory,
                  12,
                  false,
                  {B::ShopFreeBox},
                  false,
                  0,
                  {},
                  0,
                  false},
        ToastCase{"DefeatWithTheBoost",
                  Toast::Defeat,
                  5,
                  false,
                  {},
                  true,
                  2,
                  {"guide:FailInClearance"},
                  0,
                  false},
        ToastCase{"DefeatLaterWithoutTheBoost",
                  Toast::Defeat,
                  12,
                  false,
                  {B::SpeedUp},
                  false,
                  0,
                  {"guide:FailInClearanceNoSpeedUp", "msg:FailInClearance"},
                  0,
                  false},
        ToastCase{"EarlyDefeatBeforeTheSpeedUpGuide",
                  Toast::Defeat,
                  5,
                  false,
                  {},
                  false,
                  2,
                  {},
                  0,
                  false},
        ToastCase{"VictoryWhileTheBossWaitsFirstTime",
                  Toast::Victory,
                  9,
                  true,
                  {},
                  false,
                  2,
                  {"guide:OnSuccessInClearanceToBoss"},
                  2,
                  false},
        ToastCase{"ThirdVictoryInARowWhileTheBossWaits",
                  Toast::Victory,
                  9,
                  true,
                  {B::RetryBoss},
                  false,
                  2,
                  {"msg:Vectory3TimesInBoss"},
                  3,
                  false},
        ToastCase{"FirstVictoryInARowWhileTheBossWaits",
                  Toast::Victory,
                  9,
                  true,
                  {B::RetryBoss},
                  false,
                  0,
                  {},
                  1,
                  false}),
    [](const ::testing::TestParamInfo<ToastCase>& info) { return std::string(info.param.name); });

class LevelStartDigits : public ScreenTest {};

// The digits fill the list from the most significant one: level 23 puts "2" in entry 0 and "3" in
// entry 1, and the unused entry 2 is switched off.
TEST_F(LevelStartDigits, OneDigitSpritePerDigitOfTheLevel) {
  Chapter().JumpLevel(23);
  GameUIUtils::ShowWindow(WindowID::LevelToastView);
  Frames(1);
  auto* view = GameUIUtils::GetGameShownWindow<LevelToastView>(WindowID::LevelToastView);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->_NormalToast->ActiveSelf());
  EXPECT_EQ(view->_LevelSprList[0]->spriteName, "2");
  EXPECT_EQ(view->_LevelSprList[1]->spriteName, "3");
  EXPECT_TRUE(view->_LevelSprList[1]->Owner().ActiveSelf());
  EXPECT_FALSE(view->_LevelSprList[2]->Owner().ActiveSelf());
}

TEST_F(LevelStartDigits, TheDigitsStandCentredInsideTheToast) {
  // A longer number after a shorter one and back: no digit of the one before stays.
  for (const int level : {7, 123, 23}) {
    SCOPED_TRACE(level);
    Chapter().JumpLevel(level);
    GameUIUtils::ShowWindow(WindowID::LevelToastView);
    Seconds(1.5);  // the start's wait and the pop-in are over
    auto* view = GameUIUtils::GetGameShownWindow<LevelToastView>(WindowID::LevelToastView);
    ASSERT_NE(view, nullptr);
    const engine::ScreenRect toast =
        view->_NormalToast->GetComponent<engine::Widget>()->ScreenBounds();
    // Both start at the opposite edge of the toast, so the first digit's box replaces them and
    // later ones widen the span. With no digit visible their midpoint would still be the toast's
    // centre; the comparison of the shown string catches that case.
    float left = toast.x + toast.w, right = toast.x;
    std::string shown;
    for (const auto& digit : view->_LevelSprList) {
      // Entries beyond the level's length are inactive and may still hold an old sprite name, so
      // they count neither for the text nor for the span.
      if (!digit->Owner().ActiveInHierarchy()) continue;
      shown += digit->spriteName;
      const engine::ScreenRect box = digit->ScreenBounds();
      EXPECT_GE(box.x, toast.x);
      EXPECT_GE(box.y, toast.y);
      EXPECT_LE(box.x + box.w, toast.x + toast.w);
      EXPECT_LE(box.y + box.h, toast.y + toast.h);
      left = std::min(left, box.x);
      right = std::max(right, box.x + box.w);
    }
    EXPECT_EQ(shown, std::to_string(level));
    EXPECT_NEAR((left + right) / 2.0f, toast.x + toast.w / 2.0f, 1.0f);
    // The window has to be gone before the next round, so that each level is shown by a fresh
    // opening.
    GameUIUtils::CloseWindow(WindowID::LevelToastView);
    Frames(2);
  }
}

// No frame runs between showing and looking up, so the planes must already be set when ShowWindow
// returns.
TEST_F(LevelStartDigits, RedScreenShowsOnlyThePlainPlane) {
  GameUIUtils::ShowWindow(WindowID::BossToastView, std::make_shared<BossToastModel>(true));
  auto* view = GameUIUtils::GetGameShownWindow<BossToastView>(WindowID::BossToastView);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->_ToastPlane->ActiveSelf());
  EXPECT_FALSE(view->_ToastPlaneBoss->ActiveSelf());
  EXPECT_FALSE(view->_ToastLine->ActiveSelf());
}

class LevelToastQueue : public ScreenTest {};

// The expected mask belongs to the level played, not to the current one: for 10 the chapter
// already stands at 11 when the victory toast is examined.
TEST_F(LevelToastQueue, AVictoryThatWaitsBehindTheStartToastShowsTheMaskOfTheLevelItEnds) {
  // The level is won while its start toast is still up; the next level has begun by the time
  // the victory toast opens.
  struct Case {
    int played;
    bool mask;
  };
  for (const Case c : {Case{2, true}, Case{10, true}, Case{5, false}}) {
    SCOPED_TRACE(c.played);
    Chapter().JumpLevel(c.played);
    BattleHooks::Current().ShowLevelStartToast();
    Frames(1);
    ASSERT_TRUE(GameUIUtils::IsShowWindow(WindowID::LevelToastView));
    BattleHooks::Current().ShowLevelResultToast(true);
    Frames(1);
    Chapter().JumpLevel(c.played + 1);
    // Just past the start toast's 2.8 s, and well inside the 3.2 s of the victory toast that
    // follows it.
    Seconds(2.9);
    auto* view = GameUIUtils::GetGameShownWindow<LevelToastView>(WindowID::LevelToastView);
    ASSERT_NE(view, nullptr);
    // Both toasts use the same window id, so finding the window is not enough; this proves the
    // start toast has given way.
    ASSERT_TRUE(view->_VictoryToast->ActiveSelf());
    EXPECT_EQ(view->_Mask->ActiveSelf(), c.mask);
    // Outlasts the victory toast, so the next case starts with no window pending.
    Seconds(4.0);
    ASSERT_FALSE(UIPopWindowsDefine::Instance().IsReadyShowWindow());
  }
}

class BossCut : public ScreenTest {
 protected:
  BossCutView* Open() {
    GameUIUtils::ShowWindow(WindowID::BossCutView, std::make_shared<BossCutModel>(101));
    Frames(1);
    return GameUIUtils::GetGameShownWindow<BossCutView>(WindowID::BossCutView);
  }
  // Needs name and action on the same event. It searches everything logged so far, so a test that
  // repeats a click clears the events first.
  bool Logged(const std::string& name, const std::string& action) const {
    for (const auto& e : TrackedEvents::Instance().All()) {
      if (e.name == name && e.Value("action") == action) return true;
    }
    return false;
  }
};

TEST_F(BossCut, ClosingLosesTheLevelOnceAndShowsNoVideo) {
  BossCutView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->_BossSpr->spriteName, "boss101");
  recorder.Clear();
  Click(*view->_CloseBtn);
  Frames(1);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::BossCutView));
  EXPECT_EQ(recorder.Count("msg:FailThisLevel"), 1);
  EXPECT_EQ(recorder.Count("msg:ReShowLevel"), 0);
  EXPECT_FALSE(VideoAdsManager::Instance().HoldsCallback());
  EXPECT_FALSE(GameStateManager::Instance().WeakenBoss);
}

TEST_F(BossCut, TapsDuringTheClosingFadeDoNothing) {
  // The first tap closes; a second tap on either button while the window fades out neither
  // loses the level again nor starts a video.
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "video button" : "close button");
    // A video is made ready and given 30 frames to load, so the second tap on the video button
    // would have something to start.
    Videos(ads_test::VideoNetwork::Viewer::Watches);
    Frames(30);
    BossCutView* view = Open();
    ASSERT_NE(view, nullptr);
    // Tracks whether the window still exists; Alive is tested before the raw pointer is used. No
    // frame runs between the two taps, so the second one lands during the fade.
    engine::Handle<BossCutView> fading(view);
    recorder.Clear();
    TrackedEvents::Instance().Clear();
    Click(*view->_CloseBtn);
    ASSERT_TRUE(fading.Alive() && view->IsClosing());
    Click(second ? *view->_VideoBtn : *view->_CloseBtn);
    Frames(5);
    EXPECT_EQ(recorder.Count("msg:FailThisLevel"), 1);
    EXPECT_FALSE(VideoAdsManager::Instance().HoldsCallback());
    EXPECT_FALSE(Logged("click_watch_weakboss", "fill"));
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::BossCutView));
  }
}

TEST_F(BossCut, VideoOutcomes) {
  using Viewer = ads_test::VideoNetwork::Viewer;
  // With no video ready the offer stays open under the loading window. A watched video weakens the
  // boss, closes the offer and shows the level again; a skipped one logs "fill" but changes
  // nothing.
  struct Case {
    const char* name;
    bool ready;
    Viewer viewer;
    bool weakened;
    bool stillOpen;
    const char* action;  // of click_watch_weakboss
  };
  const Case cases[] = {
      {"no video ready", false, Viewer::Watches, false, true, "nofill"},
      {"rewarded", true, Viewer::Watches, true, false, "fill"},
      {"failed", true, Viewer::Skips, false, true, "fill"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rewarded case sets this flag and logs "fill"; without both resets the failed case after
    // it would see those leftovers.
    GameStateManager::Instance().WeakenBoss = false;
    TrackedEvents::Instance().Clear();
    if (c.ready) {
      Videos(c.viewer);
      Frames(30);  // the next video loads
    } else {
      NoVideos();
    }
    BossCutView* view = Open();
    ASSERT_NE(view, nullptr);
    recorder.Clear();
    Click(*view->_VideoBtn);
    Frames(3);
    EXPECT_EQ(GameStateManager::Instance().WeakenBoss, c.weakened);
    EXPECT_EQ(recorder.Count("msg:ReShowLevel"), c.weakened ? 1 : 0);
    EXPECT_EQ(recorder.Count("msg:FailThisLevel"), 0);
    EXPECT_EQ(GameUIUtils::IsShowWindow(WindowID::BossCutView), c.stillOpen);
    EXPECT_TRUE(Logged("click_watch_weakboss", c.action));
    // The click is logged in every case, the watched video only when the reward was given.
    EXPECT_EQ(Logged("watch_video_weakboss", "times"), c.weakened);
    EXPECT_EQ(GameUIUtils::IsShowWindow(WindowID::LoadingView), !c.ready);
    // Which of the two windows remains depends on the case, so both are closed before the next
    // one.
    GameUIUtils::CloseWindow(WindowID::BossCutView);
    GameUIUtils::CloseWindow(WindowID::LoadingView);
    Frames(2);
  }
}

TEST_F(BossCut, AVideoThatEndsAfterTheWindowClosedChangesNothing) {
  ads_test::VideoNetwork& videos = Videos(ads_test::VideoNetwork::Viewer::Holds);
  BossCutView* view = Open();
  Click(*view->_VideoBtn);
  Frames(2);
  // Shows that the video is really running; otherwise the checks at the end would pass without any
  // late result arriving.
  ASSERT_TRUE(videos.Holding());
  GameUIUtils::CloseWindow(WindowID::BossCutView);
  Frames(2);
  recorder.Clear();
  // Reports a fully watched video, the outcome that would weaken the boss if the offer were still
  // open.
  videos.Finish(true);
  Frames(2);
  EXPECT_FALSE(GameStateManager::Instance().WeakenBoss);
  EXPECT_EQ(recorder.Count("msg:ReShowLevel"), 0);
}

}  // namespace
}  // namespace screens_test
