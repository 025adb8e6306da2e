#pragma once
// ads/AdShowView.h — the desktop game's full-screen ad: what a phone shows as the network's own
// screen.
//
// AdShowPresenter is the simulated networks' presenter (sdk/ads/SimAds.h): when a network opens
// an ad it builds AdShowView from the layout "UIPrefab/AdShowView" on top of everything under the
// UI root. The view shows the network's name and counts down (countdownSeconds, 5 s) in real
// time; while it counts, "Skip" closes the ad without its reward; when it ends, the close button
// appears and closing ends the ad watched to its end. Either way the network is told once
// (Network::EndShow) and the view goes. While the view covers the game, game time stands still
// (the engine's time scale is 0 and comes back to what it was). The view covers the whole
// screen, so nothing below it can be pressed. Main thread only.

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "sdk/ads/SimAds.h"
#include "shell/MonoSingleton.h"

class AdShowView : public engine::Component {
 public:
  engine::Handle<engine::GameObject> _NetworkLabel;
  engine::Handle<engine::GameObject> _CountdownLabel;
  engine::Handle<engine::GameObject> _CloseButton;
  engine::Handle<engine::GameObject> _SkipButton;

  // Set by the presenter before the first frame.
  void Begin(simads::Network& network, simads::AdKind kind, float seconds);
  // Ends the ad: watched to its end (close after the countdown) or not (skip, or the view went).
  void End(bool watchedToEnd);
  float SecondsLeft() const { return left_; }

  void Update() override;
  void OnDestroy() override;

 private:
  void ShowCountdown();
  // Tells the network once and gives game time back; false when already done.
  bool Finish(bool watchedToEnd);

  simads::Network* network_ = nullptr;
  float left_ = 0.0f;
  float timeScale_ = 1.0f;
  bool begun_ = false;
  bool ended_ = false;
  int shownSeconds_ = -1;
};

class AdShowPresenter : public MonoSingleton<AdShowPresenter>, public simads::Presenter {
 public:
  // The countdown of every ad from now on (the built-in player sets 1 s).
  float countdownSeconds = 5.0f;

  // The view on screen, or null.
  AdShowView* Shown() const { return shown_.Get(); }

  void BeginShow(simads::Network& network, simads::AdKind kind,
                 const std::string& placementId) override;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Handle<AdShowView> shown_;
};
