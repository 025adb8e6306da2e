#pragma once
// sdk/ads/SimAdsEventTexts.h — a simulated network that speaks in event texts, as the AppLovin
// SDK does: every callback becomes one or more upper-case texts sent to the scene object that
// the app named as their receiver.
//
// Texts: "LOADEDREWARDED" / "LOADEDINTER"; "LOADREWARDEDFAILED:<code>" / "LOADINTERFAILED:<code>";
// on open "DISPLAYEDREWARDED" / "DISPLAYEDINTER" then "VIDEOBEGAN"; "CLICKED"; "REWARDAPPROVED";
// a rewarded ad the viewer left early "USERCLOSEDEARLY"; on close "VIDEOSTOPPED" then
// "HIDDENREWARDED" / "HIDDENINTER"; a show that could not start "HIDDENREWARDED" / "HIDDENINTER".
// Not here: banners (the network sends nothing for them). Thread: texts are sent on the thread
// the network calls back on.

#include <functional>
#include <mutex>
#include <string>

#include "sdk/ads/SimAds.h"

namespace simads {

class EventTextSender : public Listener {
 public:
  using Deliver = std::function<void(const std::string& text)>;
  // The receiving object's name and how a text reaches it.
  void SetReceiver(std::string objectName, Deliver deliver);
  std::string ReceiverName() const;

  void OnAdLoaded(AdKind kind, const std::string& id) override;
  void OnAdFailedToLoad(AdKind kind, const std::string& id, int code,
                        const std::string& message) override;
  void OnAdOpened(AdKind kind, const std::string& id) override;
  void OnAdRewarded(AdKind kind, const std::string& id) override;
  void OnAdClicked(AdKind kind, const std::string& id) override;
  void OnAdShowEnded(AdKind kind, const std::string& id, bool watchedToEnd) override;
  void OnAdClosed(AdKind kind, const std::string& id) override;
  void OnAdFailedToShow(AdKind kind, const std::string& id, int code,
                        const std::string& message) override;

 private:
  void Send(const std::string& text);

  mutable std::mutex mutex_;
  std::string objectName_;
  Deliver deliver_;
};

}  // namespace simads
