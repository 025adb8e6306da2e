#pragma once
// ads/mediation/VexoAdTurkMonetizationAdsStoreHelper.h — an adapter's store of loaded ad objects
// (one map from placement id to video ad, one to interstitial ad), and SafeDictionaryExtension,
// the map helpers that refuse absent values.
//
// Ads are held as shared pointers: an absent ad is an empty pointer, which the store never keeps.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace SafeDictionaryExtension {

// Adds only when the value is present and the key absent.
template <class K, class V>
bool SafeAdd(std::map<K, std::shared_ptr<V>>& map, const K& key, std::shared_ptr<V> value) {
  if (!value || map.contains(key)) return false;
  map.emplace(key, std::move(value));
  return true;
}
// Sets when the value is present.
template <class K, class V>
bool SafeSet(std::map<K, std::shared_ptr<V>>& map, const K& key, std::shared_ptr<V> value) {
  if (!value) return false;
  map[key] = std::move(value);
  return true;
}
template <class K, class V>
bool Update(std::map<K, V>& map, const K& key, V value) {
  map[key] = std::move(value);
  return true;
}
template <class K, class V>
V SafeGetValue(const std::map<K, V>& map, const K& key, V fallback) {
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}
template <class K, class V>
void SafeRemove(std::map<K, V>& map, const K& key) {
  map.erase(key);
}

}  // namespace SafeDictionaryExtension

template <class VideoModel, class InterstitialModel>
class VexoAdTurkMonetizationAdsStoreHelper {
 public:
  template <class Model>
  class Store {
   public:
    using Ad = std::shared_ptr<Model>;
    // Adds or replaces when the ad exists and the id is not empty.
    void Save(const std::string& id, Ad ad) {
      if (ad && !id.empty()) ads_[id] = std::move(ad);
    }
    void Remove(const std::string& id) { ads_.erase(id); }
    bool Has(const std::string& id) const { return ads_.contains(id); }
    bool SafeGet(const std::string& id, Ad& out) const {
      auto it = ads_.find(id);
      if (it == ads_.end()) return false;
      out = it->second;
      return true;
    }
    Ad Get(const std::string& id) const {
      Ad ad;
      SafeGet(id, ad);
      return ad;
    }
    // `id` when its ad passes `valid`, else the first stored id whose ad passes; none when none.
    std::optional<std::string> FindPlayable(const std::string& id,
                                            const std::function<bool(const Model&)>& valid) const {
      if (Ad ad = Get(id); ad && valid(*ad)) return id;
      for (const auto& [storedId, ad] : ads_) {
        if (ad && valid(*ad)) return storedId;
      }
      return std::nullopt;
    }

   private:
    std::map<std::string, Ad> ads_;
  };

  void saveVideoAd(const std::string& id, std::shared_ptr<VideoModel> ad) {
    videos_.Save(id, std::move(ad));
  }
  void removeVideoAdAtPlacementId(const std::string& id) { videos_.Remove(id); }
  bool hasVideoAdUnderHandling(const std::string& id) const { return videos_.Has(id); }
  bool safeGetVideo(const std::string& id, std::shared_ptr<VideoModel>& out) const {
    return videos_.SafeGet(id, out);
  }
  std::shared_ptr<VideoModel> getVideo(const std::string& id) const { return videos_.Get(id); }
  std::optional<std::string> findPlayableVideoZoneId(
      const std::string& id, const std::function<bool(const VideoModel&)>& valid) const {
    return videos_.FindPlayable(id, valid);
  }

  void saveInterstitialAd(const std::string& id, std::shared_ptr<InterstitialModel> ad) {
    interstitials_.Save(id, std::move(ad));
  }
  void removeInterstitialAdAtPlacementId(const std::string& id) { interstitials_.Remove(id); }
  bool hasInterstitialAdUnderHandling(const std::string& id) const {
    return interstitials_.Has(id);
  }
  bool safeGetInterstitial(const std::string& id, std::shared_ptr<InterstitialModel>& out) const {
    return interstitials_.SafeGet(id, out);
  }
  std::shared_ptr<InterstitialModel> getInterstitial(const std::string& id) const {
    return interstitials_.Get(id);
  }
  std::optional<std::string> findPlayableInterstitialZoneId(
      const std::string& id, const std::function<bool(const InterstitialModel&)>& valid) const {
    return interstitials_.FindPlayable(id, valid);
  }

 private:
  Store<VideoModel> videos_;
  Store<InterstitialModel> interstitials_;
};
