// The ad cache and the caps.
#include "ads/mediation/VexoMonetizationAdsCache.h"

#include <algorithm>

#include "ads/mediation/AdsClock.h"
#include "ads/mediation/MonetizationAdsEnumToQeEventHelper.h"
#include "ads/mediation/VexoAdDebug.h"

using VexoAdsHelper::UnscaledNow;

namespace {

// Keeps a list of loaded ads per format and a table of remaining shows, and reports fills and
// takes to the event tracker. Config has to come before the caps mean anything, since refills copy
// their numbers from the stored placement models. Caching and taking ads never touch the caps: the
// caller tests IsCapReached and reports a show through OnShowMonetizationAds separately.
void ReportMediation(VexoMonetizationAdsFormat format, QeEventAdSDKInternalEventEnum event) {
  QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(
      event, MonetizationAdsEnumToQeEventHelper::ConvertAdFormat(format));
}

}  // namespace

VexoMonetizationAdsCache::VexoMonetizationAdsCache() {
  for (Format format : kAllAdsFormats) mCachedAds[format];
}

// The network is part of the key, so the same id loaded by two networks makes two entries.
std::string VexoMonetizationAdsCache::CacheKey(Platform network, const std::string& id) {
  return ToString(network) + "_" + id;
}

// The network is not part of this key: an id listed under two networks in one placement shares a
// single counter, and the cap listed last wins at a refill.
std::string VexoMonetizationAdsCache::CapKey(Format format, const std::string& placementKey,
                                             const std::string& id) {
  return ToString(format) + "_" + placementKey + "_" + id;
}

void VexoMonetizationAdsCache::Config(
    Format format, const std::vector<VexoMonetizationAdsPlacementModel>& placementModels,
    int capResetInterval) {
  // A zero or negative interval keeps the current one. The interval is a single value, so a
  // positive one applies to the other formats too.
  if (capResetInterval > 0) mCapResetInterval = capResetInterval;
  mPlacementModels[format] = placementModels;
  // Must follow the storing of the models, which it reads. Configuring again therefore restores
  // full caps and restarts the format's refill time.
  mResetCap(format);
}

void VexoMonetizationAdsCache::CacheReadyMonetizationAds(Format format, Platform network,
                                                         const std::string& id) {
  std::string key = CacheKey(network, id);
  if (id.empty()) {
    VexoAdDebug::LogStrategyError(
        format, "about to cache " + ToString(network) + " ad, but the placement id is empty");
    // The suffix gives ads without an id one shared entry per network. A lookup with an empty id
    // builds the key without the suffix and misses it, so such an ad is reached through the "any"
    // methods.
    key += "_missed_placement";
  }
  auto& cached = mCachedAds[format];
  // A repeated load keeps the first entry and its place in the order, and reports no second fill.
  if (std::any_of(cached.begin(), cached.end(), [&](const auto& e) { return e.first == key; })) {
    return;
  }
  // A fill is reported only when the list goes from empty to one ad: three different ads cached in
  // a row report one fill.
  if (cached.empty()) ReportMediation(format, QeEventAdSDKInternalEventEnum::mediation_fill);
  cached.emplace_back(key, Item{format, network, id});
}

bool VexoMonetizationAdsCache::HasCache(Format format) const {
  auto it = mCachedAds.find(format);
  return it != mCachedAds.end() && !it->second.empty();
}

bool VexoMonetizationAdsCache::HasCacheAtPlacementKey(Format format,
                                                      const std::string& placementKey) const {
  auto models = mPlacementModels.find(format);
  if (models == mPlacementModels.end()) return false;
  for (const auto& model : models->second) {
    // The search goes on past a matching model without a cached ad, as several models may carry
    // the same placement key.
    if (model.placementKey != placementKey) continue;
    for (const auto& id : model.placementIdModels) {
      if (HasCacheAtPlacementId(format, id.platform, id.placementId)) return true;
    }
  }
  return false;
}

bool VexoMonetizationAdsCache::HasCacheAtPlacementId(Format format, Platform network,
                                                     const std::string& id) const {
  return GetMonetizationAds(format, network, id).has_value();
}

int VexoMonetizationAdsCache::GetCachedCountInPlatform(Format format, Platform network) const {
  auto it = mCachedAds.find(format);
  if (it == mCachedAds.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [&](const auto& e) {
    return e.second.platform == network;
  }));
}

std::optional<VexoMonetizationAdsAdCacheItem> VexoMonetizationAdsCache::TakeMonetizationAds(
    Format format, Platform network, const std::string& id) {
  auto& cached = mCachedAds[format];
  const std::string key = CacheKey(network, id);
  auto it =
      std::find_if(cached.begin(), cached.end(), [&](const auto& e) { return e.first == key; });
  if (it == cached.end()) return std::nullopt;
  // Copied before the erase, which invalidates the iterator.
  Item item = it->second;
  cached.erase(it);
  // Each successful take reports one mediation request; a miss returns earlier and reports
  // nothing.
  mMarkMediationRequest(format);
  return item;
}

std::optional<VexoMonetizationAdsAdCacheItem> VexoMonetizationAdsCache::TakeAnyMonetizationAds(
    Format format) {
  auto& cached = mCachedAds[format];
  if (cached.empty()) return std::nullopt;
  Item item = cached.front().second;
  cached.erase(cached.begin());
  mMarkMediationRequest(format);
  return item;
}

std::optional<VexoMonetizationAdsAdCacheItem> VexoMonetizationAdsCache::GetMonetizationAds(
    Format format, Platform network, const std::string& id) const {
  auto it = mCachedAds.find(format);
  if (it == mCachedAds.end()) return std::nullopt;
  const std::string key = CacheKey(network, id);
  for (const auto& [k, item] : it->second) {
    if (k == key) return item;
  }
  return std::nullopt;
}

std::optional<VexoMonetizationAdsAdCacheItem> VexoMonetizationAdsCache::GetAnyMonetizationAds(
    Format format) const {
  auto it = mCachedAds.find(format);
  if (it == mCachedAds.end() || it->second.empty()) return std::nullopt;
  return it->second.front().second;
}

void VexoMonetizationAdsCache::mMarkMediationRequest(Format format) {
  ReportMediation(format, QeEventAdSDKInternalEventEnum::mediation_request);
}

void VexoMonetizationAdsCache::mResetCap(Format format) {
  // The time is stamped even without models, so the next refill test counts from here.
  mLastResetCapTime[format] = UnscaledNow();
  auto models = mPlacementModels.find(format);
  if (models == mPlacementModels.end()) return;
  for (const auto& model : models->second) {
    for (const auto& id : model.placementIdModels) {
      // Overwrites rather than adds: a cap of 3 with one show left goes back to 3, not to 4. Keys
      // missing from the current models keep their old count.
      caps[CapKey(format, model.placementKey, id.placementId)] = id.cap;
    }
  }
}

bool VexoMonetizationAdsCache::IsCapReached(Format format, const std::string& placementKey,
                                            const std::string& id) {
  auto last = mLastResetCapTime.find(format);
  if (last != mLastResetCapTime.end() &&
      UnscaledNow() - last->second >= VexoAdsHelper::Seconds(mCapResetInterval)) {
    mResetCap(format);
  }
  // The exact key: an id that is a substring of another ("123" in "1234") has its own caps.
  auto cap = caps.find(CapKey(format, placementKey, id));
  // A key that was neither configured nor shown has no limit, while a configured cap of 0 blocks
  // from the start.
  if (cap == caps.end()) return false;
  return cap->second <= 0;
}

void VexoMonetizationAdsCache::OnShowMonetizationAds(Format format, const std::string& id,
                                                     const std::string& placementKey) {
  const std::string key = CapKey(format, placementKey, id);
  auto it = caps.find(key);
  // An unknown key starts at 999, so its first show stores 998 and its 999th stores 0, which
  // counts as reached. Refills skip such a key, since they write only configured ones. Nothing
  // stops the count at zero, hence the <= 0 tests.
  caps[key] = (it == caps.end() ? 999 : it->second) - 1;
}

std::optional<int> VexoMonetizationAdsCache::Cap(Format format, const std::string& placementKey,
                                                 const std::string& id) const {
  auto it = caps.find(CapKey(format, placementKey, id));
  if (it == caps.end()) return std::nullopt;
  return it->second;
}

// Only reports the time and refills nothing; the result may already have passed if no cap test
// came since. With a last reset at 100 seconds and an interval of 1800, one spent cap gives 1900.
// Only ids in the current models are looked at.
std::optional<engine::Ticks> VexoMonetizationAdsCache::NextCapRefill(Format format) const {
  auto last = mLastResetCapTime.find(format);
  auto models = mPlacementModels.find(format);
  if (last == mLastResetCapTime.end() || models == mPlacementModels.end()) return std::nullopt;
  for (const auto& model : models->second) {
    for (const auto& id : model.placementIdModels) {
      auto cap = caps.find(CapKey(format, model.placementKey, id.placementId));
      if (cap != caps.end() && cap->second <= 0) {
        return last->second + VexoAdsHelper::Seconds(mCapResetInterval);
      }
    }
  }
  return std::nullopt;
}
