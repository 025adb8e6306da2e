#pragma once
// ads/adapters/VexoAdEngineNetTurk.h — the adapter of the engine vendor's own ad network:
// rewarded video and interstitials under one game id, loaded by the SDK itself.
//
// The first format configured with an app id fixes the game id for both; consent metadata goes
// to the SDK before it starts. The SDK announces each placement when its content is ready and
// when its state changes (only "NoFill" is reported, as a failed load); a placement configured
// for both formats is reported for both. A show reports through its start and finish callbacks:
// a finished video earns the reward, a skipped one does not, an interstitial closes with true
// either way. Every SDK callback is handed to the main thread.
// Not here: explicit loads (the network never takes one), banners.

#include <mutex>
#include <optional>
#include <string>

#include "ads/adapters/VexoAdSimTurk.h"

class VexoAdEngineNetTurk : public VexoAdSimTurk {
 public:
  enum class PlacementState : int {
    Ready = 0,
    NotAvailable = 1,
    Disabled = 2,
    Waiting = 3,
    NoFill = 4
  };
  enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };
  static std::string ToString(PlacementState state);

  VexoAdEngineNetTurk();

  VexoMonetizationAdsPlatform Platform() const override {
    return VexoMonetizationAdsPlatform::enginenet;
  }

  void InitVideo(const Settings& sdkConfig, const Ids& placementIds) override;
  bool CanPlayVideo(const std::string& placementId) override;
  void PlayVideo(const std::string& placementId) override;

  void InitInterstitial(const Settings& interstitialConfig,
                        const Ids& interstitialPlacementIds) override;
  bool CanShowInterstitial(const std::string& placementId) override;
  void ShowInterstitial(const std::string& placementId) override;

  const std::string& GameId() const { return mGameId; }

  // ---- SDK callbacks ----
  void OnAdLoaded(Kind kind, const std::string& id) override;
  void OnAdFailedToLoad(Kind kind, const std::string& id, int code,
                        const std::string& message) override;
  void OnAdOpened(Kind kind, const std::string& id) override;
  void OnAdShowEnded(Kind kind, const std::string& id, bool watchedToEnd) override;
  void OnAdFailedToShow(Kind kind, const std::string& id, int code,
                        const std::string& message) override;

 private:
  void mInitSDK();
  void mAddPlacementContentHandler();
  void onPlacementContentReady(const std::string& placementId, PlacementState state);
  void onPlacementContentStateChanged(const std::string& placementId, PlacementState state);
  void mHandleVideoLogicOnPlacementContentReady(const std::string& placementId,
                                                PlacementState state);
  void mHandleVideoLogicOnPlacementContentStateChanged(const std::string& placementId,
                                                       PlacementState state);
  void mHandleInterstitialLogicOnPlacementContentReady(const std::string& placementId,
                                                       PlacementState state);
  void mHandleInterstitialLogicOnPlacementContentStateChanged(const std::string& placementId,
                                                              PlacementState state);
  void InitFormat(Format format, const Settings& settings, const Ids& ids);
  // The SDK's "is the placement ready" and the kind of its showable content.
  std::optional<Kind> ReadyContent(const std::string& placementId, Kind preferred);
  void Show(Format format, const std::string& placementId);
  // The show callbacks: the show in progress, taken by its finish.
  struct PendingShow {
    Format format;
    std::string placementId;
  };
  std::optional<PendingShow> TakeShow();
  std::optional<PendingShow> CurrentShow() const;

  std::string mGameId;
  bool mIsSDKInitialized = false;
  Ids mAllVideoPlacementIds;
  Ids mAllInterstitialPlacementIds;
  mutable std::mutex mutex_;  // the show in progress, which SDK callbacks read
  std::optional<PendingShow> show_;
};
