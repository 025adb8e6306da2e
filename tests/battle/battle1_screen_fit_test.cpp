// Every chapter's battle screen as drawn: battle and merge positions lie clear of the top strip
// and of the bottom bar.

#include <algorithm>
#include <optional>
#include <string>

#include "data/store/CommonDataHanadler.h"
#include "engine/ui/widget.h"
#include "tests/battle/battle1_fixture.h"

namespace battle_test {
namespace {

// The screen rectangle covered by the widgets of an object and everything below it.
std::optional<engine::ScreenRect> Bounds(const engine::GameObject& object) {
  std::optional<engine::ScreenRect> out;
  for (const engine::Widget* w : object.GetComponentsInChildren<engine::Widget>()) {
    if (!w->IsActiveAndEnabled() || w->FinalAlpha() <= 0.0f) continue;
    const engine::ScreenRect r = w->ScreenBounds();
    if (!out) {
      out = r;
      continue;
    }
    const float right = std::max(out->x + out->w, r.x + r.w);
    const float bottom = std::max(out->y + out->h, r.y + r.h);
    out->x = std::min(out->x, r.x);
    out->y = std::min(out->y, r.y);
    out->w = right - out->x;
    out->h = bottom - out->y;
  }
  return out;
}

constexpr float kHalfSlot = 65.0f;

TEST_F(BattleTest, EveryChapterKeepsItsPositionsClearOfTheTopStripAndTheBottomBar) {
  for (int chapter = 1; chapter <= 6; ++chapter) {
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    world.reset();
    Utils::SingletonRegistry::ResetAll();
    const int level = (chapter - 1) * 40 + 1;
    CommonDataHanadler::Instance().SetCurrentThemeId(chapter <= 3 ? 1 : 2);
    CommonDataHanadler::Instance().SetCurrentChapterLevel(level);
    CommonDataHanadler::Instance().SetMaxChapterLevel(level);
    world = std::make_unique<World>();
    auto* main = GameUIUtils::GetGameShownWindow<MainView>(WindowID::MainView);
    ASSERT_NE(main, nullptr);
    float stripBottom = 0.0f;
    for (const char* bar : {"HUD/TopContent", "HUD/ChapterContent"}) {
      auto r = Bounds(*main->Owner().FindChild(bar));
      ASSERT_TRUE(r) << bar;
      stripBottom = std::max(stripBottom, r->y + r->h);
    }
    auto bottom = Bounds(*main->Owner().FindChild("HUD/BottomContent"));
    ASSERT_TRUE(bottom);
    const float barTop = bottom->y;
    int checked = 0;
    for (const char* group : {"NormalPlatForm", "BattlePlatForm"}) {
      engine::GameObject* platform =
          main->Owner().FindChild(std::string("BattleField/EmplacementContent/") + group);
      ASSERT_NE(platform, nullptr);
      // Every slot of the layout, open or not yet: the 130-unit drop target around its place.
      for (engine::GameObject* slot : platform->Children()) {
        const engine::Vec3 at = engine::UiSystem::ScreenPointOf(*slot);
        ++checked;
        EXPECT_GE(at.y - kHalfSlot, stripBottom)
            << group << " " << slot->Name() << " under the top strip";
        EXPECT_LE(at.y + kHalfSlot, barTop)
            << group << " " << slot->Name() << " under the bottom bar";
      }
    }
    EXPECT_GE(checked, 15 + 9);
  }
}

}  // namespace
}  // namespace battle_test
