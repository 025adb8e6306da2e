// Start-up and the game flow on the manual clock: what the controller builds, in which order the
// game manager prepares the player's data, what its first frame shows and reports, its timed
// reports, the sign-in answer and failure, and pause and resume.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/VideoAdsManager.h"
#include "ads/mediation/VexoMonetizationAdsManager.h"
#include "ads/mediation/VexoVideoAdsConfig.h"
#include "battle/PositionManager.h"
#include "battle/TurretDataManager.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/OfflineManager.h"
#include "data/managers/ShopBoxManager.h"
#include "data/managers/SpecialDealManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/tables/CSVModelManager.h"
#include "engine/log.h"
#include "online/events/FacebookLogger.h"
#include "online/events/QeEventHelper.h"
#include "online/server/RemoteDataHelper.h"
#include "shell/GameUIUtils.h"
#include "shell/UIWindowBase.h"
#include "startup_fixture.h"

namespace startup_test {
namespace {

using GameExcution::GameController;
using GameExcution::GameManager;

using Slot = InstanceDataManager::Slot;

// ==== what start-up builds
// ========================================================================

// Replaces a slot's factory by one that notes the slot, and whether the offline manager already
// existed, before making the real manager.
struct CreationLog {
  // Slots in the order in which their factories ran, repeats included.
  std::vector<Slot> slots;
  bool offlineManagerSeen = false;
  bool windowSeen = false;
};

template <class T>
void Watch(CreationLog& log, Slot slot) {
  // The factory holds the log by reference, so the log must outlive the last factory call; the
  // slot is copied because the parameter is gone by then.
  InstanceDataManager::Instance().SetFactory<T>(slot, [&log, slot] {
    log.slots.push_back(slot);
    auto& engine = engine::Engine::Current();
    // The flags are or-ed in, so a single factory that runs once an offline manager or a window
    // exists is enough to leave its mark.
    log.offlineManagerSeen |=
        engine.FindObjectOfType<GameExcution::OfflineManager>(true) != nullptr;
    log.windowSeen |= engine.FindObjectOfType<WindowBase>(true) != nullptr;
    return std::make_unique<T>();
  });
}

TEST_F(StartupTest, ControllerHangsItsChildrenInOrderAndMakesTheDataManagersFirst) {
  CreationLog log;
  // Installed in an order unlike the registry's, which must not matter.
  Watch<ProfitUpManager>(log, Slot::ProfitUpManager);
  Watch<TurretDataManager>(log, Slot::TurretDataManager);
  Watch<CoinsDataManager>(log, Slot::CoinsDataManager);
  Watch<ChapterDataManager>(log, Slot::ChapterDataManager);
  Watch<CSVModelManager>(log, Slot::CSVModelManager);
  Watch<PositionManager>(log, Slot::PositionManager);
  Watch<AttributeCardManager>(log, Slot::AttributeCardManager);
  Watch<FireRateUpManager>(log, Slot::FireRateUpManager);
  Watch<BattlePosManager>(log, Slot::BattlePosManager);
  Watch<TurretCardDataManager>(log, Slot::TurretCardDataManager);
  Watch<SpecialDealManager>(log, Slot::SpecialDealManager);
  Watch<ShopBoxManager>(log, Slot::ShopBoxManager);
  // The watching factories must be in place by now, because the controller makes the managers
  // while the scene loads.
  Start();

  engine::GameObject* root = engine.Find("GameController");
  ASSERT_NE(root, nullptr);
  std::vector<std::string> children;
  // No frame has run since the load, so the children seen here were made by the load itself.
  for (engine::GameObject* child : root->Children()) children.push_back(child->Name());
  EXPECT_EQ(children, (std::vector<std::string>{"MainThreadDispatcher", "CrashReporter",
                                                "GameManager", "OfflineManager"}));
  EXPECT_TRUE(root->KeptOnLoad());
  EXPECT_TRUE(sdk::CrashReporterStartup::Started());

  // The list names twelve slots once each, so a factory that ran twice or was skipped fails the
  // comparison just as a wrong order does.
  EXPECT_EQ(log.slots,
            (std::vector<Slot>{
                Slot::CoinsDataManager, Slot::CSVModelManager, Slot::TurretCardDataManager,
                Slot::AttributeCardManager, Slot::BattlePosManager, Slot::ChapterDataManager,
                Slot::PositionManager, Slot::TurretDataManager, Slot::FireRateUpManager,
                Slot::ProfitUpManager, Slot::ShopBoxManager, Slot::SpecialDealManager}));
  EXPECT_FALSE(log.offlineManagerSeen) << "the data managers come before the offline manager";
  EXPECT_FALSE(log.windowSeen) << "no window exists before the data is ready";
}

TEST_F(StartupTest, ASecondControllerDestroysItselfAndStartsNothing) {
  Start();
  // Lets the first controller get through its opening frames, including the launch events, before
  // the scene is loaded again.
  RunSeconds(0.1);
  // The first scene loaded again: its builder makes a second controller.
  engine.LoadScene(SceneLevelManager::MAIN_SCENE_NAME);
  RunSeconds(0.1);
  // The first controller is kept across scene loads, so the second one meets it and has to go.
  // Single counts for the managers show that it left no children behind either.
  EXPECT_EQ(engine.FindObjectsOfType<GameController>(true).size(), 1u);
  EXPECT_EQ(engine.FindObjectsOfType<GameManager>(true).size(), 1u);
  EXPECT_EQ(engine.FindObjectsOfType<GameExcution::OfflineManager>(true).size(), 1u);
  // This event belongs to the start-up steps; a count of 2 would mean that they ran again for the
  // second controller.
  EXPECT_EQ(Count("EventLogger", "lose_funnel"), 1);
}

TEST_F(StartupTest, FirstFrameShowsTheSplashThenTheMainView) {
  Start();
  // Loading the scene shows no window yet; both appear during the first frame.
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::SplashView));
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::MainView));
  engine.RunFrames(1);
  std::vector<WindowID> shown;
  // The test relies on the search giving the windows in the order they were created, so the first
  // two entries tell which one was opened first.
  for (WindowBase* window : engine.FindObjectsOfType<WindowBase>(true)) {
    shown.push_back(window->_WindowID);
  }
  // Guards the two index accesses below. Further windows may follow and are not checked.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], WindowID::SplashView);
  EXPECT_EQ(shown[1], WindowID::MainView);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::SplashView));
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::MainView));
}

// ==== the player's data and the launch events
// ======================================================

TEST_F(StartupTest, FirstStartPreparesTheUserDataAndLogsTheLaunchOnce) {
  Start();
  engine.RunFrames(1);
  auto& data = CommonDataHanadler::Instance();
  // The store was empty before the start, so the running version is stamped as the one installed.
  EXPECT_EQ(data.InstallVersion(), GameManager::AppVersion());
  EXPECT_TRUE(data.IsFirstLaunch());
  // The clock starts at 1,800,000,000,000 ms, which is stored as 1,800,000,000 s. One frame adds
  // about 17 ms and cannot reach the next second.
  EXPECT_EQ(data.FirstEnterTime(), kStartUtcMillis / 1000);
  // "<app name>_<UTC milliseconds>_<8 of 0-9a-z>"
  const std::string id = data.CustomerUserID();
  const std::string prefix = "mergetd_" + std::to_string(kStartUtcMillis) + "_";
  // Searching backwards from position 0 can match at the very start alone, so a result of 0 means
  // that the id begins with the prefix.
  ASSERT_EQ(id.rfind(prefix, 0), 0u) << id;
  const std::string tail = id.substr(prefix.size());
  EXPECT_EQ(tail.size(), 8u);
  EXPECT_EQ(tail.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  // "abc" fixes group 0 and sample 60; the analytics channel names the group.
  EXPECT_EQ(data.UserGroup(), 0);
  EXPECT_EQ(data.QeBeEventPercentNum(), 60);
  EXPECT_EQ(UmengChannel(), "Group_0");

  EXPECT_EQ(Events("EventLogger"), (std::vector<std::string>{"start_level", "lose_funnel"}));
  // The index counts the events of all sources, so an additional event from anywhere ahead of the
  // second one would shift it.
  EXPECT_EQ(TrackedEvents::Instance().All().at(1).Value("action"), "open_game");
  EXPECT_EQ(Events("AppsFlyerPlugin"), std::vector<std::string>{"appsflyer_init"});
  EXPECT_EQ(data.LaunchCount(), 1);
  EXPECT_EQ(Events("AppsFlyerLogger"), std::vector<std::string>{"launch_1"});
}

TEST_F(StartupTest, ALaterStartKeepsThePlayerAndCountsTheLaunch) {
  auto& data = CommonDataHanadler::Instance();
  // True means that the first launch is already behind the player: the first-start test finds the
  // flag true once its launch is done, and with it set beforehand no launch events are expected
  // here.
  data.SetIsFirstLaunch(true);
  data.SetInstallVersion("1.2.0");
  data.SetFirstEnterTime(int64_t{1234});
  data.SetCustomerUserID("kept");
  // The count goes up before the milestone is looked at, so 9 stored launches make this the tenth.
  data.SetLaunchCount(9);
  // A stored group wins over the one worked out from the device id, which would be 0.
  data.SetUserGroup(3);
  Start();
  engine.RunFrames(1);
  EXPECT_EQ(data.InstallVersion(), "1.2.0");
  EXPECT_EQ(data.FirstEnterTime(), 1234);
  EXPECT_EQ(data.CustomerUserID(), "kept");
  EXPECT_EQ(data.UserGroup(), 3);
  EXPECT_EQ(UmengChannel(), "Group_3");
  EXPECT_TRUE(Events("EventLogger").empty());
  // Launch 10 is a milestone; the search event starts at the 11th launch.
  EXPECT_EQ(Events("AppsFlyerLogger"), std::vector<std::string>{"launch_10"});
  EXPECT_TRUE(Events("FacebookLogger").empty());
}

TEST_F(StartupTest, AnOldPlayerIsCompensatedOnceAndSeesTheWindow) {
  auto& data = CommonDataHanadler::Instance();
  data.SetIsFirstLaunch(true);
  // This version marks an old player. The later-start test stores 1.2.0 instead, and a fresh
  // install gets the running version.
  data.SetInstallVersion("1.0.9");
  Start();
  engine.RunFrames(1);
  ASSERT_TRUE(Manager()->NeedCompensationOldUserApplied());
  const auto rows = InstanceDataManager::Instance().CSVModelManager()->CompensationModelList();
  const int before = GameStateManager::Instance().CompensationBeforeLevel;
  ASSERT_GE(before, 1);
  // Levels count from 1 and table rows from 0, so level 1 reads row 0. The assertion above keeps
  // the index from wrapping below zero.
  EXPECT_EQ(data.TurretBuilderLevel(), (*rows)[static_cast<std::size_t>(before - 1)].BuilderLevel);
  // This flag is what stops the next start from compensating again.
  EXPECT_TRUE(data.ExchangedOldUserLevel());
  const auto* chapter = InstanceDataManager::Instance().ChapterDataManager()->ChapterDataModel();
  // The expected coins are worked out from the chapter's turret price, so a changed price in the
  // table needs no change here.
  EXPECT_EQ(InstanceDataManager::Instance().CoinsDataManager()->CurrentUserCoins(),
            100 * chapter->TurretPrice);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::CompensationView));
}

TEST_F(StartupTest, AFreshInstallIsNeverCompensated) {
  auto& data = CommonDataHanadler::Instance();
  // Guards the premise of the test: an empty install version is what marks a fresh install.
  ASSERT_TRUE(data.InstallVersion().empty());
  Start();
  engine.RunFrames(1);
  EXPECT_FALSE(data.InstallVersion().empty()) << "stamped before the check";
  EXPECT_FALSE(Manager()->NeedCompensationOldUserApplied());
  EXPECT_FALSE(data.ExchangedOldUserLevel());
  // The level is recorded when a compensation is worked out, where the old-player test finds at
  // least 1; without one it stays 0.
  EXPECT_EQ(GameStateManager::Instance().CompensationBeforeLevel, 0);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::CompensationView));
}

TEST_F(StartupTest, APlayerAlreadyCompensatedIsNotCompensatedAgain) {
  auto& data = CommonDataHanadler::Instance();
  data.SetIsFirstLaunch(true);
  data.SetInstallVersion("1.0.9");
  // The install version is as old as in the compensation test, so this flag has to be what
  // prevents a second grant.
  data.SetExchangedOldUserLevel(true);
  data.SetTurretBuilderLevel(4);
  Start();
  engine.RunFrames(1);
  EXPECT_FALSE(Manager()->NeedCompensationOldUserApplied());
  // A compensation writes the builder level from its table, so the untouched 4 shows that none was
  // applied.
  EXPECT_EQ(data.TurretBuilderLevel(), 4);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::CompensationView));
}

// ==== sign-in
// ==========================================================================================

// A received ad configuration of one AdMob id.
constexpr const char* kAdsConfig =
    R"({"management_config":{"cap_reset_interval":0},"sdk_config":{"admob":{"app_id":"a"}},)"
    R"("placement_config":{"global":["admob#id-1#3"]}})";

// Gives the configuration that a format was started with, or null while there is none, which the
// sign-in tests use to see whether the format has been started.
const VexoMonetizationAdsInitializationModel* AdsConfigured(VexoMonetizationAdsFormat format) {
  return VexoMonetizationAdsManager::Instance().GetMonetizationInitializationConfig(format);
}

TEST_F(StartupTest, AFailedSignInStartsVideoWithoutConfigurationOnly) {
  // An earlier run saved a video configuration: starting video without one falls back to it.
  auto saved =
      VexoVideoAdConfigConvert::toInitializationModel(*VexoVideoAdsConfig::FromJson(kAdsConfig));
  // Has to be written before the start, under the video prefix and in the manager's own JSON form,
  // because the fallback looks for it there once the sign-in has failed.
  engine::Prefs().SetString(std::string("video_") + VexoMonetizationAdsManager::kSavedConfigKey,
                            saved.ToJsonText());
  Start();
  EXPECT_EQ(AdsConfigured(VexoMonetizationAdsFormat::video), nullptr)
      << "the answer comes on a later turn";
  // The fixture's server address refuses connections, so the sign-in fails by itself; these frames
  // give the failure its turn to be handled.
  RunSeconds(0.1);
  EXPECT_NE(AdsConfigured(VexoMonetizationAdsFormat::video), nullptr);
  // A failed sign-in leaves interstitials unstarted and reports no launch to the behavior tracker.
  EXPECT_EQ(AdsConfigured(VexoMonetizationAdsFormat::interstitials), nullptr);
  EXPECT_TRUE(Events("QeBehaviorEventTracker").empty());
}

// A time server whose request throws, to see that the later steps of the answer still run.
class BrokenTimeServer : public Network::Client::Transport {
 public:
  // Throws out of the request instead of calling the failure callback, so whoever asked for the
  // time has to catch it.
  void SyncTime(Network::RequestSuccess<Network::SyncTimeOutput>, Network::RequestFail) override {
    throw std::runtime_error("time server exploded");
  }
};

TEST_F(StartupTest, EachStepOfTheSignInAnswerRunsWhenAnEarlierOneFails) {
  Start();
  RunSeconds(0.1);
  // Swapped in once the automatic sign-in has failed, so the throwing time request belongs to the
  // answer handed over below.
  Network::Client::SetTransport(std::make_shared<BrokenTimeServer>());
  engine::LogCapture log;
  // The ad configuration is put in twice as a nested JSON object, not as quoted text, once for
  // video and once for interstitials.
  const std::string answer = std::string(R"({"remote_config":{"video_config":)") + kAdsConfig +
                             R"(,"interstitial_ads_config":)" + kAdsConfig +
                             R"(},"user":{"user_id":"u-7","country_code":"DE","ut":"n"}})";
  Network::LoginAPIOutput output;
  output.output = answer;
  // Called directly, with no frames run afterwards, so the steps checked below must be finished by
  // the time it returns.
  Manager()->SignUpCallBack(output);

  // The exception must end up in the log and not reach the caller. The checks below then look at
  // one step after another: user id, event helper, launch report and both ad formats.
  EXPECT_TRUE(log.HasError("time server exploded"));
  EXPECT_EQ(CommonDataHanadler::Instance().UserID(), "u-7");
  EXPECT_TRUE(QeTrack::QeEventHelper::Instance().Configured());
  EXPECT_EQ(Count("QeBehaviorEventTracker", "app_launch"), 1);
  // This takes the newest event of any source, so nothing may be tracked after the launch report.
  EXPECT_EQ(TrackedEvents::Instance().All().back().Value("from"), "origin");
  EXPECT_NE(AdsConfigured(VexoMonetizationAdsFormat::video), nullptr);
  EXPECT_NE(AdsConfigured(VexoMonetizationAdsFormat::interstitials), nullptr);
}

// ==== timed work
// =========================================================================================

TEST_F(StartupTest, PlayTimeIsReportedOnceAtEachThirdMinute) {
  // 179 999 ms read as 2 minutes; 1 ms later the play time is 3 minutes, first seen by the
  // 10-second check, then 6 minutes at the check after 180 s more.
  CommonDataHanadler::Instance().SetGamePlayTime(int64_t{179'999});
  Start();
  EXPECT_EQ(Manager()->GamePlayTimeInMinutes(), 2);
  engine.RunFrames(1);
  // One frame adds about 17 ms, enough to carry the total past 180,000 ms.
  EXPECT_EQ(Manager()->GamePlayTimeInMinutes(), 3);
  // Together with the first frame this makes 589 frames, about 9.82 s, just short of the check, so
  // nothing is reported although the third minute is reached. The next 12 frames bring it to about
  // 10.02 s.
  RunSeconds(9.8);
  EXPECT_EQ(Count("QeBehaviorEventTracker", "game_play_time"), 0);
  RunSeconds(0.2);
  EXPECT_EQ(Count("QeBehaviorEventTracker", "game_play_time"), 1);
  EXPECT_EQ(CommonDataHanadler::Instance().LastUploadPlayTime(), 3);
  RunSeconds(170);
  // The total has passed 4 and 5 minutes by now. Neither is a multiple of three, and the repeated
  // checks during minute 3 must not report it again.
  EXPECT_EQ(Count("QeBehaviorEventTracker", "game_play_time"), 1);
  // Long enough to contain at least one more 10-second check after the sixth minute is reached.
  RunSeconds(20);
  EXPECT_EQ(Count("QeBehaviorEventTracker", "game_play_time"), 2);
  EXPECT_EQ(CommonDataHanadler::Instance().LastUploadPlayTime(), 6);
}

TEST_F(StartupTest, TheStateReportComesEveryFiveMinutesAfterTheFirstFrame) {
  Start();
  engine.RunFrames(1);
  // Stops half a second short of the five minutes, and the next second crosses them, so a report
  // more than half a second early or late fails.
  RunSeconds(299.5);
  EXPECT_EQ(Count("QeBehaviorEventTracker", "game_state_report"), 0);
  RunSeconds(1);
  EXPECT_EQ(Count("QeBehaviorEventTracker", "game_state_report"), 1);
  RunSeconds(300);
  EXPECT_EQ(Count("QeBehaviorEventTracker", "game_state_report"), 2);
}

TEST_F(StartupTest, LevelPlayTimeGrowsInOneSecondSteps) {
  Start();
  engine.RunFrames(1);
  auto* chapters = InstanceDataManager::Instance().ChapterDataManager();
  // Sums over all levels, so the test does not depend on which level the time is credited to.
  auto useTime = [&] {
    double total = 0;
    for (const auto& level : chapters->LevelSaveModelList()) total += level.CompleteUseTime;
    return total;
  };
  const double before = useTime();
  RunSeconds(10);
  // Time is added in whole seconds, so ten seconds of play may come out one step short or long;
  // the extra 0.05 leaves room for rounding.
  EXPECT_NEAR(useTime() - before, 10.0, 1.05);
}

// ==== pause and resume
// ======================================================================================

TEST_F(StartupTest, PlayTimeCountsEachForegroundStretchOnce) {
  Start();
  engine.RunFrames(1);
  engine.NotifyApplicationPause(false);  // the resume notice every start brings
  RunSeconds(30);
  engine.NotifyApplicationPause(true);
  auto& data = CommonDataHanadler::Instance();
  const int64_t afterFirst = data.GamePlayTime();
  // The tolerance is six frames wide and covers the frame that ran before the resume notice.
  EXPECT_NEAR(static_cast<double>(afterFirst), 30'000.0, 100.0);
  // A second pause notice without a resume adds nothing.
  RunSeconds(5);
  engine.NotifyApplicationPause(true);
  EXPECT_EQ(data.GamePlayTime(), afterFirst);
  // Time in the background is not play time either.
  RunSeconds(60);
  engine.NotifyApplicationPause(false);
  RunSeconds(10);
  engine.NotifyApplicationPause(true);
  // The two stretches in front last 30 s and 10 s, which makes 40 s. Counting the 5 s and 60 s in
  // the background too would give 105 s.
  EXPECT_NEAR(static_cast<double>(data.GamePlayTime()), 40'000.0, 100.0);
}

TEST_F(StartupTest, AQuitWithoutAPauseStillCountsTheLastStretch) {
  auto& data = CommonDataHanadler::Instance();
  // The stored minute is the base: 30 s in front bring it to 60,000 + 30,000 = 90,000 ms, so a
  // stretch that replaced the total instead of adding to it would show.
  data.SetGamePlayTime(int64_t{60'000});
  Start();
  engine.RunFrames(1);
  engine.NotifyApplicationPause(false);
  RunSeconds(30);
  // The desktop window closed: the quit notice comes without a pause notice before it.
  engine.NotifyApplicationQuit();
  EXPECT_NEAR(static_cast<double>(data.GamePlayTime()), 90'000.0, 100.0);

  // After a pause the quit adds nothing more: that stretch was counted by the pause.
  engine.NotifyApplicationPause(false);
  // The resume after the quit notice opens a new stretch, and the pause below closes it at 90,000
  // + 10,000 ms.
  RunSeconds(10);
  engine.NotifyApplicationPause(true);
  const int64_t paused = data.GamePlayTime();
  EXPECT_NEAR(static_cast<double>(paused), 100'000.0, 100.0);
  RunSeconds(5);
  engine.NotifyApplicationQuit();
  // Compared exactly, because with no stretch open the quit has nothing to add, not even a frame.
  EXPECT_EQ(data.GamePlayTime(), paused);
}

TEST_F(StartupTest, PlayTimeIsSavedDuringAVideoAndAClockSetBackAddsNothing) {
  auto& data = CommonDataHanadler::Instance();
  Start();
  engine.RunFrames(1);
  engine.NotifyApplicationPause(false);
  // This flag mutes the pause and resume reports, but the play time still has to be stored when
  // the pause comes.
  GameStateManager::Instance().IsInAdPlayTime = true;
  RunSeconds(20);
  engine.NotifyApplicationPause(true);
  EXPECT_NEAR(static_cast<double>(data.GamePlayTime()), 20'000.0, 100.0);
  GameStateManager::Instance().IsInAdPlayTime = false;
  engine.NotifyApplicationPause(false);
  const int64_t saved = data.GamePlayTime();
  // The device clock is put back an hour while the game is in front.
  TimeUtils::SetUtcClock([] { return kStartUtcMillis - 3'600'000; });
  // The clock now stands still an hour before the start, so the time since the resume comes out
  // negative. It has to count as zero and must not eat into the stored total.
  RunSeconds(10);
  // Read while the stretch is still open. About 20,000 ms are 0 whole minutes; with the hour
  // subtracted the answer would be around -59.
  EXPECT_EQ(Manager()->GamePlayTimeInMinutes(), saved / 60'000);
  engine.NotifyApplicationPause(true);
  EXPECT_EQ(data.GamePlayTime(), saved);
}

TEST_F(StartupTest, PauseAndResumeReportUnlessAVideoPlays) {
  // The two numbers are the reports expected after one pause and one resume that follow the resume
  // at start.
  struct Case {
    const char* name;
    bool inAd;
    int backgroundReports;
    int backgroundLaunches;
  };
  for (const Case& c : {Case{"normal", false, 1, 1}, Case{"during a video", true, 0, 0}}) {
    SCOPED_TRACE(c.name);
    // The counts below are totals, so events from before this case have to go first.
    TrackedEvents::Instance().Clear();
    Start();
    engine.RunFrames(1);
    // The first resume after start is never reported.
    engine.NotifyApplicationPause(false);
    EXPECT_EQ(Count("QeBehaviorEventTracker", "app_launch"), 0);
    // Set between the first resume and the pause, so both notices below see the value of the case.
    GameStateManager::Instance().IsInAdPlayTime = c.inAd;
    engine.NotifyApplicationPause(true);
    // The ad SDK is paused and resumed in both cases, even while the flag keeps the reports quiet.
    EXPECT_TRUE(VungleSdk::Instance().Paused());
    engine.NotifyApplicationPause(false);
    EXPECT_FALSE(VungleSdk::Instance().Paused());
    EXPECT_EQ(Count("QeBehaviorEventTracker", "game_state_backgroud"), c.backgroundReports);
    EXPECT_EQ(Count("QeBehaviorEventTracker", "app_launch"), c.backgroundLaunches);
    // The next case starts from a fresh process state.
    engine.Destroy(engine.Find("GameController"));
    RunSeconds(0.1);
    Utils::SingletonRegistry::ResetAll();
    // A plain static flag that the singleton registry does not manage, so it has to be cleared
    // separately for the next start.
    GameExcution::InitState::IsInit = false;
    InstallDataManagerFactories();
  }
}

TEST_F(StartupTest, PauseForcesTheOfflineLeaveRecordToDiskOnceTheGatesPass) {
  auto& data = CommonDataHanadler::Instance();
  data.SetIsFirstLaunch(true);
  data.SetInstallVersion("1.2.0");
  data.SetUserID("u-1");
  // A level above the first is one of the gates and a synced server clock another. The next test
  // closes them in turn and finds no record.
  data.SetCurrentChapterLevel(5);
  data.SetMaxChapterLevel(5);
  // The server clock is 40 s behind the device clock, so the time in the record tells which of the
  // two was used.
  const int64_t serverSeconds = kStartUtcMillis / 1000 - 40;
  auto server = std::make_shared<AnsweringTimeServer>(serverSeconds);
  Network::Client::SetTransport(server);
  Start();
  engine.RunFrames(1);
  // The server answers at once, so the sync must be done within the first frame. The leave time
  // below is worked out from it, so the test stops here without it.
  ASSERT_TRUE(GameTimeManager::Instance().HasSyncTimeSuccess());
  // Two seconds of play move the expected leave time to serverSeconds + 2. A record made with the
  // time of the sync would be 2 s off, and one made with the device clock 40 s.
  RunSeconds(2);

  // Taken right before the pause, so the saves made during start-up do not count.
  const int savesBefore = saves;
  engine.NotifyApplicationPause(true);
  EXPECT_GT(saves, savesBefore) << "forced at once, not after the store's 20 seconds";
  auto record = nlohmann::ordered_json::parse(data.OfflineSaveModelStr());
  EXPECT_NEAR(record["UserLeaveGameTime"].get<double>(), static_cast<double>(serverSeconds + 2), 1);
  EXPECT_EQ(record["ProfitUpLeftTime"].get<int>(), 0);
}

TEST_F(StartupTest, NoLeaveRecordAtTheFirstLevelOrWithoutAServerClock) {
  struct Case {
    const char* name;
    int level;
    bool server;
  };
  // Each case closes one gate and leaves the other open: level 1 with a server, then level 5
  // without one.
  for (const Case& c : {Case{"first level", 1, true}, Case{"no server clock", 5, false}}) {
    SCOPED_TRACE(c.name);
    // Fetched anew in each round, so no reference is carried across the singleton reset at the end
    // of the loop.
    auto& data = CommonDataHanadler::Instance();
    data.SetUserID("u-1");
    data.SetCurrentChapterLevel(c.level);
    data.SetMaxChapterLevel(c.level);
    Network::Client::SetTransport(c.server ? std::make_shared<AnsweringTimeServer>(1000) : nullptr);
    Start();
    engine.RunFrames(1);
    engine.NotifyApplicationPause(true);
    // Looked at after the pause and again after the quit, since neither notice may write a record
    // while a gate is closed.
    EXPECT_EQ(data.OfflineSaveModelStr(), "");
    engine.NotifyApplicationQuit();
    EXPECT_EQ(data.OfflineSaveModelStr(), "");
    engine.Destroy(engine.Find("GameController"));
    RunSeconds(0.1);
    Utils::SingletonRegistry::ResetAll();
    GameExcution::InitState::IsInit = false;
    InstallDataManagerFactories();
  }
}

}  // namespace
}  // namespace startup_test
