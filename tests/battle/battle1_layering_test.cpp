// Windows over a battle whose towers were dragged and dropped: each kind of window lies above
// every tower, on screen (pixels of the drawn frame) and for taps (pointer events); a tower held
// in a drag lies above the field and below a window.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/managers/BoxRewardController.h"
#include "data/tables/CSVModelManager.h"
#include "screens/MapViewModel.h"
#include "screens/OpenBoxModel.h"
#include "shell/UIWindowBase.h"
#include "tests/battle/battle1_fixture.h"
#include "tests/engine/render_png_probe.h"

namespace battle_test {
namespace {

class Layering : public BattleTest {
 protected:
  // 0xRRGGBB of the frame as drawn now, at a point in screen units.
  std::uint32_t Pixel(const engine::Vec3& at) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("mergetd_layering_" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(world->ui.Screenshot(file));
    const std::uint32_t rgb = engine::PixelAt(file, static_cast<int>(at.x), static_cast<int>(at.y));
    std::filesystem::remove(file);
    return rgb;
  }

  // Three towers bought and dropped on the open battle positions by drags.
  void DropTowersOnTheField() {
    World& w = *world;
    for (int i = 0; i < 3; ++i) w.ClickBuy();
    for (int i = 0; i < 3; ++i) w.DragTowerOnto(1 + i, 101 + i);
    ASSERT_EQ(World::Owned().size(), 3u);
    for (int pos = 101; pos <= 103; ++pos) {
      ASSERT_TRUE(w.TowerOf(pos)->Owner().ActiveInHierarchy()) << pos;
    }
  }

  static bool IsUnder(const engine::GameObject* o, const engine::GameObject& root) {
    for (; o != nullptr; o = o->Parent()) {
      if (o == &root) return true;
    }
    return false;
  }

  // A button of the window a player could tap, one without text over its middle when there is
  // one; none when the window has no button.
  static engine::Button* ButtonOf(engine::GameObject& window) {
    engine::Button* found = nullptr;
    for (engine::Button* b : window.GetComponentsInChildren<engine::Button>()) {
      if (!b->IsActiveAndEnabled() || !engine::UiSystem::IsOnScreen(b->Owner())) continue;
      if (b->Owner().GetComponentsInChildren<engine::Label>().empty()) return b;
      if (found == nullptr) found = b;
    }
    return found;
  }
};

constexpr std::uint32_t kPatch = 0xFF00FF;

struct WindowCase {
  const char* name;
  WindowID id;
  std::function<std::shared_ptr<BaseWindowContextData>()> payload;
};

std::shared_ptr<BaseWindowContextData> BossBox() {
  const ::ChapterDataModel* row =
      InstanceDataManager::Instance().CSVModelManager()->ChapterConfigDic(1)->Find(10);
  return std::make_shared<OpenBoxModel>(
      BoxRewardController().GetPassBoxReward(row->RewardId, false));
}

TEST_F(Layering, EveryKindOfWindowLiesAboveDroppedTowersOnScreenAndForTaps) {
  const WindowCase cases[] = {
      {"map (normal)", WindowID::MapView, [] { return std::make_shared<MapViewModel>(); }},
      {"boss box (normal)", WindowID::OpenBoxView, BossBox},
      {"settings (pop-up)", WindowID::SettingView, [] { return nullptr; }},
  };
  DropTowersOnTheField();
  World& w = *world;
  TowerItem* tower = w.TowerOf(102);
  engine::GameObject& towerObject = *w.DragTowerOf(102);
  const engine::Vec3 home = towerObject.LocalPosition();
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameUIUtils::ShowWindow(c.id, c.payload());
    w.Seconds(2.0);  // open animations settle
    UIWindowBase* window = GameUIUtils::GetGameShownWindow<UIWindowBase>(c.id);
    ASSERT_NE(window, nullptr);
    engine::Button* button = ButtonOf(window->Owner());
    ASSERT_NE(button, nullptr);
    // The dropped tower is put right under the window's button, and a plain patch of the
    // button's own (its placeholder art has gaps) marks its middle.
    const engine::Vec3 at = engine::UiSystem::ScreenPointOf(button->Owner());
    towerObject.SetPosition(button->Owner().Position());
    engine::GameObject* patch = engine::Engine::Current().CreateObject("Patch");
    // Beside the button, in its panel, not under its own (maybe translucent) sprite.
    patch->SetParent(button->Owner().Parent(), false);
    patch->SetPosition(button->Owner().Position());
    auto* mark = patch->AddComponent<engine::Sprite>();
    mark->width = mark->height = 20.0f;
    mark->depth = 10'000;  // on top of the button's own panel
    mark->color = engine::Color::FromRgb24(kPatch);
    const std::uint32_t withTower = Pixel(at);
    tower->Owner().SetActive(false);
    EXPECT_EQ(Pixel(at), withTower) << "the tower shows through the window";
    tower->Owner().SetActive(true);

    EXPECT_TRUE(IsUnder(w.ui.HitTest(at.x, at.y), window->Owner())) << "the tap reaches the tower";
    int clicks = 0;
    button->onClick.insert(button->onClick.begin(), [&clicks] { ++clicks; });
    w.ui.Input().InjectClick(at.x, at.y);
    w.Frames(1);
    EXPECT_EQ(clicks, 1);

    // Without the window the tower is what is seen there: the checks above can fail.
    window->Owner().SetActive(false);
    towerObject.SetPosition(patch->Position());  // the frame after the tap may move it home
    const std::uint32_t bareTower = Pixel(at);
    tower->Owner().SetActive(false);
    EXPECT_NE(Pixel(at), bareTower);
    tower->Owner().SetActive(true);
    window->Owner().SetActive(true);
    engine::Engine::Current().Destroy(patch);
    GameUIUtils::CloseWindow(c.id);
    w.Seconds(2.0);
    towerObject.SetLocalPosition(home);
  }
  EXPECT_EQ(World::Owned().size(), 3u) << "no tap reached a tower";
}

// A tower held in a drag covers the field below it; a window opened meanwhile covers the tower.
TEST_F(Layering, AHeldTowerLiesAboveTheFieldAndBelowAWindow) {
  DropTowersOnTheField();
  World& w = *world;
  engine::GameObject& held = *w.DragTowerOf(101);
  const engine::Vec3 from = World::ScreenOf(held);
  const engine::Vec3 to = World::ScreenOf(*w.Slot(2));  // an empty merge slot
  engine::PointerEvent down{engine::PointerEvent::Type::Down, from.x, from.y};
  w.ui.Input().Inject(down);
  w.Frames(1);
  for (int step = 1; step <= 6; ++step) {
    const float t = step / 6.0f;
    w.ui.Input().Inject({engine::PointerEvent::Type::Move, from.x + (to.x - from.x) * t,
                         from.y + (to.y - from.y) * t});
    w.Frames(1);
  }
  ASSERT_TRUE(GameStateManager::Instance().TowerIsInDragging);
  const engine::Vec3 at = World::ScreenOf(held);
  const std::uint32_t heldShown = Pixel(at);
  held.SetActive(false);
  const std::uint32_t fieldOnly = Pixel(at);
  held.SetActive(true);
  EXPECT_NE(heldShown, fieldOnly) << "the held tower is drawn over the field";

  GameUIUtils::ShowWindow(WindowID::MapView, std::make_shared<MapViewModel>());
  w.Seconds(2.0);
  const std::uint32_t overHeld = Pixel(at);
  held.SetActive(false);
  EXPECT_EQ(Pixel(at), overHeld) << "the window covers the held tower";
  held.SetActive(true);
}

}  // namespace
}  // namespace battle_test
