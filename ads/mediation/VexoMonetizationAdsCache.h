#pragma once
// ads/mediation/VexoMonetizationAdsCache.h — which loaded ads may be shown, and how many more
// shows each placement id has before its cap.
//
// One entry per (format, network, id) that a network loaded and nobody showed yet; ads leave
// only when taken for a show. Caps count down per (format, placement key, id) and refill from the
// configuration once the format's reset interval has passed, noticed at the next cap test of that
// format. Each format keeps its own refill time, so one format's refills never delay another's.
// A cap is looked up by its exact key. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/mediation/VexoVideoAdsConfig.h"
#include "engine/clock.h"

struct VexoMonetizationAdsAdCacheItem {
  VexoMonetizationAdsFormat adFormat = VexoMonetizationAdsFormat::video;
  VexoMonetizationAdsPlatform platform = VexoMonetizationAdsPlatform::count;
  std::string placementId;
};

class VexoMonetizationAdsCache {
 public:
  using Format = VexoMonetizationAdsFormat;
  using Platform = VexoMonetizationAdsPlatform;
  using Item = VexoMonetizationAdsAdCacheItem;
  static constexpr int kDefaultCapResetInterval = 1800;

  VexoMonetizationAdsCache();

  void Config(Format format, const std::vector<VexoMonetizationAdsPlacementModel>& placementModels,
              int capResetInterval);
  void CacheReadyMonetizationAds(Format format, Platform network, const std::string& id);
  bool HasCache(Format format) const;
  bool HasCacheAtPlacementKey(Format format, const std::string& placementKey) const;
  bool HasCacheAtPlacementId(Format format, Platform network, const std::string& id) const;
  int GetCachedCountInPlatform(Format format, Platform network) const;
  std::optional<Item> TakeMonetizationAds(Format format, Platform network, const std::string& id);
  std::optional<Item> TakeAnyMonetizationAds(Format format);
  std::optional<Item> GetMonetizationAds(Format format, Platform network,
                                         const std::string& id) const;
  std::optional<Item> GetAnyMonetizationAds(Format format) const;
  void mMarkMediationRequest(Format format);

  bool IsCapReached(Format format, const std::string& placementKey, const std::string& id);
  void OnShowMonetizationAds(Format format, const std::string& id, const std::string& placementKey);
  // The remaining shows of a cap key, or none.
  std::optional<int> Cap(Format format, const std::string& placementKey,
                         const std::string& id) const;
  int CapResetInterval() const { return mCapResetInterval; }
  // When the format's caps refill, while one of its caps is spent; else none.
  std::optional<engine::Ticks> NextCapRefill(Format format) const;

  static std::string CacheKey(Platform network, const std::string& id);
  static std::string CapKey(Format format, const std::string& placementKey, const std::string& id);

 private:
  void mResetCap(Format format);

  // Per format, (cache key, ad) in the order they were cached: "any ad" is the oldest.
  std::map<Format, std::vector<std::pair<std::string, Item>>> mCachedAds;
  std::map<std::string, int> caps;
  int mCapResetInterval = kDefaultCapResetInterval;
  std::map<Format, engine::Ticks> mLastResetCapTime;
  std::map<Format, std::vector<VexoMonetizationAdsPlacementModel>> mPlacementModels;
};
