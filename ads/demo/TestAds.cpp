// The ad test scene's screens.
#include "ads/demo/TestAds.h"

#include <utility>
#include <vector>

#include "ads/demo/VexoAdsDemoConfig.h"
#include "ads/mediation/DebugEventLogView.h"
#include "ads/mediation/VexoAdDebug.h"
#include "ads/mediation/VexoMonetizationAdsDelegate.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/collider.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"
#include "sdk/ads/SimAds.h"
#include "shell/ShellScene.h"

namespace VexoAdsDemo {

using Format = VexoMonetizationAdsFormat;
using Platform = VexoMonetizationAdsPlatform;
using Key = VexoMonetizationAdsPlacementKey;

namespace {

// The simulated networks the behaviour picker changes.
constexpr const char* kSimulatedNetworks[] = {"admob",     "fb_an",    "ironsource",
                                              "enginenet", "applovin", "vungle"};

// The network button of each network.
constexpr std::pair<const char*, Platform> kSwitchButtons[] = {
    {"toggleFb", Platform::fb_an},
    {"toggleAdmob", Platform::admob},
    {"toggleApplovin", Platform::applovin},
    {"toggleIronsource", Platform::ironsource},
    {"toggleVungle", Platform::vungle},
    {"toggleFyber", Platform::fyber},
    {"toggleEnginenet", Platform::enginenet},
    {"toggleChartboost", Platform::chartboost},
    {"toggleBytedanceUnion", Platform::bytedance_union},
    {"toggleTapjoy", Platform::tapjoy},
    {"toggleAdcolony", Platform::adcolony},
    {"toggleSen", Platform::sen},
    {"toggleMintegral", Platform::mintegral},
};

// Does nothing when the object is gone or has no Label, so a layout may leave out a status text
// without breaking the screen.
void SetLabel(const engine::Handle<engine::GameObject>& object, const std::string& text) {
  if (engine::GameObject* o = object.Get()) {
    if (auto* label = o->GetComponent<engine::Label>()) label->SetText(text);
  }
}

// Binds each named child button of `root` to its action.
void BindButtons(engine::GameObject& root,
                 std::vector<std::pair<const char*, std::function<void()>>> buttons) {
  // The list is taken by value, so each action can be moved into its button's handler. A name
  // missing from the layout is logged and skipped, and the remaining buttons are still bound.
  for (auto& [path, action] : buttons) {
    engine::GameObject* button = root.FindChild(path);
    if (button == nullptr) {
      engine::Log::Error(std::string("ad test scene: no button ") + path);
      continue;
    }
    // The listener passes the clicked object, which the actions do not need, so this wrapper drops
    // it.
    engine::EventListener::Get(*button).onClick =
        [action = std::move(action)](engine::GameObject&) { action(); };
  }
}

// Both parameters are by value on purpose: they live in the coroutine's own frame, since the
// caller has returned long before the wait ends. A reference would dangle here.
engine::Routine WaitThenCall(float seconds, std::function<void()> callback) {
  co_await engine::WaitSeconds(seconds);
  callback();
}

// Loads the resource on each call and keeps no copy. The ordered JSON type keeps the names in the
// order of the file, which is also the order in the picker. A missing resource and one that is not
// an object both give nullopt.
std::optional<nlohmann::ordered_json> Scripts() {
  auto scripts = engine::Resources::LoadJson("Config/SimAdsScripts");
  if (!scripts || !scripts->is_object()) return std::nullopt;
  return scripts;
}

}  // namespace

// ==== the option screen =========================================================================

void AdsTestDemoOptions::Start() {
  // The click handlers hold this handle instead of `this`, so a click that arrives after the
  // component is gone does nothing.
  engine::Handle<AdsTestDemoOptions> self(this);
  // Turns a method without arguments into a click action. This is why each network has its own
  // small toggle method below: a member pointer cannot carry the platform with it.
  auto bind = [self](void (AdsTestDemoOptions::*method)()) {
    return [self, method] {
      if (AdsTestDemoOptions* options = self.Get()) (options->*method)();
    };
  };
  // These names must match the child objects of the layout. ShowSwitches looks up the same names
  // to colour the buttons, so a renamed button has to change here, there or in kSwitchButtons, and
  // in the layout.
  BindButtons(Owner(), {{"toggleFb", bind(&AdsTestDemoOptions::toggleFb)},
                        {"toggleAdmob", bind(&AdsTestDemoOptions::toggleAdmob)},
                        {"toggleApplovin", bind(&AdsTestDemoOptions::toggleApplovin)},
                        {"toggleIronsource", bind(&AdsTestDemoOptions::toggleIronsource)},
                        {"toggleVungle", bind(&AdsTestDemoOptions::toggleVungle)},
                        {"toggleFyber", bind(&AdsTestDemoOptions::toggleFyber)},
                        {"toggleEnginenet", bind(&AdsTestDemoOptions::toggleEnginenet)},
                        {"toggleChartboost", bind(&AdsTestDemoOptions::toggleChartboost)},
                        {"toggleBytedanceUnion", bind(&AdsTestDemoOptions::toggleBytedanceUnion)},
                        {"toggleTapjoy", bind(&AdsTestDemoOptions::toggleTapjoy)},
                        {"toggleAdcolony", bind(&AdsTestDemoOptions::toggleAdcolony)},
                        {"toggleSen", bind(&AdsTestDemoOptions::toggleSen)},
                        {"toggleMintegral", bind(&AdsTestDemoOptions::toggleMintegral)},
                        {"toggleVideo", bind(&AdsTestDemoOptions::toggleVideo)},
                        {"toggleIntersAds", bind(&AdsTestDemoOptions::toggleIntersAds)},
                        {"toggleBanner", bind(&AdsTestDemoOptions::toggleBanner)}});
  // Shows the options as they stand at the start, since the manager's choices do not begin with
  // this screen's clicks.
  udpateStausText();
  udpateTypesText();
}

// The manager knows platforms by name, and ShowSwitches asks with the same ToString text. The
// option changes before the redraw, so the label and the colours show the new state.
void AdsTestDemoOptions::Toggle(Platform platform) {
  TestDemoDebugOptionManager::Instance().togglePlatform(ToString(platform));
  udpateStausText();
}

void AdsTestDemoOptions::toggleFb() {
  Toggle(Platform::fb_an);
}
void AdsTestDemoOptions::toggleAdmob() {
  Toggle(Platform::admob);
}
void AdsTestDemoOptions::toggleApplovin() {
  Toggle(Platform::applovin);
}
void AdsTestDemoOptions::toggleIronsource() {
  Toggle(Platform::ironsource);
}
void AdsTestDemoOptions::toggleVungle() {
  Toggle(Platform::vungle);
}
void AdsTestDemoOptions::toggleFyber() {
  Toggle(Platform::fyber);
}
void AdsTestDemoOptions::toggleEnginenet() {
  Toggle(Platform::enginenet);
}
void AdsTestDemoOptions::toggleChartboost() {
  Toggle(Platform::chartboost);
}
void AdsTestDemoOptions::toggleBytedanceUnion() {
  Toggle(Platform::bytedance_union);
}
void AdsTestDemoOptions::toggleTapjoy() {
  Toggle(Platform::tapjoy);
}
void AdsTestDemoOptions::toggleAdcolony() {
  Toggle(Platform::adcolony);
}
void AdsTestDemoOptions::toggleSen() {
  Toggle(Platform::sen);
}
void AdsTestDemoOptions::toggleMintegral() {
  Toggle(Platform::mintegral);
}

// The three format switches work like Toggle but take the format itself and refresh the format
// label instead of the platform one.
void AdsTestDemoOptions::toggleVideo() {
  TestDemoDebugOptionManager::Instance().toggleAdsFormat(Format::video);
  udpateTypesText();
}
void AdsTestDemoOptions::toggleIntersAds() {
  TestDemoDebugOptionManager::Instance().toggleAdsFormat(Format::interstitials);
  udpateTypesText();
}
void AdsTestDemoOptions::toggleBanner() {
  TestDemoDebugOptionManager::Instance().toggleAdsFormat(Format::banner);
  udpateTypesText();
}

// The label and the button colours are two views of the same options, so they are refreshed
// together.
void AdsTestDemoOptions::udpateStausText() {
  SetLabel(platformStatus,
           "Platforms: " + TestDemoDebugOptionManager::Instance().availablePlatformsString());
  ShowSwitches();
}

// A button that is on is drawn green, one that is off in the scene's blue or purple.
void AdsTestDemoOptions::ShowSwitches() {
  // The screen keeps no on/off state of its own. Each call reads the manager and repaints all the
  // buttons, so a call too many does no harm.
  const auto& options = TestDemoDebugOptionManager::Instance();
  // A missing button or one without a Sprite is passed over, as BindButtons has already logged a
  // missing name.
  auto paint = [this](const char* button, bool on, engine::Color off) {
    engine::GameObject* object = Owner().FindChild(button);
    auto* sprite = object != nullptr ? object->GetComponent<engine::Sprite>() : nullptr;
    if (sprite != nullptr) sprite->color = on ? engine::Color{0.18f, 0.54f, 0.35f, 1.0f} : off;
  };
  const engine::Color blue{0.20f, 0.27f, 0.42f, 1.0f}, purple{0.29f, 0.20f, 0.40f, 1.0f};
  // Platform buttons fall back to blue when off, and the three format buttons below to purple.
  for (const auto& [button, platform] : kSwitchButtons) {
    paint(button, options.isPlatformAvailable(ToString(platform)), blue);
  }
  paint("toggleVideo", options.isAdsFormatOn(Format::video), purple);
  paint("toggleIntersAds", options.isAdsFormatOn(Format::interstitials), purple);
  paint("toggleBanner", options.isAdsFormatOn(Format::banner), purple);
}

// Redraws the platform buttons too, because ShowSwitches makes no difference between the two
// groups.
void AdsTestDemoOptions::udpateTypesText() {
  SetLabel(typeStatus,
           "AdsFormat: " + TestDemoDebugOptionManager::Instance().availableTypesString());
  ShowSwitches();
}

// ==== the test screen ===========================================================================

void TestAds::Start() {
  VexoAdsHelper::DebugEventLogManager::EnableDebugLog();
  // As on the option screen, handlers reach the component through a handle and do nothing once it
  // is gone.
  engine::Handle<TestAds> self(this);
  auto bind = [self](void (TestAds::*method)()) {
    return [self, method] {
      if (TestAds* test = self.Get()) (test->*method)();
    };
  };
  BindButtons(Owner(), {{"InitSDK", bind(&TestAds::InitSDK)},
                        {"PlayVideo", bind(&TestAds::PlayVideo)},
                        {"PlayInterstitial", bind(&TestAds::PlayInterstitial)},
                        {"PlayBanner", bind(&TestAds::PlayBanner)},
                        {"ShowLog", bind(&TestAds::ShowLog)}});
  // The picker is optional: without the object or its PopupList, the five buttons still work and
  // only the script choice is missing.
  if (engine::GameObject* picker = scriptPicker.Get()) {
    if (auto* list = picker->GetComponent<engine::PopupList>()) {
      // Entries stored in the layout are dropped, so the list offers just the names found in the
      // resource and stays empty if that cannot be read.
      list->items.clear();
      if (auto scripts = Scripts()) {
        for (const auto& [name, script] : scripts->items()) list->items.push_back(name);
      }
      list->onChange = [self](const std::string& name) {
        if (TestAds* test = self.Get()) test->PickScript(name);
      };
    }
  }
  SetLabel(scriptStatus, "Network script: default");
}

bool TestAds::PickScript(const std::string& name) {
  // Read again here rather than kept from Start, so the name is checked against the resource as it
  // is now.
  auto scripts = Scripts();
  // An unknown name is turned away before any network is touched, so the scripts in force and the
  // label stay as they were.
  if (!scripts || !scripts->contains(name)) {
    engine::Log::Error("ad test scene: no network script " + name);
    return false;
  }
  // One script is copied under every simulated network. Picking a script S gives {"admob": S,
  // "fb_an": S, ... "vungle": S}, six entries with the same content, so the networks differ only
  // by name.
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const char* network : kSimulatedNetworks) all[network] = (*scripts)[name];
  // SetScripts takes the object as JSON text and hands back its error messages, each of which is
  // logged.
  for (const std::string& error : simads::World::Default().SetScripts(all.dump())) {
    engine::Log::Error(error);
  }
  SetLabel(scriptStatus, "Network script: " + name);
  VexoAdDebug::LogHard("network script " + name);
  return true;
}

// Each start checks its own format switch, so a format that is off is skipped without holding up
// the others.
void TestAds::InitSDK() {
  startVideo();
  startInterstitial();
  startBanner();
}

void TestAds::startVideo() {
  // The switch is read at the press. Turning the format off during the delay does not stop a start
  // that is already waiting.
  if (!TestDemoDebugOptionManager::Instance().isAdsFormatOn(Format::video)) return;
  // The action captures nothing and goes through the helper's singleton, so it does not depend on
  // this component's members. The initialization model is asked for when the delay ends, not at
  // the press.
  DelayAction(kStartDelaySeconds, [] {
    VexoVideoAdHelper::Instance().StartWithConfigure(GetMonetizationAdsInitializationModel(
        Format::video, "video_ad_demo_config_android", "video_ad_demo_config_ios"));
  });
}

void TestAds::startInterstitial() {
  if (!TestDemoDebugOptionManager::Instance().isAdsFormatOn(Format::interstitials)) return;
  DelayAction(kStartDelaySeconds, [] {
    // The names are spelled "interstital" here. They are lookup keys, so a change of spelling has
    // to be made where the configurations are stored as well.
    VexoInterstitialHelper::Instance().StartWithConfigure(GetMonetizationAdsInitializationModel(
        Format::interstitials, "interstital_ad_demo_config_android",
        "interstital_ad_demo_config_ios"));
  });
}

void TestAds::startBanner() {
  if (!TestDemoDebugOptionManager::Instance().isAdsFormatOn(Format::banner)) return;
  // Unlike the other two formats, the banner helper is started twice: at once without a
  // configuration, then with the demo configuration after the delay.
  VexoBannerAdHelper::Instance().StartWithConfigure(std::nullopt);
  DelayAction(kStartDelaySeconds, [] {
    VexoBannerAdHelper::Instance().StartWithConfigure(GetMonetizationAdsInitializationModel(
        Format::banner, "banner_ad_demo_config_android", "banner_ad_demo_config_ios"));
  });
}

void TestAds::PlayVideo() {
  auto& helper = VexoVideoAdHelper::Instance();
  // Readiness is asked for the same place and key that are then played. A press while no ad is
  // ready does nothing, and no message appears.
  if (helper.IsVideoReady(kPlace, Key::global, false)) helper.PlayVideo(kPlace, Key::global);
}

void TestAds::PlayInterstitial() {
  auto& helper = VexoInterstitialHelper::Instance();
  if (helper.IsInterstitialReady(kPlace, Key::global, false)) {
    helper.ShowInterstitial(kPlace, Key::global);
  }
}

void TestAds::PlayBanner() {
  auto& helper = VexoBannerAdHelper::Instance();
  if (helper.IsBannerReady(kPlace, Key::global, false)) helper.ShowBanner(kPlace, Key::global);
}

void TestAds::ShowLog() {
  DebugEventLogController::ShowDebugView();
}

void TestAds::DelayAction(float delayTime, std::function<void()> callback) {
  // The callback is moved into the routine, which owns it until the wait is over.
  StartRoutine(WaitThenCall(delayTime, std::move(callback)));
}

void TestAds::OnApplicationPause(bool paused) {
  // Only writes the change to the log, so pauses can be lined up with the ad events around them.
  engine::Log::Info(Owner().Name() + " pause " + (paused ? "True" : "False"));
}

void TestAds::OnApplicationQuit() {
  engine::Log::Info(Owner().Name() + " quit");
}

// ==== the scene =================================================================================

void RegisterTestSceneComponents() {
  // The quoted names are the link between data and code: component and field names used by a
  // layout must match them exactly, so renaming a C++ member alone must leave the strings as they
  // are.
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<AdsTestDemoOptions>("AdsTestDemoOptions")
      .Field("platformStatus", &AdsTestDemoOptions::platformStatus)
      .Field("typeStatus", &AdsTestDemoOptions::typeStatus);
  registry.Register<TestAds>("TestAds")
      .Field("scriptPicker", &TestAds::scriptPicker)
      .Field("scriptStatus", &TestAds::scriptStatus);
  registry.Register<VexoMonetizationAdsDemoGUI>("VexoMonetizationAdsDemoGUI");
}

void BuildAdsTestScene() {
  // The order matters: the component types are registered before the layout that uses them is
  // built, and the shell objects exist before UIRoot is looked up as the parent.
  RegisterTestSceneComponents();
  BuildShellSceneObjects();
  engine::Engine& engine = engine::Engine::Current();
  engine::GameObject* scene =
      engine::Layouts::InstantiateResource("UIPrefab/AdsTestScene", engine.Find("UIRoot"));
  // Without the layout the function stops here. The registrations and the shell objects made above
  // stay.
  if (scene == nullptr) {
    engine::Log::Error("ad test scene: no layout UIPrefab/AdsTestScene");
    return;
  }
  // Position and scale are set after the layout has its parent, so the screen sits at the parent's
  // origin in its natural size whatever the layout stored.
  scene->SetLocalPosition({0.0f, 0.0f, 0.0f});
  scene->SetLocalScale({1.0f, 1.0f, 1.0f});
}

}  // namespace VexoAdsDemo
