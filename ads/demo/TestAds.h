#pragma once
// ads/demo/TestAds.h — the ad test scene (`mergetd --dev --ad-test`): bring networks up by hand.
//
// The scene configures the three format helpers from the demo configuration resources
// (AdsDemo/*_demo_config_android) instead of the sign-in answer, for the networks and formats
// the tester switched on (AdsTestDemoOptions, saved), plays ads at the place "demo", shows the ad
// debug log, and offers a picker of simulated network behaviours (resources/Config/
// SimAdsScripts.json: no fill, hangs, late rewards, ...) applied to every simulated network.
// The game never loads this scene; a normal run cannot reach it.
// Not here: the choices and the demo converter (ads/demo/VexoAdsDemoConfig.h).

#include <functional>
#include <string>

#include "ads/mediation/VexoMonetizationAdsTypes.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace VexoAdsDemo {

// The option screen: one button per network and per format, and two status labels.
class AdsTestDemoOptions : public engine::Component {
 public:
  engine::Handle<engine::GameObject> platformStatus;
  engine::Handle<engine::GameObject> typeStatus;

  void Start() override;

  void toggleFb();
  void toggleAdmob();
  void toggleApplovin();
  void toggleIronsource();
  void toggleVungle();
  void toggleFyber();
  void toggleEnginenet();
  void toggleChartboost();
  void toggleBytedanceUnion();
  void toggleTapjoy();
  void toggleAdcolony();
  void toggleSen();
  void toggleMintegral();
  void toggleVideo();
  void toggleIntersAds();
  void toggleBanner();

  void udpateStausText();
  void udpateTypesText();

 private:
  void Toggle(VexoMonetizationAdsPlatform platform);
  void ShowSwitches();
};

// The test screen: start the formats, play their ads, open the log, pick a network behaviour.
class TestAds : public engine::Component {
 public:
  engine::Handle<engine::GameObject> scriptPicker;  // a drop-down of the behaviours
  engine::Handle<engine::GameObject> scriptStatus;  // "Network script: <name>"

  static constexpr const char* kPlace = "demo";
  static constexpr float kStartDelaySeconds = 2.0f;

  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  void InitSDK();
  void startVideo();
  void startInterstitial();
  void startBanner();
  void PlayVideo();
  void PlayInterstitial();
  void PlayBanner();
  void ShowLog();
  void DelayAction(float delayTime, std::function<void()> callback);
  // Gives every simulated network the behaviour of that name; false for an unknown name.
  bool PickScript(const std::string& name);
};

// The scene's one component with no behaviour of its own.
class VexoMonetizationAdsDemoGUI : public engine::Component {};

// Registers the scene's components for its layout.
void RegisterTestSceneComponents();
// Builds the scene "AdsTestScene": the shell's UI root and the layout "UIPrefab/AdsTestScene".
void BuildAdsTestScene();
inline constexpr const char* kAdsTestSceneName = "AdsTestScene";

}  // namespace VexoAdsDemo
