#pragma once
// ads/adapters/VexoAdSimTurk.h — what the six served adapters share over their simulated
// network (sdk/ads/SimAds.h): the network, its listener slot, the format <-> ad kind mapping,
// the hand-off of SDK callbacks to the main thread, and the reports to the manager.
//
// An adapter is a VexoAdTurk and the SDK's Listener. SDK callbacks may come on the SDK's thread:
// Post() captures what the report needs and runs it at the main-thread queue's next turn; a
// report posted by an adapter that is gone by then is dropped. After() runs work on the main
// thread once some unscaled seconds have passed (a routine on the SDK coordinator).
// Not here: any network's event model (each adapter's own file).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ads/mediation/VexoAdTurk.h"
#include "sdk/ads/SimAds.h"

class VexoAdSimTurk : public VexoAdTurk, public simads::Listener {
 public:
  using Format = VexoMonetizationAdsFormat;
  using Kind = simads::AdKind;

  // `networkName` is the simulated network's name (the platform's name for all six).
  explicit VexoAdSimTurk(const std::string& networkName);
  ~VexoAdSimTurk() override;

  static Kind KindOf(Format format);
  static std::optional<Format> FormatOf(Kind kind);

  simads::Network& Sdk() { return network_; }

 protected:
  // Runs `action` on the main thread at the queue's next turn, unless this adapter is gone.
  void Post(std::function<void()> action);
  // Runs `action` on the main thread after `seconds` of unscaled time, unless this adapter is gone.
  void After(float seconds, std::function<void()> action);
  // The SDK's start answer for Initialize: reports the network started to the base, on the main
  // thread (safe to outlive the adapter).
  std::function<void(bool, const std::string&)> InitDoneToBase();
  // Expires when the adapter goes: for callbacks that others hold (pause handlers).
  std::weak_ptr<int> AliveToken() const { return alive_; }
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

  // The seven reports, with this adapter's platform; nothing while no manager is attached.
  void ReportRequest(Format f, const std::string& id);
  void ReportLoaded(Format f, const std::string& id);
  void ReportLoadFailed(Format f, const std::string& id, const std::string& error);
  void ReportWillStart(Format f, const std::string& id, const std::string& error);
  void ReportImpression(Format f, const std::string& id, bool reward);
  void ReportClosed(Format f, const std::string& id, bool reward);
  // Impression then close with the same flag.
  void ReportImpressionAndClose(Format f, const std::string& id, bool reward);
  void ReportClick(Format f, const std::string& id);

  // ---- the rewarded video on screen (main thread) ----
  // Its close reports the reward only once the network's rewarded callback came; a close
  // before it waits kLateRewardWaitSeconds of unscaled time for a late one, and a close the
  // viewer made early does not wait. A second close of the same show is ignored. The close
  // reports the impression with it, unless the network reported that when the ad opened.
  void BeginRewardedShow(bool impressionWithClose = true);
  void RewardedShowRewarded();
  void RewardedShowClosed(const std::string& id, bool closedEarly = false);
  bool RewardedShowActive() const { return rewardedShow_.active; }

  // The text of a manager-facing failure for a show that could not start.
  static constexpr const char* kNotPlayable = "not playable";
  // How long a close without the network's rewarded callback waits for a late one.
  static constexpr float kLateRewardWaitSeconds = 2.0f;

 private:
  struct RewardedShow {
    std::uint64_t serial = 0;
    bool active = false, rewarded = false, closed = false, impressionWithClose = true;
    std::string closedId;
  };
  void FinishRewardedShow(bool reward);

  RewardedShow rewardedShow_;
  simads::Network& network_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::thread::id mainThread_ = std::this_thread::get_id();
};
