#pragma once
// shell/GameUIUtils.h — the one door through which game code opens, closes and tests windows.
//
// ShowWindow opens a window within the call, except the windows of the pop-up priority table
// (UIPopWindowsDefine), which wait in the pop-up queue and open after the frame unless `force` is
// set. Everything else passes to the window manager (UICenterMasterManager). Showing a window that
// is already shown does nothing, so callers close a visible toast before showing the next.
// Payloads derive from BaseWindowContextData; a window shown without one receives none.
// Main thread only. Pointers handed out are for use within the current call, never kept.

#include <memory>
#include <typeinfo>

#include "shell/UIResourceDefine.h"
#include "shell/UIWindowDefine.h"

class UIWindowBase;

// What one show request did.
enum class ShowWindowResult {
  Shown,    // a window was made and shown
  Ignored,  // the id is unmanaged or already shown: nothing changed, nothing logged
  Failed,   // no window could be made (missing layout, wrong id, no manager) or its show threw:
            // logged
};

class GameUIUtils {
 public:
  static void ShowWindow(WindowID windowID,
                         std::shared_ptr<BaseWindowContextData> contextData = nullptr,
                         bool force = false);
  // Opens the window now, bypassing the queue.
  static ShowWindowResult ToShowWindow(WindowID windowID,
                                       std::shared_ptr<BaseWindowContextData> contextData);
  static void EnterWindowQuene(WindowID windowID,
                               std::shared_ptr<BaseWindowContextData> contextData);
  // Closes the window, then drops the pop-up queue's head when it is this id (also when the
  // window was not shown yet).
  static void CloseWindow(WindowID windowID);
  static bool IsShowWindow(WindowID windowID);
  static bool IsHasPopUpWindow();

  // The shown window of `windowID` as a T; nullptr when it is not shown (also while its show step
  // runs). A shown window that is not a T is the caller's error: std::bad_cast.
  template <typename T>
  static T* GetGameShownWindow(WindowID windowID) {
    UIWindowBase* window = GetShownWindowBase(windowID);
    if (window == nullptr) return nullptr;
    return &dynamic_cast<T&>(*window);
  }

  static UIWindowBase* GetShownWindowBase(WindowID windowID);
};
