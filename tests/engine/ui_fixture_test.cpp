// The UI end to end: a layout instanced, drawn offscreen, clicked and dragged through the router.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/collider.h"
#include "engine/ui/layout.h"
#include "engine/ui/stacking.h"
#include "engine/ui/ui_system.h"
#include "render_png_probe.h"

namespace engine {
namespace {

Json LoadFixture(const char* name) {
  std::ifstream in(std::filesystem::path(MERGETD_TEST_DIR) / "engine" / "fixtures" / name);
  return Json::parse(in);
}

// Follows the pointer while dragged, as a dragged tower does.
class FollowPointer : public Component, public PointerHandler {
 public:
  GameObject* droppedOn = nullptr;
  bool ended = false;
  void OnDrag(Vec2 delta) override {
    const Vec3 p = Owner().LocalPosition();
    Owner().SetLocalPosition({p.x + delta.x, p.y - delta.y, p.z});  // screen y runs down
  }
  void OnDragEnd(GameObject* target) override {
    ended = true;
    droppedOn = target;
  }
};

// Records what a drop target hears.
class DropRecorder : public Component, public PointerHandler {
 public:
  std::vector<std::string> heard;
  void OnDragOver(GameObject& d) override { heard.push_back("over " + d.Name()); }
  void OnDragOut(GameObject& d) override { heard.push_back("out " + d.Name()); }
  void OnDrop(GameObject& d) override { heard.push_back("drop " + d.Name()); }
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : ui(engine, MakeSdlRenderer({})) {
    root = Layouts::Instantiate(LoadFixture("ui_fixture.json"), nullptr, "ui_fixture");
    button = root->FindChild("Window/PlayButton");
    item = root->FindChild("Window/Item");
    target = root->FindChild("Window/Target");
    follow = item->AddComponent<FollowPointer>();
    recorder = target->AddComponent<DropRecorder>();
    button->GetComponent<Button>()->onClick.push_back([this] { ++clicks; });
  }

  Vec3 ScreenOf(GameObject* o) { return UiSystem::ScreenPointOf(*o); }

  Engine engine;
  UiSystem ui;
  GameObject* root = nullptr;
  GameObject* button = nullptr;
  GameObject* item = nullptr;
  GameObject* target = nullptr;
  FollowPointer* follow = nullptr;
  DropRecorder* recorder = nullptr;
  int clicks = 0;
};

TEST_F(UiFixture, LayoutIsInstancedAndDrawnToPng) {
  ASSERT_NE(button, nullptr);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(button->GetComponent<Sprite>()->spriteName, "btn_green");
  // Screen units under the root: (0, 300) is 300 units above the centre.
  EXPECT_NEAR(ScreenOf(button).x, 540.0f, 1e-3f);
  EXPECT_NEAR(ScreenOf(button).y, 660.0f, 1e-3f);

  // Pictures of the fixture's own, so the pixels say which sprite is where.
  ArtTable::Shared().Clear();
  ArtTable::Shared().LoadText(R"({"pictures": {"btn_green": {"shape": "rect", "fill": "#30A050"},
                                               "tower_cannon": {"shape": "rect", "fill": "#C04020"}}})",
                              "fixture");
  engine.RunFrames(1);
  const DrawList& frame = ui.GetRenderer().LastFrame();
  ASSERT_EQ(frame.items.size(), 6u);  // four sprites and two labels
  // Drawn in depth order: the background first, the dragged-to-be item last.
  EXPECT_NEAR(frame.items.front().rect.w, 1000.0f, 0.01f);
  const ScreenRect last = frame.items.back().rect;
  EXPECT_NEAR(last.x, 190.0f, 0.01f);
  EXPECT_NEAR(last.y, 1160.0f, 0.01f);
  EXPECT_NEAR(last.w, 200.0f, 0.01f);

  const auto file = std::filesystem::temp_directory_path() /
                    ("mergetd_ui_fixture_" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(ui.Screenshot(file));
  ArtTable::Shared() = ArtTable();  // the real table again for whoever draws next
  const Color buttonColor = Color::FromRgb24(0x30A050);
  const Color itemColor = Color::FromRgb24(0xC04020);
  EXPECT_EQ(PixelAt(file, 540 - 180, 660), Rgb(buttonColor));  // beside the "Play" text
  EXPECT_EQ(PixelAt(file, 290, 1260), Rgb(itemColor));
  EXPECT_NE(PixelAt(file, 790, 1260), Rgb(itemColor));
  if (!std::getenv("MERGETD_KEEP_PNG")) std::filesystem::remove(file);
}

TEST_F(UiFixture, VisibilityFollowsActiveAlphaAndScreen) {
  EXPECT_TRUE(UiSystem::IsOnScreen(*button));
  button->FindChild("Text")->SetActive(false);
  EXPECT_TRUE(UiSystem::IsOnScreen(*button));  // the sprite alone shows it
  button->GetComponent<Sprite>()->color.a = 0.0f;
  EXPECT_FALSE(UiSystem::IsOnScreen(*button));
  item->SetLocalPosition({2000, 0, 0});
  EXPECT_FALSE(UiSystem::IsOnScreen(*item));
  root->FindChild("Window")->GetComponent<Panel>()->alpha = 0.0f;
  EXPECT_FALSE(UiSystem::IsOnScreen(*target));
}

TEST_F(UiFixture, ClickAtTheButtonFiresItsClick) {
  const Vec3 at = ScreenOf(button);
  ui.Input().InjectClick(at.x, at.y);
  engine.RunFrames(1);
  EXPECT_EQ(clicks, 1);
  // Off the button, and pressed on it but released elsewhere: no click.
  ui.Input().InjectClick(at.x + 300, at.y);
  ui.Input().Inject({PointerEvent::Type::Down, at.x, at.y});
  ui.Input().Inject({PointerEvent::Type::Up, at.x, at.y + 400});
  engine.RunFrames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->LocalScale(), Vec3::One());  // the pressed look was undone
}

TEST_F(UiFixture, DragFromItemToTargetDropsOnIt) {
  const Vec3 from = ScreenOf(item), to = ScreenOf(target);
  ui.Input().InjectDrag(from.x, from.y, to.x, to.y, 5);
  engine.RunFrames(1);
  ASSERT_TRUE(follow->ended);
  // The item followed the pointer and lies on top of the target, yet the drop finds the target.
  EXPECT_NEAR(ScreenOf(item).x, to.x, 1e-3f);
  EXPECT_EQ(follow->droppedOn, target);
  ASSERT_FALSE(recorder->heard.empty());
  EXPECT_EQ(recorder->heard.front(), "over Item");
  EXPECT_EQ(recorder->heard.back(), "drop Item");
}

TEST_F(UiFixture, DragReleasedElsewhereDropsOnNothing) {
  const Vec3 from = ScreenOf(item), to = ScreenOf(target);
  // Over the target and on past it to empty background.
  ui.Input().Inject({PointerEvent::Type::Down, from.x, from.y});
  ui.Input().Inject({PointerEvent::Type::Move, to.x, to.y});
  ui.Input().Inject({PointerEvent::Type::Move, to.x, to.y + 400});
  ui.Input().Inject({PointerEvent::Type::Up, to.x, to.y + 400});
  engine.RunFrames(1);
  ASSERT_TRUE(follow->ended);
  EXPECT_EQ(follow->droppedOn, nullptr);
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"over Item", "out Item"}));
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiFixture, HandlerErrorsAreLoggedAndInputGoesOn) {
  LogCapture log;
  EventListener::Get(*target).onClick = [](GameObject&) { throw std::runtime_error("boom"); };
  const Vec3 t = ScreenOf(target), b = ScreenOf(button);
  ui.Input().InjectClick(t.x, t.y);
  ui.Input().InjectClick(b.x, b.y);
  engine.RunFrames(1);
  EXPECT_TRUE(log.HasError("boom"));
  EXPECT_EQ(clicks, 1);
}

// --- hit ordering --------------------------------------------------------------------------

struct HitCase {
  const char* name;
  int panelA, depthA, panelB, depthB;
  const char* want;
};

class HitOrder : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitOrder, TopmostByPanelThenWidgetDepth) {
  const HitCase& c = GetParam();
  Engine engine;
  UiSystem ui(engine);
  GameObject* root = engine.CreateObject("UIRoot");
  root->AddComponent<UiRoot>();
  auto make = [&](const char* name, int panelDepth, int depth) {
    GameObject* panel = engine.CreateObject(std::string("Panel") + name, root);
    panel->AddComponent<Panel>()->depth = panelDepth;
    GameObject* o = engine.CreateObject(name, panel);
    o->AddComponent<Sprite>()->depth = depth;
    o->AddComponent<Collider>();
    return o;
  };
  make("A", c.panelA, c.depthA);
  make("B", c.panelB, c.depthB);
  GameObject* hit = ui.HitTest(540, 960);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Name(), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, HitOrder,
    ::testing::Values(HitCase{"HigherPanelWinsOverDeeperWidget", 2, 0, 1, 9, "A"},
                      HitCase{"SamePanelDepthDeeperWidgetWins", 1, 0, 1, 5, "B"},
                      HitCase{"FullTieLaterInTreeWins", 1, 3, 1, 3, "B"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiHitTest, ClippingAndCustomRegionsAndInactiveObjectsAreLeftOut) {
  struct LeftHalfOnly : Component, CustomHitRegion {
    bool IsCaught(const Vec3& local) const override { return local.x < 0; }
  };
  Engine engine;
  UiSystem ui(engine);
  GameObject* root = engine.CreateObject("UIRoot");
  root->AddComponent<UiRoot>();
  GameObject* clipped = engine.CreateObject("Clipped", root);
  auto* panel = clipped->AddComponent<Panel>();
  panel->clipping = true;
  panel->clipSize = {100, 100};
  GameObject* big = engine.CreateObject("Big", clipped);
  big->AddComponent<Sprite>()->width = 400;
  big->AddComponent<Collider>();
  EXPECT_EQ(ui.HitTest(540, 960), big);
  EXPECT_EQ(ui.HitTest(540 + 150, 960), nullptr);  // on the widget, outside the clip

  GameObject* half = engine.CreateObject("Half", root);
  half->SetLocalPosition({0, 500, 0});
  half->AddComponent<Sprite>();
  half->AddComponent<Collider>();
  half->AddComponent<LeftHalfOnly>();
  EXPECT_EQ(ui.HitTest(540 - 20, 460), half);
  EXPECT_EQ(ui.HitTest(540 + 20, 460), nullptr);
  half->SetActive(false);
  EXPECT_EQ(ui.HitTest(540 - 20, 460), nullptr);
}

TEST(UiInput, FlagsAreReadableInEveryFixedStepOfTheFrame) {
  struct Probe : Component {
    std::vector<std::pair<bool, int>> seen;
    void FixedUpdate() override {
      auto& in = UiSystem::Current()->Input();
      seen.emplace_back(in.AnyDownThisFrame(), in.TouchCount());
    }
  };
  Engine engine;
  UiSystem ui(engine);
  auto* probe = engine.CreateObject("Probe")->AddComponent<Probe>();
  ui.Input().Inject({PointerEvent::Type::Down, 10, 10, 1, true});
  ui.Input().Inject({PointerEvent::Type::Down, 20, 20, 2, true});
  engine.RunFrames(3);  // 0.05 s: fixed steps fall in frames 2 and 3
  ASSERT_GE(probe->seen.size(), 2u);
  // The first frame had both downs: its step(s) see them; later frames see the touches only.
  const std::size_t n = probe->seen.size();
  EXPECT_EQ(probe->seen[n - 1], (std::pair<bool, int>{false, 2}));
  ui.Input().Inject({PointerEvent::Type::Up, 10, 10, 1, true});
  ui.Input().InjectKey();
  engine.RunFrames(2);
  EXPECT_EQ(ui.Input().TouchCount(), 1);
  EXPECT_TRUE(std::any_of(probe->seen.begin() + static_cast<long>(n), probe->seen.end(),
                          [](const auto& s) { return s.first; }));
}

// Each top panel is a stack of its own: a nested panel's sortingOrder or depth, however high,
// orders it only inside its stack. What the hit test finds first is what is drawn last.
TEST(UiStacking, NestedPanelsStayInsideTheirStackAndHitsFollowTheDrawing) {
  Engine engine;
  UiSystem ui(engine);
  GameObject* root = engine.CreateObject("UIRoot");
  root->AddComponent<UiRoot>();
  int next = 1;
  // A full-screen widget with a collider, its colour naming it in the frame.
  auto layer = [&](GameObject* parent, const char* name, int sortingOrder, int depth) {
    GameObject* o = engine.CreateObject(name, parent);
    auto* panel = o->AddComponent<Panel>();
    panel->sortingOrder = sortingOrder;
    panel->depth = depth;
    auto* s = o->AddComponent<Sprite>();
    s->width = 1080;
    s->height = 1920;
    s->color = Color::FromRgb24(static_cast<std::uint32_t>(next++));
    o->AddComponent<Collider>();
    return o;
  };
  GameObject* battle = layer(root, "Battle", 0, 2);
  layer(battle, "RestingTower", 3, 9);
  layer(battle, "DraggedTower", 5, 10);
  GameObject* map = layer(root, "Map", 0, 20);
  layer(map, "MapNode", 0, 21);
  layer(root, "PopUp", 150, 1);

  std::vector<std::string> hits;
  for (GameObject* o : ui.HitAll(540, 960)) hits.push_back(o->Name());
  EXPECT_EQ(hits, (std::vector<std::string>{"PopUp", "MapNode", "Map", "DraggedTower",
                                            "RestingTower", "Battle"}));
  // Colours 1 to 6 in creation order: Battle, RestingTower, DraggedTower, Map, MapNode, PopUp.
  // Bottom to top the frame draws them as the hits come, reversed.
  DrawList frame;
  ui.BuildDrawList(frame);
  std::vector<long> drawn;
  for (const DrawItem& item : frame.items) drawn.push_back(std::lround(item.color.b * 255));
  EXPECT_EQ(drawn, (std::vector<long>{1, 2, 3, 4, 5, 6}));
}

// A tap stacks only the colliders it could reach, found from the list of every collider: on
// trees shaped at random (panels in panels, objects moved under earlier ones so tree order is
// not creation order, switched-off objects, panels and colliders, a second collider behind a
// switched-off first, a left-out branch), it gives what the walk over every object gives.
TEST(UiStacking, TheCollidersOfATapStackAsTheWalkOverEveryObjectStacksThem) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto roll = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Engine engine;
    UiSystem ui(engine);
    std::vector<GameObject*> objects{engine.CreateObject("UIRoot"), engine.CreateObject("Other")};
    for (int i = 0; i < 80; ++i) {
      GameObject* parent = roll(10) == 0 ? nullptr : objects[static_cast<std::size_t>(roll(i + 2))];
      GameObject* o = engine.CreateObject("O" + std::to_string(i), parent);
      if (roll(4) == 0) {
        auto* panel = o->AddComponent<Panel>();
        panel->sortingOrder = roll(5) - 1;
        panel->depth = roll(4);
        panel->SetEnabled(roll(6) != 0);
      }
      if (roll(2) == 0) o->AddComponent<Sprite>()->depth = roll(6) - 2;
      if (roll(3) != 0) {
        auto* first = o->AddComponent<Collider>();
        if (roll(5) == 0) first->SetEnabled(false);
        if (roll(5) == 0) o->AddComponent<Collider>();
      }
      objects.push_back(o);
    }
    for (int moves = 0; moves < 15; ++moves) {
      GameObject* o = objects[static_cast<std::size_t>(2 + roll(80))];
      GameObject* to = objects[static_cast<std::size_t>(roll(82))];
      if (!to->IsChildOf(*o)) o->SetParent(to);
    }
    for (int off = 0; off < 6; ++off) objects[static_cast<std::size_t>(roll(82))]->SetActive(false);
    const GameObject* exclude = objects[static_cast<std::size_t>(roll(82))];
    const StackOptions options{.widgets = false,
                               .colliders = true,
                               .exclude = exclude,
                               .keepCollider = [](const Collider& c) {
                                 return std::hash<std::string>{}(c.Name()) % 4 != 0;
                               }};
    auto colliders = [](const std::vector<StackEntry>& stack) {
      std::vector<std::pair<Collider*, Panel*>> out;
      for (const StackEntry& e : stack) out.emplace_back(e.collider, e.panel);
      return out;
    };
    const auto walked = colliders(StackOrder(engine, options));
    EXPECT_GT(walked.size(), 5u);
    EXPECT_EQ(colliders(StackedColliders(options)), walked);
  }
}

// Boxes are drawn upright: a turned sprite and label keep their own (scaled) size about their
// turned centre, and a label's text keeps its size, as a level badge turning with its tower.
TEST(UiDrawing, ATurnedWidgetIsDrawnUprightAtItsOwnSizeAboutItsTurnedCentre) {
  Engine engine;
  UiSystem ui(engine);
  GameObject* root = engine.CreateObject("UIRoot");
  root->AddComponent<UiRoot>();
  GameObject* turret = engine.CreateObject("Turret", root);
  turret->SetLocalScale({2.0f, 2.0f, 1.0f});
  GameObject* badge = engine.CreateObject("Badge", turret);
  badge->SetLocalPosition({0.0f, -50.0f, 0.0f});
  auto* sprite = badge->AddComponent<Sprite>();
  sprite->width = 60;
  sprite->height = 20;
  GameObject* number = engine.CreateObject("Number", turret);
  number->SetLocalPosition({0.0f, -50.0f, 0.0f});
  auto* label = number->AddComponent<Label>();
  label->width = 60;
  label->height = 20;
  label->fontSize = 16;
  label->SetText("4");
  for (const float turn : {0.0f, 30.0f, 90.0f}) {
    turret->SetLocalEulerAngles({0.0f, 0.0f, turn});
    DrawList frame;
    ui.BuildDrawList(frame);
    ASSERT_EQ(frame.items.size(), 2u);
    // Turned by `turn` degrees, the badge's centre lies 100 units from the screen's centre.
    const float a = (turn - 90.0f) * 3.14159265f / 180.0f;
    for (const DrawItem& item : frame.items) {
      EXPECT_NEAR(item.rect.w, 120.0f, 0.01f) << turn;
      EXPECT_NEAR(item.rect.h, 40.0f, 0.01f) << turn;
      EXPECT_NEAR(item.rect.x + item.rect.w / 2, 540.0f + 100.0f * std::cos(a), 0.01f) << turn;
      EXPECT_NEAR(item.rect.y + item.rect.h / 2, 960.0f - 100.0f * std::sin(a), 0.01f) << turn;
    }
    EXPECT_EQ(frame.items[1].fontSize, 32) << turn;
  }
}

// A label grows with its object as a window pops open: nothing while the object is squashed to
// nothing (no full-size text at one point), half its size at half the scale.
TEST(UiDrawing, ALabelScalesWithItsObjectAndIsNotDrawnAtScaleZero) {
  Engine engine;
  UiSystem ui(engine);
  GameObject* root = engine.CreateObject("UIRoot");
  root->AddComponent<UiRoot>();
  GameObject* dialog = engine.CreateObject("Dialog", root);
  auto* label = engine.CreateObject("Content", dialog)->AddComponent<Label>();
  label->width = 820;
  label->height = 300;
  label->fontSize = 44;
  label->wrap = true;
  label->SetText("A new merge position is open: more room to buy and merge towers!");
  const struct {
    Vec3 scale;
    std::size_t texts;
    int fontSize;
  } cases[] = {
      {{0.0f, 0.0f, 0.0f}, 0, 0},
      {{1.0f, 0.0f, 1.0f}, 0, 0},
      {{0.5f, 0.5f, 1.0f}, 1, 22},
      {{1.0f, 1.0f, 1.0f}, 1, 44},
  };
  for (const auto& c : cases) {
    dialog->SetLocalScale(c.scale);
    DrawList frame;
    ui.BuildDrawList(frame);
    ASSERT_EQ(frame.items.size(), c.texts) << c.scale.x << "," << c.scale.y;
    if (c.texts > 0) {
      EXPECT_EQ(frame.items[0].fontSize, c.fontSize) << c.scale.x;
    }
  }
}

// A kick draws the sprite scaled about its bottom centre at once and eases back to its own size;
// a flash adds white that fades. Neither moves the widget.
TEST(UiDrawing, AKickAndAFlashShowAtOnceAndSettleOnGameTime) {
  Engine engine;
  UiSystem ui(engine);
  GameObject* root = engine.CreateObject("UIRoot");
  root->AddComponent<UiRoot>();
  auto* sprite = engine.CreateObject("Enemy", root)->AddComponent<Sprite>();
  sprite->width = 100;
  sprite->height = 100;
  sprite->picture = ArtTable::Missing();
  auto drawn = [&] {
    DrawList frame;
    ui.BuildDrawList(frame);
    EXPECT_EQ(frame.items.size(), 1u);
    return frame.items.empty() ? DrawItem{} : frame.items[0];
  };
  const DrawItem still = drawn();
  sprite->Kick({1.2f, 0.8f}, 0.5f);
  sprite->Flash(0.5f, 1.0f);
  const DrawItem kicked = drawn();
  EXPECT_NEAR(kicked.rect.w, 120.0f, 0.01f);
  EXPECT_NEAR(kicked.rect.h, 80.0f, 0.01f);
  EXPECT_NEAR(kicked.rect.y + kicked.rect.h, still.rect.y + still.rect.h, 0.01f);  // on the ground
  EXPECT_NEAR(kicked.rect.x + kicked.rect.w / 2, still.rect.x + still.rect.w / 2, 0.01f);
  EXPECT_NEAR(kicked.flash, 1.0f, 0.01f);
  engine.RunFrames(15);  // a quarter second: on its way back
  const DrawItem easing = drawn();
  EXPECT_GT(easing.rect.w, 100.0f);
  EXPECT_LT(easing.rect.w, 120.0f);
  EXPECT_GT(easing.flash, 0.0f);
  EXPECT_LT(easing.flash, 1.0f);
  engine.RunFrames(30);
  const DrawItem settled = drawn();
  EXPECT_EQ(settled.rect.w, still.rect.w);
  EXPECT_EQ(settled.rect.h, still.rect.h);
  EXPECT_EQ(settled.flash, 0.0f);
  EXPECT_EQ(sprite->Owner().LocalPosition(), Vec3{});
}

}  // namespace
}  // namespace engine
