#pragma once
// online/events/QeEventTest.h — the event package's check by hand: fifteen buttons, each queuing
// one sample event through the facade, over a tracker configured with fixed demo values.
//
// The game never creates it. `mergetd --dev --event-demo` presses every button in turn and waits
// until the collector has acknowledged every batch; tests press them one by one.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace QeEventSystem {

class QeEventTest {
 public:
  struct Button {
    const char* name;  // the button's field name
    void (QeEventTest::*press)();
  };

  // Configures the tracker as the demo does: demo common data, a test user id, the advertising id
  // asked from the platform, "config json" as the ad configuration, trigger counts ad-SDK 6,
  // behaviour 3, monetization 1, and the ad-SDK switch on.
  QeEventTest();

  static const std::vector<Button>& Buttons();
  // Presses the named button; false when there is none of that name.
  bool Press(std::string_view name);

  void OnAppLaunchButton() {}
  void OnNativeAdImpressionButton();
  void OnNativeAdClickButton();
  void OnVideoIMPButton();
  void OnInterstitialIMPButton();
  void OnBehavior1Button();
  void OnBehavior2Button();
  void OnAdSDKLaunchButton();
  void OnAdSDKRequestButton();
  void OnAdSDKFillButton();
  void OnAdSDKFillFailedButton();
  void OnAdSDKImpressionButton();
  void OnAdSDKClickButton();
  void OnAdSDKMediationRequestButton();
  void OnAdSDKMediationFillButton();

  static constexpr const char* kTestUserId = "demo-user-0001";
  static constexpr const char* kPlacementKey = "test_placement_key";
  static constexpr const char* kPlacementId = "test_placement_id";
  static constexpr const char* kScenario = "test_scenario";

 private:
  void mConfigQeEventTracker();
};

// How many records wait in the three queues, in flight included.
struct QeEventBacklog {
  size_t queued = 0;
  size_t sending = 0;
  bool Empty() const { return queued == 0 && sending == 0; }
};
QeEventBacklog CurrentEventBacklog();

}  // namespace QeEventSystem
