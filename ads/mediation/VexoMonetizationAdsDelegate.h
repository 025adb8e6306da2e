/*
 * Sits between game code and VexoMonetizationAdsManager: calls go down with a fixed format added,
 * and the manager's events come back up through lambdas that drop other formats. One template
 * holds this logic, and the video, interstitial and banner classes only put format-specific names
 * on it. Configuration has to come before a show can be expected to succeed, and handlers should
 * be set before the call whose events they are to receive. The outcome of a show arrives through
 * the handlers, since the show calls return nothing. The native-ad part is separate and passes
 * calls to an interface pointer that may be null.
 */
#pragma once
// ads/mediation/VexoMonetizationAdsDelegate.h — the game's facade per ad format.
//
// VexoVideoAdHelper, VexoInterstitialHelper and VexoBannerAdHelper fix their format, forward the
// game's calls to the mediation manager and hand the manager's events of their format (only) to
// the handlers the game registers: many status observers, one handler of each other kind (a
// later setter replaces the earlier handler). Each is one instance per process.
// VexoNativeAdHelper forwards to an exchangeable native-ad manager; none exists, so every call
// does nothing or answers false. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/mediation/VexoMonetizationAdsManager.h"

using VexoMonetizationAdsStatusDidUpdateHandler = std::function<void(const std::string&, bool)>;
using VexoMonetizationAdsWillPlayHandler = std::function<void(
    VexoMonetizationAdsPlatform, const std::string&, const std::string&, const std::string&)>;
using VexoMonetizationAdsDidImpressionHandler =
    std::function<void(VexoMonetizationAdsPlatform, const std::string&, const std::string&)>;
using VexoMonetizationAdsDidClickHandler = VexoMonetizationAdsDidImpressionHandler;
using VexoMonetizationAdsDidFinishHandler =
    std::function<void(VexoMonetizationAdsPlatform, const std::string&, const std::string&, bool)>;

// T is the concrete helper itself, handed on to Singleton so that each helper type has its own
// base class and its own handlers. kFormat is a compile-time constant, so a helper cannot change
// format while it runs.
template <class T, VexoMonetizationAdsFormat kFormat>
class VexoMonetizationAdsDelegate : public VexoAdsHelper::Singleton<T> {
 public:
  using Key = VexoMonetizationAdsPlacementKey;

  // The order matters: StartRequest returns at once while the manager holds no configuration for
  // the format. Passing nullopt is allowed and makes the manager look for the configuration saved
  // for this format; if there is none, the second call requests nothing.
  void StartWithConfigure(std::optional<VexoMonetizationAdsInitializationModel> model) {
    Manager().ConfigMonetizationAds(kFormat, std::move(model));
    Manager().StartRequest(kFormat);
  }
  // Unlike the readiness check, this passes the placement key on. The result is empty when the
  // manager finds no ad, so test it before reading the item.
  std::optional<VexoMonetizationAdsAdCacheItem> GetTopPriorityReadyAds(Key key) {
    return Manager().GetTopPriorityReadyAds(kFormat, key);
  }
  // Returns an id for RemoveStatusObserver.
  int AddStatusObserver(VexoMonetizationAdsStatusDidUpdateHandler handler) {
    return statusObservers_.Add(std::move(handler));
  }
  void RemoveStatusObserver(int id) { statusObservers_.Remove(id); }
  // The four setters each keep a single std::function. Passing an empty one switches that
  // notification off, because the lambdas in the constructor test the handler before calling it.
  void SetWillPlayHandler(VexoMonetizationAdsWillPlayHandler h) { willPlay_ = std::move(h); }
  void SetDidImpressionHandler(VexoMonetizationAdsDidImpressionHandler h) {
    didImpression_ = std::move(h);
  }
  void SetDidClickHandler(VexoMonetizationAdsDidClickHandler h) { didClick_ = std::move(h); }
  void SetDidFinishHandler(VexoMonetizationAdsDidFinishHandler h) { didFinish_ = std::move(h); }

 protected:
  using Format = VexoMonetizationAdsFormat;
  using Platform = VexoMonetizationAdsPlatform;

  // Subscribes to the five manager events. The ids are stored in the order written here, since a
  // braced list is evaluated left to right, and the destructor relies on that order. Each lambda
  // captures this, so the subscriptions must not outlive the object.
  VexoMonetizationAdsDelegate() {
    VexoMonetizationAdsManager& m = Manager();
    subscriptions_ = {
        m.MonetizationAdsDidUpdateStatus.Add([this](Format f, Key k, VexoMonetizationAdsStatus s) {
          // Observers get a plain ready flag: Ready gives true, while Loading and NotInitialize
          // both give false. The manager also sends this event when the status has not changed, so
          // an observer may hear the same value several times in a row.
          if (f == kFormat) statusObservers_(ToString(k), s == VexoMonetizationAdsStatus::Ready);
        }),
        m.MonetizationAdsWillStartPlaying.Add(
            [this](Format f, Platform p, Key k, const std::string& id, const std::string& e) {
              // A refused show comes through here too, with platform count, id "dummy" and a
              // non-empty error text. Handlers should therefore look at the error before treating
              // the call as a started ad.
              if (f == kFormat && willPlay_) willPlay_(p, ToString(k), id, e);
            }),
        m.MonetizationAdsDidImpression.Add(
            [this](Format f, Platform p, Key k, const std::string& id) {
              if (f == kFormat && didImpression_) didImpression_(p, ToString(k), id);
            }),
        m.MonetizationAdsDidClick.Add([this](Format f, Platform p, Key k, const std::string& id) {
          if (f == kFormat && didClick_) didClick_(p, ToString(k), id);
        }),
        m.MonetizationAdsDidFinished.Add(
            [this](Format f, Platform p, Key k, const std::string& id, bool reward) {
              // The last argument tells whether the reward was received. A show that was refused
              // or failed to start does not get here from that failure; it is announced through
              // the will-play handler instead.
              if (f == kFormat && didFinish_) didFinish_(p, ToString(k), id, reward);
            }),
    };
  }
  // Index i must match the i-th entry of the list in the constructor, because an id is given back
  // to the event that issued it. When adding an event, extend both places in the same order.
  ~VexoMonetizationAdsDelegate() {
    VexoMonetizationAdsManager& m = Manager();
    m.MonetizationAdsDidUpdateStatus.Remove(subscriptions_[0]);
    m.MonetizationAdsWillStartPlaying.Remove(subscriptions_[1]);
    m.MonetizationAdsDidImpression.Remove(subscriptions_[2]);
    m.MonetizationAdsDidClick.Remove(subscriptions_[3]);
    m.MonetizationAdsDidFinished.Remove(subscriptions_[4]);
  }

  static VexoMonetizationAdsManager& Manager() { return VexoMonetizationAdsManager::Instance(); }
  // Readiness is kept per format, so no placement key is taken. The place does not affect the
  // answer; it is only recorded with the tracking event when logEvent is true.
  bool IsReady(const std::string& place, bool logEvent) {
    return Manager().IsMonetizationAdsReady(kFormat, place, logEvent);
  }
  // Note the swapped order: the manager takes the key before the place. The place names the spot
  // in the game for tracking, while the key selects among the cached ads.
  void Show(const std::string& place, Key key) {
    Manager().ShowMonetizationAds(kFormat, key, place);
  }

 private:
  VexoAdsHelper::Event<const std::string&, bool> statusObservers_;
  VexoMonetizationAdsWillPlayHandler willPlay_;
  VexoMonetizationAdsDidImpressionHandler didImpression_;
  VexoMonetizationAdsDidClickHandler didClick_;
  VexoMonetizationAdsDidFinishHandler didFinish_;
  // Subscription ids by position: status, will-play, impression, click, finish.
  std::vector<int> subscriptions_;
};

class VexoVideoAdHelper
    : public VexoMonetizationAdsDelegate<VexoVideoAdHelper, VexoMonetizationAdsFormat::video> {
 public:
  // The unnamed Key parameter is accepted but ignored, so asking with different keys gives the
  // same answer.
  bool IsVideoReady(const std::string& place, Key, bool logEvent) {
    return IsReady(place, logEvent);
  }
  void PlayVideo(const std::string& place, Key key) { Show(place, key); }
  int AddVideoStatusUpdatingObserver(VexoMonetizationAdsStatusDidUpdateHandler h) {
    return AddStatusObserver(std::move(h));
  }
  void RemoveVideoStatusUpdatingObserver(int id) { RemoveStatusObserver(id); }
  void SetVideoWillPlayHandler(VexoMonetizationAdsWillPlayHandler h) {
    SetWillPlayHandler(std::move(h));
  }
  void SetVideoDidImpressionHandler(VexoMonetizationAdsDidImpressionHandler h) {
    SetDidImpressionHandler(std::move(h));
  }
  void SetVideoDidClickHandler(VexoMonetizationAdsDidClickHandler h) {
    SetDidClickHandler(std::move(h));
  }
  void SetVideoDidFinishHandler(VexoMonetizationAdsDidFinishHandler h) {
    SetDidFinishHandler(std::move(h));
  }

 protected:
  VexoVideoAdHelper() = default;
};

// Adds names only; a change to the behaviour belongs in the base template, where it reaches the
// other two formats as well.
class VexoInterstitialHelper
    : public VexoMonetizationAdsDelegate<VexoInterstitialHelper,
                                         VexoMonetizationAdsFormat::interstitials> {
 public:
  bool IsInterstitialReady(const std::string& place, Key, bool logEvent) {
    return IsReady(place, logEvent);
  }
  void ShowInterstitial(const std::string& place, Key key) { Show(place, key); }
  int AddInterstitialStatusUpdatingObserver(VexoMonetizationAdsStatusDidUpdateHandler h) {
    return AddStatusObserver(std::move(h));
  }
  void RemoveInterstitialStatusUpdatingObserver(int id) { RemoveStatusObserver(id); }
  void SetInterstitialWillPlayHandler(VexoMonetizationAdsWillPlayHandler h) {
    SetWillPlayHandler(std::move(h));
  }
  void SetInterstitialDidImpressionHandler(VexoMonetizationAdsDidImpressionHandler h) {
    SetDidImpressionHandler(std::move(h));
  }
  void SetInterstitialDidClickHandler(VexoMonetizationAdsDidClickHandler h) {
    SetDidClickHandler(std::move(h));
  }
  void SetInterstitialDidFinishHandler(VexoMonetizationAdsDidFinishHandler h) {
    SetDidFinishHandler(std::move(h));
  }

 protected:
  VexoInterstitialHelper() = default;
};

// Banners pass through the same show guard as the other formats: after a successful ShowBanner,
// another within five seconds is refused unless the first has been closed or has failed to start.
class VexoBannerAdHelper
    : public VexoMonetizationAdsDelegate<VexoBannerAdHelper, VexoMonetizationAdsFormat::banner> {
 public:
  bool IsBannerReady(const std::string& place, Key, bool logEvent) {
    return IsReady(place, logEvent);
  }
  void ShowBanner(const std::string& place, Key key) { Show(place, key); }
  int AddBannerStatusUpdatingObserver(VexoMonetizationAdsStatusDidUpdateHandler h) {
    return AddStatusObserver(std::move(h));
  }
  void RemoveBannerStatusUpdatingObserver(int id) { RemoveStatusObserver(id); }
  void SetBannerWillPlayHandler(VexoMonetizationAdsWillPlayHandler h) {
    SetWillPlayHandler(std::move(h));
  }
  void SetBannerDidImpressionHandler(VexoMonetizationAdsDidImpressionHandler h) {
    SetDidImpressionHandler(std::move(h));
  }
  void SetBannerDidClickHandler(VexoMonetizationAdsDidClickHandler h) {
    SetDidClickHandler(std::move(h));
  }
  void SetBannerDidFinishHandler(VexoMonetizationAdsDidFinishHandler h) {
    SetDidFinishHandler(std::move(h));
  }

 protected:
  VexoBannerAdHelper() = default;
};

// ==== native ads ================================================================================

enum class VexoNativeAdsType : int {
  // Values start at 1, so a zero-initialised integer matches none of these types.
  So = 1,
  Banner = 2,
  StandardBanner = 3,
  BigWin = 4,
  CardAds = 5
};
// Icon and Cover occupy separate bits, which makes All their union: 1 | 2 = 3.
enum class VexoNativeAdsLoadImageOption : int { None = 0, Icon = 1, Cover = 2, All = 3 };
enum class VexoNativeAdsPlatform : int { fb_an = 0, admob = 1, count = 2 };

struct VexoNativeAdsPlacementModel {
  std::string placementKey;
  std::vector<std::string> placementIdsArray;
  VexoNativeAdsLoadImageOption imageOption = VexoNativeAdsLoadImageOption::None;
  // Here count stands for "no network chosen", being one past the last real value.
  VexoNativeAdsPlatform platform = VexoNativeAdsPlatform::count;
};

struct NativeAdPresentationInfo {
  int type = 0;
  std::string platform, place, placementKey, placementId;
};

// (native type, network, place, placement key, placement id)
using NativeAdsHandler =
    std::function<void(VexoNativeAdsType, const std::string&, const std::string&,
                       const std::string&, const std::string&)>;
using NativeAdsDidRegester = NativeAdsHandler;
using NativeAdsDidClick = NativeAdsHandler;
using NativeAdsDidClose = NativeAdsHandler;

// The calls the facade below forwards. The bool results tell the caller whether an ad was shown,
// and the facade answers false itself when it has no manager.
class IVexoNativeAdsManager {
 public:
  virtual ~IVexoNativeAdsManager() = default;
  virtual void StartNativeAds(const std::vector<VexoNativeAdsPlacementModel>& models) = 0;
  virtual void ShowSoAds(const std::string& place) = 0;
  virtual bool ShowBannerAdAtPlace(const std::string& place) = 0;
  virtual void DismissBannerAdAtPlace(const std::string& place) = 0;
  virtual void ShowStandardBannerAds(const std::string& place) = 0;
  virtual void DismissStandardBannerAds(const std::string& place) = 0;
  virtual bool ShowBigWinAds(int reward, const std::string& place, int adStyle, int chestStyle) = 0;
  virtual bool ShowCardAd(int style, const std::string& place) = 0;
  virtual void SetNativeAdsDidRegesterHandler(NativeAdsDidRegester handler) = 0;
  virtual void SetNativeAdsDidClickHandler(NativeAdsDidClick handler) = 0;
  virtual void SetNativeAdsDidCloseHandler(NativeAdsDidClose handler) = 0;
};

class IVexoNativeAdsManagerBuilder {
 public:
  // Must stay virtual, since the helper deletes the concrete builder through a unique_ptr to this
  // interface.
  virtual ~IVexoNativeAdsManagerBuilder() = default;
  // The helper stores the returned pointer without deleting it, so the implementation keeps
  // ownership and must keep the object alive as long as the helper may use it. Null is acceptable
  // and leaves the facade inactive.
  virtual IVexoNativeAdsManager* NativeAdManager() = 0;
};

class VexoNativeAdHelper : public VexoAdsHelper::Singleton<VexoNativeAdHelper> {
 public:
  // Makes the builder (the program has none, so this stays a no-op facade).
  template <class Builder>
  void InitializeBuilder() {
    auto made = std::make_unique<Builder>();
    // Decided at compile time, so a Builder that does not implement the interface still compiles;
    // its object is destroyed at the end of this function and builder_ and manager_ stay as they
    // were.
    if constexpr (std::is_base_of_v<IVexoNativeAdsManagerBuilder, Builder>) {
      builder_ = std::move(made);
      manager_ = builder_->NativeAdManager();
    }
  }

  void StartNativeAds(const std::vector<VexoNativeAdsPlacementModel>& models) {
    if (manager_) manager_->StartNativeAds(models);
  }
  void ShowSoAd(const std::string& place) {
    if (manager_) manager_->ShowSoAds(place);
  }
  bool ShowBannerAd(const std::string& place) {
    // The && stops at a null manager, so the call is never made through a null pointer and the
    // answer is false.
    return manager_ && manager_->ShowBannerAdAtPlace(place);
  }
  void DismissBannerAd(const std::string& place) {
    if (manager_) manager_->DismissBannerAdAtPlace(place);
  }
  void ShowStandardBannerAds(const std::string& place) {
    if (manager_) manager_->ShowStandardBannerAds(place);
  }
  void DismissStandardBannerAds(const std::string& place) {
    if (manager_) manager_->DismissStandardBannerAds(place);
  }
  bool ShowBigWinAds(int reward, const std::string& place, int adStyle, int chestStyle) {
    return manager_ && manager_->ShowBigWinAds(reward, place, adStyle, chestStyle);
  }
  bool ShowCardAd(int style, const std::string& place) {
    return manager_ && manager_->ShowCardAd(style, place);
  }
  void SetNativeAdsDidRegesterHandler(NativeAdsDidRegester h) {
    // Without a manager the handler is discarded when the call returns, not kept for later.
    // Handlers must therefore be set after InitializeBuilder has supplied a manager.
    if (manager_) manager_->SetNativeAdsDidRegesterHandler(std::move(h));
  }
  void SetNativeAdsDidClickHandler(NativeAdsDidClick h) {
    if (manager_) manager_->SetNativeAdsDidClickHandler(std::move(h));
  }
  void SetNativeAdsDidCloseHandler(NativeAdsDidClose h) {
    if (manager_) manager_->SetNativeAdsDidCloseHandler(std::move(h));
  }

 protected:
  VexoNativeAdHelper() = default;

 private:
  std::unique_ptr<IVexoNativeAdsManagerBuilder> builder_;
  // Borrowed from the builder; null means that no native ads are available.
  IVexoNativeAdsManager* manager_ = nullptr;
};
