// The work dispatcher: request passes, their schedule, and shows.
#include "ads/mediation/VexoMonetizationAdsWorkDispatcher.h"

#include "ads/mediation/AdsClock.h"
#include "ads/mediation/VexoAdDebug.h"
#include "ads/mediation/VexoAdTurkBuilder.h"

namespace {
// Turns adapter reports and elapsed time into request passes, and takes cached ads out to show
// them. Reports update the request state and the cache, then either start a pass or just recompute
// the format's next wake time, which Tick compares with the clock. The strategy works on the same
// config, state and cache through pointers handed over in OnInitializationConfig. That call must
// therefore come before the others for a format; mVerifyConfig turns them away until a model is
// present.
constexpr const char* kGlobal = "global";
}

// The strategy must not be null, as it is used later without a check.
VexoMonetizationAdsWorkDispatcher::VexoMonetizationAdsWorkDispatcher(
    VexoMonetizationAdsRequestAbstractStrategy* strategy)
    : mRequestStrategy(strategy) {
  for (Format format : kAllAdsFormats) _mMonetizationAdsConfig[format] = std::nullopt;
}

// The adapters are prepared last, so that one reporting back during its preparation finds the
// cache, request state and strategy already set up. An empty model is stored as well, which makes
// mVerifyConfig reject the format from then on.
void VexoMonetizationAdsWorkDispatcher::OnInitializationConfig(
    Format format, const std::optional<VexoMonetizationAdsInitializationModel>& model,
    IVexoMonetizationAdsManager* manager) {
  _mMonetizationAdsConfig[format] = model;
  if (!model) return;
  _mMonetizationCache.Config(
      format, model->placementModels,
      model->management_config ? model->management_config->cap_reset_interval : 0);
  mRequestState.Config(format, model->SDKs);
  // These are addresses of this object's own members, so the dispatcher must stay at the same
  // place in memory while the strategy is in use.
  mRequestStrategy->ConfigComponents(&_mMonetizationAdsConfig, &mRequestState,
                                     &_mMonetizationCache);
  VexoAdTurkBuilder::Instance().PrepareTurks(format, model, manager);
}

// Logs an error each time it fails. GetMonetizationInitializationConfig makes the same test
// silently.
bool VexoMonetizationAdsWorkDispatcher::mVerifyConfig(Format format) const {
  auto it = _mMonetizationAdsConfig.find(format);
  if (it != _mMonetizationAdsConfig.end() && it->second) return true;
  VexoAdDebug::LogStrategyError(format, "No " + ToString(format) + " Config");
  return false;
}

// The pointer leads into the stored config, so it should not be kept across another
// OnInitializationConfig for the format.
const VexoMonetizationAdsInitializationModel*
VexoMonetizationAdsWorkDispatcher::GetMonetizationInitializationConfig(Format format) const {
  auto it = _mMonetizationAdsConfig.find(format);
  return it != _mMonetizationAdsConfig.end() && it->second ? &*it->second : nullptr;
}

// Passes of one format never nest. If an adapter fails inside LoadMonetizationAds,
// OnRequestFinished calls back in here, sets passAgain_ and returns, and the outer loop runs
// another pass. The failed id is resting or disabled by then, so the next pass picks other ids.
void VexoMonetizationAdsWorkDispatcher::RequestMonetizationAds(
    Format format, const std::optional<VexoMonetizationAdsPlacementIdModel>&) {
  if (!mVerifyConfig(format)) return;
  if (passRunning_[format]) {
    passAgain_[format] = true;  // an adapter answered inside the pass: run once more after it
    return;
  }
  passRunning_[format] = true;
  do {
    passAgain_[format] = false;
    RunPass(format);
  } while (passAgain_[format]);
  passRunning_[format] = false;
  // Done once after the last pass, so the wake time reflects the states that all the passes left
  // behind.
  Schedule(format);
}

void VexoMonetizationAdsWorkDispatcher::RunPass(Format format) {
  // A format without an entry counts as not yet requested, so the mark is made once, on its first
  // pass.
  auto first = mISFirstRequest.find(format);
  if (first == mISFirstRequest.end() || first->second) {
    mISFirstRequest[format] = false;
    _mMonetizationCache.mMarkMediationRequest(format);
  }
  const auto candidates = mRequestStrategy->OrderedRequestCandidates(format, kGlobal, std::nullopt);
  for (const auto& candidate : candidates) {
    VexoAdTurk* turk = VexoAdTurkBuilder::Instance().GetAdTurk(candidate.platform);
    if (turk == nullptr) continue;
    // An answer that came inside this pass may have changed the id since the list was made.
    if (mRequestState.State(format, candidate.platform, candidate.placementId) !=
            PlacementIDState::Idle ||
        _mMonetizationCache.HasCacheAtPlacementId(format, candidate.platform,
                                                  candidate.placementId)) {
      continue;
    }
    // The id is not marked as Requesting here; that happens when the adapter reports through
    // OnRequestBegin.
    turk->LoadMonetizationAds(format, candidate.placementId);
  }
}

// Keeps a single time per format, the earlier of the next state change and the next cap refill: a
// time-out at 70 and a refill at 50 give 50. When neither exists the old entry is erased, so no
// outdated wake remains.
void VexoMonetizationAdsWorkDispatcher::Schedule(Format format) {
  std::optional<engine::Ticks> wake = mRequestState.NextWake(format);
  if (auto refill = _mMonetizationCache.NextCapRefill(format);
      refill && (!wake || *refill < *wake)) {
    wake = refill;
  }
  if (wake) {
    scheduled_[format] = *wake;
  } else {
    scheduled_.erase(format);
  }
}

void VexoMonetizationAdsWorkDispatcher::Tick() {
  const engine::Ticks now = VexoAdsHelper::UnscaledNow();
  // Walks the fixed format list and not scheduled_, because the passes started here change that
  // map.
  for (Format format : kAllAdsFormats) {
    auto it = scheduled_.find(format);
    if (it == scheduled_.end() || now < it->second) continue;
    // Must come before the request, which stores the next wake time under the same key; erasing
    // afterwards would delete the new time.
    scheduled_.erase(it);
    RequestMonetizationAds(format);
  }
}

std::optional<engine::Ticks> VexoMonetizationAdsWorkDispatcher::ScheduledPass(Format format) const {
  auto it = scheduled_.find(format);
  if (it == scheduled_.end()) return std::nullopt;
  return it->second;
}

// Rescheduling adds the time-out of this new request to the wake times.
void VexoMonetizationAdsWorkDispatcher::OnRequestBegin(Format format, Platform network,
                                                       const std::string& id) {
  if (!mVerifyConfig(format)) return;
  mRequestState.OnBeginRequest(format, network, id);
  Schedule(format);
}

void VexoMonetizationAdsWorkDispatcher::OnRequestFinished(Format format,
                                                          const std::string& placementKey,
                                                          Platform network, const std::string& id,
                                                          bool success,
                                                          const std::string& message) {
  if (!mVerifyConfig(format)) return;
  mRequestState.OnFinishRequest(format, network, id, success, message);
  if (success) {
    // The ad is cached before any pass starts, so the pass counts it against the network's
    // placement limit and does not ask for the same id again.
    _mMonetizationCache.CacheReadyMonetizationAds(format, network, id);
    // A success normally needs no new pass. When the id's cap is reached, a pass runs at once so
    // that other ids can be loaded.
    if (!id.empty() && _mMonetizationCache.IsCapReached(format, placementKey, id)) {
      RequestMonetizationAds(format);
    } else {
      Schedule(format);
    }
  } else {
    // The failed id is no longer Requesting, so its slot is free and the pass can offer it to
    // another id right away.
    RequestMonetizationAds(format);
  }
}

// An empty error means the ad started normally and nothing changes. Otherwise the id is
// blacklisted before the pass, so the pass cannot choose it again.
void VexoMonetizationAdsWorkDispatcher::OnMonetizationAdsWillStart(Format format, Platform network,
                                                                   const std::string& id,
                                                                   const std::string& error) {
  if (!mVerifyConfig(format) || error.empty()) return;
  mRequestState.OnPlayFailed(format, network, id);
  RequestMonetizationAds(format);
}

// Ignores which ad was closed and runs a full pass for the format, which is where a successful
// show gets its replacement.
void VexoMonetizationAdsWorkDispatcher::OnMonetizationAdsClose(Format format, Platform,
                                                               const std::string&, bool) {
  if (!mVerifyConfig(format)) return;
  RequestMonetizationAds(format);
}

std::optional<VexoMonetizationAdsAdCacheItem>
VexoMonetizationAdsWorkDispatcher::mTakeCachedItemOutWithRespectingConfigOrder(
    Format format, const std::string& placementKey) {
  if (const auto* model = GetMonetizationInitializationConfig(format)) {
    if (const auto* list = model->Placement(placementKey)) {
      for (const auto& id : list->placementIdModels) {
        if (auto item =
                _mMonetizationCache.TakeMonetizationAds(format, id.platform, id.placementId)) {
          return item;
        }
      }
    }
  }
  // Falls back to whatever the format has cached, so an ad whose id is not in this placement's
  // list can still be used.
  return _mMonetizationCache.TakeAnyMonetizationAds(format);
}

VexoAdTurk* VexoMonetizationAdsWorkDispatcher::ShowMonetizationAds(
    Format format, const std::string& placementKey,
    const std::function<void(const VexoMonetizationAdsAdCacheItem&)>& onTaken) {
  if (!mVerifyConfig(format)) return nullptr;
  VexoAdTurk* shown = nullptr;
  bool dropped = false;
  for (;;) {
    // Each round takes an ad out of the cache, so refused ads are not met again and the loop ends
    // when the cache is empty.
    auto item = mTakeCachedItemOutWithRespectingConfigOrder(format, placementKey);
    if (!item) break;
    VexoAdTurk* turk = VexoAdTurkBuilder::Instance().GetAdTurk(item->platform);
    if (turk == nullptr) {
      dropped = true;
      break;
    }
    if (turk->CanShowMonetizationAds(format, item->placementId)) {
      // The cache and the caller learn of the show before the adapter starts it, so their records
      // are in place if the adapter reports back from inside ShowMonetizationAds.
      _mMonetizationCache.OnShowMonetizationAds(format, item->placementId, placementKey);
      if (onTaken) onTaken(*item);
      turk->ShowMonetizationAds(format, item->placementId);
      shown = turk;
      break;
    }
    // The adapter refused this ad (expired, say): it is dropped and the next one is tried.
    dropped = true;
  }
  // A dropped ad leaves its id requestable, and nothing else would ask for it again: a format
  // whose cached ads all expired would stay empty for the run.
  if (dropped) RequestMonetizationAds(format);
  return shown;
}

// Searches in the same order as a show but leaves the ad in the cache. The adapter is not asked
// whether it can still show the ad, so ShowMonetizationAds may drop this one and use another.
std::optional<VexoMonetizationAdsAdCacheItem>
VexoMonetizationAdsWorkDispatcher::GetTopPriorityReadyMonetizationAds(
    Format format, const std::string& placementKey) const {
  if (!mVerifyConfig(format)) return std::nullopt;
  const VexoMonetizationAdsCache& cache = _mMonetizationCache;
  if (const auto* model = GetMonetizationInitializationConfig(format)) {
    if (const auto* list = model->Placement(placementKey)) {
      for (const auto& id : list->placementIdModels) {
        if (auto item = cache.GetMonetizationAds(format, id.platform, id.placementId)) return item;
      }
    }
  }
  return cache.GetAnyMonetizationAds(format);
}
