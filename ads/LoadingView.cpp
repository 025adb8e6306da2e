/*
 * Bridges the gap between a request for a rewarded video and its playback. ShowFor packs the
 * request into a model and opens the window; OnShowWindow takes the model and starts the polling
 * routine, which ends in ShowAd or ShowNoAdView. Both of these close the window through
 * DelayCloseWindow. The model has to be set before polling starts, because the later steps read it
 * without a null test.
 */
#include "ads/LoadingView.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/WindowComponents.h"

void LoadingView::ShowFor(VideoAdsManager::AdCallback callback, AdPlaceName place,
                          VideoAdsManager::StartAction startAction) {
  // A request made while the window is open is dropped, and its callback is not stored.
  if (GameUIUtils::IsShowWindow(WindowID::LoadingView)) return;
  GameUIUtils::ShowWindow(
      WindowID::LoadingView,
      std::make_shared<AdLoadingModel>(std::move(callback), place, std::move(startAction)));
}

void LoadingView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  // The cast gives null for a missing payload and for one of another type, so both get the
  // substitute model below.
  loadingModel = std::dynamic_pointer_cast<AdLoadingModel>(contextData);
  if (!loadingModel) {
    loadingModel = std::make_shared<AdLoadingModel>(nullptr, AdPlaceName::loading, nullptr);
    engine::Log::Warning("AdLoadingView : please check loading model");
  }
  ScreenUtils::SetShown(_AdLoadingAnim, false);
  ScreenUtils::SetShown(_LoadingCircle, true);
  polling_ = StartRoutine(StartLoading(loadingModel->waiting_time));
}

engine::Routine LoadingView::StartLoading(int waitingTime) {
  co_await engine::WaitSeconds(0.5f);
  float left = static_cast<float>(waitingTime);
  // Readiness is tested before time is taken off, so even a waiting time of 0 gets one test.
  while (!VideoAdsManager::Instance().CanShowVideoAd(AdPlaceName::loading, false)) {
    co_await engine::NextFrame();
    left -= engine::Engine::Current().DeltaTime();
    if (left < 0.0f) {
      ShowNoAdView();
      co_return;
    }
  }
  ShowAd();
}

void LoadingView::ShowAd() {
  StopRoutine(polling_);
  StartRoutine(DelayCloseWindow(0.0f));
  VideoAdsManager& videos = VideoAdsManager::Instance();
  // The video may have gone since the poll: the window still closes, and the asking window
  // hears that no video came, so it does not wait for ever.
  if (!videos.CanShowVideoAd(loadingModel->adPlace, true)) {
    if (loadingModel->adCallback) {
      loadingModel->adCallback(AdResult::AD_FAILED, VexoMonetizationAdsPlatform::count,
                               ToString(loadingModel->adPlace), "");
    }
    return;
  }
  LogAvailability(AdState::FILL);
  videos.ShowVideo(loadingModel->adCallback, loadingModel->adPlace, loadingModel->videoStartAction);
}

void LoadingView::ShowNoAdView() {
  ScreenUtils::SetShown(_AdLoadingAnim, true);
  ScreenUtils::SetShown(_LoadingCircle, false);
  // Must come before the delayed close is started, or it would stop that routine too and the
  // notice would stay up.
  StopAllRoutines();
  LogAvailability(AdState::NOT_FILL);
  StartRoutine(DelayCloseWindow(2.0f));
}

void LoadingView::LogAvailability(const char* state) const {
  // These two places have an event each; for other places nothing is logged.
  if (loadingModel->adPlace == AdPlaceName::shop_box) {
    ScreenUtils::LogEvent(EventNameConst::click_watch_box, "action", state);
  } else if (loadingModel->adPlace == AdPlaceName::replace_card) {
    ScreenUtils::LogEvent(EventNameConst::click_watch_retain, "action", state);
  }
}

engine::Routine LoadingView::DelayCloseWindow(float delay) {
  // Waiting for the end of the frame lets ShowAd finish with the model before the window closes.
  if (delay <= 0.0f) {
    co_await engine::EndOfFrame();
  } else {
    co_await engine::WaitSeconds(delay);
  }
  CloseWindow();
}

void LoadingView::CloseWindow() {
  GameUIUtils::CloseWindow(WindowID::LoadingView);
}

void RegisterAdWindows() {
  WindowComponents::RegisterWindow<LoadingView>("LoadingView")
      .Field("_AdLoadingAnim", &LoadingView::_AdLoadingAnim)
      .Field("_LoadingCircle", &LoadingView::_LoadingCircle);
}
