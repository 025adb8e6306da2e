// The served adapters' shared part: hand-off to the main thread and the reports.
#include "ads/adapters/VexoAdSimTurk.h"

#include "ads/mediation/AdSDKInitializtionCoordinator.h"
#include "ads/mediation/VexoAdsMainThreadDispatcher.h"

namespace {

// Gives the adapters their way onto the main thread, their reports to the delegate and the
// tracking of one rewarded video. Queued and delayed actions hold a weak token of the adapter and
// do nothing once it is gone. A rewarded show is begun by the adapter, then told of reward and
// close in either order, and finished once by whichever completes it or by a timer.
engine::Routine RunAfterUnscaled(float seconds, std::function<void()> action) {
  // The parameters are taken by value so that the coroutine owns the action across the wait.
  co_await engine::WaitSecondsUnscaled(seconds);
  action();
}

}  // namespace

VexoAdSimTurk::VexoAdSimTurk(const std::string& networkName)
    : network_(simads::World::Default().Get(networkName)) {}

VexoAdSimTurk::~VexoAdSimTurk() {
  // The adapters register themselves as listener by plain pointer, so it is withdrawn before the
  // object goes.
  network_.SetListener(nullptr);
}

simads::AdKind VexoAdSimTurk::KindOf(Format format) {
  switch (format) {
    case Format::interstitials:
      return Kind::Interstitial;
    case Format::banner:
      return Kind::Banner;
    default:
      return Kind::Rewarded;
  }
}

std::optional<VexoMonetizationAdsFormat> VexoAdSimTurk::FormatOf(Kind kind) {
  switch (kind) {
    case Kind::Rewarded:
      return Format::video;
    case Kind::Interstitial:
      return Format::interstitials;
    case Kind::Banner:
      return Format::banner;
  }
  // Reached only by a value outside the kinds above; callers that may see one must test the
  // result.
  return std::nullopt;
}

// Callable from other threads. The action usually captures the adapter itself, which makes the
// token test necessary: the adapter may be destroyed between queuing and running.
void VexoAdSimTurk::Post(std::function<void()> action) {
  VexoAdsMainThreadDispatcher::Enqueue(
      [alive = std::weak_ptr<int>(alive_), action = std::move(action)] {
        if (!alive.expired()) action();
      });
}

std::function<void(bool, const std::string&)> VexoAdSimTurk::InitDoneToBase() {
  return [this, alive = std::weak_ptr<int>(alive_)](bool ok, const std::string& error) {
    // The error text is copied into the queued action, as the reference may be invalid by the time
    // it runs. The token is tested on the main thread, just before the base is called.
    VexoAdsMainThreadDispatcher::Enqueue([this, alive, ok, error] {
      if (!alive.expired()) OnPlatformInitialized(ok, error);
    });
  };
}

// Counts unscaled time, so the wait also ends while the game's time scale is zero.
void VexoAdSimTurk::After(float seconds, std::function<void()> action) {
  std::weak_ptr<int> alive = alive_;
  AdSDKInitializtionCoordinator::Instance().BeginRoutine(
      RunAfterUnscaled(seconds, [alive, action = std::move(action)] {
        if (!alive.expired()) action();
      }));
}

// Like all the reports below, it is dropped when no delegate is set.
void VexoAdSimTurk::ReportRequest(Format f, const std::string& id) {
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsDidRequest(f, Platform(), id);
}
void VexoAdSimTurk::ReportLoaded(Format f, const std::string& id) {
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsLoaded(f, Platform(), id);
}
void VexoAdSimTurk::ReportLoadFailed(Format f, const std::string& id, const std::string& error) {
  if (MonetizationAdsDelegate) {
    MonetizationAdsDelegate->monetizationAdsDidLoadFailed(f, Platform(), id, error);
  }
}
void VexoAdSimTurk::ReportWillStart(Format f, const std::string& id, const std::string& error) {
  if (MonetizationAdsDelegate) {
    MonetizationAdsDelegate->monetizationAdsWillStart(f, Platform(), id, error);
  }
}
void VexoAdSimTurk::ReportImpression(Format f, const std::string& id, bool reward) {
  if (MonetizationAdsDelegate) {
    MonetizationAdsDelegate->monetizationAdsDidImpression(f, Platform(), id, reward);
  }
}
void VexoAdSimTurk::ReportClosed(Format f, const std::string& id, bool reward) {
  if (MonetizationAdsDelegate) {
    MonetizationAdsDelegate->monetizationAdsClosedWithReward(f, Platform(), id, reward);
  }
}
void VexoAdSimTurk::ReportImpressionAndClose(Format f, const std::string& id, bool reward) {
  ReportImpression(f, id, reward);
  ReportClosed(f, id, reward);
}
void VexoAdSimTurk::ReportClick(Format f, const std::string& id) {
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidClick(f, Platform(), id);
}

// ==== the rewarded video on screen ==============================================================

void VexoAdSimTurk::BeginRewardedShow(bool impressionWithClose) {
  // Starts from clean flags under the next serial number, which lets a timer of an earlier show
  // see that it is out of date.
  rewardedShow_ =
      RewardedShow{rewardedShow_.serial + 1, true, false, false, impressionWithClose, {}};
}

void VexoAdSimTurk::FinishRewardedShow(bool reward) {
  // Cleared before the report, so that a reward, close or timer arriving from then on cannot
  // finish the show again.
  rewardedShow_.active = false;
  if (rewardedShow_.impressionWithClose) {
    ReportImpressionAndClose(Format::video, rewardedShow_.closedId, reward);
  } else {
    ReportClosed(Format::video, rewardedShow_.closedId, reward);
  }
}

void VexoAdSimTurk::RewardedShowRewarded() {
  if (!rewardedShow_.active) return;
  if (rewardedShow_.closed) {
    FinishRewardedShow(true);  // the late reward of a show that already closed
  } else {
    rewardedShow_.rewarded = true;
  }
}

// Settles the close against the reward. Reward first, then close: finished with true at once.
// Close first: the show stays active for the wait, and a reward within it finishes with true,
// otherwise the timer finishes with false. An early close does not wait and reports what was
// earned so far. A second close is ignored.
void VexoAdSimTurk::RewardedShowClosed(const std::string& id, bool closedEarly) {
  if (!rewardedShow_.active || rewardedShow_.closed) return;
  rewardedShow_.closed = true;
  rewardedShow_.closedId = id;
  if (rewardedShow_.rewarded || closedEarly) {
    FinishRewardedShow(rewardedShow_.rewarded);
    return;
  }
  const std::uint64_t serial = rewardedShow_.serial;
  After(kLateRewardWaitSeconds, [this, serial] {
    // If show 4 was settled and show 5 is on screen when the timer of 4 fires, the serials differ
    // and show 5 is left alone.
    if (rewardedShow_.active && rewardedShow_.serial == serial) FinishRewardedShow(false);
  });
}
