// The ad test scene, driven like a tester with pointer events: the option buttons and their saved
// choices, starting and playing the chosen networks, the network-script picker; and the demo
// converter's loose reading of the demo files.
#include <gtest/gtest.h>

#include "ads/adapters/VexoAdServedTurks.h"
#include "ads/demo/TestAds.h"
#include "ads/demo/VexoAdsDemoConfig.h"
#include "ads/mediation/VexoAdTurkBuilder.h"
#include "ads/mediation/VexoAdsMainThreadDispatcher.h"
#include "ads/mediation/VexoMonetizationAdsDelegate.h"
#include "ads/mediation/VexoMonetizationAdsManager.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "online/events/QeEventTracker.h"
#include "sdk/ads/SimAds.h"
#include "shell/Singleton.h"

namespace {

using namespace VexoAdsDemo;
using Format = VexoMonetizationAdsFormat;
using Platform = VexoMonetizationAdsPlatform;

// Singletons, networks, queued actions and tracked events are global, so they are cleared both
// before and after each test. The destructor body runs before the members are destroyed, so the
// engine still exists during the clean-up.
class AdTestScene : public ::testing::Test {
 protected:
  AdTestScene() {
    Reset();
    engine::SetPrefs(nullptr);
    VexoAdServedTurks::Register();
    // A draw of 0 puts internal events into the sample for every percentage above 0, so no test
    // depends on chance.
    VexoMonetizationAdsManager::SetRandomDraw([] { return 0; });
  }
  ~AdTestScene() override {
    Reset();
    VexoAdTurkBuilder::SetServedTurkFactory(nullptr);
    VexoMonetizationAdsManager::SetRandomDraw(nullptr);
  }
  static void Reset() {
    Utils::SingletonRegistry::ResetAll();
    simads::World::Default().Reset();
    // Cleared after the singletons and networks, so an action they had queued cannot run in the
    // next test.
    VexoAdsMainThreadDispatcher::Clear();
    QeEventTracker::ResetForTests();
  }

  // The scene must be registered before it can be loaded by name. A failed ASSERT leaves only this
  // function, not the test that called it.
  void Open() {
    engine.RegisterScene(kAdsTestSceneName, BuildAdsTestScene);
    ASSERT_TRUE(engine.LoadScene(kAdsTestSceneName));
    engine.RunFrames(2);
  }
  engine::GameObject* Find(const std::string& path) {
    engine::GameObject* scene = engine.Find("UIRoot/AdsTestScene");
    return scene != nullptr ? scene->FindChild(path) : nullptr;
  }
  // The click goes in at the object's screen position and is dispatched by the UI system, so the
  // button has to be reachable by a pointer, not merely exist. The frame afterwards handles the
  // event.
  void Click(const std::string& path) {
    engine::GameObject* object = Find(path);
    ASSERT_NE(object, nullptr) << path;
    const engine::Vec3 p = engine::UiSystem::ScreenPointOf(*object);
    ui.Input().InjectClick(p.x, p.y);
    engine.RunFrames(1);
  }
  std::string Text(const std::string& path) {
    engine::GameObject* object = Find(path);
    auto* label = object != nullptr ? object->GetComponent<engine::Label>() : nullptr;
    return label != nullptr ? label->Text() : "<none>";
  }
  int Shows(const char* network) {
    return simads::World::Default().Get(network).GetCounters().shows;
  }

  // `engine` must stay declared before `ui`, which is built from it and has to be destroyed first.
  engine::Engine engine;
  engine::UiSystem ui{engine};
};

TEST_F(AdTestScene, OptionButtonsToggleAndSaveTheChoices) {
  Open();
  EXPECT_EQ(Text("Options/PlatformStatus"), "Platforms: ");
  // Admob is clicked twice and so ends up off. The rest stay on and are listed in the order in
  // which they were switched on.
  for (const char* button : {"Options/toggleAdmob", "Options/toggleVungle", "Options/toggleAdmob",
                             "Options/toggleFb", "Options/toggleVideo", "Options/toggleBanner"}) {
    Click(button);
  }
  EXPECT_EQ(Text("Options/PlatformStatus"), "Platforms: vungle,fb_an");
  EXPECT_EQ(Text("Options/TypeStatus"), "AdsFormat: video,banner");
  EXPECT_EQ(engine::Prefs().GetString(TestDemoDebugOptionManager::kPlatformKey), "vungle,fb_an");
  EXPECT_EQ(engine::Prefs().GetString(TestDemoDebugOptionManager::kTypesKey), "video,banner");
  // A later run reads them back (format names in any case).
  engine::Prefs().SetString(TestDemoDebugOptionManager::kTypesKey, "VIDEO,Interstitials");
  // Dropping the singletons while keeping the preferences stands in for a restart: the next
  // Instance() has to read its choices from what was saved.
  Utils::SingletonRegistry::ResetAll();
  auto& options = TestDemoDebugOptionManager::Instance();
  EXPECT_TRUE(options.isPlatformAvailable("fb_an"));
  EXPECT_FALSE(options.isPlatformAvailable("admob"));
  EXPECT_TRUE(options.isAdsFormatOn(Format::interstitials));
  EXPECT_FALSE(options.isAdsFormatOn(Format::banner));
}

TEST_F(AdTestScene, ChosenNetworkPlaysAtTheDemoPlace) {
  Open();
  Click("Options/toggleAdmob");
  Click("Options/toggleVideo");
  int rewards = 0;
  VexoVideoAdHelper::Instance().SetVideoDidFinishHandler(
      [&](Platform network, const std::string&, const std::string&, bool reward) {
        EXPECT_EQ(network, Platform::admob);
        rewards += reward ? 1 : 0;
      });
  Click("Test/PlayVideo");  // nothing configured yet: nothing plays
  Click("Test/InitSDK");
  // One second after the start the ad is not ready yet; the 6 s that follow give it time to load.
  engine.RunForSeconds(1.0);
  EXPECT_FALSE(VexoVideoAdHelper::Instance().IsVideoReady(TestAds::kPlace, {}, false));
  engine.RunForSeconds(6.0);
  Click("Test/PlayVideo");
  engine.RunForSeconds(8.0);
  // Exactly one show also proves that the click made before InitSDK was not kept and played later.
  EXPECT_EQ(Shows("admob"), 1);
  EXPECT_EQ(rewards, 1);
  // Checks loads rather than shows: a network that was not chosen must not even be asked for an
  // ad.
  for (const char* other : {"vungle", "applovin", "ironsource", "enginenet", "fb_an"}) {
    EXPECT_EQ(simads::World::Default().Get(other).GetCounters().loads, 0) << other;
  }
  Click("Test/ShowLog");
  EXPECT_NE(engine.Find("UIRoot/DebugEventLogView"), nullptr);
}

TEST_F(AdTestScene, ScriptPickerGivesEveryNetworkTheBehaviour) {
  Open();
  Click("Test/Scripts");
  auto* list = Find("Test/Scripts")->GetComponent<engine::PopupList>();
  ASSERT_TRUE(list->IsOpen());
  // The entry is found by its text and clicked by its index, since the rows are named "Item 0",
  // "Item 1" and so on. Reordering the list does not break the test.
  const auto it = std::find(list->items.begin(), list->items.end(), "no fill");
  ASSERT_NE(it, list->items.end());
  Click("Test/Scripts/Item " + std::to_string(it - list->items.begin()));
  EXPECT_EQ(Text("Test/ScriptStatus"), "Network script: no fill");
  for (const char* network : {"admob", "fb_an", "ironsource", "enginenet", "applovin", "vungle"}) {
    EXPECT_EQ(simads::World::Default().Get(network).GetScript().fillRate, 0.0) << network;
  }
}

TEST_F(AdTestScene, DemoFilesAreFilteredByTheChosenNetworks) {
  // Nothing chosen: every network is filtered out.
  auto none =
      GetMonetizationAdsInitializationModel(Format::video, "video_ad_demo_config_android", "");
  ASSERT_TRUE(none.has_value());
  // Filtering empties the placement's id list but keeps the placement itself, and it removes the
  // SDK settings of networks that are not chosen.
  EXPECT_TRUE(none->placementModels.at(0).placementIdModels.empty());
  EXPECT_FALSE(none->SDKs.admob.has_value());
  TestDemoDebugOptionManager::Instance().togglePlatform("admob");
  auto admob =
      GetMonetizationAdsInitializationModel(Format::video, "video_ad_demo_config_android", "");
  ASSERT_TRUE(admob.has_value());
  EXPECT_EQ(admob->internalEventPercentage, 100);
  // Stops the test unless there is exactly one id, so the index on the next line is valid.
  ASSERT_EQ(admob->placementModels.at(0).placementIdModels.size(), 1u);
  EXPECT_EQ(admob->placementModels[0].placementIdModels[0].platform, Platform::admob);
  EXPECT_TRUE(admob->SDKs.admob.has_value());
  EXPECT_FALSE(admob->SDKs.vungle.has_value());
  EXPECT_FALSE(admob->SDKs.facebook.has_value());
}

TEST(AdDemoConverter, ReadsPlacementTextsLoosely) {
  struct Case {
    const char* text;
    std::optional<Platform> network;
    const char* id;
    int cap;
  };
  // A text reads network#id#cap. Case is ignored, "facebook" and "bytedance" are accepted as other
  // names, a missing id becomes empty and a missing cap becomes 1. "count" is a value of the enum
  // but not a network, so it is refused like an unknown name.
  const Case cases[] = {
      {"vungle#abc", Platform::vungle, "abc", 1},
      {"FB_AN#f1#3", Platform::fb_an, "f1", 3},
      {"facebook#f2#4", Platform::fb_an, "f2", 4},
      {"bytedance#b#2", Platform::bytedance_union, "b", 2},
      {"admob", Platform::admob, "", 1},
      {"count#x#1", std::nullopt, "", 0},
      {"nonetwork#x#1", std::nullopt, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto model = VexoMonetizationAdsConfigConvert::ToPlacement(c.text);
    // Both must be present or both absent. After the `continue`, it is therefore valid to
    // dereference the expected network too.
    ASSERT_EQ(model.has_value(), c.network.has_value());
    if (!model) continue;
    EXPECT_EQ(model->platform, *c.network);
    EXPECT_EQ(model->placementId, c.id);
    EXPECT_EQ(model->cap, c.cap);
  }
}

}  // namespace
