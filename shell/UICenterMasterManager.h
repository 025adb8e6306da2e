#pragma once
// shell/UICenterMasterManager.h — the window manager: owns every window of the game.
//
// One component, on the scene object "UIRoot" (kept across scene loads with everything under
// it), with the three layer roots "UINormalWindowRoot", "UIFixedWidowRoot" and
// "UIPopUpWindowRoot" as direct children. Showing makes the window from its layout
// ("UIPrefab/" + the resource table's name), attaches it under the root of its type, lifts its
// panel depths (and, for a pop-up, its sorting orders) above everything under that root, runs its
// show step and records it as shown. Closing runs its destroy step and forgets it, so the next
// show makes a fresh window.
// A close asked for while the window's own show step runs (a window closing itself from its
// first-show hook) is carried out right after the show, so the window never stays open by it.
// Game code reaches it through GameUIUtils. Main thread only.
// Not here: hiding, back navigation, click-blocking backgrounds (no window of the game uses them).

#include <map>
#include <memory>
#include <set>

#include "engine/component.h"
#include "engine/handle.h"
#include "shell/GameUIUtils.h"
#include "shell/UIResourceDefine.h"
#include "shell/UIWindowBase.h"
#include "shell/UIWindowDefine.h"

class UICenterMasterManager : public engine::Component {
 public:
  static constexpr int normalWindowDepth = 2;
  static constexpr int fixedWindowDepth = 100;
  static constexpr int popUpWindowDepth = 150;

  // The one manager; nullptr while none exists.
  static UICenterMasterManager* Instance();

  ShowWindowResult ShowWindow(WindowID id, const std::shared_ptr<ShowWindowData>& request);
  void CloseWindow(WindowID id);
  bool IsWindowShow(WindowID id) const;
  bool IsHasPopUpWindow() const;
  // The made window of a managed id (shown or still in its show step), else nullptr.
  UIWindowBase* GetGameWindow(WindowID id) const;
  // The shown window of `id`, else nullptr (unmanaged, not shown, or still in its show step).
  UIWindowBase* GetShownWindow(WindowID id) const;
  bool IsWindowInControl(WindowID id) const;

  // --- scene references (the layout sets them; empty ones are found or made on creation) ---
  engine::Handle<engine::GameObject> UIRoot;
  engine::Handle<engine::GameObject> UINormalWindowRoot;
  engine::Handle<engine::GameObject> UIFixedWidowRoot;
  engine::Handle<engine::GameObject> UIPopUpWindowRoot;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void InitWindowManager();
  void InitWindowControl();
  engine::GameObject* RootOf(UIWindowType type) const;
  // Loads, instances and attaches a new window; nullptr (logged) when it cannot.
  UIWindowBase* MakeWindow(WindowID id, bool& failedLogged);
  void PlaceWindow(UIWindowBase& window);

  static engine::Handle<UICenterMasterManager> instance_;

  std::map<int, engine::Handle<UIWindowBase>> dicAllWindows_;
  std::map<int, engine::Handle<UIWindowBase>> dicShownWindows_;
  std::set<int> managedWindowIds_;
  bool isNeedWaitHideOver_ = false;
  std::set<int> inShowStep_;      // ids whose show step is running
  std::set<int> closeAfterShow_;  // closes asked for during their own show step
};
