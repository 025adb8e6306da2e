// The engine vendor's network adapter.
#include "ads/adapters/VexoAdEngineNetTurk.h"

#include <algorithm>

namespace {
using Format = VexoMonetizationAdsFormat;

// Lets the SDK load placements by itself and translates its callbacks into reports for the
// mediation. Both formats share one game id, one SDK start and one pending-show slot. Load results
// are matched to a format by looking the placement up in that format's id list, while show results
// go to the format stored in the slot when the show began. The slot is guarded by a lock and read
// in the callback itself; the reports are then posted with copies of what they need.
bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

// The name becomes the error text of a failed load; a value outside the listed states comes out as
// its number.
std::string VexoAdEngineNetTurk::ToString(PlacementState state) {
  switch (state) {
    case PlacementState::Ready:
      return "Ready";
    case PlacementState::NotAvailable:
      return "NotAvailable";
    case PlacementState::Disabled:
      return "Disabled";
    case PlacementState::Waiting:
      return "Waiting";
    case PlacementState::NoFill:
      return "NoFill";
  }
  return std::to_string(static_cast<int>(state));
}

// The leading :: is needed because the class's own ToString(PlacementState) hides the free
// function that takes a platform.
VexoAdEngineNetTurk::VexoAdEngineNetTurk()
    : VexoAdSimTurk(::ToString(VexoMonetizationAdsPlatform::enginenet)) {}

// ==== initialisation ============================================================================

void VexoAdEngineNetTurk::InitFormat(Format format, const Settings& settings, const Ids& ids) {
  // Ids are stored even when the SDK can't start yet. Example: InitVideo with an app id and "v"
  // starts the SDK with "v" on auto-load; InitInterstitial with "i" then finds it running and
  // enables "i" directly. Had the first call come without an app id, "v" would wait in its list
  // until a later call brought one.
  Ids& list = format == Format::video ? mAllVideoPlacementIds : mAllInterstitialPlacementIds;
  list.insert(list.end(), ids.begin(), ids.end());
  // The SDK loads every placement of the app by itself, this format's too.
  if (mIsSDKInitialized) Sdk().EnableAutoLoad(KindOf(format), list);
  // The first non-empty app id wins; later ones are ignored.
  if (settings.app_id.empty() || !mGameId.empty()) return;
  mGameId = settings.app_id;
  mInitSDK();
}

void VexoAdEngineNetTurk::InitVideo(const Settings& sdkConfig, const Ids& placementIds) {
  InitFormat(Format::video, sdkConfig, placementIds);
}

void VexoAdEngineNetTurk::InitInterstitial(const Settings& interstitialConfig,
                                           const Ids& interstitialPlacementIds) {
  InitFormat(Format::interstitials, interstitialConfig, interstitialPlacementIds);
}

void VexoAdEngineNetTurk::mInitSDK() {
  // The simulated SDK runs on every platform this game runs on.
  if (mIsSDKInitialized || mGameId.empty()) return;
  // The listener goes in before Initialize and auto-load, so the first placement events already
  // have a receiver.
  mAddPlacementContentHandler();
  Sdk().SetMetadata("gdpr.consent", AdsConsent() ? "true" : "false");
  Sdk().SetTestMode(false);
  Sdk().Initialize(mGameId);
  Sdk().EnableAutoLoad(Kind::Rewarded, mAllVideoPlacementIds);
  Sdk().EnableAutoLoad(Kind::Interstitial, mAllInterstitialPlacementIds);
  mIsSDKInitialized = true;
  OnPlatformInitialized(true);
}

void VexoAdEngineNetTurk::mAddPlacementContentHandler() {
  Sdk().SetListener(this);
}

// ==== placement events ==========================================================================

void VexoAdEngineNetTurk::OnAdLoaded(Kind, const std::string& id) {
  // The SDK's ad kind is ignored, since the id lists decide the format. The id is copied because
  // the posted call outlives the callback's reference.
  Post([this, id] { onPlacementContentReady(id, PlacementState::Ready); });
}

void VexoAdEngineNetTurk::OnAdFailedToLoad(Kind, const std::string& id, int code,
                                           const std::string&) {
  // The distinction matters further on: onPlacementContentStateChanged lets just NoFill through,
  // so other error codes produce no failed-load report.
  const PlacementState state =
      code == simads::kErrorNoFill ? PlacementState::NoFill : PlacementState::NotAvailable;
  Post([this, id, state] { onPlacementContentStateChanged(id, state); });
}

void VexoAdEngineNetTurk::onPlacementContentReady(const std::string& placementId,
                                                  PlacementState state) {
  if (placementId.empty() || state != PlacementState::Ready) return;
  mHandleVideoLogicOnPlacementContentReady(placementId, state);
  mHandleInterstitialLogicOnPlacementContentReady(placementId, state);
}

void VexoAdEngineNetTurk::onPlacementContentStateChanged(const std::string& placementId,
                                                         PlacementState state) {
  if (state != PlacementState::NoFill) return;
  mHandleVideoLogicOnPlacementContentStateChanged(placementId, state);
  mHandleInterstitialLogicOnPlacementContentStateChanged(placementId, state);
}

void VexoAdEngineNetTurk::mHandleVideoLogicOnPlacementContentReady(const std::string& id,
                                                                   PlacementState) {
  // The video and interstitial lookups are independent, so an id present in both lists is reported
  // for both formats.
  if (Contains(mAllVideoPlacementIds, id)) ReportLoaded(Format::video, id);
}
void VexoAdEngineNetTurk::mHandleInterstitialLogicOnPlacementContentReady(const std::string& id,
                                                                          PlacementState) {
  if (Contains(mAllInterstitialPlacementIds, id)) ReportLoaded(Format::interstitials, id);
}
void VexoAdEngineNetTurk::mHandleVideoLogicOnPlacementContentStateChanged(const std::string& id,
                                                                          PlacementState state) {
  if (Contains(mAllVideoPlacementIds, id)) ReportLoadFailed(Format::video, id, ToString(state));
}
void VexoAdEngineNetTurk::mHandleInterstitialLogicOnPlacementContentStateChanged(
    const std::string& id, PlacementState state) {
  if (Contains(mAllInterstitialPlacementIds, id)) {
    ReportLoadFailed(Format::interstitials, id, ToString(state));
  }
}

// ==== showing ===================================================================================

std::optional<simads::AdKind> VexoAdEngineNetTurk::ReadyContent(const std::string& placementId,
                                                                Kind preferred) {
  // A placement may hold content of either kind. The format's own kind is tried first, then the
  // other, so CanPlayVideo can be true when just an interstitial is ready.
  const Kind other = preferred == Kind::Rewarded ? Kind::Interstitial : Kind::Rewarded;
  if (Sdk().IsReady(preferred, placementId)) return preferred;
  if (Sdk().IsReady(other, placementId)) return other;
  return std::nullopt;
}

bool VexoAdEngineNetTurk::CanPlayVideo(const std::string& placementId) {
  return ReadyContent(placementId, Kind::Rewarded).has_value();
}

bool VexoAdEngineNetTurk::CanShowInterstitial(const std::string& placementId) {
  return ReadyContent(placementId, Kind::Interstitial).has_value();
}

void VexoAdEngineNetTurk::PlayVideo(const std::string& placementId) {
  Show(Format::video, placementId);
}

void VexoAdEngineNetTurk::ShowInterstitial(const std::string& placementId) {
  Show(Format::interstitials, placementId);
}

void VexoAdEngineNetTurk::Show(Format format, const std::string& placementId) {
  // Readiness is looked up again to learn which kind to show. Example: a video is asked for on "p"
  // where just an interstitial is ready: the SDK shows the interstitial, but the slot says video,
  // so start and close are reported as video.
  if (auto kind = ReadyContent(placementId, KindOf(format))) {
    {
      // The slot is filled before Show so that even an immediate callback finds it. The lock is
      // released first, because a callback running inside Show takes the same non-recursive mutex
      // and would deadlock.
      std::lock_guard lock(mutex_);
      show_ = PendingShow{format, placementId};
    }
    Sdk().Show(*kind, placementId);
    return;
  }
  // Nothing was ready, so the error is reported and the slot is left as it was.
  ReportWillStart(format, placementId, kNotPlayable);
}

std::optional<VexoAdEngineNetTurk::PendingShow> VexoAdEngineNetTurk::TakeShow() {
  // Reading and emptying under one lock means that of several finish or failure callbacks for a
  // show, just the first gets it.
  std::lock_guard lock(mutex_);
  return std::exchange(show_, std::nullopt);
}

std::optional<VexoAdEngineNetTurk::PendingShow> VexoAdEngineNetTurk::CurrentShow() const {
  // Returns a copy and leaves the slot filled, since the finish or failure callback still has to
  // take it.
  std::lock_guard lock(mutex_);
  return show_;
}

// The start callback of the show.
void VexoAdEngineNetTurk::OnAdOpened(Kind, const std::string&) {
  if (auto show = CurrentShow()) {
    Post([this, show = *show] { ReportWillStart(show.format, show.placementId, ""); });
  }
}

// The finish callback: a video watched to its end finished, any other skipped.
void VexoAdEngineNetTurk::OnAdShowEnded(Kind, const std::string&, bool watchedToEnd) {
  auto show = TakeShow();
  if (!show) return;  // a repeated finish
  const ShowResult result = watchedToEnd ? ShowResult::Finished : ShowResult::Skipped;
  Post([this, show = *show, result] {
    // The format asked for decides, not the kind shown: a skipped video gives false, a finished
    // one true, and an interstitial true either way.
    const bool reward = show.format != Format::video || result == ShowResult::Finished;
    ReportImpressionAndClose(show.format, show.placementId, reward);
  });
}

void VexoAdEngineNetTurk::OnAdFailedToShow(Kind, const std::string&, int, const std::string&) {
  // Taking the show here also silences a finish callback that might follow. The non-empty last
  // argument marks the start as failed, where OnAdOpened passes an empty one.
  auto show = TakeShow();
  if (!show) return;
  Post([this, show = *show] { ReportWillStart(show.format, show.placementId, "show fail"); });
}
