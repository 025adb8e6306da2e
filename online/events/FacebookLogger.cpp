/*
 * Reports events to the Facebook SDK, asking before each one whether it is initialised; nothing is
 * queued, so an event that comes too early is dropped. The back-end operations call the SDK
 * directly, since EventLogger has already shown them to the probe. The static helpers go through
 * Milestone, which does both.
 */
#include "online/events/FacebookLogger.h"

#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "online/events/TrackedEvents.h"
#include "sdk/analytics/Analytics.h"

namespace {

using sdk::Facebook;

// The milestone helpers are also shown to the TrackedEvents probe.
void Milestone(const std::string& eventName, std::optional<float> value,
               const std::map<std::string, std::string>& parameters) {
  // Tested before the probe call too, so the probe lists only milestones that are also handed to
  // the SDK.
  if (!Facebook::IsInitialized()) return;
  TrackedEvents::Instance().Add(
      {"FacebookLogger", eventName, {parameters.begin(), parameters.end()}});
  Facebook::LogAppEvent(eventName, value, parameters);
}

}  // namespace

void FacebookLogger::Init(const std::string&) {
  if (Facebook::IsInitialized()) {
    Facebook::ActivateApp();
    return;
  }
  // Activation waits for the callback because Init may return before the SDK is up; the state is
  // asked again there before activating.
  Facebook::Init(AppInfoManager::Instance().FacebookAppId(), "en_US", [] {
    if (Facebook::IsInitialized()) Facebook::ActivateApp();
  });
}

void FacebookLogger::LogEventbyScene(const std::string& eventName, const std::string& key,
                                     const std::string& value) {
  if (!Facebook::IsInitialized()) return;
  // With 1 as the value to sum, the sum of an event equals the number of times it was logged.
  Facebook::LogAppEvent(eventName, 1.0f, {{key, value}});
}

void FacebookLogger::LogEventValue(const std::string& eventName, const std::string& key,
                                   const std::string& value, int number) {
  if (!Facebook::IsInitialized()) return;
  Facebook::LogAppEvent(eventName, static_cast<float>(number), {{key, value}});
}

void FacebookLogger::StartLevel(const std::string& level) {
  if (!Facebook::IsInitialized()) return;
  Facebook::LogAppEvent("fb_mobile_activate_app", 1.0f, {{"fb_level", EventLog::LevelName(level)}});
}

std::string FacebookLogger::GetDeviceInfo() {
  return Facebook::IsInitialized() ? "Device Info" : "";
}

void FacebookLogger::WatchVideo(const std::string& description) {
  if (!Facebook::IsInitialized()) return;
  auto& data = CommonDataHanadler::Instance();
  const int views = data.AdViewNumber() + 1;
  data.SetAdViewNumber(views);
  // The new count is compared, after it was saved: the 25th view gives 25 > 25 and logs nothing,
  // the 26th is the first to log.
  if (views > AdverisementViewLimit) {
    Milestone("fb_mobile_content_view", 1.0f, {{"fb_description", description}});
  }
}

void FacebookLogger::Launch(const std::string& description) {
  // Every launch counts, also while the SDK is still starting: only the event waits for it.
  auto& data = CommonDataHanadler::Instance();
  const int launches = data.LaunchCount() + 1;
  data.SetLaunchCount(launches);
  // The limit itself is still silent: a saved count of 9 becomes 10 and logs nothing, 10 becomes
  // 11 and logs.
  if (launches > LaunchInit) {
    Milestone("fb_mobile_search", 1.0f, {{"fb_description", description}});
  }
}

void FacebookLogger::LogCompletedTutorialEvent(const std::string& contentId, bool success) {
  // There is no value to sum here, and the outcome travels as the text "1" or "0".
  Milestone("fb_mobile_tutorial_completion", std::nullopt,
            {{"fb_content_id", contentId}, {"fb_success", success ? "1" : "0"}});
}

void FacebookLogger::HighEcpmAds(const std::string& placementId) {
  Milestone("fb_mobile_add_to_wishlist", 1.0f, {{"fb_content_id", placementId}});
}

void FacebookLogger::LogFBEventValue(const std::string& eventName) {
  Milestone(eventName, std::nullopt, {});
}
