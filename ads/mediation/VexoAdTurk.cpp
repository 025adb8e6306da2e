// The adapter base: format dispatch, the queue of loads asked before the SDK started, consent.
#include "ads/mediation/VexoAdTurk.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/resources.h"

using Format = VexoMonetizationAdsFormat;

// Only reports; the caller carries on, so an adapter may leave out a format it does not support.
void VexoAdTurk::LogNotIntegrated(const char* what) const {
  engine::Log::Error(ToString(Platform()) + " " + what +
                     " is not integrated!!! If you intend it, just ignore this error log");
}

void VexoAdTurk::InitVideo(const Settings&, const Ids&) {
  LogNotIntegrated("Video");
}
void VexoAdTurk::InitInterstitial(const Settings&, const Ids&) {
  LogNotIntegrated("Interstitial");
}
void VexoAdTurk::InitBanner(const Settings&, const Ids&) {
  LogNotIntegrated("Banner");
}

// May be called again for a format: the settings are replaced and the ids appended, but the Init
// method runs only the first time. After calls with ids a, b and then c, the list holds all three
// while Init received a and b.
void VexoAdTurk::InitMonetizationAds(Format format, const std::optional<Settings>& settings,
                                     const std::optional<Ids>& ids) {
  if (!settings || !ids) return;
  _monetizationAdsInitializationSdks[format] = *settings;
  Ids& all = _allPlacementIds[format];
  all.insert(all.end(), ids->begin(), ids->end());
  _adNeedLoadBeforeInit[format];
  if (HasConfigPlatform(format)) return;
  // Set before the Init method runs, so anything it calls back into already sees the format as
  // configured.
  _hasConfigPlatform[format] = true;
  switch (format) {
    case Format::video:
      InitVideo(*settings, *ids);
      break;
    case Format::interstitials:
      InitInterstitial(*settings, *ids);
      break;
    case Format::banner:
      InitBanner(*settings, *ids);
      break;
    case Format::native:
      break;
  }
}

bool VexoAdTurk::HasConfigPlatform(Format format) const {
  auto it = _hasConfigPlatform.find(format);
  return it != _hasConfigPlatform.end() && it->second;
}

bool VexoAdTurk::HasConfigInPlacementIdList(Format format, const std::string& id) const {
  auto it = _allPlacementIds.find(format);
  return it != _allPlacementIds.end() &&
         std::find(it->second.begin(), it->second.end(), id) != it->second.end();
}

// AdMob video is fixed at 1 whatever the settings say. Elsewhere missing settings count as 0, and
// values below 2 become 1, so the result is never under 1; a configured 3 stays 3.
int VexoAdTurk::GetMaxConcurrentNumber(Format format) const {
  if (format == Format::video && Platform() == VexoMonetizationAdsPlatform::admob) return 1;
  auto it = _monetizationAdsInitializationSdks.find(format);
  const int number = it == _monetizationAdsInitializationSdks.end()
                         ? 0
                         : it->second.max_concurrent_placement_number;
  return number < 2 ? 1 : number;
}

// A format the adapter sets no limit for gets kNoLimit, which leaves the choice to the other limit
// in the min of CanExplicitLoadMonetizationAds.
int VexoAdTurk::GetMaxRequestConcurrentNumber(Format format) const {
  const auto limits = MaxRequestConcurrentNumber();
  auto it = limits.find(format);
  return it == limits.end() ? kNoLimit : it->second;
}

// Before the SDK has started the queue decides first, then the adapter is asked in either case.
// With a concurrency of 3 and a request limit of 2, a third id is refused while two are waiting.
bool VexoAdTurk::CanExplicitLoadMonetizationAds(Format format, const std::string& id) {
  if (!HasConfigPlatform(format) || id.empty()) return false;
  if (!_isPlatformInitialized) {
    const Ids& queue = _adNeedLoadBeforeInit[format];
    // An id already waiting is refused, or it would be loaded twice when the queue is released.
    if (std::find(queue.begin(), queue.end(), id) != queue.end()) return false;
    // The queue holds loads that will all start at once: keep it within the request limit too.
    const int limit =
        std::min(GetMaxConcurrentNumber(format), GetMaxRequestConcurrentNumber(format));
    if (static_cast<int>(queue.size()) >= limit) return false;
  }
  switch (format) {
    case Format::video:
      return CanExplicitLoadVideo(id);
    case Format::interstitials:
      return CanExplicitLoadInterstitial(id);
    case Format::banner:
      return CanExplicitLoadBanner(id);
    case Format::native:
      return false;
  }
  return false;
}

// Queues the id until the SDK has started and loads it directly afterwards. It does not check for
// duplicates or limits itself; CanExplicitLoadMonetizationAds does that and should be asked first.
void VexoAdTurk::LoadMonetizationAds(Format format, const std::string& id) {
  if (!HasConfigPlatform(format)) return;
  if (!_isPlatformInitialized) {
    _adNeedLoadBeforeInit[format].push_back(id);
    return;
  }
  switch (format) {
    case Format::video:
      LoadVideo(id);
      break;
    case Format::interstitials:
      LoadInterstitial(id);
      break;
    case Format::banner:
      LoadBanner(id);
      break;
    case Format::native:
      break;
  }
}

bool VexoAdTurk::CanShowMonetizationAds(Format format, const std::string& id) {
  if (!HasConfigPlatform(format) || id.empty() || !_isPlatformInitialized) return false;
  switch (format) {
    case Format::video:
      return CanPlayVideo(id);
    case Format::interstitials:
      return CanShowInterstitial(id);
    case Format::banner:
      return CanShowBanner(id);
    case Format::native:
      return false;
  }
  return false;
}

// Checks only that the format is configured; whether the id can be shown is for
// CanShowMonetizationAds to answer beforehand.
void VexoAdTurk::ShowMonetizationAds(Format format, const std::string& id) {
  if (!HasConfigPlatform(format)) return;
  switch (format) {
    case Format::video:
      PlayVideo(id);
      break;
    case Format::interstitials:
      ShowInterstitial(id);
      break;
    case Format::banner:
      ShowBanner(id);
      break;
    case Format::native:
      break;
  }
}

// Releases the queued loads once the SDK has started. After a failed start the queue stays as it
// is, so a later success still loads it.
void VexoAdTurk::OnPlatformInitialized(bool success, const std::string&) {
  if (!success) return;
  // Must be set before the loop, or LoadMonetizationAds would put every id back in the queue.
  _isPlatformInitialized = true;
  // The queue is taken out first, so the loop does not walk a map that the loads may touch. A
  // moved-from map has no guaranteed content, hence the clear.
  auto queued = std::move(_adNeedLoadBeforeInit);
  _adNeedLoadBeforeInit.clear();
  for (auto& [format, ids] : queued) {
    _adNeedLoadBeforeInit[format];
    for (const std::string& id : ids) LoadMonetizationAds(format, id);
  }
}

// Returns a reference into the live queue, so do not keep it across OnPlatformInitialized, which
// clears the map.
const VexoAdTurk::Ids& VexoAdTurk::QueuedLoads(Format format) const {
  static const Ids kEmpty;
  auto it = _adNeedLoadBeforeInit.find(format);
  return it == _adNeedLoadBeforeInit.end() ? kEmpty : it->second;
}

const std::optional<VexoAdTurk::Settings> VexoAdTurk::SettingsOf(Format format) const {
  auto it = _monetizationAdsInitializationSdks.find(format);
  if (it == _monetizationAdsInitializationSdks.end()) return std::nullopt;
  return it->second;
}

// Consent must be stated explicitly: a missing file, a missing key or a value that is not a JSON
// boolean, such as 1 or "true", counts as no consent. The settings are looked up on each call.
bool VexoAdTurk::AdsConsent() {
  auto settings = engine::Resources::LoadJson("Config/Settings");
  if (!settings || !settings->is_object()) return false;
  auto it = settings->find("ads_consent");
  return it != settings->end() && it->is_boolean() && it->get<bool>();
}
