// The start-up and launch events of the reporters (recording stand-ins, like EventStandIns.cpp),
// the analytics set-up and the attribution start.
#include <algorithm>
#include <array>
#include <string>

#include "data/store/CommonDataHanadler.h"
#include "engine/enum_names.h"
#include "online/events/AppsFlyerLogger.h"
#include "online/events/AppsFlyerPlugin.h"
#include "online/events/EventLogger.h"
#include "online/events/FacebookLogger.h"
#include "online/events/TrackedEvents.h"

namespace {

void Record(const char* source, std::string name,
            std::vector<std::pair<std::string, std::string>> pairs = {}) {
  TrackedEvents::Instance().Add({source, std::move(name), std::move(pairs)});
}

}  // namespace

// --- analytics ---------------------------------------------------------------------------------

void EventLogger::Init(std::string_view channel) {
  // The Umeng logger has nothing to start on the desktop; the Facebook logger keeps the channel.
  FacebookLogger::Instance().Init(channel);
}

void FacebookLogger::Init(std::string_view channel) {
  initialized_ = true;
  // Copied, because the view need not outlive this call.
  channel_ = std::string(channel);
}

void FacebookLogger::Launch(std::string_view description) {
  if (!Instance().IsInitialized()) return;
  auto& data = CommonDataHanadler::Instance();
  const int launches = data.LaunchCount() + 1;
  // The count is saved before the test below, so TrackLaunchEvent, when called after this, sees
  // the number of the present launch.
  data.SetLaunchCount(launches);
  if (launches >= SEARCH_EVENT_FROM_LAUNCH) {
    Record("FacebookLogger", "fb_mobile_search", {{"description", std::string(description)}});
  }
}

void AppsFlyerLogger::TrackLaunchEvent() {
  static constexpr std::array<int, 12> kMilestones{1, 2, 3, 5, 7, 10, 15, 20, 30, 50, 70, 100};
  // Only reads the counter and never raises it, so a second call within the same launch would
  // record the milestone again. A count of 7 records "launch_7", a count of 8 nothing.
  const int launches = CommonDataHanadler::Instance().LaunchCount();
  if (std::find(kMilestones.begin(), kMilestones.end(), launches) == kMilestones.end()) return;
  Record("AppsFlyerLogger", "launch_" + std::to_string(launches),
         {{"launch_times", std::to_string(launches)}});
}

void AppsFlyerPlugin::Init() {
  auto& self = Instance();
  // Start-up is recorded once per run; later calls end here.
  if (self.started_) return;
  self.started_ = true;
  // The user id is read at this moment. One that is saved later does not get into this event,
  // because a repeated call returns above.
  Record("AppsFlyerPlugin", "appsflyer_init",
         {{"customer_user_id", CommonDataHanadler::Instance().CustomerUserID()}});
}
