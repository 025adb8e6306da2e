/*
 * Keeps one bool for each of three on/off switches: showing the window loads the music and effect
 * states from SoundManager, binds the clicks and then draws the switches. A tap on a switch flips
 * its bool and redraws that switch alone; for music and effects the new state then goes to
 * SoundManager. The music handler also counts its taps, and ShowDebugView reads that count.
 */
#include "screens/settings/SettingView.h"

#include "screens/common/ScreenUtils.h"
#include "shell/DevelopmentBuild.h"
#include "shell/GameUIUtils.h"
#include "shell/SoundManager.h"

void SettingView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>&) {
  InitData();
  UpdateView();
}

// Has to run before UpdateView, which draws from the bools set here. isSFX is not loaded and keeps
// the value it has.
void SettingView::InitData() {
  SoundManager& sound = SoundManager::Instance();
  isMusic = sound.MusicState();
  isEffectSound = sound.SoundState();
  ScreenUtils::BindClick(_CloseBtn.Get(), [this] { OnClick_CloseBtn(); });
  ScreenUtils::BindClick(_FeedbackBtn.Get(), [this] { OnClick_FeedbackBtn(); });
  ScreenUtils::BindClick(_MusicBtn.Get(), [this] { OnClick_MusicBtn(); });
  ScreenUtils::BindClick(_EffectSoundBtn.Get(), [this] { OnClick_EffectSoundBtn(); });
  ScreenUtils::BindClick(_SFXBtn.Get(), [this] { OnClick_SFXBtn(); });
  ScreenUtils::BindClick(_DebugEntrance.Get(), [this] { ShowDebugView(); });
}

void SettingView::UpdateView() {
  UpdateSwitchBtn(_MusicLabel.Get(), _MusicSprite.Get(), isMusic);
  UpdateSwitchBtn(_EffectSoundLabel.Get(), _EffectSoundSprite.Get(), isEffectSound);
  UpdateSwitchBtn(_SFXLabel.Get(), _SFXSprite.Get(), isSFX);
}

// Either control may be missing; the other one is still updated.
void SettingView::UpdateSwitchBtn(engine::Label* label, engine::Sprite* sprite, bool isOn) {
  if (sprite != nullptr) sprite->spriteName = isOn ? BLUE_BTN : RED_BTN;
  if (label != nullptr) label->SetText(isOn ? "ON" : "OFF");
}

void SettingView::OnClick_CloseBtn() {
  ScreenUtils::PlayButton();
  if (GameUIUtils::IsShowWindow(WindowID::SettingView)) {
    GameUIUtils::CloseWindow(WindowID::SettingView);
  }
}

void SettingView::OnClick_FeedbackBtn() {
  ScreenUtils::PlayButton();
  if (!GameUIUtils::IsShowWindow(WindowID::FeedbackView)) {
    GameUIUtils::ShowWindow(WindowID::FeedbackView);
  }
}

void SettingView::OnClick_MusicBtn() {
  ScreenUtils::PlayButton();
  isMusic = !isMusic;
  UpdateSwitchBtn(_MusicLabel.Get(), _MusicSprite.Get(), isMusic);
  // Taps count whether they turn the music on or off, so the eleven that unlock the debug window
  // leave the music switched the other way.
  ++clickDebugTimes;
  SoundManager::Instance().ChangeMusicState(isMusic);
}

void SettingView::OnClick_EffectSoundBtn() {
  ScreenUtils::PlayButton();
  isEffectSound = !isEffectSound;
  UpdateSwitchBtn(_EffectSoundLabel.Get(), _EffectSoundSprite.Get(), isEffectSound);
  SoundManager::Instance().ChangeSoundState(isEffectSound);
}

void SettingView::OnClick_SFXBtn() {
  ScreenUtils::PlayButton();
  isSFX = !isSFX;
  UpdateSwitchBtn(_SFXLabel.Get(), _SFXSprite.Get(), isSFX);
}

void SettingView::ShowDebugView() {
  // The debug window exists only in a development build.
  if (!DevelopmentBuild::Enabled() || clickDebugTimes <= DEBUG_TAP_THRESHOLD) return;
  // Starts the count again, so the next opening of the debug window takes eleven more music taps.
  clickDebugTimes = 0;
  GameUIUtils::ShowWindow(WindowID::DebugView);
}
