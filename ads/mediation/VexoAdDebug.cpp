// The ad package's console lines and debug log.
#include "ads/mediation/VexoAdDebug.h"

#include <algorithm>
#include <ctime>
#include <thread>

#include "ads/mediation/VexoAdsMainThreadDispatcher.h"
#include "ads/mediation/VexoMonetizationAdsManager.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "shell/TimeUtils.h"

namespace VexoAdsHelper {

namespace {

// The constructor of DebugEventLogManager reads this flag once, and EnableDebugLog writes 1 to it;
// a missing value counts as 0, so recording starts off.
constexpr const char* kDebugLogEnableKey = "vexo_ads_debug_log_enable";

// Static initialisation runs on the main thread, before main().
const std::thread::id kMainThread = std::this_thread::get_id();

// Local now as "yyyy-MM-dd HH:mm:ss:fff".
std::string LocalNowText() {
  // One reading of the clock feeds both parts, so seconds and milliseconds always belong together:
  // 1700000000123 gives 1700000000 for the calendar fields and 123 for the tail.
  const std::int64_t millis = TimeUtils::GetCurrentUTCMilliSeconds();
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The text takes 23 characters plus the terminator, so 32 bytes hold it whole.
  char text[32];
  // tm counts years from 1900 and months from 0, hence the two corrections.
  const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d:%03d",
                              local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec, static_cast<int>(millis % 1000));
  // snprintf returns a negative number on failure, which becomes an empty text here instead of a
  // huge length.
  return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Keeps the order of first appearance, so entries of the drop-down lists do not move when a known
// stage or network is seen again. The search is linear, which suits lists this short.
void AddOnce(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

// ==== DebugLogModel ==============================================================================

DebugLogModel::DebugLogModel(VexoMonetizationAdsFormat format, std::string platform_,
                             std::string placementId_, AdLogStage status_, std::string error_,
                             bool hasReward)
    : platform(std::move(platform_)),
      placementId(std::move(placementId_)),
      status(status_),
      error(std::move(error_)),
      hasRewardAfterClosed(hasReward),
      adType(format) {
  // Must come after the fields are set, since the text is built from them once. Changing a field
  // later does not change log.
  BulidLogString();
}

// A free-text entry: platform, placementId and error stay empty, and the stage is DEBUG.
DebugLogModel::DebugLogModel(VexoMonetizationAdsFormat format, std::string debugInfo_)
    : status(AdLogStage::DEBUG), adType(format), debugInfo(std::move(debugInfo_)) {
  BulidLogString();
}

// Builds the finished line with its colour markup. The time is that of construction, not of
// display. A successful load gives "<color=Green>time: format: LoadOK, platform,
// placement</color>"; stages that choose no colour keep White.
void DebugLogModel::BulidLogString() {
  const std::string time = LocalNowText();
  const std::string format = ToString(adType);
  textColor = "White";
  std::string text;
  const std::string stage = ToString(status);
  switch (status) {
    case AdLogStage::WillRequest:
    case AdLogStage::DidRequest:
    case AdLogStage::PlayOK:
    case AdLogStage::Impression:
      text = time + ": " + format + ": " + stage + ", " + platform + ", " + placementId;
      break;
    case AdLogStage::LoadOK:
      text = time + ": " + format + ": LoadOK, " + platform + ", " + placementId;
      textColor = "Green";
      break;
    // Both failures put the error text on a second line below the entry and turn the whole entry
    // red.
    case AdLogStage::LoadFailed:
    case AdLogStage::PlayFailed:
      text =
          time + ": " + format + ": " + stage + ", " + platform + ", " + placementId + "\n" + error;
      textColor = "Red";
      break;
    case AdLogStage::Close:
      text = time + ": " + format + ": Close, " + platform + ", " + placementId +
             " reward:" + (hasRewardAfterClosed ? "True" : "False");
      break;
    case AdLogStage::DEBUG:
      text = time + ": " + format + ": " + debugInfo;
      break;
    case AdLogStage::Click:
      break;
  }
  log = "<color=" + textColor + ">" + text + "</color>";
}

// ==== DebugEventLogManager =======================================================================

DebugEventLogManager::DebugEventLogManager()
    : isDebugEnabled_(engine::Prefs().GetInt(kDebugLogEnableKey, 0) != 0) {}

// Sets the flag in memory so that recording starts at once, and in the preferences so that the
// next run starts with it on. Entries from before the call were never built and cannot be
// recovered.
void DebugEventLogManager::EnableDebugLog() {
  Instance().isDebugEnabled_ = true;
  engine::Prefs().SetInt(kDebugLogEnableKey, 1);
}

bool DebugEventLogManager::isDebugLogEnabled() {
  return Instance().isDebugEnabled_;
}

// Like the other recording methods, it tests the flag before building the model, so with the log
// off no text is formatted and no list grows.
void DebugEventLogManager::DidRequest(VexoMonetizationAdsFormat format,
                                      VexoMonetizationAdsPlatform platform,
                                      const std::string& placementId) {
  if (!isDebugEnabled_) return;
  UpdateLogs(DebugLogModel(format, ToString(platform), placementId, AdLogStage::DidRequest, ""));
}

// The error text alone decides the stage: empty means LoadOK, anything else LoadFailed with that
// text in the entry.
void DebugEventLogManager::DidResponse(VexoMonetizationAdsFormat format,
                                       VexoMonetizationAdsPlatform platform,
                                       const std::string& placementId, const std::string& error) {
  if (!isDebugEnabled_) return;
  UpdateLogs(DebugLogModel(format, ToString(platform), placementId,
                           error.empty() ? AdLogStage::LoadOK : AdLogStage::LoadFailed, error));
}

// Follows the same rule as DidResponse: an empty error is recorded as PlayOK, a filled one as
// PlayFailed.
void DebugEventLogManager::DidShow(VexoMonetizationAdsFormat format,
                                   VexoMonetizationAdsPlatform platform,
                                   const std::string& placementId, const std::string& error) {
  if (!isDebugEnabled_) return;
  UpdateLogs(DebugLogModel(format, ToString(platform), placementId,
                           error.empty() ? AdLogStage::PlayOK : AdLogStage::PlayFailed, error));
}

void DebugEventLogManager::DidImpression(VexoMonetizationAdsFormat format,
                                         VexoMonetizationAdsPlatform platform,
                                         const std::string& placementId) {
  if (!isDebugEnabled_) return;
  UpdateLogs(DebugLogModel(format, ToString(platform), placementId, AdLogStage::Impression, ""));
}

void DebugEventLogManager::DidClose(VexoMonetizationAdsFormat format,
                                    VexoMonetizationAdsPlatform platform,
                                    const std::string& placementId, bool hasReward) {
  if (!isDebugEnabled_) return;
  UpdateLogs(
      DebugLogModel(format, ToString(platform), placementId, AdLogStage::Close, "", hasReward));
}

void DebugEventLogManager::DidClick(VexoMonetizationAdsFormat format,
                                    VexoMonetizationAdsPlatform platform,
                                    const std::string& placementId) {
  if (!isDebugEnabled_) return;
  UpdateLogs(DebugLogModel(format, ToString(platform), placementId, AdLogStage::Click, ""));
}

// Takes the network as text and the stage from the caller, so a name outside the platform enum can
// be logged too. It then appears in the platform list like any other.
void DebugEventLogManager::LogDebugInfo(VexoMonetizationAdsFormat format,
                                        const std::string& platform, const std::string& placementId,
                                        AdLogStage status, const std::string& error) {
  if (!isDebugEnabled_) return;
  UpdateLogs(DebugLogModel(format, platform, placementId, status, error));
}

// Free text takes a separate path: it is kept apart from the stage entries and fires no
// LogUpdateEvents, so listeners are not told about it.
void DebugEventLogManager::LogDebugInfo(VexoMonetizationAdsFormat format,
                                        const std::string& debugInfo) {
  if (!isDebugEnabled_) return;
  UpdateDevDebugLogs(DebugLogModel(format, debugInfo));
}

// Stores each entry twice: as text appended to Logs_ for the unfiltered view, and as a model in
// LogList_ for filtering. Both must be kept in step, or the "all" view and the filtered views
// would disagree.
void DebugEventLogManager::UpdateLogs(DebugLogModel model) {
  AddOnce(statusList_, ToString(model.status));
  // An empty network name would add a blank choice to the list.
  if (!model.platform.empty()) AddOnce(platformList_, model.platform);
  const VexoMonetizationAdsFormat format = model.adType;
  Logs_[format] += model.log + "\n\n";
  // The model is moved away here, so everything read from it has to come before this line.
  LogList_[format].push_back(std::move(model));
  // Fired last, so a listener that calls GetLogs or the list getters already finds the new entry.
  LogUpdateEvents(format);
}

void DebugEventLogManager::UpdateDevDebugLogs(const DebugLogModel& model) {
  DevDebugLogs_[model.adType] += model.log + "\n\n";
  // Makes the DEBUG filter selectable once there is free text to show.
  AddOnce(statusList_, "DEBUG");
}

// Puts kAllItemKey first, the same key GetLogs treats as "no filter", so an item of this list can
// be passed straight back as the status.
std::vector<std::string> DebugEventLogManager::GetStatusList() const {
  std::vector<std::string> list{std::string(kAllItemKey)};
  list.insert(list.end(), statusList_.begin(), statusList_.end());
  return list;
}

std::vector<std::string> DebugEventLogManager::GetPlatformList() const {
  std::vector<std::string> list{std::string(kAllItemKey)};
  list.insert(list.end(), platformList_.begin(), platformList_.end());
  return list;
}

// Chooses among three stores: the joined text when nothing is filtered, the free text for DEBUG,
// and otherwise a scan of the entries. A format without entries gives an empty string.
std::string DebugEventLogManager::GetLogs(VexoMonetizationAdsFormat format, std::string_view status,
                                          std::string_view platform) const {
  // Free-text lines are not in Logs_, so choosing "all" for both filters leaves them out; they are
  // reached through the DEBUG status.
  if (status == kAllItemKey && platform == kAllItemKey) {
    auto it = Logs_.find(format);
    return it == Logs_.end() ? std::string() : it->second;
  }
  // Free text is kept as one string per format with no network attached, so the platform filter
  // has no effect here.
  if (status == "DEBUG") {
    auto it = DevDebugLogs_.find(format);
    return it == DevDebugLogs_.end() ? std::string() : it->second;
  }
  std::string text;
  auto it = LogList_.find(format);
  if (it == LogList_.end()) return text;
  for (const DebugLogModel& entry : it->second) {
    // Each filter passes when it is "all" or equal. With status "LoadFailed" and platform "all",
    // failed loads of every network are joined in the order they were recorded.
    const bool stageMatches = status == kAllItemKey || ToString(entry.status) == status;
    const bool networkMatches = platform == kAllItemKey || entry.platform == platform;
    if (stageMatches && networkMatches) text += entry.log + "\n\n";
  }
  return text;
}

// Answers from the cache when it can. Otherwise it prints the manager's configuration with an
// indent of 4, or "null" if there is none, and keeps that text for later calls.
std::string DebugEventLogManager::GetMonetizationAdsConfig(VexoMonetizationAdsFormat format) {
  auto it = monetizationAdsConfig_.find(format);
  if (it != monetizationAdsConfig_.end()) return it->second;
  const auto* model =
      VexoMonetizationAdsManager::Instance().GetMonetizationInitializationConfig(format);
  std::string text = model ? model->ToJson().dump(4) : std::string("null");
  monetizationAdsConfig_[format] = text;
  return text;
}

// Replaces the cached text, so GetMonetizationAdsConfig returns this json from now on. The string
// is stored as given, without parsing, and the result is true in every case.
bool DebugEventLogManager::SetAdConfigWithPrettyPrintJson(VexoMonetizationAdsFormat format,
                                                          std::string json) {
  monetizationAdsConfig_[format] = std::move(json);
  return true;
}

// Empties the entries but keeps the stage and network lists and the cached configurations, so the
// filter choices remain. The event comes after the clearing, so listeners read the emptied log.
void DebugEventLogManager::ClearLogs(VexoMonetizationAdsFormat format) {
  Logs_.clear();
  DevDebugLogs_.clear();
  LogList_.clear();
  LogUpdateEvents(format);
}

}  // namespace VexoAdsHelper

// ==== VexoAdDebug ================================================================================

namespace {

using VexoAdsHelper::DebugEventLogManager;

// The debug-log part of a console line; from another thread it goes through the main-thread queue.
void ToDebugLog(VexoMonetizationAdsFormat format, std::string line) {
  // The closure owns its copy of the line, because a queued record runs after the caller has
  // returned. The enabled flag and the timestamp are also taken when it runs, not when the line
  // was written.
  auto record = [format, line = std::move(line)] {
    DebugEventLogManager::Instance().LogDebugInfo(format, line);
  };
  // The log manager has no lock of its own, so its maps may only be touched on the main thread.
  if (std::this_thread::get_id() == VexoAdsHelper::kMainThread) {
    record();
  } else {
    VexoAdsMainThreadDispatcher::Enqueue(std::move(record));
  }
}

void InfoLine(VexoMonetizationAdsFormat format, std::string line) {
  // The console gets the line first, because the next step moves it away.
  engine::Log::Info(line);
  ToDebugLog(format, std::move(line));
}

const std::string kOpen = "\u3010";   // 【
const std::string kClose = "\u3011";  // 】
const std::string kPlatformTag = "<color=#9455D3>[PlatformAbout]</color>";
const std::string kVideoTag = "<color=#9400D3>[VideoLogAbout]</color>";
const std::string kInterstitialTag = "<color=#00EEEE>[InterstitialLogAbout]</color>";
const std::string kBannerTag = "<color=#00EE00>[BannerLogAbout]</color>";

using F = VexoMonetizationAdsFormat;

}  // namespace

// Console only: the line has no format to be filed under in the debug log.
void VexoAdDebug::LogHard(std::string_view info) {
  engine::Log::Info(kOpen + "VexoAdLog" + kClose + ":" + std::string(info));
}

// A platform message belongs to no single format, so it is filed under video; look there for it in
// the debug view.
void VexoAdDebug::Log(Platform platform, std::string_view info) {
  InfoLine(F::video, kPlatformTag + kOpen + "VexoAdLog:" + ToString(platform) + ": Platform" +
                         kClose + ": " + std::string(info));
}

void VexoAdDebug::LogVideo(Platform platform, std::string_view info) {
  InfoLine(F::video, kVideoTag + kOpen + "VexoAdLog:" + ToString(platform) + ": VideoSDK" + kClose +
                         ": " + std::string(info));
}

void VexoAdDebug::LogInterstitial(Platform platform, std::string_view info) {
  InfoLine(F::interstitials, kInterstitialTag + kOpen + "VexoAdLog:" + ToString(platform) +
                                 ": InterstitialSDK" + kClose + ":" + std::string(info));
}

void VexoAdDebug::LogBanner(Platform platform, std::string_view info) {
  InfoLine(F::banner, kBannerTag + kOpen + "VexoAdLog:" + ToString(platform) + ": BannerSDK" +
                          kClose + ":" + std::string(info));
}

// Written to the console as an error, but recorded in the debug log as free text under its format.
// It is therefore found with the DEBUG filter, not with LoadFailed or PlayFailed.
void VexoAdDebug::LogError(Format adsFormat, Platform platform, std::string_view info) {
  std::string line = kOpen + "VexoAdLog:" + ToString(platform) + ": " + ToString(adsFormat) +
                     "SDK" + kClose + ":" + std::string(info);
  engine::Log::Error(line);
  ToDebugLog(adsFormat, std::move(line));
}

// Goes to the console as a warning and, unlike LogError, is not added to the debug log.
void VexoAdDebug::LogStrategyError(Format adsFormat, std::string_view error) {
  engine::Log::Warning(kOpen + "VexoAdLog:" + ToString(adsFormat) + "Strategy" + kClose + ":" +
                       std::string(error));
}

// Strategy and manager lines name no network, since they come from above the single adapters; the
// format alone decides where they are filed.
void VexoAdDebug::LogVideoStrategy(std::string_view info) {
  InfoLine(F::video,
           kVideoTag + kOpen + "VexoAdLog:VideoStrategy" + kClose + ":" + std::string(info));
}

void VexoAdDebug::LogInterstitialStrategy(std::string_view info) {
  InfoLine(F::interstitials, kInterstitialTag + kOpen + "VexoAdLog:InterstitialStrategy" + kClose +
                                 ":" + std::string(info));
}

void VexoAdDebug::LogBannerStrategy(std::string_view info) {
  InfoLine(F::banner,
           kBannerTag + kOpen + "VexoAdLog:BannerStrategy" + kClose + ":" + std::string(info));
}

void VexoAdDebug::LogVideoManager(std::string_view info) {
  InfoLine(F::video,
           kVideoTag + kOpen + "VexoAdLog:VideoManager" + kClose + ": " + std::string(info));
}

void VexoAdDebug::LogInterAdManager(std::string_view info) {
  InfoLine(F::interstitials, kInterstitialTag + kOpen + "VexoAdLog:InterstitialManager" + kClose +
                                 ": " + std::string(info));
}

void VexoAdDebug::LogBannerManager(std::string_view info) {
  InfoLine(F::banner,
           kBannerTag + kOpen + "VexoAdLog:BannerManager" + kClose + ": " + std::string(info));
}
