#pragma once
// ads/adapters/VexoAdVungleTurk.h — the Vungle adapter: rewarded video and interstitials over
// one event stream that names placements only.
//
// The base hears that the network started as soon as the SDK's start is asked for; loads asked
// before the SDK announces its initialisation wait in the adapter's own lists (at most the
// format's placement limit, never one id twice) and start then. Every event is handed to the
// main thread and goes to the video handler and then the interstitial handler, each acting on
// the placements of its format. After each ad start a close watch runs: once the app is back
// from the ad (its resume notice) and 2 s of unscaled time have passed without the SDK's finish
// event, the ad counts as closed abnormally, is reported closed without reward and the network
// serves nothing more this run. A second close of the same show (a late finish, a repeated
// event) is ignored.
// Not here: banners.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ads/adapters/VexoAdSimTurk.h"
#include "engine/routine.h"

class VexoAdVungleTurk : public VexoAdSimTurk {
 public:
  VexoAdVungleTurk();

  VexoMonetizationAdsPlatform Platform() const override {
    return VexoMonetizationAdsPlatform::vungle;
  }

  void InitVideo(const Settings& sdkConfig, const Ids& placementIds) override;
  bool CanExplicitLoadVideo(const std::string& placementId) override;
  void LoadVideo(const std::string& placementId) override;
  bool CanPlayVideo(const std::string& placement) override;
  void PlayVideo(const std::string& placementId) override;

  void InitInterstitial(const Settings& interstitialConfig,
                        const Ids& interstitialPlacementIds) override;
  bool CanExplicitLoadInterstitial(const std::string& placementId) override;
  void LoadInterstitial(const std::string& placementId) override;
  bool CanShowInterstitial(const std::string& placement) override;
  void ShowInterstitial(const std::string& placement) override;

  bool AdCloseExceptionHappened() const { return mAdCloseExceptionHappened; }
  bool IsSDKInitialized() const { return mIsSDKInitialized; }
  const Ids& VideoLoadsBeforeInit() const { return video_.needLoadBeforeInit; }

  // How long after the app's return the finish event may still come.
  static constexpr float kCloseWatchSeconds = 2.0f;

  // ---- SDK events (any thread) ----
  void OnAdLoaded(Kind kind, const std::string& id) override;
  void OnAdFailedToLoad(Kind kind, const std::string& id, int code,
                        const std::string& message) override;
  void OnAdOpened(Kind kind, const std::string& id) override;
  void OnAdClicked(Kind kind, const std::string& id) override;
  void OnAdShowEnded(Kind kind, const std::string& id, bool watchedToEnd) override;

 private:
  // One format's lists and its show in progress.
  struct FormatState {
    Ids all;
    std::set<std::string> loading;
    Ids needLoadBeforeInit;
    bool closeNormally = false;
    // The show the watch guards: its number, whether its close was reported, and how many
    // resume notices the app had when it started.
    std::uint64_t showSerial = 0;
    bool closed = true;
    int resumesAtStart = 0;
  };

  void mInitSDK();
  void mConfigAdEventHandler();
  void onSDKInitialiationSuccess();
  void onAdPlayableStateUpdate(const std::string& placementID, bool adPlayable);
  void onAdStarted(const std::string& placementID);
  void onAdFinished(const std::string& placementID, bool completed, bool clicked);
  void handleApplicationPause(bool pauseStatus);

  FormatState& StateOf(Format format) { return format == Format::video ? video_ : interstitial_; }
  void InitFormat(Format format, const Settings& settings, const Ids& ids);
  bool CanLoad(Format format, const std::string& placementId);
  void Load(Format format, const std::string& placementId);
  bool CanShow(const std::string& placementId) const;
  void Show(Format format, const std::string& placementId);
  void HandlePlayable(Format format, const std::string& id, bool playable);
  void HandleStarted(Format format, const std::string& id);
  void HandleFinished(Format format, const std::string& id, bool completed, bool clicked);
  // The close watch (checkWhetherVideoCloseNormally / checkWhetherInterstitialCloseNormally).
  static engine::Routine CloseWatch(std::weak_ptr<int> alive, VexoAdVungleTurk* turk, Format format,
                                    std::string id, std::uint64_t serial);
  bool WatchWaitsForResume(Format format, std::uint64_t serial) const;
  void checkWhetherCloseNormally(Format format, const std::string& id, std::uint64_t serial);

  bool mHasSDKStartInitialize = false;
  bool mIsSDKInitialized = false;
  std::string mSDKAppId;
  bool mAdCloseExceptionHappened = false;
  FormatState video_;
  FormatState interstitial_;
  int resumes_ = 0;
  bool clicked_ = false;  // the SDK's call-to-action flag of the ad on screen (SDK side)
};
