// The configuration-order request strategy.
#include "ads/mediation/VexoMonetizationAdsRequestStrategy.h"

#include <algorithm>

#include "ads/mediation/MonetizationAdsEnumToQeEventHelper.h"
#include "ads/mediation/VexoAdTurkBuilder.h"

// Picks the ids to load in one pass by filtering the configured list and then sharing out each
// network's free slots. The config, request state and cache pointers are set together by
// ConfigComponents, which has to run first; until then PlacementList finds nothing and the
// candidate list is empty. CanRequest decides on a single id, while OrderedRequestCandidates
// applies the limits that span several ids and reports its choice to the event tracker.
const VexoMonetizationAdsPlacementModel* VexoMonetizationAdsRequestAbstractStrategy::PlacementList(
    Format format, const std::string& placementKey) const {
  if (config_ == nullptr) return nullptr;
  auto it = config_->find(format);
  if (it == config_->end() || !it->second) return nullptr;
  return it->second->Placement(placementKey);
}

// Asks about one id and ignores how many slots its network has left. State comes first because it
// also turns an id whose rest has passed back to Idle, so the check can change the record.
bool VexoMonetizationAdsRequestStrategyByConfigOrder::CanRequest(Format format,
                                                                 const std::string& placementKey,
                                                                 const IdModel& id) {
  if (requestState_ == nullptr || cache_ == nullptr) return false;
  if (requestState_->State(format, id.platform, id.placementId) != PlacementIDState::Idle) {
    return false;
  }
  if (cache_->HasCacheAtPlacementId(format, id.platform, id.placementId)) return false;
  if (cache_->IsCapReached(format, placementKey, id.placementId)) return false;
  VexoAdTurk* turk = VexoAdTurkBuilder::Instance().GetAdTurk(id.platform);
  return turk != nullptr && turk->CanExplicitLoadMonetizationAds(format, id.placementId);
}

// Matches on the id text alone, without the network, and takes the first hit. The result is 0 when
// the list or the id is not found.
int VexoMonetizationAdsRequestStrategyByConfigOrder::GetPlacementIdOrder(
    Format format, const std::string& placementKey, const std::string& placementId) const {
  const auto* list = PlacementList(format, placementKey);
  if (list == nullptr) return 0;
  for (const auto& id : list->placementIdModels) {
    if (id.placementId == placementId) return id.placementOrder;
  }
  return 0;
}

std::vector<VexoMonetizationAdsPlacementIdModel>
VexoMonetizationAdsRequestStrategyByConfigOrder::OrderedRequestCandidates(
    Format format, const std::string& placementKey, const std::optional<IdModel>&) {
  std::vector<IdModel> result;
  const auto* list = PlacementList(format, placementKey);
  if (list == nullptr || list->placementIdModels.empty()) return result;
  // Requests past their time-out free their slots before the slots are counted.
  requestState_->ExpireTimedOutRequests(format);

  std::vector<IdModel> filtered;
  for (const auto& id : list->placementIdModels) {
    if (CanRequest(format, placementKey, id)) filtered.push_back(id);
  }
  // A vector with a linear search keeps the order of first appearance; a set would sort the
  // networks by their enum value instead.
  std::vector<VexoMonetizationAdsPlatform> networks;
  for (const auto& id : filtered) {
    if (std::find(networks.begin(), networks.end(), id.platform) == networks.end()) {
      networks.push_back(id.platform);
    }
  }
  for (VexoMonetizationAdsPlatform network : networks) {
    const int cached = cache_->GetCachedCountInPlatform(format, network);
    const int requesting =
        requestState_->GetCountsWithPlatformAndState(format, network, PlacementIDState::Requesting);
    // Widened before the subtraction so that a very large request limit is not handled in int.
    const long long byRequests =
        static_cast<long long>(
            requestState_->getMaxRequestConcurrentPlacementNumber(format, network)) -
        requesting;
    const long long byPlacements =
        requestState_->getMaxConcurrentPlacementNumber(format, network) - cached - requesting;
    // With a placement limit of 3, one ad cached and one request in flight, one slot is left, or
    // fewer if the request limit is tighter. The value can be zero or negative, and the loop then
    // adds nothing.
    long long free = std::min(byRequests, byPlacements);
    // Ids of one network keep their list order. If A1, B1, A2 pass the filter and both networks
    // have room, the result is A1, A2, B1.
    for (const auto& id : filtered) {
      if (free <= 0) break;
      if (id.platform != network) continue;
      result.push_back(id);
      --free;
    }
  }
  std::string scan;
  for (const auto& id : result) {
    const std::string& pid = id.placementId;
    // Appended piece by piece: `"[" + a string` draws a false -Wrestrict from GCC 12.
    scan.append("[").append(ToString(id.platform)).append("-~");
    // Only the last five characters of an id are reported: "abcdefgh" on admob becomes
    // "[admob-~defgh],". The size test is needed because size() - 5 would wrap around for a
    // shorter id and substr would throw.
    scan.append(pid.size() > 5 ? pid.substr(pid.size() - 5) : pid).append("],");
  }
  QeEventTracker::OnlyMonetizationAdsInternalCall_TrackScan(
      MonetizationAdsEnumToQeEventHelper::ConvertAdFormat(format), scan);
  return result;
}
