// Every chapter's battle screen as drawn: battle and merge positions lie clear of the top strip,
// of the bottom bar and of the buy button and the trash can, and the buy button's small pictures
// keep apart.

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/store/CommonDataHanadler.h"
#include "engine/ui/widget.h"
#include "screens/main/OperationContent.h"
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

// True when the two rectangles are at least `gap` apart on one axis.
bool Apart(const engine::ScreenRect& a, const engine::ScreenRect& b, float gap) {
  return a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y ||
         b.y + b.h + gap <= a.y;
}

constexpr float kHalfSlot = 65.0f;
constexpr float kGap = 2.0f;  // closer than this, two pictures read as touching

TEST_F(BattleTest, EveryChapterKeepsItsPositionsClearOfTheBarsTheBuyButtonAndTheTrash) {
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
    std::vector<std::pair<std::string, engine::ScreenRect>> slots;
    for (const char* group : {"NormalPlatForm", "BattlePlatForm"}) {
      engine::GameObject* platform =
          main->Owner().FindChild(std::string("BattleField/EmplacementContent/") + group);
      ASSERT_NE(platform, nullptr);
      // Every slot of the layout, open or not yet: the 130-unit drop target around its place.
      for (engine::GameObject* slot : platform->Children()) {
        const engine::Vec3 at = engine::UiSystem::ScreenPointOf(*slot);
        slots.emplace_back(
            std::string(group) + " " + slot->Name(),
            engine::ScreenRect{at.x - kHalfSlot, at.y - kHalfSlot, 2 * kHalfSlot, 2 * kHalfSlot});
        EXPECT_GE(at.y - kHalfSlot, stripBottom)
            << group << " " << slot->Name() << " under the top strip";
        EXPECT_LE(at.y + kHalfSlot, barTop)
            << group << " " << slot->Name() << " under the bottom bar";
      }
    }
    EXPECT_GE(slots.size(), 15u + 9u);

    // The buy button, with its discount tag up as a buying-cost card shows it, and the trash can
    // that takes its place: each clear of every slot.
    engine::GameObject* pair = main->Owner().FindChild("HUD/OperationContent");
    engine::GameObject* button = pair->FindChild("TurretBtn/QuickBuyContent/BuyBtn");
    button->FindChild("Tip")->SetActive(true);
    for (const bool buyShown : {true, false}) {
      pair->GetComponent<OperationContent>()->UpdateState(buyShown);
      const char* shown = buyShown ? "TurretBtn" : "Trash";
      auto r = Bounds(*pair->FindChild(shown));
      ASSERT_TRUE(r) << shown;
      for (const auto& [name, slot] : slots)
        EXPECT_TRUE(Apart(*r, slot, kGap)) << shown << " on " << name;
    }
    // The coin, the level tag and the discount tag of the buy button do not touch.
    const char* parts[] = {"Icon", "LevelBg", "Tip"};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
      for (std::size_t j = i + 1; j < std::size(parts); ++j) {
        const auto* a = button->FindChild(parts[i])->GetComponent<engine::Widget>();
        const auto* b = button->FindChild(parts[j])->GetComponent<engine::Widget>();
        EXPECT_TRUE(Apart(a->ScreenBounds(), b->ScreenBounds(), kGap))
            << parts[i] << " and " << parts[j];
      }
    }
  }
}

}  // namespace
}  // namespace battle_test
