/*
 * Sends window requests either straight to the window manager or into the pop-up queue, which
 * opens them later. Opening now and queueing are separate calls, and ShowWindow chooses between
 * them. The manager is looked up anew on use, so a call made while there is none fails softly.
 */
#include "shell/GameUIUtils.h"

#include "shell/Debugger.h"
#include "shell/UICenterMasterManager.h"
#include "shell/UIPopWindowsDefine.h"

void GameUIUtils::ShowWindow(WindowID windowID, std::shared_ptr<BaseWindowContextData> contextData,
                             bool force) {
  if (force || !UIPopWindowsDefine::Priority(windowID)) {
    // The result is dropped here; a caller that must know whether the window opened calls
    // ToShowWindow itself.
    ToShowWindow(windowID, std::move(contextData));
    return;
  }
  EnterWindowQuene(windowID, std::move(contextData));
}

ShowWindowResult GameUIUtils::ToShowWindow(WindowID windowID,
                                           std::shared_ptr<BaseWindowContextData> contextData) {
  UICenterMasterManager* manager = UICenterMasterManager::Instance();
  if (manager == nullptr) {
    Utils::Debugger::LogError("[window manager is missing.]" + ToString(windowID));
    return ShowWindowResult::Failed;
  }
  // The request stays null without a payload, so the manager can tell "no data" from a request
  // that carries some.
  std::shared_ptr<ShowWindowData> request;
  if (contextData != nullptr) {
    request = std::make_shared<ShowWindowData>();
    request->contextData = std::move(contextData);
  }
  return manager->ShowWindow(windowID, request);
}

void GameUIUtils::EnterWindowQuene(WindowID windowID,
                                   std::shared_ptr<BaseWindowContextData> contextData) {
  UIPopWindowsDefine::Instance().AddModel(WindowIDAndDataModel{windowID, std::move(contextData)});
}

void GameUIUtils::CloseWindow(WindowID windowID) {
  if (UICenterMasterManager* manager = UICenterMasterManager::Instance()) {
    manager->CloseWindow(windowID);
  }
  // Also when nothing was shown: a queued head that has not opened yet leaves the queue.
  UIPopWindowsDefine::Instance().CheckList(windowID);
}

bool GameUIUtils::IsShowWindow(WindowID windowID) {
  UICenterMasterManager* manager = UICenterMasterManager::Instance();
  // Without a manager no window counts as shown, so the queries answer false or nullptr and log
  // nothing.
  return manager != nullptr && manager->IsWindowShow(windowID);
}

bool GameUIUtils::IsHasPopUpWindow() {
  UICenterMasterManager* manager = UICenterMasterManager::Instance();
  return manager != nullptr && manager->IsHasPopUpWindow();
}

UIWindowBase* GameUIUtils::GetShownWindowBase(WindowID windowID) {
  UICenterMasterManager* manager = UICenterMasterManager::Instance();
  return manager != nullptr ? manager->GetShownWindow(windowID) : nullptr;
}
