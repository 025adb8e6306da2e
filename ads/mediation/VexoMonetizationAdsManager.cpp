// The mediation manager.
#include "ads/mediation/VexoMonetizationAdsManager.h"

#include <random>

#include "ads/mediation/AdSDKInitializtionCoordinator.h"
#include "ads/mediation/AdsClock.h"
#include "ads/mediation/MonetizationAdsEnumToQeEventHelper.h"
#include "ads/mediation/VexoAdsMainThreadDispatcher.h"
#include "engine/prefs.h"

using Helper = MonetizationAdsEnumToQeEventHelper;
using VexoAdsHelper::DebugEventLogManager;

namespace {

// Placement key used for adapter reports. The adapter callbacks carry no key of their own, so
// their events, order lookups and request results all go under this one.
constexpr const char* kGlobal = "global";

// Holding the function in a local static means it is constructed on first use, whichever code asks
// for it first.
std::function<int()>& RandomDraw() {
  static std::function<int()> draw;
  return draw;
}

int Draw() {
  // An empty std::function tests false, which is how SetRandomDraw(nullptr) leads back to the
  // random engine below. A replacement must keep to 0..99 itself, as its result is not checked.
  if (RandomDraw()) return RandomDraw()();
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 99)(engine);
}

std::string SavedConfigKey(VexoMonetizationAdsFormat format) {
  // The format is part of the key so that saving one format's configuration does not overwrite
  // another's. Changing the key text would make copies saved earlier unreachable.
  return ToString(format) + "_" + VexoMonetizationAdsManager::kSavedConfigKey;
}

}  // namespace

void VexoMonetizationAdsManager::SetRandomDraw(std::function<int()> draw) {
  RandomDraw() = std::move(draw);
}

// The dispatcher receives a pointer to mCurrentRequestStrategy, which the class declares before
// it. Members are built in declaration order and destroyed in reverse, so the strategy outlives
// its user; keep that order in the header.
VexoMonetizationAdsManager::VexoMonetizationAdsManager()
    : mWorkDispatcher(&mCurrentRequestStrategy) {
  for (Format format : kAllAdsFormats) {
    monetizationAdsStatus[format] = VexoMonetizationAdsStatus::NotInitialize;
  }
  // Without a running engine the dispatcher is not activated and the SDK coordinator is not
  // created, yet the manager can still be constructed and ticked by hand.
  if (engine::Engine::CurrentOrNull() != nullptr) {
    VexoAdsMainThreadDispatcher::Instance().Active();
    AdSDKInitializtionCoordinator::Instance();
  }
  VexoAdsMainThreadDispatcher::SetFrameHook([this] { Tick(); });
}

VexoMonetizationAdsManager::~VexoMonetizationAdsManager() {
  // The hook captured this, so it is replaced by an empty one before the object goes away.
  VexoAdsMainThreadDispatcher::SetFrameHook({});
}

// ==== game side ==================================================================================

void VexoMonetizationAdsManager::ConfigMonetizationAds(
    Format format, std::optional<VexoMonetizationAdsInitializationModel> model) {
  QeEventTracker::OnlyMonetizationAdsInternalCall_ConfigSDKVersion(Version);
  // Settles on the given model or the saved copy. The result may still be empty, and the
  // dispatcher is told in that case too.
  auto settled = CheckUseLocalInitializationData(format, std::move(model));
  // Must precede the hand-over, so that the dispatcher gets a model with its placement orders
  // already numbered.
  if (settled) settled->NumberPlacementOrders();
  mWorkDispatcher.OnInitializationConfig(format, settled, this);
  // Several formats are configured one after another, but the launch event is sent for the first
  // call only, even when that call found no configuration.
  if (mIsFirstConfigMonetizationAds) {
    mIsFirstConfigMonetizationAds = false;
    QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent();
  }
}

std::optional<VexoMonetizationAdsInitializationModel>
VexoMonetizationAdsManager::CheckUseLocalInitializationData(
    Format format, std::optional<VexoMonetizationAdsInitializationModel> model) {
  engine::Preferences& prefs = engine::Prefs();
  if (model) {
    // Comes before the Save below, which then also covers the percentage and state set in here.
    mEnableAdInternalEventByPercentage(model->internalEventPercentage);
    const std::string text = model->ToJsonText();
    // An empty text is not stored, so a copy saved earlier survives it.
    if (!text.empty()) {
      prefs.SetString(SavedConfigKey(format), text);
      prefs.Save();
    }
    return model;
  }
  const std::string saved = prefs.GetString(SavedConfigKey(format));
  // First run without a model: nothing is saved yet, so the format stays without a configuration.
  if (saved.empty()) return std::nullopt;
  auto restored = VexoMonetizationAdsInitializationModel::FromJsonText(saved);
  if (restored) mEnableAdInternalEventByPercentage(restored->internalEventPercentage);
  return restored;
}

void VexoMonetizationAdsManager::mEnableAdInternalEventByPercentage(int percentage) {
  // The first configuration of any format decides for the whole run; a different percentage in a
  // later format's model is ignored.
  if (_hasConfigAdInternalEventPercentage) return;
  _hasConfigAdInternalEventPercentage = true;
  engine::Preferences& prefs = engine::Prefs();
  const int savedPercentage = prefs.GetInt(kPercentageKey, 0);
  // Draws again only when the percentage changed, so a device keeps its side between runs. With
  // 30, draws 0 to 29 store 1 and 30 to 99 store -1; a later run with 30 again skips the draw and
  // reads the stored state.
  if (savedPercentage != percentage) {
    prefs.SetInt(kPercentageKey, percentage);
    // On for a draw below the percentage: exactly p of 100 draws.
    prefs.SetInt(kStateKey, Draw() < percentage ? 1 : -1);
  }
  // The default 0 counts as off. That covers a first run with percentage 0, which equals the
  // default saved value and so never draws.
  QeEventTracker::OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(
      prefs.GetInt(kStateKey, 0) > 0);
}

void VexoMonetizationAdsManager::StartRequest(Format format) {
  if (GetMonetizationInitializationConfig(format) == nullptr) return;
  mWorkDispatcher.RequestMonetizationAds(format);
}

bool VexoMonetizationAdsManager::IsMonetizationAdsReady(Format format, const std::string& place,
                                                        bool logEvent) {
  // Reads the status stored at the last update instead of asking the cache again, so whatever
  // changes the cache has to be followed by mUpdateMonetizationAdsStatus.
  const bool ready = Status(format) == VexoMonetizationAdsStatus::Ready;
  if (logEvent) {
    // Looked up for the event alone; it does not influence the answer.
    auto top = GetTopPriorityReadyAds(format, Key::global);
    QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(
        ready, Helper::ConvertAdFormat(format), place, top ? top->placementId : "get nothing");
  }
  return ready;
}

std::optional<VexoMonetizationAdsAdCacheItem> VexoMonetizationAdsManager::GetTopPriorityReadyAds(
    Format format, Key key) {
  if (GetMonetizationInitializationConfig(format) == nullptr) {
    // Without a configuration there is no priority order to apply, so any cached ad of the format
    // will do.
    return mWorkDispatcher.MonetizationCache().GetAnyMonetizationAds(format);
  }
  return mWorkDispatcher.GetTopPriorityReadyMonetizationAds(format, ToString(key));
}

void VexoMonetizationAdsManager::ShowMonetizationAds(Format format, Key key,
                                                     const std::string& place) {
  const engine::Ticks now = VexoAdsHelper::GameNow();
  const engine::Ticks last =
      mLastBeginPlayingTime.contains(format) ? mLastBeginPlayingTime[format] : 0;
  // Frees a format whose close report never came. If a show began at 100 s, a call at 103 s is
  // still refused, but at 105 s the difference reaches five seconds and the flag is cleared. A
  // format that has not been shown counts from 0.
  if (now - last >= engine::SecondsToTicks(kShowGuardSeconds)) mIsPlaying[format] = false;
  const auto qeFormat = Helper::ConvertAdFormat(format);
  if (mIsPlaying[format]) {
    DebugEventLogManager::Instance().LogDebugInfo(format, "unknown", "unknown",
                                                  VexoAdsHelper::AdLogStage::PlayFailed,
                                                  "there is a ad playing");
    QeEventTracker::OnlyMonetizationAdsInternalCall_TrackTryPlay(qeFormat, place,
                                                                 "there's already a ad playing");
    // A refusal is announced like a start, with platform count and an error text, so the game gets
    // an answer for this call as well. The running show's place and binding are left untouched.
    MonetizationAdsWillStartPlaying(format, Platform::count, key, "dummy", "already a playing ad");
    return;
  }
  // Place and flag are set before the dispatcher is called, because an adapter may report during
  // that call: an impression reads the place, and a start error must be able to clear the flag.
  mPlace[format] = place;
  mIsPlaying[format] = true;
  // Unbinds the previous show, so that its late close or impression is not taken for this one.
  mShown.erase(format);
  // The show is bound to the ad taken for it before its adapter is asked, since the adapter may
  // report at once.
  VexoAdTurk* turk = mWorkDispatcher.ShowMonetizationAds(
      format, ToString(key), [&](const VexoMonetizationAdsAdCacheItem& item) {
        // The lambda captures format by reference and is therefore valid only until
        // ShowMonetizationAds of the dispatcher returns.
        mShown[format] = ShownAd{item.platform, item.placementId};
      });
  if (turk != nullptr) {
    // Set only after an adapter took the show, so a failed attempt does not restart the
    // five-second guard.
    mLastBeginPlayingTime[format] = now;
    QeEventTracker::OnlyMonetizationAdsInternalCall_TrackTryPlay(qeFormat, place, "ok");
    return;
  }
  QeEventTracker::OnlyMonetizationAdsInternalCall_TrackTryPlay(qeFormat, place,
                                                               "did not find a playable ad");
  mUpdateMonetizationAdsStatus(format, key);
  // Cleared before the will-play event, so that a handler that tries another show from there is
  // not turned away by this failed one.
  mIsPlaying[format] = false;
  MonetizationAdsWillStartPlaying(format, Platform::count, key, "dummy",
                                  "did not find a playable ad");
  MonetizationAdsDidUpdateStatus(format, key, Status(format));
}

const VexoMonetizationAdsInitializationModel*
VexoMonetizationAdsManager::GetMonetizationInitializationConfig(Format format) const {
  return mWorkDispatcher.GetMonetizationInitializationConfig(format);
}

VexoMonetizationAdsStatus VexoMonetizationAdsManager::Status(Format format) const {
  // Uses find because the method is const and operator[] would insert an entry.
  auto it = monetizationAdsStatus.find(format);
  return it == monetizationAdsStatus.end() ? VexoMonetizationAdsStatus::NotInitialize : it->second;
}

bool VexoMonetizationAdsManager::IsPlaying(Format format) const {
  auto it = mIsPlaying.find(format);
  return it != mIsPlaying.end() && it->second;
}

int VexoMonetizationAdsManager::PlatformFillCount(Platform network) const {
  auto it = mPlatformsFillCount.find(network);
  return it == mPlatformsFillCount.end() ? 0 : it->second;
}

void VexoMonetizationAdsManager::Tick() {
  mWorkDispatcher.Tick();
}

void VexoMonetizationAdsManager::mUpdateMonetizationAdsStatus(Format format, Key key) {
  // The given key is looked up, but the result is stored for the whole format, so the latest
  // update decides what IsMonetizationAdsReady answers. An empty cache gives Loading, even if no
  // request is running.
  const bool cached =
      mWorkDispatcher.MonetizationCache().HasCacheAtPlacementKey(format, ToString(key));
  monetizationAdsStatus[format] =
      cached ? VexoMonetizationAdsStatus::Ready : VexoMonetizationAdsStatus::Loading;
  MonetizationAdsDidUpdateStatus(format, key, monetizationAdsStatus[format]);
}

// ==== adapter side ===============================================================================

void VexoMonetizationAdsManager::ReportInternal(QeEventAdSDKInternalEventEnum kind, Format format,
                                                Platform network, const std::string& id,
                                                const std::string& message, bool flag) {
  // Adds the placement's position in the request order to each internal event, so callers need to
  // supply only the network and id.
  QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(
      kind, Helper::ConvertAdFormat(format), Helper::ConvertPlatform(network), kGlobal, id,
      mCurrentRequestStrategy.GetPlacementIdOrder(format, kGlobal, id), message, flag);
}

VexoMonetizationAdsManager::ShownAd* VexoMonetizationAdsManager::ShownFor(Format format,
                                                                          Platform network,
                                                                          const std::string& id,
                                                                          const char* report) {
  auto it = mShown.find(format);
  // Both network and id must match. The returned pointer refers into mShown and becomes invalid
  // once that entry is erased.
  if (it != mShown.end() && it->second.network == network && it->second.id == id) {
    return &it->second;
  }
  VexoAdDebug::LogStrategyError(format, std::string(report) + " of " + ToString(network) + " " +
                                            id + " matches no show in progress; ignored");
  return nullptr;
}

void VexoMonetizationAdsManager::monetizationAdsDidRequest(Format format, Platform network,
                                                           const std::string& id) {
  DebugEventLogManager::Instance().DidRequest(format, network, id);
  ReportInternal(QeEventAdSDKInternalEventEnum::request, format, network, id);
  mWorkDispatcher.OnRequestBegin(format, network, id);
}

void VexoMonetizationAdsManager::monetizationAdsLoaded(Format format, Platform network,
                                                       const std::string& id) {
  DebugEventLogManager::Instance().DidResponse(format, network, id, "");
  // Counted before the event is built, so the first fill is reported as 1. The totals run for the
  // manager's lifetime and are not reset by a new configuration.
  mTotalFillCount++;
  mPlatformsFillCount[network]++;
  QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(
      Helper::ConvertAdFormat(format), Helper::ConvertPlatform(network), kGlobal, id,
      mCurrentRequestStrategy.GetPlacementIdOrder(format, kGlobal, id), mTotalFillCount,
      mPlatformsFillCount[network]);
  // The dispatcher has to take the result first, since the status update on the next line is
  // derived from the cache.
  mWorkDispatcher.OnRequestFinished(format, kGlobal, network, id, true, "");
  mUpdateMonetizationAdsStatus(format, Key::global);
}

void VexoMonetizationAdsManager::monetizationAdsDidLoadFailed(Format format, Platform network,
                                                              const std::string& id,
                                                              const std::string& error) {
  // The log needs a non-empty text here, because an empty one is what a successful load passes.
  // The event and the dispatcher still receive the original error.
  DebugEventLogManager::Instance().DidResponse(format, network, id,
                                               error.empty() ? "failed" : error);
  ReportInternal(QeEventAdSDKInternalEventEnum::fill_failed, format, network, id, error);
  mWorkDispatcher.OnRequestFinished(format, kGlobal, network, id, false, error);
}

void VexoMonetizationAdsManager::monetizationAdsWillStart(Format format, Platform network,
                                                          const std::string& id,
                                                          const std::string& error) {
  DebugEventLogManager::Instance().DidShow(format, network, id, error);
  ReportInternal(QeEventAdSDKInternalEventEnum::will_play, format, network, id, error);
  MonetizationAdsWillStartPlaying(format, network, Key::global, id, error);
  mUpdateMonetizationAdsStatus(format, Key::global);
  // An empty error means that the ad started. Otherwise the flag is cleared at once, so the next
  // show need not wait out the guard, and the binding is removed only if it belongs to this ad,
  // leaving another ad's show alone.
  if (!error.empty()) {
    mIsPlaying[format] = false;
    auto shown = mShown.find(format);
    if (shown != mShown.end() && shown->second.network == network && shown->second.id == id) {
      mShown.erase(shown);
    }
  }
  mWorkDispatcher.OnMonetizationAdsWillStart(format, network, id, error);
}

void VexoMonetizationAdsManager::monetizationAdsDidImpression(Format format, Platform network,
                                                              const std::string& id,
                                                              bool receivedReward) {
  ShownAd* shown = ShownFor(format, network, id, "impression");
  // A second impression of the same show ends here, so each show counts at most one.
  if (shown == nullptr || shown->impressed) return;
  shown->impressed = true;
  DebugEventLogManager::Instance().DidImpression(format, network, id);
  ReportInternal(QeEventAdSDKInternalEventEnum::impression, format, network, id, "",
                 receivedReward);
  // Only these two formats have an impression event of this kind; others still send the internal
  // event above and the manager's own event below.
  if (format == Format::video || format == Format::interstitials) {
    QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdEvent(
        format == Format::video ? QeMonetizationEventEnum::video_imp
                                : QeMonetizationEventEnum::interstitial_imp,
        Helper::ConvertPlatform(network), kGlobal, id, mPlace[format], receivedReward);
  }
  MonetizationAdsDidImpression(format, network, Key::global, id);
}

void VexoMonetizationAdsManager::monetizationAdsClosedWithReward(Format format, Platform network,
                                                                 const std::string& id,
                                                                 bool receivedReward) {
  if (ShownFor(format, network, id, "close") == nullptr) return;
  // Erased before any event goes out, so a repeated close report finds no match and the game
  // cannot receive a second finish or reward for this show.
  mShown.erase(format);
  DebugEventLogManager::Instance().DidClose(format, network, id, receivedReward);
  ReportInternal(QeEventAdSDKInternalEventEnum::close, format, network, id,
                 receivedReward ? "has reward" : "no reward");
  MonetizationAdsDidFinished(format, network, Key::global, id, receivedReward);
  mIsPlaying[format] = false;
  mWorkDispatcher.OnMonetizationAdsClose(format, network, id, receivedReward);
}

void VexoMonetizationAdsManager::monetizationAdsDidClick(Format format, Platform network,
                                                         const std::string& id) {
  // Clicks are not checked against the show in progress: repeated ones are each reported, and one
  // arriving after the close still counts. The place sent is that of the format's latest accepted
  // show attempt.
  DebugEventLogManager::Instance().DidClick(format, network, id);
  ReportInternal(QeEventAdSDKInternalEventEnum::click, format, network, id);
  if (format == Format::video || format == Format::interstitials) {
    QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdEvent(
        format == Format::video ? QeMonetizationEventEnum::video_click
                                : QeMonetizationEventEnum::interstitial_click,
        Helper::ConvertPlatform(network), kGlobal, id, mPlace[format], true);
  }
  MonetizationAdsDidClick(format, network, Key::global, id);
}
