/*
 * Builds, places, shows and closes windows by id. ShowWindow reuses a built window or has
 * MakeWindow create one, PlaceWindow sets its depth, and then the window's own show step runs.
 * dicAllWindows_ holds the built windows and dicShownWindows_ those whose show step has finished;
 * inShowStep_ and closeAfterShow_ put off a close asked for during that step. CloseWindow destroys
 * the window and drops it from both maps, so the next show builds it anew. Awake has to run first,
 * because ids that InitWindowControl has not registered are refused.
 */
#include "shell/UICenterMasterManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/ui/layout.h"
#include "shell/Debugger.h"
#include "shell/GameUtility.h"

engine::Handle<UICenterMasterManager> UICenterMasterManager::instance_;

UICenterMasterManager* UICenterMasterManager::Instance() {
  return instance_.Get();
}

// ==== creation ==================================================================================

void UICenterMasterManager::Awake() {
  // A later manager's Awake takes over the instance from an earlier one, which is why OnDestroy
  // compares before it resets.
  instance_ = engine::Handle<UICenterMasterManager>(this);
  InitWindowManager();

  // With no root wired up, the manager's own object serves as the UI root and the layer roots are
  // looked for under it.
  if (!UIRoot.Alive()) UIRoot = &Owner();
  engine::GameObject& root = *UIRoot;
  // The UI root and everything under it stay across scene loads.
  if (root.Parent() == nullptr) engine::Engine::Current().DontDestroyOnLoad(root);

  struct LayerRoot {
    engine::Handle<engine::GameObject>* field;
    const char* name;
  };
  const LayerRoot layers[] = {{&UIFixedWidowRoot, "UIFixedWidowRoot"},
                              {&UIPopUpWindowRoot, "UIPopUpWindowRoot"},
                              {&UINormalWindowRoot, "UINormalWindowRoot"}};
  for (const LayerRoot& layer : layers) {
    if (layer.field->Alive()) continue;
    // A root the layout authored without wiring it up is taken as it is.
    engine::GameObject* object = root.FindChild(layer.name);
    if (object == nullptr) {
      object = engine::Engine::Current().CreateObject(layer.name);
      GameUtility::AddChildToTarget(root, *object);
    }
    *layer.field = object;
  }
}

void UICenterMasterManager::OnDestroy() {
  // Only the manager that is the instance gives it up (a handle keeps naming a destroyed one).
  if (instance_ == engine::Handle<UICenterMasterManager>(this)) instance_.Reset();
}

void UICenterMasterManager::InitWindowManager() {
  // Only the handles are dropped here; no window object is destroyed.
  dicAllWindows_.clear();
  dicShownWindows_.clear();
  InitWindowControl();
  isNeedWaitHideOver_ = true;
}

void UICenterMasterManager::InitWindowControl() {
  managedWindowIds_.clear();
  for (WindowID id : UIResourceDefine::WindowIds()) {
    managedWindowIds_.insert(static_cast<int>(id));
    // Parsed now, at start-up, with the fonts its labels use opened, so that no window's first
    // opening holds up its frame.
    auto path = UIResourceDefine::PrefabPath(id);
    // An id without a path still counts as managed: showing it gets as far as MakeWindow and ends
    // as Failed, not Ignored.
    if (!path) continue;
    if (auto layout = engine::Resources::PreloadJson(*path)) engine::Layouts::OpenFonts(*layout);
  }
}

// ==== queries ===================================================================================

bool UICenterMasterManager::IsWindowInControl(WindowID id) const {
  return managedWindowIds_.count(static_cast<int>(id)) != 0;
}

bool UICenterMasterManager::IsWindowShow(WindowID id) const {
  auto it = dicShownWindows_.find(static_cast<int>(id));
  // A window whose object went away without a close (a scene torn down) is not shown.
  return it != dicShownWindows_.end() && it->second.Alive();
}

bool UICenterMasterManager::IsHasPopUpWindow() const {
  return std::any_of(dicShownWindows_.begin(), dicShownWindows_.end(), [](const auto& entry) {
    const UIWindowBase* window = entry.second.Get();
    return window != nullptr && window->windowData.windowType == UIWindowType::PopUp;
  });
}

// Finds a window as soon as it is built, so also during its own show step, when GetShownWindow
// still gives null for it.
UIWindowBase* UICenterMasterManager::GetGameWindow(WindowID id) const {
  if (!IsWindowInControl(id)) return nullptr;
  auto it = dicAllWindows_.find(static_cast<int>(id));
  return it == dicAllWindows_.end() ? nullptr : it->second.Get();
}

UIWindowBase* UICenterMasterManager::GetShownWindow(WindowID id) const {
  if (!IsWindowInControl(id)) return nullptr;
  auto it = dicShownWindows_.find(static_cast<int>(id));
  return it == dicShownWindows_.end() ? nullptr : it->second.Get();
}

engine::GameObject* UICenterMasterManager::RootOf(UIWindowType type) const {
  switch (type) {
    case UIWindowType::Normal:
      return UINormalWindowRoot.Get();
    case UIWindowType::Fixed:
      return UIFixedWidowRoot.Get();
    case UIWindowType::PopUp:
      return UIPopUpWindowRoot.Get();
  }
  // A type outside the three layers hangs directly under the UI root; PlaceWindow gives it depth 1
  // without measuring.
  return UIRoot.Get();
}

// ==== show ======================================================================================

UIWindowBase* UICenterMasterManager::MakeWindow(WindowID id, bool& failedLogged) {
  auto path = UIResourceDefine::PrefabPath(id);
  if (!path) return nullptr;
  // Parsed once: a window opened again is built from the same tree.
  auto layout = engine::Resources::LoadSharedJson(*path);
  if (layout == nullptr) return nullptr;
  engine::GameObject* instance = engine::Layouts::Instantiate(*layout, nullptr, *path);
  if (instance == nullptr) return nullptr;
  instance->SetActive(true);
  auto* window = instance->GetComponent<UIWindowBase>();
  if (window == nullptr) {
    engine::Engine::Current().Destroy(instance);
    return nullptr;
  }
  // The maps are keyed by the requested id, so a window that reports another id would be recorded
  // under the wrong key.
  const WindowID ownId = window->ID();
  if (ownId != id) {
    Utils::Debugger::LogError("<color=cyan>[BaseWindowId :" + ToString(ownId) +
                              " != shownWindowId :" + ToString(id) + "]</color>");
    // Nothing refers to the stray instance: it goes instead of lingering unattached.
    engine::Engine::Current().Destroy(instance);
    failedLogged = true;
    return nullptr;
  }
  // The layer depends on the window's own data, so the instance is built without a parent and
  // attached only now.
  engine::GameObject* root = RootOf(window->windowData.windowType);
  if (root != nullptr) GameUtility::AddChildToTarget(*root, *instance);
  dicAllWindows_[static_cast<int>(id)] = engine::Handle<UIWindowBase>(window);
  return window;
}

void UICenterMasterManager::PlaceWindow(UIWindowBase& window) {
  int floor = 1;
  bool measured = true;
  switch (window.windowData.windowType) {
    case UIWindowType::Normal:
      floor = normalWindowDepth;
      break;
    case UIWindowType::Fixed:
      floor = fixedWindowDepth;
      break;
    case UIWindowType::PopUp:
      floor = popUpWindowDepth;
      break;
    default:
      measured = false;
  }
  int depth = floor;
  if (measured) {
    engine::GameObject* root = RootOf(window.windowData.windowType);
    const int highest = root != nullptr ? GameUtility::GetMaxTargetDepth(*root, false) : -1;
    // One above the highest depth found, but at least the type's floor: with a floor of 10, a
    // highest of 4 gives 10 and a highest of 12 gives 13. Without a root, -1 lets the floor
    // decide.
    depth = std::max(highest + 1, floor);
  }
  if (depth != window.minDepth) GameUtility::SetTargetMinPanelDepth(window.Owner(), depth);
  window.minDepth = depth;

  // Pop-ups also need a sort order, worked out the same way from the same floor. Panels and
  // particle systems get the same minimum, so that the effects in a pop-up rise together with it.
  if (window.windowData.windowType == UIWindowType::PopUp && UIPopUpWindowRoot.Alive()) {
    const int highest = GameUtility::GetMaxTargetSortOrder(*UIPopUpWindowRoot, false);
    const int sorted = std::max(highest + 1, popUpWindowDepth);
    GameUtility::SetTargetMinPanelSortedOrder(window.Owner(), sorted);
    GameUtility::SetTargetMinParticleSystemOrder(window.Owner(), sorted);
  }
}

ShowWindowResult UICenterMasterManager::ShowWindow(WindowID id,
                                                   const std::shared_ptr<ShowWindowData>& request) {
  const int key = static_cast<int>(id);
  // The last test catches a show of the same id from inside its own show step, when the window is
  // not yet in dicShownWindows_ and would otherwise be shown twice.
  if (!IsWindowInControl(id) || IsWindowShow(id) || inShowStep_.count(key) != 0) {
    return ShowWindowResult::Ignored;
  }

  bool isNew = false;
  bool failedLogged = false;
  UIWindowBase* window = nullptr;
  auto made = dicAllWindows_.find(key);
  // The entry can outlive its window; a dead handle reads as null and leads to a fresh build.
  if (made != dicAllWindows_.end()) window = made->second.Get();
  if (window == nullptr) {
    isNew = true;
    window = MakeWindow(id, failedLogged);
  }
  if (window == nullptr) {
    if (!failedLogged) Utils::Debugger::LogError("[window instance is null.]" + ToString(id));
    dicAllWindows_.erase(key);
    return ShowWindowResult::Failed;
  }

  // A new window is reset before its first show, a reused one only when the request asks for it.
  if (isNew || (request != nullptr && request->forceResetWindow)) window->ResetWindow();
  PlaceWindow(*window);

  // The show step may destroy the window, so what follows goes through the handle and not the raw
  // pointer.
  engine::Handle<UIWindowBase> handle(window);
  inShowStep_.insert(key);
  try {
    window->ShowWindow(request != nullptr ? request->contextData : nullptr);
  } catch (const std::exception& e) {
    // A show that throws leaves a half-made window: it is logged and destroyed, so the next
    // show of this id builds it afresh instead of being refused for the rest of the run.
    inShowStep_.erase(key);
    // The window is destroyed below anyway; a close request left here would shut the next window
    // shown under this id.
    closeAfterShow_.erase(key);
    Utils::Debugger::LogError("[window show failed] " + ToString(id) + ": " + e.what());
    if (UIWindowBase* broken = handle.Get()) broken->DestroyWindow();
    dicShownWindows_.erase(key);
    dicAllWindows_.erase(key);
    return ShowWindowResult::Failed;
  }
  inShowStep_.erase(key);

  if (!handle.Alive()) {
    // Destroyed from inside its own show: nothing is left to record.
    dicAllWindows_.erase(key);
    closeAfterShow_.erase(key);
    // Shown means here that the show step ran, not that the window still exists.
    return ShowWindowResult::Shown;
  }
  dicShownWindows_[key] = handle;
  // Recorded as shown first, because CloseWindow acts only on windows in that map. The result is
  // still Shown, although the window is already closed again.
  if (closeAfterShow_.erase(key) != 0) CloseWindow(id);
  return ShowWindowResult::Shown;
}

// ==== close =====================================================================================

void UICenterMasterManager::CloseWindow(WindowID id) {
  if (!IsWindowInControl(id)) {
    Utils::Debugger::LogError("## Current UI Manager has no control power of " + ToString(id));
    return;
  }
  const int key = static_cast<int>(id);
  // Destroying the window now would pull it away while its show step is still running, so the
  // request is kept and ShowWindow carries it out afterwards.
  if (inShowStep_.count(key) != 0) {
    closeAfterShow_.insert(key);
    return;
  }
  auto it = dicShownWindows_.find(key);
  if (it == dicShownWindows_.end()) return;
  // Copied, and erased by key below, because destroying the window may run code that changes the
  // map and invalidates the iterator.
  engine::Handle<UIWindowBase> handle = it->second;
  if (UIWindowBase* window = handle.Get()) window->DestroyWindow();
  dicShownWindows_.erase(key);
  dicAllWindows_.erase(key);
}
