/*
 * Starts the game once per process and then keeps its clocks, play-time total and reports going.
 * The controller's creation hook adds the children, and adding GameManager runs its whole
 * preparation before the next child is made. Start then opens the windows, while the sign-in
 * answer comes back through one of two callbacks. Play time is a saved total plus the stretch
 * since _lastActiveTime; pause and quit fold that stretch into the total, and resume starts a new
 * one. The data managers are fetched through InstanceDataManager, and work that needs a missing
 * one is skipped.
 */
#include "shell/GameManager.h"

#include <exception>
#include <functional>
#include <locale>
#include <string_view>

#include "ads/VideoAdsManager.h"
#include "battle/TurretDataManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/OfflineManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/store/CommonDataHanadler.h"
#include "data/tables/CSVModelManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "guides/GuideManager.h"
#include "online/events/AppsFlyerLogger.h"
#include "online/events/AppsFlyerPlugin.h"
#include "online/events/EventLogger.h"
#include "online/events/FacebookLogger.h"
#include "online/events/GroupUtils.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "online/events/QeEventHelper.h"
#include "online/server/Client.h"
#include "online/server/FeedbackManager.h"
#include "online/server/NetworkConfigLoader.h"
#include "online/server/RemoteDataHelper.h"
#include "sdk/CrashReporter.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/RandomUtil.h"
#include "shell/SceneLevelManager.h"
#include "shell/TimeUtils.h"
#include "shell/UIPopWindowsDefine.h"

namespace GameExcution {
namespace {

// Runs one step of a sequence; what it throws is logged and the sequence goes on.
void Step(std::string_view what, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    // A failed clock step, for example, logs as "GameManager.SignUpCallBack.SyncTime: " and the
    // exception's text.
    Utils::Debugger::LogError(std::string("GameManager.") + std::string(what) + ": " + e.what());
  } catch (...) {
    Utils::Debugger::LogError(std::string("GameManager.") + std::string(what) + ": unknown error");
  }
}

}  // namespace

// ==== GameController =============================================================================

template <class T>
T* GameController::AttachChild(const std::string& objectName) {
  engine::Engine& engine = engine::Engine::Current();
  // `controller` must be set before the first call, because the parent is used without a null
  // test.
  engine::GameObject* parent = controller.Get();
  engine::GameObject* object = parent->FindChild(objectName);
  // An object of this name elsewhere in the scene is reused and moved under the parent; a new one
  // is made only when both searches find nothing.
  if (object == nullptr) object = engine.Find(objectName);
  if (object == nullptr) object = engine.CreateObject(objectName);
  if (object != parent) object->SetParent(parent, false);
  // The creation hook runs inside AddComponent, before the next child exists.
  return object->AddComponent<T>();
}

void GameController::Awake() {
  engine::Engine& engine = engine::Engine::Current();
  // The flag outlives scene loads, so the controller that a reloaded scene brings ends here,
  // before it can add a second set of children.
  if (InitState::IsInit) {
    engine.Destroy(&Owner());
    return;
  }
  InitState::IsInit = true;
  engine.DontDestroyOnLoad(Owner().Root());

  // BuildMainScene gives the controller's own object this name. When that is the one found, both
  // roots are the same and the second keep call below is skipped.
  engine::GameObject* root = engine.Find("GameController");
  if (root == nullptr) root = engine.CreateObject("GameController");
  controller = root;
  // The children are kept across scene loads through their kept root.
  if (&root->Root() != &Owner().Root()) engine.DontDestroyOnLoad(root->Root());

  AttachChild<MainThreadDispatcher>("MainThreadDispatcher");
  AttachChild<sdk::CrashReporterStartup>("CrashReporter");
  AttachChild<GameManager>("GameManager");
  AttachChild<OfflineManager>("OfflineManager");
}

// ==== GameManager: creation ======================================================================

std::string GameManager::AppVersion() {
  return MERGETD_VERSION;
}

void GameManager::Awake() {
  engine::Engine& engine = engine::Engine::Current();
  // The desktop never blanks the screen while the game runs (the app keeps the screen saver off).
  engine.SetTargetFrameRate(60);
  // Numbers are written and read in the invariant form from here on.
  std::locale::global(std::locale::classic());
  // The level-time clock starts here, so the first Update does not count engine time that passed
  // before the manager existed.
  currentTime = engine.EngineTime();

  // Grouping runs before the logger starts, because the logger's label is built from the user
  // group: group 2 gives "Group_2".
  Utils::GroupUtils::GroupingUser();
  Utils::GroupUtils::InitQeBeNum();
  QeTrack::QeEventHelper::InitQETrack();
  auto& data = CommonDataHanadler::Instance();
  EventLogger::Init("Group_" + std::to_string(data.UserGroup()));

  if (GameConfig::Network::PlaysOffline()) {
    // No sign-in: the game plays from what it has saved, as after a failed one.
    VideoAdsManager::Instance().StartVideo(std::nullopt);
  } else {
    // The answer can arrive after this component is gone, so the callbacks hold a handle and drop
    // the answer when it is empty.
    engine::Handle<GameManager> self = this;
    Network::Client::Login(
        data.UserID(),
        [self](const Network::LoginAPIOutput& output) {
          if (GameManager* manager = self.Get()) manager->SignUpCallBack(output);
        },
        [self](const Network::NetworkError& error) {
          if (GameManager* manager = self.Get()) manager->SignUpCallBackError(error);
        });
  }

  GuideManager::Instance().InitGuideManager();
  PrepareUserData();
  AppsFlyerPlugin::Init();
}

void GameManager::PrepareUserData() {
  auto& data = CommonDataHanadler::Instance();
  // The install version, first enter time and customer id are written only while unset, so later
  // starts keep the first values.
  if (data.InstallVersion().empty()) data.SetInstallVersion(AppVersion());
  // Here true means that the first launch has already been recorded. The flag is set before the
  // two events are sent, so a later start that reads it back as true does not send them again.
  if (!data.IsFirstLaunch()) {
    data.SetIsFirstLaunch(true);
    EventLogger::StartLevel(1);
    EventLogger::LogEvent(EventNameConst::lose_funnel, "action", "open_game");
  }
  if (data.FirstEnterTime() == 0) {
    data.SetFirstEnterTime(GameTimeManager::Instance().CurrentUTCTimeSeconds());
  }
  if (data.CustomerUserID().empty()) {
    // The id joins the app name, the UTC milliseconds and a random string of 8 with underscores,
    // so two installs started in the same millisecond are still told apart.
    data.SetCustomerUserID(AppInfoManager::Instance().AppName() + "_" +
                           std::to_string(TimeUtils::GetCurrentUTCMilliSeconds()) + "_" +
                           RandomUtil::GenerateRandomString(8));
  }
  const auto level = SceneLevelManager::Instance().GetCurrentSceneLevel();
  // This comes before the table reads and the compensation, which both ask InstanceDataManager for
  // managers.
  InstanceDataManager::Instance().InitGameData(static_cast<int>(level));
  // The enemy tables are read now rather than by the first wave's spawn, in the middle of play.
  // A table that fails is left for that spawn to raise, as it would have without this.
  if (CSVModelManager* tables = InstanceDataManager::Instance().CSVModelManager()) {
    try {
      // If this table throws, the skill table is not read here either. Only CSVLoadError is
      // absorbed; other exceptions leave PrepareUserData.
      tables->EnemyDataModelDic();
      tables->EnemySkillModelDic();
    } catch (const CSVLoadError&) {
    }
  }
  CompensateOldUser();
  // Rewards paid for in an earlier run whose window or animation never credited them.
  PendingRewardJournal::Instance().CreditPendingAtStart();
  // From here the running stretch counts on top of the saved total, so both fields are set
  // together.
  _lastActiveTime = TimeUtils::GetCurrentUTCMilliSeconds();
  _gamePlayTimeInMilliseconds = data.GamePlayTime();
}

void GameManager::CompensateOldUser() {
  auto& state = GameStateManager::Instance();
  if (!state.NeedCompensationOldUser()) return;
  auto& registry = InstanceDataManager::Instance();
  CSVModelManager* tables = registry.CSVModelManager();
  if (tables == nullptr) return;
  auto rows = tables->CompensationModelList();
  // Levels count from 1 and rows from 0: with five rows, levels 1 to 5 pick rows 0 to 4, while
  // level 0 gives -1 and is refused below.
  const int index = state.CompensationBeforeLevel - 1;
  if (!rows || index < 0 || index >= static_cast<int>(rows->size())) {
    // Nothing is changed, so a corrected table can still compensate on a later start.
    Utils::Debugger::LogError("GameManager: no compensation row for the level before, " +
                              std::to_string(state.CompensationBeforeLevel));
    return;
  }
  const CompensationModel& row = (*rows)[static_cast<std::size_t>(index)];
  auto& data = CommonDataHanadler::Instance();
  data.SetTurretBuilderLevel(row.BuilderLevel);
  // Start reads this to open the compensation window, since no window is shown during creation.
  needCompensationOldUser = true;
  data.SetExchangedOldUserLevel(true);
  if (TurretDataManager* towers = registry.TurretDataManager()) {
    towers->ChangeOldUserTurretLevel(row.BuilderLevel);
  }
  if (CoinsDataManager* coins = registry.CoinsDataManager()) coins->CompensationUserCoins();
}

// ==== GameManager: first frame and sign-in =======================================================

void GameManager::Start() {
  GameUIUtils::ShowWindow(WindowID::SplashView);
  GameUIUtils::ShowWindow(WindowID::MainView);
  FeedbackManager::Instance().Init();
  FacebookLogger::Launch("launch");
  AppsFlyerLogger::TrackLaunchEvent();
  // The routine waits before it reports, so the first state report comes 300 seconds after this,
  // not at launch.
  StartRoutine(TrackUlvekStatus());
  if (needCompensationOldUser) GameUIUtils::ShowWindow(WindowID::CompensationView);
}

void GameManager::SignUpCallBack(const Network::LoginAPIOutput& output) {
  // The remote data is read first because the two ad steps at the end take their settings from
  // RemoteDataManager. If reading fails, those steps still run with whatever it holds then.
  Step("SignUpCallBack.FromJson", [&] { RemoteData::RemoteDataHelper().FromJson(output.output); });
  Step("SignUpCallBack.SyncTime", [] { GameTimeManager::Instance().SyncTime(); });
  // Awake has already made this call once, before the sign-in answer was known.
  Step("SignUpCallBack.InitQETrack", [] { QeTrack::QeEventHelper::InitQETrack(); });
  Step("SignUpCallBack.TrackAppLaunch",
       [] { QeBehaviorEventTracker::TrackAppLaunch(AppLaunchSource::origin); });
  Step("SignUpCallBack.StartVideo", [] {
    VideoAdsManager::Instance().StartVideo(RemoteData::RemoteDataManager::Instance().AdsConfig());
  });
  Step("SignUpCallBack.StartInterstitial", [] {
    InterstitialAdManager::Instance().StartInterstitial(
        RemoteData::RemoteDataManager::Instance().InterstitialAdsConfig());
  });
}

void GameManager::SignUpCallBackError(const Network::NetworkError& error) {
  engine::Log::Info("GameManager: sign-in failed (" + error.message + "); playing offline");
  // Video ads start without remote settings, as in the offline branch of Awake; interstitials are
  // started only by a successful sign-in.
  VideoAdsManager::Instance().StartVideo(std::nullopt);
}

engine::Routine GameManager::TrackUlvekStatus() {
  while (true) {
    co_await engine::WaitSeconds(STATE_REPORT_INTERVAL);
    QeBehaviorEventTracker::TrackGameStateReport(QeEventName::game_state_report);
  }
}

// ==== GameManager: every frame ===================================================================

void GameManager::Update() {
  engine::Engine& engine = engine::Engine::Current();
  GameTimeManager::Instance().UpdateTime();
  const float now = engine.EngineTime();
  if (now - currentTime >= REFRESH_TIME_INTERVAL) {
    if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
      // The real elapsed time is passed, not a fixed second, so a check that comes after 1.02 s
      // adds 1.02 s.
      chapters->UpdataLevelUseTime(now - currentTime);
    }
    currentTime = now;
  }
  _uploadGamePlayIntervalTime += engine.DeltaTime();
  if (_uploadGamePlayIntervalTime >= UPLOAD_PLAY_TIME_INTERVAL) {
    // Subtracting keeps the remainder: 10.3 leaves 0.3 towards the next check. A long frame of 25
    // s runs one check now and leaves 15, so the next frame runs another.
    _uploadGamePlayIntervalTime -= UPLOAD_PLAY_TIME_INTERVAL;
    CheckPlayTime();
  }
}

void GameManager::CheckPlayTime() {
  const int minutes = GamePlayTimeInMinutes();
  auto& data = CommonDataHanadler::Instance();
  // Reports fall on minutes 3, 6, 9 and so on. Checks come about six times a minute, so the saved
  // last minute keeps minute 3 from being reported again. Zero is excluded because 0 % 3 is also
  // 0.
  if (minutes > 0 && minutes % UPLOAD_PLAY_TIME_EVERY_MINUTES == 0 &&
      minutes != data.LastUploadPlayTime()) {
    data.SetLastUploadPlayTime(minutes);
    QeBehaviorEventTracker::TrackGameTimeReport();
  }
}

int GameManager::GamePlayTimeInMinutes() const {
  const int64_t now = TimeUtils::GetCurrentUTCMilliSeconds();
  // The kUnset test also keeps the subtraction from overflowing. If the clock was set back, only
  // the saved total counts. A saved 150000 ms with 45000 ms running makes 195000 ms, which is 3
  // whole minutes.
  if (_lastActiveTime != kUnset && now > _lastActiveTime) {
    const double total = static_cast<double>(_gamePlayTimeInMilliseconds) +
                         static_cast<double>(now - _lastActiveTime);
    return static_cast<int>(total / 60000.0);
  }
  return static_cast<int>(_gamePlayTimeInMilliseconds / 60000);
}

void GameManager::LateUpdate() {
  UIPopWindowsDefine::Instance().CheckWindowShow();
}

// ==== GameManager: pause and resume ==============================================================

void GameManager::OnApplicationPause(bool paused) {
  auto& state = GameStateManager::Instance();
  GameTimeManager::Instance().OnApplicationPause(paused);
  if (paused) {
    VungleSdk::Instance().OnPause();
    // A pause during ad play is not reported as going to the background, but its play time is
    // still saved below.
    if (!state.IsInAdPlayTime) {
      QeBehaviorEventTracker::TrackGameStateReport(QeEventName::game_state_backgroud);
    }
    SaveForegroundPlayTime();
    return;
  }
  VungleSdk::Instance().OnResume();
  // The first resume notice sends no background-launch report; later ones do, unless an ad is
  // playing.
  if (isFirstEnterPauseMethod) {
    isFirstEnterPauseMethod = false;
  } else if (!state.IsInAdPlayTime) {
    QeBehaviorEventTracker::TrackAppLaunch(AppLaunchSource::background);
  }
  // Saving on pause left this unset, so time spent in the background is not counted.
  _lastActiveTime = TimeUtils::GetCurrentUTCMilliSeconds();
}

void GameManager::OnApplicationQuit() {
  SaveForegroundPlayTime();
}

void GameManager::SaveForegroundPlayTime() {
  auto& data = CommonDataHanadler::Instance();
  // The stored total is read again and the stretch added to it: 600000 ms saved and 90000 ms in
  // the foreground store 690000 ms. With no stretch running, nothing is written.
  _gamePlayTimeInMilliseconds = data.GamePlayTime();
  const int64_t now = TimeUtils::GetCurrentUTCMilliSeconds();
  if (_lastActiveTime != kUnset && now > _lastActiveTime) {
    _gamePlayTimeInMilliseconds += now - _lastActiveTime;
    data.SetGamePlayTime(_gamePlayTimeInMilliseconds);
  }
  // The stretch up to now is counted; a second notice without a resume adds nothing.
  _lastActiveTime = kUnset;
}

}  // namespace GameExcution
