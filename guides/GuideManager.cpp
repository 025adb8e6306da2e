#include "guides/GuideManager.h"

#include "shell/GameUIUtils.h"

bool GuideManager::IsGuiding() {
  if (!GameUIUtils::IsShowWindow(WindowID::GuideView)) return false;
  if (currentBlock_ != nullptr) return true;
  // A guide window without a block to present is left over: close it.
  GameUIUtils::CloseWindow(WindowID::GuideView);
  return false;
}
