#pragma once
// shell/SplashView.h — the splash window (id 19) that covers the main view at start.
//
// Its loading bar fills in about 2.7 s of engine time (four times as fast up to 0.3) while all
// sound is held back; when the bar is full it fires the tutorial trigger EnterGame, closes itself
// and gives the sound back, once. Shown by the game manager on its first frame, without payload.

#include "engine/handle.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

class SplashView : public WindowBase {
 public:
  engine::Handle<engine::Slider> _Slider;
  engine::Handle<engine::Label> _Progress;
  engine::Handle<engine::GameObject> _BossSkeletonAnim;
  float flashShowTime = 3.5f;

  float Progress() const { return progress; }

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  // The bar fills whether or not the game is paused: a window that pauses the game while it is
  // open (a chapter's map shown at start-up) must not keep the splash over it for ever.
  void OnWindowUpdateIgnorePause() override;

 private:
  void CloseSplash();

  float progress = 0.0f;
  float lastAddTime = 0.0f;
  float startTime = 0.0f;
  bool closed_ = false;
};
