#pragma once
// shell/UIWindowBase.h — the base of every window: identity, type, the fixed order of its hooks,
// its message names while shown, its open animation, its close fade and the pause it holds.
//
// A window is a component on the root object of its layout, of a class derived from WindowBase.
// The window manager (UICenterMasterManager) drives it: creation (Awake of the instance), show
// (first-show hook, open animation, one pause count when IsNeedPauseGame, listeners), the
// per-frame hooks, and the destroy step (destroy hook, listeners removed, routines stopped, close
// fade, pause released). Every close destroys the window, so every show is a first show.
// Per-frame hooks: OnWindowUpdate runs while the game is not paused; OnWindowUpdateIgnorePause
// runs every frame (countdowns and chats that must tick under a pausing window). Neither runs
// before the first show nor after the destroy step began.
// Not here: hiding and back navigation (no window of the game hides or navigates back).

#include <memory>
#include <vector>

#include "engine/component.h"
#include "shell/MessageManager.h"
#include "shell/UIResourceDefine.h"
#include "shell/UIWindowDefine.h"

class UICenterMasterManager;

class UIWindowBase : public engine::Component {
 public:
  // The window's id; reading Invaild logs "window id is Invaild" to the engine's error log.
  WindowID ID() const;
  int MinDepth() const { return minDepth; }
  bool IsLock() const { return isLock; }
  WindowID PreWindowID() const { return preWindowID; }
  bool IsShown() const { return isShown; }

  WindowCoreData windowData;
  int minDepth = 1;  // depth of the lowest panel; set by the manager

  // --- steps the manager calls ---
  virtual void ResetWindow() {}
  // Clears the lock, marks shown, activates the object, then RealShowWindow.
  void ShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData);
  virtual void DestroyWindow();

 protected:
  // The creation step: caches nothing the engine already knows (the owner object), sets the id
  // and runs InitWindowOnAwake. Runs when the layout instance first becomes active.
  void Awake() override;

  virtual void SetWindowId() = 0;
  virtual void InitWindowOnAwake() {}
  virtual void InitWindowCoreData() {}
  virtual void RealShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
    (void)contextData;
  }
  virtual void BeforeDestroyWindow(bool immediately) { (void)immediately; }

  bool isLock = false;
  bool isShown = false;
  WindowID windowID = WindowID::Invaild;
  WindowID preWindowID = WindowID::Invaild;
};

class WindowBase : public UIWindowBase {
 public:
  static constexpr float WINDOW_ANIMATION_DURATION = 0.05f;

  // --- values of the layout ---
  WindowID _WindowID = WindowID::Invaild;
  UIWindowType _WindowType = UIWindowType::Normal;
  UIWindowColliderMode _ColliderMode = UIWindowColliderMode::None;
  bool IsNeedWindowAnima = true;
  bool IsNeedPauseGame = false;

  bool IsInitDone() const { return isInitDone; }
  // True from the start of the destroy step: the window is fading out and gets no more hooks.
  bool IsClosing() const { return closing_; }

  void DestroyWindow() override;

 protected:
  void SetWindowId() override { windowID = _WindowID; }
  void InitWindowOnAwake() override;
  void InitWindowCoreData() override;
  void RealShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void BeforeDestroyWindow(bool immediately) override;
  void Update() override;
  void OnDestroy() override;

  // --- the hooks of each window ---
  virtual void OnCreatWindow() = 0;
  virtual void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
    (void)contextData;
  }
  virtual void OnWindowHideShow(const std::shared_ptr<BaseWindowContextData>& contextData) {
    (void)contextData;
  }
  virtual void OnWindowUpdate() {}
  virtual void OnWindowUpdateIgnorePause() {}
  virtual void OnDestroyWindow() {}
  // Appends the names the window listens to while shown to notifyList and returns it.
  virtual std::vector<Message::MessageName>& AddMessage() { return notifyList; }
  virtual void HandleMessage(const Message::MessageBody& body) { (void)body; }

  virtual void ShowOpenWindowAnima();
  virtual void ShowCloseWindowAnima();

  bool isInitDone = false;
  std::vector<Message::MessageName> notifyList;

 private:
  Message::MessageDelegate Listener();
  void FinishClose();

  bool closing_ = false;
  bool holdsPause_ = false;
};
