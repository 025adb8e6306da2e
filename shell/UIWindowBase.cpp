/*
 * Runs a window through its life: Awake sets the id and core data, ShowWindow runs the first-show
 * hook and starts listening, Update drives the per-frame hooks, and DestroyWindow ends it. Closing
 * is not instant: the destroy step detaches the window from messages and routines, then a short
 * fade leads to FinishClose, which destroys the object. Two flags tie the steps together: closing_
 * stops hooks and repeated closes, and holdsPause_ pairs each pause taken with one release.
 */
#include "shell/UIWindowBase.h"

#include "data/managers/GameStateManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/WindowTweenAnim.h"

// ==== UIWindowBase ==============================================================================

WindowID UIWindowBase::ID() const {
  if (windowID == WindowID::Invaild) {
    engine::Log::Error("window id is " + ToString(windowID));
  }
  return windowID;
}

void UIWindowBase::Awake() {
  Owner().SetActive(true);
  // The id is set first, so the creation hook can already read it.
  SetWindowId();
  InitWindowOnAwake();
}

void UIWindowBase::ShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  isLock = false;
  isShown = true;
  Owner().SetActive(true);
  RealShowWindow(contextData);
}

void UIWindowBase::DestroyWindow() {
  BeforeDestroyWindow(false);
  engine::Engine::Current().Destroy(&Owner());
}

// ==== WindowBase ================================================================================

void WindowBase::InitWindowOnAwake() {
  InitWindowCoreData();
  OnCreatWindow();
}

void WindowBase::InitWindowCoreData() {
  windowData.windowType = _WindowType;
  windowData.colliderMode = _ColliderMode;
}

void WindowBase::RealShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  if (!isInitDone) {
    // isInitDone is still false while this hook runs and turns true only after it returns.
    OnShowWindow(contextData);
    isInitDone = true;
    ShowOpenWindowAnima();
    if (IsNeedPauseGame && !holdsPause_) {
      holdsPause_ = true;
      GameStateManager::Instance().SetIsPauseGame(true);
    }
  } else {
    OnWindowHideShow(contextData);
  }
  // After the first-show hook: a message sent from inside it does not reach this window.
  AddMessage();
  auto& bus = Message::MessageManager::Instance();
  // AddMessage has to run first, since it fills the list walked here.
  for (Message::MessageName name : notifyList) bus.RegisterMessage(name, Listener());
}

Message::MessageDelegate WindowBase::Listener() {
  // Registering and removing both build their delegate here, so both name the same object and
  // method. The handle lets the bus ask whether the window still exists.
  engine::Handle<WindowBase> self(this);
  return Message::MessageDelegate::Bind(this, &WindowBase::HandleMessage,
                                        [self] { return self.Alive(); });
}

void WindowBase::DestroyWindow() {
  // Unlike the base version this does not destroy the object itself; that would cut off the fade,
  // whose end does it.
  BeforeDestroyWindow(false);
}

void WindowBase::BeforeDestroyWindow(bool /*immediately*/) {
  if (closing_) return;
  // Set before the hook, so a hook that closes the window again returns at once.
  closing_ = true;
  OnDestroyWindow();
  auto& bus = Message::MessageManager::Instance();
  const Message::MessageDelegate listener = Listener();
  for (Message::MessageName name : notifyList) bus.RemoveMessageListener(name, listener);
  StopAllRoutines();
  ShowCloseWindowAnima();
  // The pause ends when the fade begins.
  if (holdsPause_) {
    // Cleared so that OnDestroy does not release the same pause a second time.
    holdsPause_ = false;
    GameStateManager::Instance().SetIsPauseGame(false);
  }
}

void WindowBase::OnDestroy() {
  // Destroyed without its close (its object taken down with a scene or by hand): the pause it
  // held must not outlive it, or the game would stay paused for good.
  if (holdsPause_) {
    holdsPause_ = false;
    GameStateManager::Instance().SetIsPauseGame(false);
  }
}

void WindowBase::Update() {
  if (closing_ || !isInitDone || !Owner().ActiveInHierarchy()) return;
  if (!GameStateManager::Instance().IsPauseGame()) OnWindowUpdate();
  // A gated hook may have closed the window.
  if (closing_) return;
  OnWindowUpdateIgnorePause();
}

void WindowBase::ShowOpenWindowAnima() {
  if (!IsNeedWindowAnima) return;
  if (auto* anim = GetComponent<WindowTweenAnim>()) anim->Play();
}

void WindowBase::ShowCloseWindowAnima() {
  if (!IsNeedWindowAnima) {
    FinishClose();
    return;
  }
  engine::GameObject& object = Owner();
  auto* fade = object.GetComponent<engine::TweenAlpha>();
  if (fade == nullptr) fade = object.AddComponent<engine::TweenAlpha>();
  if (fade == nullptr) {
    FinishClose();
    return;
  }
  // The tween may already have been on the object, so its settings are all replaced and old
  // callbacks dropped; a leftover delay or curve would alter the fade. Ignoring the time scale
  // lets it finish while game time stands still.
  fade->from = 0.0f;
  fade->to = 1.0f;
  fade->duration = WINDOW_ANIMATION_DURATION;
  fade->delay = 0.0f;
  fade->animationCurve.reset();
  fade->ignoreTimeScale = true;
  fade->ClearOnFinished();
  // Handles, because the object may be destroyed before the fade ends; the callback then does
  // nothing.
  engine::Handle<WindowBase> self(this);
  engine::Handle<engine::TweenAlpha> tween(fade);
  fade->AddOnFinished(
      [self, tween] {
        if (engine::TweenAlpha* t = tween.Get()) engine::Engine::Current().Destroy(t);
        if (WindowBase* window = self.Get()) window->FinishClose();
      },
      true);
  // From full alpha down to none: reverse, from the far end.
  fade->PlayReverse();
  fade->ResetToBeginning();
}

void WindowBase::FinishClose() {
  if (auto* panel = GetComponent<engine::Panel>()) panel->alpha = 1.0f;
  engine::Engine::Current().Destroy(&Owner());
}
