#pragma once
// Shared set-up of the window framework tests: a fresh engine on the manual clock with a headless
// UI, fresh singletons and in-memory preferences, a resource folder of the test's own (layouts
// are written by the test; the store settings are copied from the game's resources), the UI root
// with its manager, and TestWindow: a window whose hooks write to a journal.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/managers/GameStateManager.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"
#include "shell/ShellScene.h"
#include "shell/Singleton.h"
#include "shell/UICenterMasterManager.h"
#include "shell/UIPopWindowsDefine.h"
#include "shell/WindowComponents.h"

namespace windows_test {

using Json = nlohmann::ordered_json;

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

inline int Count(const std::string& entry) {
  const auto& j = Journal();
  return static_cast<int>(std::count(j.begin(), j.end(), entry));
}

// A window that notes its hooks as "<hook> <id>" and can be told, per id, what to do in them.
class TestWindow : public WindowBase {
 public:
  struct Script {
    bool closeOnShow = false;
    std::vector<Message::MessageName> listen;
    std::function<void(TestWindow&)> onShow;
  };
  static std::map<WindowID, Script>& Scripts() {
    static std::map<WindowID, Script> scripts;
    return scripts;
  }

  int updates = 0;
  int ignorePauseUpdates = 0;
  int messages = 0;
  std::shared_ptr<BaseWindowContextData> payload;

 protected:
  std::string Id() const { return ToString(_WindowID); }
  void OnCreatWindow() override { Journal().push_back("create " + Id()); }
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& data) override {
    payload = data;
    Journal().push_back("show " + Id());
    Script& script = Scripts()[_WindowID];
    if (script.onShow) script.onShow(*this);
    if (script.closeOnShow) GameUIUtils::CloseWindow(_WindowID);
  }
  void OnWindowUpdate() override { ++updates; }
  void OnWindowUpdateIgnorePause() override { ++ignorePauseUpdates; }
  void OnDestroyWindow() override { Journal().push_back("destroy " + Id()); }
  std::vector<Message::MessageName>& AddMessage() override {
    for (auto name : Scripts()[_WindowID].listen) notifyList.push_back(name);
    return notifyList;
  }
  void HandleMessage(const Message::MessageBody&) override {
    ++messages;
    Journal().push_back("message " + Id());
  }
};

// A window class the tests ask for by the wrong type.
class OtherWindow : public WindowBase {
 protected:
  void OnCreatWindow() override {}
};

class WindowsTest : public ::testing::Test {
 protected:
  WindowsTest() {
    Utils::SingletonRegistry::ResetAll();
    Journal().clear();
    TestWindow::Scripts().clear();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    previousRoot_ = engine::Resources::Root();
    root_ = std::filesystem::temp_directory_path() /
            ("mergetd_windows_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Config");
    std::filesystem::copy_file(previousRoot_ / "Config" / "Settings.json",
                               root_ / "Config" / "Settings.json");
    engine::Resources::SetRoot(root_);

    RegisterShellComponents();
    WindowComponents::RegisterWindow<TestWindow>("TestWindow");
    WindowComponents::RegisterWindow<OtherWindow>("OtherWindow");

    uiRoot = engine.CreateObject("UIRoot");
    uiRoot->AddComponent<engine::UiRoot>();
    manager = uiRoot->AddComponent<UICenterMasterManager>();
  }

  ~WindowsTest() override {
    engine::Resources::SetRoot(previousRoot_);
    std::filesystem::remove_all(root_);
    Utils::SingletonRegistry::ResetAll();
  }

  // Writes a resource file under the test's folder.
  void WriteResource(const std::string& path, const Json& json) {
    const auto file = root_ / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json.dump(2);
  }

  // The layout of a TestWindow (or `type`) for `id`, with panels at `depths` on the root and
  // below; `window` adds fields of the window component.
  void WriteWindow(WindowID id, UIWindowType windowType = UIWindowType::Normal,
                   Json window = Json::object(), std::vector<int> depths = {0},
                   std::string type = "TestWindow") {
    Json component = {{"type", type},
                      {"_WindowID", ToString(id)},
                      {"_WindowType", ToString(windowType)},
                      {"IsNeedWindowAnima", false}};
    for (auto& [key, value] : window.items()) component[key] = value;
    Json rootNode = {
        {"name", ToString(id)},
        {"components", Json::array({{{"type", "Panel"}, {"depth", depths.at(0)}}, component})}};
    Json children = Json::array();
    for (std::size_t i = 1; i < depths.size(); ++i) {
      children.push_back(
          {{"name", "Panel" + std::to_string(i)},
           {"components", Json::array({{{"type", "Panel"}, {"depth", depths[i]}}})}});
    }
    rootNode["children"] = children;
    WriteResource("UIPrefab/" + std::string(*UIResourceDefine::PrefabName(id)), rootNode);
  }

  template <class T = TestWindow>
  T* Shown(WindowID id) {
    return GameUIUtils::GetGameShownWindow<T>(id);
  }

  // One frame, then the pop-up queue's check as the game manager runs it after all frame work.
  void Frame() {
    engine.RunFrames(1);
    UIPopWindowsDefine::Instance().CheckWindowShow();
  }
  void Seconds(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) Frame();
  }

  static int PanelDepth(const engine::GameObject& object) {
    return object.GetComponent<engine::Panel>()->depth;
  }

  engine::Engine engine;
  engine::UiSystem ui{engine};
  engine::GameObject* uiRoot = nullptr;
  UICenterMasterManager* manager = nullptr;
  engine::LogCapture log;

 private:
  std::filesystem::path previousRoot_;
  std::filesystem::path root_;
};

// The game's own resources and scene objects (UIRoot, ResourcePool, SoundManager) over the null
// audio backend, which records what it was asked to play.
class ShellSceneTest : public ::testing::Test {
 protected:
  ShellSceneTest() {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    auto audio = std::make_unique<engine::NullAudio>();
    this->audio = audio.get();
    engine::SetAudio(std::move(audio));
    built = BuildShellSceneObjects();
  }
  ~ShellSceneTest() override {
    Utils::SingletonRegistry::ResetAll();
    engine::SetAudio(std::make_unique<engine::NullAudio>());
  }

  // Frames over `seconds` of the manual clock, each followed by the pop-up queue's check.
  void Seconds(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      engine.RunFrames(1);
      UIPopWindowsDefine::Instance().CheckWindowShow();
    }
  }
  int Played(const std::string& entry) const {
    const auto& played = audio->Played();
    return static_cast<int>(std::count(played.begin(), played.end(), entry));
  }

  engine::LogCapture log;
  engine::Engine engine;
  engine::UiSystem ui{engine};
  engine::NullAudio* audio = nullptr;
  bool built = false;
};

}  // namespace windows_test
