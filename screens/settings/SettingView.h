#pragma once
// screens/settings/SettingView.h — window 24: music, sound-effect and SFX switches, the way to the
// feedback chat, and the hidden way to the debug window.
//
// Music and effects are applied and saved by SoundManager; the SFX switch only changes its own
// look and starts "ON" at every opening. Every button sounds before its switch changes, so the
// tap that turns effects off still sounds. The debug entrance (a control without a button look)
// opens the debug window once the music switch was tapped more than DEBUG_TAP_THRESHOLD times in
// this opening, and only in a development build.

#include <string>

#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

class SettingView : public WindowBase {
 public:
  static constexpr const char* RED_BTN = "pop_view/pop_view_red_btn";
  static constexpr const char* BLUE_BTN = "pop_view/blue_btn";
  static constexpr int DEBUG_TAP_THRESHOLD = 10;

  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::GameObject> _FeedbackBtn;
  engine::Handle<engine::GameObject> _MusicBtn;
  engine::Handle<engine::Sprite> _MusicSprite;
  engine::Handle<engine::Label> _MusicLabel;
  engine::Handle<engine::GameObject> _EffectSoundBtn;
  engine::Handle<engine::Sprite> _EffectSoundSprite;
  engine::Handle<engine::Label> _EffectSoundLabel;
  engine::Handle<engine::GameObject> _SFXBtn;
  engine::Handle<engine::Sprite> _SFXSprite;
  engine::Handle<engine::Label> _SFXLabel;
  // The hidden control of the debug entrance.
  engine::Handle<engine::GameObject> _DebugEntrance;

  void OnClick_CloseBtn();
  void OnClick_FeedbackBtn();
  void OnClick_MusicBtn();
  void OnClick_EffectSoundBtn();
  void OnClick_SFXBtn();
  void ShowDebugView();

  int ClickDebugTimes() const { return clickDebugTimes; }

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  void InitData();
  void UpdateView();
  static void UpdateSwitchBtn(engine::Label* label, engine::Sprite* sprite, bool isOn);

  int clickDebugTimes = 0;
  bool isMusic = true;
  bool isEffectSound = true;
  bool isSFX = true;
};
