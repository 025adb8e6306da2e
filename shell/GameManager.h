#pragma once
// shell/GameManager.h — start-up and the game's flow over the frames.
//
// GameController sits in the first scene. The first one of the process keeps itself across scene
// loads and hangs four children under the object "GameController", in this order: the main-thread
// work queue, the crash reporter, GameManager and OfflineManager; a later controller destroys its
// own object. Each child's creation hook runs while it is added, so GameManager has finished
// preparing the player's data and the data managers of scene level 1 before OfflineManager
// exists and before any window is shown.
// GameManager: on creation the frame rate, the culture, the A/B group, event tracking, the
// analytics loggers, the sign-in request, the tutorial, the user data with the data managers and
// the old player's compensation, the attribution service; on its first frame the splash and main
// windows, player support, the launch events and the five-minute state report; every frame the
// server clock, the level play time and the 10-second play-time check; after all per-frame work
// the pop-up queue; on pause and resume the play time and the launch and state reports.
// The sign-in answer arrives later on the main thread; each of its steps runs on its own, so one
// that fails is logged and the rest still run.
// The data-manager factories are installed by whoever starts the game (the app, a test) before
// the controller is made. Main thread only.
// Not here: hiding the children from a hierarchy listing (the engine has none).

#include <cstdint>
#include <limits>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace Network {
struct LoginAPIOutput;
namespace Manager {
struct NetworkError;
}
}  // namespace Network

namespace GameExcution {

struct InitState {
  // Set by the first controller of the process and never cleared (tests clear it).
  static inline bool IsInit = false;
};

// Runs the engine's main-thread work queue; the engine drives the queue itself, so this component
// only marks where the queue lives.
class MainThreadDispatcher : public engine::Component {};

class GameController : public engine::Component {
 public:
  engine::Handle<engine::GameObject> controller;

 protected:
  void Awake() override;

 private:
  template <class T>
  T* AttachChild(const std::string& objectName);
};

class GameManager : public engine::Component {
 public:
  static constexpr float REFRESH_TIME_INTERVAL = 1.0f;
  static constexpr float UPLOAD_PLAY_TIME_INTERVAL = 10.0f;
  static constexpr float STATE_REPORT_INTERVAL = 300.0f;
  static constexpr int UPLOAD_PLAY_TIME_EVERY_MINUTES = 3;

  // The app's version text, saved as the install version on the first start.
  static std::string AppVersion();

  // Total foreground play time in whole minutes.
  int GamePlayTimeInMinutes() const;
  bool NeedCompensationOldUserApplied() const { return needCompensationOldUser; }

  // The sign-in callbacks (public so tests can deliver an answer).
  void SignUpCallBack(const Network::LoginAPIOutput& output);
  void SignUpCallBackError(const Network::Manager::NetworkError& error);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  // A quit that comes without a pause first (closing the desktop window) still counts the
  // foreground stretch up to now.
  void OnApplicationQuit() override;

 private:
  static constexpr int64_t kUnset = std::numeric_limits<int64_t>::min();

  void PrepareUserData();
  void CompensateOldUser();
  void CheckPlayTime();
  // Adds the foreground stretch since the last start or resume to the saved play time, once.
  void SaveForegroundPlayTime();
  engine::Routine TrackUlvekStatus();

  bool isFirstEnterPauseMethod = true;
  bool needCompensationOldUser = false;
  float currentTime = 0.0f;
  float _uploadGamePlayIntervalTime = 0.0f;
  int64_t _lastActiveTime = kUnset;  // UTC milliseconds; kUnset: not in the foreground
  int64_t _gamePlayTimeInMilliseconds = 0;
};

}  // namespace GameExcution
