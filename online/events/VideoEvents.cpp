// The rewarded-video events of the reporters (recording stand-ins, like EventStandIns.cpp).
#include <algorithm>
#include <array>
#include <string>

#include "data/store/CommonDataHanadler.h"
#include "online/events/AppsFlyerLogger.h"
#include "online/events/FacebookLogger.h"
#include "online/events/TrackedEvents.h"

namespace {

// The braces build a TrackedEvent in member order: source, name, pairs. Add drops it while the
// probe is off, so callers need no check of their own.
void Record(const char* source, std::string name,
            std::vector<std::pair<std::string, std::string>> pairs) {
  TrackedEvents::Instance().Add({source, std::move(name), std::move(pairs)});
}

}  // namespace

void FacebookLogger::WatchVideo(std::string_view description) {
  // Before initialization nothing is counted either: the stored number of views stays as it was.
  if (!Instance().IsInitialized()) return;
  auto& data = CommonDataHanadler::Instance();
  const int views = data.AdViewNumber() + 1;
  data.SetAdViewNumber(views);
  // The new count is stored first, so views up to the limit are remembered though they record
  // nothing. The view at the limit is still silent; each one after it records an event.
  if (views > AdverisementViewLimit) {
    Record("FacebookLogger", "fb_mobile_content_view",
           {{"fb_description", std::string(description)}});
  }
}

void AppsFlyerLogger::TrackEvent(std::string_view eventName, std::string_view key,
                                 std::string_view value) {
  Record("AppsFlyerLogger", std::string(eventName), {{std::string(key), std::string(value)}});
}

void AppsFlyerLogger::TrackVideoEvent() {
  static constexpr std::array<int, 11> kMilestones{1, 10, 20, 30, 50, 70, 100, 200, 300, 500, 1000};
  const int total = CommonDataHanadler::Instance().WatchVideoTotal();
  // Only an exact match records: a total of 10 gives "watch_video_10", 11 gives nothing. The total
  // must already include the video just watched, and a second call at the same total records the
  // event again.
  if (std::find(kMilestones.begin(), kMilestones.end(), total) == kMilestones.end()) return;
  Record("AppsFlyerLogger", "watch_video_" + std::to_string(total),
         {{"watch_video_times", std::to_string(total)}});
}
