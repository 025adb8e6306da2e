/*
 * Drives the event tracker by hand with fixed sample values. The constructor configures the
 * tracker singleton, Press looks a name up in the button table and calls the handler found there,
 * and the handlers go through three small helpers or straight to the tracker. Records therefore
 * land in the same queues as real ones, and CurrentEventBacklog reads those queues to tell when
 * everything has left. The configuration must come first, because the tracker drops events until
 * it has common data.
 */
#include "online/events/QeEventTest.h"

#include "online/events/QeEventTracker.h"

namespace QeEventSystem {

QeEventTest::QeEventTest() {
  mConfigQeEventTracker();
}

void QeEventTest::mConfigQeEventTracker() {
  QeEventBaseData common;
  common.app_name = "Merge TD event demo";
  common.bundle_id = "mergetd.desktop.eventdemo";
  common.platform = "Android";
  common.app_version = "1.0.0-demo";
  common.os_version = "demo-os 1.0";
  common.country_code = "US";
  common.device_type = "Demo Phone 1";
  common.customer_user_id = "demo-customer-0001";
  common.android_id = "0123456789abcdef";
  common.wifi = true;
  QeEventTracker& tracker = QeEventTracker::Instance();
  // This has to precede the user id and advertising id calls, which do nothing without common
  // data. It also queues a launch record at once, so the backlog need not be empty before the
  // first press. If the tracker already has common data, these demo values are ignored, while the
  // calls below still take effect.
  tracker.ConfigCommonData(common);
  tracker.ConfigUserId(kTestUserId);
  tracker.ConfigAdvertiseId("");  // asks the platform
  tracker.ConfigAdConfig("config json");
  tracker.ConfigADSDKEventsSendingInterval(6);
  tracker.ConfigBehaviorEventsSendingInterval(3);
  tracker.ConfigMonetizationEventsSendingInterval(1);
  // With this switch off the tracker drops the events of the AdSDK buttons.
  tracker.SetAdInternalEventEnable(true);
}

const std::vector<QeEventTest::Button>& QeEventTest::Buttons() {
  // Built on the first call and shared by all instances; the entries are member pointers, so Press
  // supplies the object. The order here is the order in which a caller walking the list presses
  // them.
  static const std::vector<Button> buttons = {
      {"AppLaunchButton", &QeEventTest::OnAppLaunchButton},
      {"NativeAdImpressionButton", &QeEventTest::OnNativeAdImpressionButton},
      {"NativeAdClickButton", &QeEventTest::OnNativeAdClickButton},
      {"VideoIMPButton", &QeEventTest::OnVideoIMPButton},
      {"InterstitialIMPButton", &QeEventTest::OnInterstitialIMPButton},
      {"Behavior1Button", &QeEventTest::OnBehavior1Button},
      {"Behavior2Button", &QeEventTest::OnBehavior2Button},
      {"AdSDKLaunchButton", &QeEventTest::OnAdSDKLaunchButton},
      {"AdSDKRequestButton", &QeEventTest::OnAdSDKRequestButton},
      {"AdSDKFillButton", &QeEventTest::OnAdSDKFillButton},
      {"AdSDKFillFailedButton", &QeEventTest::OnAdSDKFillFailedButton},
      {"AdSDKImpressionButton", &QeEventTest::OnAdSDKImpressionButton},
      {"AdSDKClickButton", &QeEventTest::OnAdSDKClickButton},
      {"AdSDKMediationRequestButton", &QeEventTest::OnAdSDKMediationRequestButton},
      {"AdSDKMediationFillButton", &QeEventTest::OnAdSDKMediationFillButton},
  };
  return buttons;
}

bool QeEventTest::Press(std::string_view name) {
  for (const Button& b : Buttons()) {
    // Compares the characters, not the pointers; the match is exact and case-sensitive.
    if (name == b.name) {
      (this->*b.press)();
      return true;
    }
  }
  return false;
}

namespace {

// The sample values are the same for each monetization button, so only the event name and time
// tell the records apart. The final false is the received-reward flag.
void Monetization(QeMonetizationEventEnum event) {
  QeEventTracker::Instance().TrackAdEvent(event, QeEventAdPlatformEnum::admob,
                                          QeEventTest::kPlacementKey, QeEventTest::kPlacementId,
                                          QeEventTest::kScenario, false);
}

// Sends placement order 0, a received reward and an empty message whatever the event, so a
// fill_failed sample carries no error text.
void AdSDK(QeEventAdSDKInternalEventEnum event) {
  QeEventTracker::Instance().TrackAdSDKInternalEvent(
      event, QeAdFormatNameEnum::video, QeEventAdPlatformEnum::admob, QeEventTest::kPlacementKey,
      QeEventTest::kPlacementId, 0, true, "");
}

// No time is set here because the handler stamps the record when it queues it.
void Behavior() {
  QeBehaviorEventModel record;
  record.event_name = "app_launch";
  QeEventTracker::Instance().TrackBehaviorEvent(std::move(record));
}

}  // namespace

void QeEventTest::OnNativeAdImpressionButton() {
  Monetization(QeMonetizationEventEnum::ad_imp);
}
void QeEventTest::OnNativeAdClickButton() {
  Monetization(QeMonetizationEventEnum::ad_click);
}
void QeEventTest::OnVideoIMPButton() {
  Monetization(QeMonetizationEventEnum::video_imp);
}
void QeEventTest::OnInterstitialIMPButton() {
  Monetization(QeMonetizationEventEnum::interstitial_imp);
}
void QeEventTest::OnBehavior1Button() {
  Behavior();
}
void QeEventTest::OnBehavior2Button() {
  Behavior();
}
void QeEventTest::OnAdSDKLaunchButton() {
  QeEventTracker::Instance().TrackAdSDKLaunchEvent();
}
void QeEventTest::OnAdSDKRequestButton() {
  AdSDK(QeEventAdSDKInternalEventEnum::request);
}
void QeEventTest::OnAdSDKFillButton() {
  // A fill has its own call because it carries two counters, fills since launch and fills on this
  // platform since launch, both 1 here.
  QeEventTracker::Instance().TrackAdSDKInternalFillEvent(QeAdFormatNameEnum::video,
                                                         QeEventAdPlatformEnum::admob,
                                                         kPlacementKey, kPlacementId, 0, 1, 1);
}
void QeEventTest::OnAdSDKFillFailedButton() {
  AdSDK(QeEventAdSDKInternalEventEnum::fill_failed);
}
void QeEventTest::OnAdSDKImpressionButton() {
  AdSDK(QeEventAdSDKInternalEventEnum::impression);
}
void QeEventTest::OnAdSDKClickButton() {
  AdSDK(QeEventAdSDKInternalEventEnum::click);
}
void QeEventTest::OnAdSDKMediationRequestButton() {
  QeEventTracker::Instance().TrackAdSDKMediationEvent(
      QeEventAdSDKInternalEventEnum::mediation_request, QeAdFormatNameEnum::video);
}
void QeEventTest::OnAdSDKMediationFillButton() {
  QeEventTracker::Instance().TrackAdSDKMediationEvent(QeEventAdSDKInternalEventEnum::mediation_fill,
                                                      QeAdFormatNameEnum::video);
}

// Sums over the three handlers. Records waiting in a batch and those already handed over for
// sending are counted apart, so Empty() holds only once both sums are zero.
QeEventBacklog CurrentEventBacklog() {
  QeEventTracker& t = QeEventTracker::Instance();
  QeEventBacklog b;
  b.queued = t.MonetizationHandler().Controller().Batch().events.size() +
             t.BehaviorHandler().Controller().Batch().events.size() +
             t.AdSDKInternalHandler().Controller().Batch().events.size();
  b.sending = t.MonetizationHandler().Controller().InSending().size() +
              t.BehaviorHandler().Controller().InSending().size() +
              t.AdSDKInternalHandler().Controller().InSending().size();
  return b;
}

}  // namespace QeEventSystem
