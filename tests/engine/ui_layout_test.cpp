/*
 * Builds object trees from JSON layouts through Layouts::Instantiate and checks the resulting
 * objects, component fields and references. Component types and their JSON keys come from the
 * ComponentRegistry singleton, so the test component is registered before a layout can name it. A
 * layout is turned into objects and components, references are resolved against the built tree,
 * and Awake then runs on active objects. Damaged input is checked through LogCapture: the bad part
 * leaves an error and the rest of the tree still appears.
 */
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/tween.h"

namespace engine {
namespace {

// What a game component sees in Awake: its fields and references already set.
class AwakeProbe : public Component {
 public:
  int count = 0;
  Handle<GameObject> partner;
  Handle<Sprite> icon;
  std::vector<Handle<GameObject>> slots;
  // Stays -1 until Awake runs, so "never woken" differs from waking with the default count of 0.
  int countAtAwake = -1;
  bool refsAtAwake = false;

 protected:
  void Awake() override {
    countAtAwake = count;
    // The size test comes first, so slots[1] is not read from a list that failed to fill.
    refsAtAwake = partner.Alive() && icon.Alive() && slots.size() == 2 && slots[1].Alive();
  }
};

class LayoutTest : public ::testing::Test {
 protected:
  // Runs once for the suite, because the registry outlives the single tests. The strings are the
  // keys the layouts use; renaming one here breaks the JSON below, not the build.
  static void SetUpTestSuite() {
    ComponentRegistry::Instance()
        .Register<AwakeProbe>("AwakeProbe")
        .Field("count", &AwakeProbe::count)
        .Field("partner", &AwakeProbe::partner)
        .Field("icon", &AwakeProbe::icon)
        .Field("slots", &AwakeProbe::slots);
  }
  // GoogleTest builds a new fixture for each test, so objects made in one test are not seen by the
  // next.
  Engine engine;
};

TEST_F(LayoutTest, BuildsTreeWithFieldsAndReferencesBeforeAwake) {
  GameObject* parent = engine.CreateObject("UIRoot");
  // References are paths from the layout's root, and an empty path means the root itself.
  // "Body/Buy" names a child described further down than the component that refers to it, so
  // references can be resolved only after the children exist, and Awake has to wait for that.
  GameObject* root = Layouts::Instantiate(Json::parse(R"({
    "name": "Shop", "tag": "Window", "layer": 5, "position": [10, 20],
    "components": [{"type": "AwakeProbe", "count": 3, "partner": {"ref": "Body/Buy"},
                    "icon": {"ref": "Body/Buy/Icon"},
                    "slots": [{"ref": "Body"}, {"ref": ""}]},
                   {"type": "TweenScale", "enabled": false, "from": [0, 0], "to": [1, 1],
                    "animationCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}, "style": "PingPong"}],
    "children": [
      {"name": "Body", "scale": [2, 2], "children": [
        {"name": "Buy", "rotation": [0, 0, 90], "children": [
          {"name": "Icon", "components": [{"type": "Sprite", "spriteName": "gem", "color": "#FF000080",
                                           "pivot": [0, 1]}]}]},
        {"name": "Hidden", "active": false}]}
    ]})"),
                                          parent, "shop");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Parent(), parent);
  EXPECT_EQ(root->Tag(), "Window");
  EXPECT_EQ(root->Layer(), 5);
  // Two numbers are enough for a position; z becomes 0.
  EXPECT_EQ(root->LocalPosition(), (Vec3{10, 20, 0}));
  auto* probe = root->GetComponent<AwakeProbe>();
  EXPECT_EQ(probe->countAtAwake, 3);
  EXPECT_TRUE(probe->refsAtAwake);
  EXPECT_EQ(probe->partner.Get(), root->FindChild("Body/Buy"));
  EXPECT_EQ(probe->slots[1].Get(), root);
  // A two-number scale gets z 1, not 0, so the object is not flattened.
  EXPECT_EQ(root->FindChild("Body")->LocalScale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(root->FindChild("Body/Buy")->LocalEulerAngles(), (Vec3{0, 0, 90}));
  EXPECT_FALSE(root->FindChild("Body/Hidden")->ActiveSelf());
  auto* icon = root->FindChild("Body/Buy/Icon")->GetComponent<Sprite>();
  EXPECT_EQ(icon->spriteName, "gem");
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(icon->color.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(icon->pivot, (Vec2{0, 1}));
  auto* tween = root->GetComponent<TweenScale>();
  EXPECT_FALSE(tween->Enabled());
  EXPECT_EQ(tween->style, TweenStyle::PingPong);
  ASSERT_TRUE(tween->animationCurve);
  // As a component field, the two-number vector gets z 0, unlike the object's own scale above.
  EXPECT_EQ(tween->to, (Vec3{1, 1, 0}));
}

TEST_F(LayoutTest, BadPartsAreLoggedAndSkippedTheRestIsBuilt) {
  // One damaged component per row, with a part of the error it must cause. The rows cover type
  // names, field names, value types, enum names, references and range: 1e12 is a valid JSON number
  // but does not fit the int field count.
  struct Case {
    const char* component;
    const char* logged;
  } cases[] = {
      {R"({"type": "NoSuchThing"})", "unknown component type \"NoSuchThing\""},
      {R"({"type": "Sprite", "widht": 3})", "unknown field \"widht\""},
      {R"({"type": "Sprite", "width": "wide"})", "Sprite.width: expected a number"},
      {R"({"type": "Sprite", "color": "#12"})", "Sprite.color"},
      {R"({"type": "Label", "alignment": "Middle"})", "unknown name \"Middle\""},
      {R"({"type": "AwakeProbe", "partner": {"ref": "Nowhere"}})", "no object at \"Nowhere\""},
      {R"({"type": "AwakeProbe", "icon": {"ref": ""}})", "no component of the referenced type"},
      {R"({"type": "AwakeProbe", "count": 1e12})", "AwakeProbe.count"},
      {R"({"nottype": 1})", "needs a \"type\""},
  };
  for (const Case& c : cases) {
    // A new capture for each row, so an error logged by an earlier row cannot satisfy this one.
    LogCapture log;
    // The damaged component sits on the root beside a sound child, which shows that the error
    // stops neither the object nor its children from being built.
    const std::string text = std::string(R"({"name": "Broken", "components": [)") + c.component +
                             R"(], "children": [{"name": "Fine"}]})";
    GameObject* root = Layouts::Instantiate(Json::parse(text), nullptr, "broken");
    ASSERT_NE(root, nullptr) << c.component;
    EXPECT_TRUE(log.HasError(c.logged)) << c.component;
    EXPECT_TRUE(log.HasError("layout broken: Broken")) << "the line names layout and object";
    EXPECT_NE(root->FindChild("Fine"), nullptr) << c.component;
  }
  LogCapture log;
  // With no usable root object there is nothing to build, so the result is null. Callers have to
  // check for it.
  EXPECT_EQ(Layouts::Instantiate(Json::array(), nullptr, "list"), nullptr);
  EXPECT_EQ(Layouts::InstantiateResource("UIPrefab/NoSuchWindow"), nullptr);
  EXPECT_TRUE(log.HasError("NoSuchWindow"));
}

TEST_F(LayoutTest, InactiveRootStaysOffAndWakesWhenSwitchedOn) {
  GameObject* root = Layouts::Instantiate(Json::parse(
      R"({"name": "Later", "active": false, "components": [{"type": "AwakeProbe", "count": 7}]})"));
  auto* probe = root->GetComponent<AwakeProbe>();
  EXPECT_FALSE(root->ActiveSelf());
  // The fields are already set here, but Awake waits for activation; that is why it sees 7 and not
  // 0 once the root is switched on.
  EXPECT_EQ(probe->countAtAwake, -1);
  root->SetActive(true);
  EXPECT_EQ(probe->countAtAwake, 7);
}

TEST_F(LayoutTest, CurvesByNameUseTheInstalledLookup) {
  auto& registry = ComponentRegistry::Instance();
  // Has to be installed before Instantiate, which looks curve names up while it fills the fields.
  // An empty optional means the name is unknown: the error is logged and the tween keeps no curve,
  // but the component is still created.
  registry.SetCurveLookup([](std::string_view name) -> std::optional<AnimationCurve> {
    if (name == "Line") return AnimationCurve::Linear(0, 0, 1, 1);
    return std::nullopt;
  });
  LogCapture log;
  GameObject* root = Layouts::Instantiate(Json::parse(R"({"components": [
      {"type": "TweenAlpha", "animationCurve": "Line"},
      {"type": "TweenScale", "animationCurve": "Nope"}]})"));
  EXPECT_TRUE(root->GetComponent<TweenAlpha>()->animationCurve);
  EXPECT_FALSE(root->GetComponent<TweenScale>()->animationCurve);
  EXPECT_TRUE(log.HasError("no curve named \"Nope\""));
  // The registry is shared by all tests in the process, so the lookup is removed again.
  registry.SetCurveLookup(nullptr);
}

}  // namespace
}  // namespace engine
