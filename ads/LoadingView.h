#pragma once
// ads/LoadingView.h — window 22, the ad-wait window: a video button was pressed and no rewarded
// video was ready.
//
// It shows a spinning indicator and asks every frame, from 0.5 s on, whether a video is ready.
// When one is, it closes at the end of that frame and plays the video for the window that asked
// (AdLoadingModel: its callback, place and start action); the result reaches that callback.
// Should the video be gone by then, the callback hears AD_FAILED.
// After about 0.5 s + waiting_time seconds without one it shows its no-video notice and closes 2 s
// later; the asking window is told nothing. Shown without a payload it warns and waits for the
// place `loading`, and a video then plays with no callback (nobody is rewarded).

#include <memory>

#include "ads/VideoAdsManager.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "shell/UIWindowBase.h"
#include "shell/UIWindowDefine.h"

struct AdLoadingModel : BaseWindowContextData {
  explicit AdLoadingModel(VideoAdsManager::AdCallback callback)
      : adCallback(std::move(callback)), adPlace(AdPlaceName::unknown) {}
  AdLoadingModel(VideoAdsManager::AdCallback callback, AdPlaceName place,
                 VideoAdsManager::StartAction startAction)
      : adCallback(std::move(callback)), adPlace(place), videoStartAction(std::move(startAction)) {}

  VideoAdsManager::AdCallback adCallback;
  AdPlaceName adPlace;
  VideoAdsManager::StartAction videoStartAction;
  int waiting_time = 5;
};

// The availability texts of the video events.
namespace AdState {
inline constexpr const char* FILL = "fill";
inline constexpr const char* NOT_FILL = "nofill";
}  // namespace AdState

class LoadingView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _AdLoadingAnim;
  engine::Handle<engine::GameObject> _LoadingCircle;

  void CloseWindow();
  // The poll saw a video: closes at the end of the frame and plays it for the asking window.
  void ShowAd();
  // Opens the ad-wait window for `place` unless it is already open.
  static void ShowFor(VideoAdsManager::AdCallback callback, AdPlaceName place,
                      VideoAdsManager::StartAction startAction = {});

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  engine::Routine StartLoading(int waitingTime);
  engine::Routine DelayCloseWindow(float delay);
  void ShowNoAdView();
  void LogAvailability(const char* state) const;

  std::shared_ptr<AdLoadingModel> loadingModel;
  engine::RoutineHandle polling_;
};

void RegisterAdWindows();
