/*
 * Builds the percentage text and the watch event shared by the bonus windows.
 */
#include "screens/bonus/BonusVideo.h"

#include <cstdio>

namespace BonusVideo {

std::string BonusText(float bonus, char sign) {
  char buffer[32];
  // Seven digits hide float noise, and %g drops trailing zeros: 0.125 gives "+12.5%".
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(bonus * 100.0f));
  return std::string(1, sign) + buffer + "%";
}

void LogWatchVideo(AdPlaceName place, const std::string& placeText,
                   const std::string& placementId) {
  ScreenUtils::LogEvent(EventNameConst::watch_video, "action",
                        ToString(place) + "_" + placeText + "_" + placementId);
}

}  // namespace BonusVideo
