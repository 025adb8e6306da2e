#pragma once
// Shared set-up of the battle-screen tests: a fresh engine on the manual clock with a headless UI,
// fresh singletons and in-memory preferences, the game's own resources (layouts, tables), the
// shell's scene objects, the managers of scene level 1 of a fresh player, a fixed server clock
// and seeded draws; a recorder of the bus and the guide triggers; helpers that show the main view,
// step frames (with the pop-up queue's check after each, as the game manager runs it) and click
// objects through the input router like a player.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/BattleHooks.h"
#include "battle/BattlePlaySetup.h"
#include "battle/BattleSetup.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/EconomyManagers.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/RewardWindows.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "guides/GuideEventListener.h"
#include "online/events/TrackedEvents.h"
#include "screens/ScreenComponents.h"
#include "screens/main/MainView.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"
#include "shell/RandomUtil.h"
#include "shell/ShellScene.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"
#include "shell/UIPopWindowsDefine.h"
#include "tests/ads/video_fixture.h"

namespace screens_test {

using Message::MessageName;

// Every message on the bus and every guide trigger, in order, as "msg:<name>" / "guide:<name>".
class Recorder {
 public:
  void Listen() {
    for (int n = 1; n <= 65; ++n) {
      Message::MessageManager::Instance().RegisterMessage(
          static_cast<MessageName>(n), Message::MessageDelegate::Bind(this, &Recorder::Handle));
    }
    for (int t = 0; t <= 35; ++t) {
      const auto trigger = static_cast<GuideTrigger>(t);
      GuideEventListener::Instance().AddListener(
          trigger, [this](GuideTrigger fired) { entries.push_back("guide:" + ToString(fired)); });
    }
  }
  void Handle(const Message::MessageBody& body) {
    bodies.push_back(body);
    entries.push_back("msg:" + Message::ToString(body.name));
  }
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : entries) n += e == entry ? 1 : 0;
    return n;
  }
  void Clear() {
    entries.clear();
    bodies.clear();
  }
  std::vector<std::string> entries;
  std::vector<Message::MessageBody> bodies;
};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    Utils::SingletonRegistry::ResetAll();
    TrackedEvents::Enable();  // the tests read what was tracked
    engine::SetPrefs(engine::MakeMemoryPreferences());
    TimeUtils::SetUtcClock([] { return int64_t{1'700'000'000'000}; });
    std::uint32_t seed = 7;
    RandomUtil::SetSeedSourceForTests([seed]() mutable { return seed++; });
    BuildShellSceneObjects();
    RegisterScreenComponents();
    EconomyManagers::InstallFactories();
    BattleSetup::InstallFactories();
    BattleSetup::RegisterComponents();
    BattlePlaySetup::RegisterComponents();
    InstanceDataManager::Instance().InitGameData(1);
    recorder.Listen();
    // Every video is ready and rewarded at once until a test asks for real ones.
    VideoAdsManager::Instance().SetDesktopEditor(true);
  }

  ~ScreenTest() override {
    BattleHooks::Install(nullptr);
    RewardWindows::Install(nullptr);
    Utils::SingletonRegistry::ResetAll();
    RandomUtil::SetSeedSourceForTests(nullptr);
    TimeUtils::SetUtcClock(nullptr);
    engine::SetPrefs(nullptr);
  }

  MainView* ShowMain() {
    GameUIUtils::ShowWindow(WindowID::MainView);
    Frames(2);
    return GameUIUtils::GetGameShownWindow<MainView>(WindowID::MainView);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.RunFrames(1);
      UIPopWindowsDefine::Instance().CheckWindowShow();
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  void Click(const engine::GameObject& object) {
    const engine::Vec3 p = engine::UiSystem::ScreenPointOf(object);
    ui.Input().InjectClick(p.x, p.y);
    Frames(1);
  }

  // An object of the shown main view by path from its root.
  engine::GameObject* Main(const std::string& path) {
    MainView* view = GameUIUtils::GetGameShownWindow<MainView>(WindowID::MainView);
    return view != nullptr ? view->Owner().FindChild(path) : nullptr;
  }
  std::string LabelText(const std::string& path) {
    engine::GameObject* o = Main(path);
    const engine::Label* label = o != nullptr ? o->GetComponent<engine::Label>() : nullptr;
    return label != nullptr ? label->Text() : "<none>";
  }

  // No video is ready: the video format is not configured.
  void NoVideos() { VideoAdsManager::Instance().SetDesktopEditor(false); }
  // Real videos from now on: the mediation over one simulated network whose viewer does
  // `viewer`; the first call configures the format and lets a video load.
  ads_test::VideoNetwork& Videos(ads_test::VideoNetwork::Viewer viewer) {
    NoVideos();
    if (!videos_) {
      videos_ = std::make_unique<ads_test::VideoNetwork>();
      videos_->Start();
    }
    videos_->viewer = viewer;
    return *videos_;
  }

  InstanceDataManager& Registry() { return InstanceDataManager::Instance(); }
  CoinsDataManager& Coins() { return *Registry().CoinsDataManager(); }
  ChapterDataManager& Chapter() { return *Registry().ChapterDataManager(); }

  engine::Engine engine;
  engine::UiSystem ui{engine};
  engine::LogCapture log;
  Recorder recorder;
  std::unique_ptr<ads_test::VideoNetwork> videos_;
};

}  // namespace screens_test
