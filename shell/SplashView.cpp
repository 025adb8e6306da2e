/*
 * Runs the splash from show to close: each update moves the bar by the engine time passed since
 * the previous one, and the full bar triggers the close.
 */
#include "shell/SplashView.h"

#include "engine/engine.h"
#include "guides/GuideEventListener.h"
#include "shell/GameUIUtils.h"
#include "shell/SoundManager.h"

void SplashView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& /*contextData*/) {
  lastAddTime = startTime = engine::Engine::Current().EngineTime();
  SoundManager::Instance().ChangeTmpMusicState(false);
}

void SplashView::OnWindowUpdateIgnorePause() {
  if (closed_) return;
  const float now = engine::Engine::Current().EngineTime();
  // With 3.5 s to fill, a frame of 0.035 s is a step of 0.01, or 0.04 in the fast part.
  const float step = (now - lastAddTime) / flashShowTime;
  lastAddTime = now;
  // The first 0.3 goes four times as fast, so the bar moves at once.
  progress += progress <= 0.3f ? step * 4.0f : step;
  if (auto* slider = _Slider.Get()) slider->SetValue(progress);
  if (progress >= 1.0f) CloseSplash();
}

void SplashView::CloseSplash() {
  // Set first, so that no later update fires the trigger again.
  closed_ = true;
  GuideEventListener::SnedTrigger(GuideTrigger::EnterGame);
  GameUIUtils::CloseWindow(WindowID::SplashView);
  SoundManager::Instance().ChangeTmpMusicState(true);
}
