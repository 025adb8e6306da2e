#pragma once
// Shared set-up of the battle tests: the game's own tables and layouts, in-memory preferences
// that outlive a restart, the shell's scene objects, the game's real components and data
// managers of scene level 1, and the real main window with its battle field, buy button and
// trash can. The player acts only through pointer events sent through the UI's input router, as
// a person would.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattlePlaySetup.h"
#include "battle/BattleSetup.h"
#include "battle/DragTowerItem.h"
#include "battle/Emplacement.h"
#include "battle/EmplacementContent.h"
#include "battle/PositionManager.h"
#include "battle/TowerItem.h"
#include "battle/TurretDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/EconomyManagers.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/collider.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "online/events/TrackedEvents.h"
#include "screens/main/MainView.h"
#include "shell/GameStart.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"
#include "shell/RandomUtil.h"
#include "shell/ShellScene.h"
#include "shell/Singleton.h"
#include "shell/ToastView.h"
#include "shell/UIPopWindowsDefine.h"

namespace battle_test {

using Json = nlohmann::ordered_json;
using Message::MessageName;

// The saved owned-tower text in the player store.
std::string SavedTowersText();
void SetSavedTowersText(const std::string& text);

// Every message sent on the bus, in order.
class BusRecorder {
 public:
  void Listen(std::vector<MessageName> names) {
    for (MessageName n : names) {
      Message::MessageManager::Instance().RegisterMessage(
          n, Message::MessageDelegate::Bind(this, &BusRecorder::Handle));
    }
  }
  void Handle(const Message::MessageBody& body) { bodies.push_back(body); }
  std::vector<MessageName> Names() const {
    std::vector<MessageName> out;
    for (const auto& b : bodies) out.push_back(b.name);
    return out;
  }
  std::vector<Message::MessageBody> bodies;
};

// One run of the game: engine, UI, scene objects, level-1 managers, the main window and field.
struct World {
  engine::Engine engine;
  engine::UiSystem ui{engine};
  engine::GameObject* field = nullptr;
  engine::GameObject* buyButton = nullptr;
  engine::GameObject* trash = nullptr;

  World() {
    BuildShellSceneObjects();
    RegisterGameComponents();
    InstallDataManagerFactories();
    InstanceDataManager::Instance().InitGameData(1);
    GameUIUtils::ShowWindow(WindowID::MainView);
    auto* main = GameUIUtils::GetGameShownWindow<MainView>(WindowID::MainView);
    EXPECT_NE(main, nullptr) << "the main window opens";
    if (main != nullptr) {
      field = main->Owner().FindChild("BattleField");
      buyButton = main->Owner().FindChild(kBuyButtonPath);
      trash = main->Owner().FindChild(kTrashPath);
    }
    Frames(2);
  }

  // The quick-buy button and the trash can that takes its place while a tower is dragged or
  // the merge grid is full.
  static constexpr const char* kBuyButtonPath =
      "HUD/OperationContent/TurretBtn/QuickBuyContent/BuyBtn";
  static constexpr const char* kTrashPath = "HUD/OperationContent/Trash";

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.RunFrames(1);
      UIPopWindowsDefine::Instance().CheckWindowShow();
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  // --- the player's hands -------------------------------------------------------------------
  static engine::Vec3 ScreenOf(const engine::GameObject& o) {
    return engine::UiSystem::ScreenPointOf(o);
  }
  void Click(const engine::GameObject& o) {
    const engine::Vec3 p = ScreenOf(o);
    ui.Input().InjectClick(p.x, p.y);
    Frames(1);
  }
  void ClickBuy() { Click(*buyButton); }
  // Drags from one screen point to another and lets the tower settle.
  void Drag(engine::Vec3 from, engine::Vec3 to) {
    ui.Input().InjectDrag(from.x, from.y, to.x, to.y, 6);
    Frames(2);
  }
  void DragTower(int fromPos, const engine::Vec3& toScreen) {
    Drag(ScreenOf(*DragTowerOf(fromPos)), toScreen);
  }
  void DragTowerOnto(int fromPos, int toPos) { DragTower(fromPos, ScreenOf(*Slot(toPos))); }

  // --- what is on screen --------------------------------------------------------------------
  EmplacementContent* Content() const {
    return field->FindChild("EmplacementContent")->GetComponent<EmplacementContent>();
  }
  engine::GameObject* Slot(int pos) const {
    IEmplacement* e = Content()->Find(pos);
    return e ? &e->Owner() : nullptr;
  }
  TowerItem* TowerOf(int pos) const { return Content()->Find(pos)->_TowerItem.Get(); }
  engine::GameObject* DragTowerOf(int pos) const { return TowerOf(pos)->_DragTower.Get(); }
  // The level shown on a slot, or "" when it shows no tower.
  std::string ShownLevel(int pos) const {
    TowerItem* t = TowerOf(pos);
    if (!t->Owner().ActiveInHierarchy()) return "";
    return t->_IdleLevelLabel->Text();
  }
  engine::GameObject* Trash() const { return trash; }
  std::string Toast() const {
    auto* toast = GameUIUtils::GetGameShownWindow<ToastView>(WindowID::ToastView);
    return toast ? toast->ToastText() : "";
  }

  // --- the data ------------------------------------------------------------------------------
  static TurretDataManager& Towers() {
    return *InstanceDataManager::Instance().TurretDataManager();
  }
  static PositionManager& Positions() { return *InstanceDataManager::Instance().PositionManager(); }
  static CoinsDataManager& Coins() { return *InstanceDataManager::Instance().CoinsDataManager(); }
  // "pos:type:level" of every owned tower, in dictionary order.
  static std::vector<std::string> Owned() {
    std::vector<std::string> out;
    for (const auto& m : Towers().UserOwnedTurretDic().Snapshot()) {
      out.push_back(std::to_string(m->OwnedTurretPos) + ":" +
                    std::to_string(static_cast<int>(m->OwnedTurretData->TurretType)) + ":" +
                    std::to_string(m->OwnedTurretData->TurretLevel));
    }
    return out;
  }
};

class BattleTest : public ::testing::Test {
 protected:
  BattleTest() {
    Utils::SingletonRegistry::ResetAll();
    TrackedEvents::Enable();  // the tests read what was tracked
    engine::SetPrefs(engine::MakeMemoryPreferences());
    engine::SetAudio(std::make_unique<engine::NullAudio>());
    std::uint32_t seed = 7;
    RandomUtil::SetSeedSourceForTests([seed]() mutable { return seed++; });
    world = std::make_unique<World>();
  }
  ~BattleTest() override {
    world.reset();
    Utils::SingletonRegistry::ResetAll();
    RandomUtil::SetSeedSourceForTests(nullptr);
  }

  // The app stops and starts again on the same preferences.
  void Restart() {
    world.reset();
    Utils::SingletonRegistry::ResetAll();
    TrackedEvents::Enable();  // the tests read what was tracked
    world = std::make_unique<World>();
  }

  engine::LogCapture log;
  std::unique_ptr<World> world;
};

}  // namespace battle_test
