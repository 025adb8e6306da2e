// The desktop game's full-screen ad window and the presenter that opens it.
#include "ads/AdShowView.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/collider.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"

namespace {

void SetLabel(const engine::Handle<engine::GameObject>& object, const std::string& text) {
  // A handle that no longer resolves, or an object without a Label, is skipped, so a layout
  // lacking one of these parts still runs the rest of the ad.
  if (engine::GameObject* o = object.Get()) {
    if (auto* label = o->GetComponent<engine::Label>()) label->SetText(text);
  }
}

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void OnClick(const engine::Handle<engine::GameObject>& button, std::function<void()> action) {
  if (engine::GameObject* object = button.Get()) {
    // The clicked object is dropped because the actions used here need only the view they capture.
    engine::EventListener::Get(*object).onClick =
        [action = std::move(action)](engine::GameObject&) { action(); };
  }
}

void RegisterView() {
  engine::ComponentRegistry::Instance()
      .Register<AdShowView>("AdShowView")
      .Field("_NetworkLabel", &AdShowView::_NetworkLabel)
      .Field("_CountdownLabel", &AdShowView::_CountdownLabel)
      .Field("_CloseButton", &AdShowView::_CloseButton)
      .Field("_SkipButton", &AdShowView::_SkipButton);
}

}  // namespace

// ==== the view ===================================================================================

void AdShowView::Begin(simads::Network& network, simads::AdKind kind, float seconds) {
  network_ = &network;
  left_ = seconds;
  begun_ = true;
  engine::Engine& engine = engine::Engine::Current();
  // The scale is saved before it is zeroed, since Finish puts this value back. In the other order
  // a game running at 2 would get 0 back and stay frozen after the ad.
  timeScale_ = engine.TimeScale();
  engine.SetTimeScale(0.0f);
  SetLabel(_NetworkLabel, network.Name());
  SetShown(_CloseButton, false);
  SetShown(_SkipButton, true);
  OnClick(_CloseButton, [this] { End(true); });
  OnClick(_SkipButton, [this] { End(false); });
  // Draws the first number without waiting for a frame. A length of 0 or less goes straight to the
  // earned state here, because Update returns early for it and would never show the close button.
  ShowCountdown();
  engine::Log::Info("ad window: " + network.Name() + " shows a " + simads::ToString(kind) + " ad");
}

void AdShowView::Update() {
  // Once the time is used up Update stops here, so the switch from skip to close is made a single
  // time.
  if (!begun_ || ended_ || left_ <= 0.0f) return;
  // Real time: game time stands still while the ad covers the game.
  left_ -= engine::Engine::Current().UnscaledDeltaTime();
  ShowCountdown();
}

void AdShowView::ShowCountdown() {
  if (left_ > 0.0f) {
    // Rounding up keeps "0 s" off the screen: 4.2 left shows 5 and 0.1 shows 1. The label is
    // rewritten only when the whole number changes, and the initial -1 lets the first one through.
    const int seconds = static_cast<int>(std::ceil(left_));
    if (seconds != shownSeconds_) {
      shownSeconds_ = seconds;
      SetLabel(_CountdownLabel, "Reward in " + std::to_string(seconds) + " s");
    }
    return;
  }
  SetLabel(_CountdownLabel, "Reward earned");
  SetShown(_SkipButton, false);
  SetShown(_CloseButton, true);
}

void AdShowView::End(bool watchedToEnd) {
  // Finish runs before the destruction, so the later OnDestroy finds the ad ended and cannot
  // report a watched ad as unwatched.
  if (!Finish(watchedToEnd)) return;
  engine::Engine::Current().Destroy(&Owner());
}

bool AdShowView::Finish(bool watchedToEnd) {
  if (ended_ || !begun_) return false;
  // Set before the network is told, so a call that comes back into End from EndShow does nothing.
  ended_ = true;
  // Only a countdown run to its end is a watched ad.
  const bool watched = watchedToEnd && left_ <= 0.0f;
  engine::Engine::Current().SetTimeScale(timeScale_);
  if (network_ != nullptr) network_->EndShow(watched);
  return true;
}

void AdShowView::OnDestroy() {
  // Gone without a close (the game quits, the scene goes): the ad ends unwatched.
  Finish(false);
}

// ==== the presenter ==============================================================================

void AdShowPresenter::Awake() {
  simads::World::Default().SetPresenter(this);
}

void AdShowPresenter::OnDestroy() {
  simads::World::Default().SetPresenter(nullptr);
}

// Ending the old view comes first for the time scale too: it restores the game's value, which the
// new view then saves in Begin. Otherwise the new view would save 0.
void AdShowPresenter::BeginShow(simads::Network& network, simads::AdKind kind,
                                const std::string& /*placementId*/) {
  // One ad covers the screen at a time: one still up has lost its viewer.
  if (AdShowView* old = shown_.Get()) old->End(false);
  RegisterView();
  engine::Engine& engine = engine::Engine::Current();
  engine::GameObject* root = engine.Find("UIRoot");
  engine::GameObject* view = engine::Layouts::InstantiateResource("UIPrefab/AdShowView", root);
  AdShowView* shown = view != nullptr ? view->GetComponent<AdShowView>() : nullptr;
  // Covers a layout that did not build and one without the component; either way the network hears
  // an unwatched end, so its show does not stay open.
  if (shown == nullptr) {
    engine::Log::Error("ad window: the layout UIPrefab/AdShowView cannot be built");
    if (view != nullptr) engine.Destroy(view);
    network.EndShow(false);
    return;
  }
  view->SetLocalPosition({0.0f, 0.0f, 0.0f});
  view->SetLocalScale({1.0f, 1.0f, 1.0f});
  shown->Begin(network, kind, countdownSeconds);
  shown_ = engine::Handle<AdShowView>(shown);
}
