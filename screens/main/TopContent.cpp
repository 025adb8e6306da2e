/*
 * Binds the settings button at start and adds the GM button when the build allows it.
 */
#include "screens/main/TopContent.h"

#include "screens/common/ScreenUtils.h"
#include "shell/DevelopmentBuild.h"
#include "shell/GameUIUtils.h"

void TopContent::OnItemStart() {
  ScreenUtils::BindClick(_SettingBtn.Get(), [this] { OnClick_SettingBtn(); });
  // Hidden first, so the button stays off when ShowGMBbtn returns early.
  ScreenUtils::SetShown(_GMBtn, false);
  ShowGMBbtn();
}

void TopContent::OnClick_SettingBtn() {
  ScreenUtils::PlayButton();
  if (!GameUIUtils::IsShowWindow(WindowID::SettingView)) {
    GameUIUtils::ShowWindow(WindowID::SettingView);
  }
}

void TopContent::ShowGMBbtn() {
  if (!DevelopmentBuild::Enabled()) return;
  ScreenUtils::SetShown(_GMBtn, true);
  ScreenUtils::BindClick(_GMBtn.Get(), [this] { ShowGMView(); });
}

void TopContent::ShowGMView() {
  // Checked again because this method is public and can be called without the button.
  if (!DevelopmentBuild::Enabled()) return;
  ScreenUtils::PlayButton();
  GameUIUtils::ShowWindow(WindowID::GMView);
}
