#pragma once
// screens/bonus/BonusVideo.h — the rewarded-video call of the bonus windows, and their small
// shared texts.
//
// Play: a ready video plays for the window's ad place; without one the ad-wait window opens
// (unless it shows already). The result and the start notice reach the window only while it is
// still shown and not fading out, so a video that ends after its window closed grants nothing.
// `buttonEvent` (may be none) is the window's analytics event of the button: "fill" is logged
// before a ready video plays, "nofill" after the ad-wait window was opened.

#include <optional>
#include <string>

#include "ads/LoadingView.h"
#include "ads/VideoAdsManager.h"
#include "engine/handle.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"

namespace BonusVideo {

// "+" (or `sign`) and the bonus fraction times 100 with up to seven significant digits, and "%".
std::string BonusText(float bonus, char sign = '+');

// The "watch_video" event of a rewarded window: place, place text and placement id.
void LogWatchVideo(AdPlaceName place, const std::string& placeText, const std::string& placementId);

template <class W>
using ResultHandler = void (W::*)(AdResult, const std::string&, const std::string&,
                                  const std::string&);
template <class W>
using StartHandler = void (W::*)(const std::string&, const std::string&);

template <class W>
void Play(W* window, AdPlaceName place, std::optional<EventNameConst> buttonEvent,
          ResultHandler<W> onResult, StartHandler<W> onStart) {
  engine::Handle<W> self = window;
  auto callback = [self, onResult](AdResult result, VexoMonetizationAdsPlatform network,
                                   const std::string& placeText, const std::string& placementId) {
    W* view = self.Get();
    if (view != nullptr && !view->IsClosing()) {
      (view->*onResult)(result, ToString(network), placeText, placementId);
    }
  };
  auto start = [self, onStart](const std::string& network, const std::string& placementId) {
    W* view = self.Get();
    if (view != nullptr && !view->IsClosing()) (view->*onStart)(network, placementId);
  };
  VideoAdsManager& videos = VideoAdsManager::Instance();
  if (videos.CanShowVideoAd(place, true)) {
    if (buttonEvent) ScreenUtils::LogEvent(*buttonEvent, "action", "fill");
    videos.ShowVideo(callback, place, start);
    return;
  }
  LoadingView::ShowFor(callback, place, start);
  if (buttonEvent) ScreenUtils::LogEvent(*buttonEvent, "action", "nofill");
}

}  // namespace BonusVideo
