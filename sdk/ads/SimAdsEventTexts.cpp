// Event texts of a simulated network.
#include "sdk/ads/SimAdsEventTexts.h"

namespace simads {

// Turns ad callbacks into texts: a handler picks its text from the ad kind and passes it to Send,
// which calls the stored callable. The receiver's name and callable change together under one
// mutex. While no callable is set, texts are dropped, not queued.
void EventTextSender::SetReceiver(std::string objectName, Deliver deliver) {
  std::lock_guard lock(mutex_);
  objectName_ = std::move(objectName);
  deliver_ = std::move(deliver);
}

std::string EventTextSender::ReceiverName() const {
  std::lock_guard lock(mutex_);
  return objectName_;
}

void EventTextSender::Send(const std::string& text) {
  // The callable is copied under the lock and run outside it: the mutex is not recursive, so a
  // receiver that calls SetReceiver or ReceiverName during delivery would otherwise deadlock.
  Deliver deliver;
  {
    std::lock_guard lock(mutex_);
    deliver = deliver_;
  }
  if (deliver) deliver(text);
}

void EventTextSender::OnAdLoaded(AdKind kind, const std::string&) {
  if (kind == AdKind::Rewarded) Send("LOADEDREWARDED");
  if (kind == AdKind::Interstitial) Send("LOADEDINTER");
}

void EventTextSender::OnAdFailedToLoad(AdKind kind, const std::string&, int code,
                                       const std::string&) {
  if (kind == AdKind::Rewarded) Send("LOADREWARDEDFAILED:" + std::to_string(code));
  if (kind == AdKind::Interstitial) Send("LOADINTERFAILED:" + std::to_string(code));
}

void EventTextSender::OnAdOpened(AdKind kind, const std::string&) {
  if (kind == AdKind::Banner) return;
  // Each Send reads the receiver afresh, so a change between the two calls splits the pair.
  Send(kind == AdKind::Rewarded ? "DISPLAYEDREWARDED" : "DISPLAYEDINTER");
  Send("VIDEOBEGAN");
}

void EventTextSender::OnAdRewarded(AdKind kind, const std::string&) {
  if (kind == AdKind::Rewarded) Send("REWARDAPPROVED");
}

void EventTextSender::OnAdClicked(AdKind kind, const std::string&) {
  if (kind != AdKind::Banner) Send("CLICKED");
}

void EventTextSender::OnAdShowEnded(AdKind kind, const std::string&, bool watchedToEnd) {
  if (kind == AdKind::Rewarded && !watchedToEnd) Send("USERCLOSEDEARLY");
}

void EventTextSender::OnAdClosed(AdKind kind, const std::string&) {
  if (kind == AdKind::Banner) return;
  Send("VIDEOSTOPPED");
  Send(kind == AdKind::Rewarded ? "HIDDENREWARDED" : "HIDDENINTER");
}

void EventTextSender::OnAdFailedToShow(AdKind kind, const std::string&, int, const std::string&) {
  // Sends the closing text without VIDEOSTOPPED, so a receiver waiting for the ad to be hidden
  // hears it here too.
  if (kind == AdKind::Rewarded) Send("HIDDENREWARDED");
  if (kind == AdKind::Interstitial) Send("HIDDENINTER");
}

}  // namespace simads
