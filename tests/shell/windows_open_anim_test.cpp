// Window open animations: models applied at once, delayed, finished and removed.

#include <gtest/gtest.h>

#include <optional>

#include "engine/ui/layout.h"
#include "engine/ui/tween.h"
#include "shell/WindowTweenAnim.h"
#include "tests/shell/windows_fixture.h"

namespace windows_test {
namespace {

// A RewardView layout with four tween models is opened, time is stepped forward, and the alpha,
// scale and position of its objects are read back from the live window. The models are applied
// during the show, so their start values can be checked before any time has passed.
// IsNeedWindowAnima on the window decides whether they run at all. Loading of the tween type is
// tested apart from this, by instantiating a small layout without the window manager.
class OpenAnimation : public WindowsTest {
 protected:
  void WriteAnimatedWindow(bool withAnima) {
    // The models differ on purpose: an alpha on a sprite, a scale that is read back from the
    // window itself, a delayed move, and an alpha on Bare, which has no component to fade. The
    // last one must pass without an error in the log.
    Json models = Json::array({
        {{"tweenObj", {{"ref", "Box"}}}, {"animType", "Alpha"}, {"duration", 0.3}},
        {{"tweenObj", {{"ref", ""}}}, {"animType", "Scale"}, {"duration", 0.3}},
        {{"tweenObj", {{"ref", "Bare"}}},
         {"animType", "Position"},
         {"duration", 0.3},
         {"startDelay", 0.2},
         {"positionFrom", {0, -50}},
         {"positionTo", {0, 100}}},
        {{"tweenObj", {{"ref", "Bare"}}}, {"animType", "Alpha"}, {"duration", 0.3}},
    });
    WriteResource(
        "UIPrefab/RewardView",
        {{"components", Json::array({{{"type", "Panel"}},
                                     {{"type", "TestWindow"},
                                      {"_WindowID", "RewardView"},
                                      {"IsNeedWindowAnima", withAnima}},
                                     {{"type", "WindowTweenAnim"}, {"models", models}}})},
         {"children",
          Json::array({{{"name", "Box"}, {"components", Json::array({{{"type", "Sprite"}}})}},
                       {{"name", "Bare"}, {"position", {7, 7}}}})}});
  }
  // Looks the window up on each call, so it and the two readers below may be used only while
  // RewardView is shown.
  engine::GameObject& Window() { return Shown(WindowID::RewardView)->Owner(); }
  float BoxAlpha() { return Window().FindChild("Box")->GetComponent<engine::Sprite>()->Alpha(); }
  engine::Vec3 BarePosition() { return Window().FindChild("Bare")->LocalPosition(); }
};

// A layout gives the tween type by member name or by number; anything else is refused, logged.
TEST_F(OpenAnimation, AnimTypeIsAMemberNameOrNumber) {
  struct Case {
    Json animType;
    // Empty when the value must be refused. Names are case-sensitive, a number inside a string is
    // not a number, 4 is one past Position, and 1.0 is refused although it is whole because it is
    // not a JSON integer.
    std::optional<TweenType> expected;
  } cases[] = {
      {"Rotate", TweenType::Rotate},
      {"Position", TweenType::Position},
      {3, TweenType::Position},
      {0, TweenType::Alpha},
      {"rotate", std::nullopt},
      {"3", std::nullopt},
      {4, std::nullopt},
      {1.0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animType.dump());
    // The log is not cleared between cases, so each case compares against the count it started
    // with.
    const std::size_t errorsBefore = log.Errors().size();
    Json layout = {{"components", Json::array({{{"type", "WindowTweenAnim"},
                                                {"models", Json::array({{{"animType", c.animType},
                                                                         {"duration", 0.3}}})}}})}};
    engine::GameObject* object = engine::Layouts::Instantiate(layout, nullptr, "anim_type");
    // A refused layout may give no object at all, so the lookup has to allow for null. That branch
    // then checks only the log.
    auto* anim = object ? object->GetComponent<WindowTweenAnim>() : nullptr;
    if (c.expected) {
      ASSERT_NE(anim, nullptr);
      ASSERT_EQ(anim->models.size(), 1u);
      EXPECT_EQ(anim->models[0].animType, *c.expected);
      EXPECT_EQ(log.Errors().size(), errorsBefore);
    } else {
      ASSERT_GT(log.Errors().size(), errorsBefore);
      EXPECT_NE(log.Errors().back().find("unknown tween type"), std::string::npos)
          << log.Errors().back();
    }
  }
}

TEST_F(OpenAnimation, ModelsStartTogetherAndLeaveNoTweenBehind) {
  WriteAnimatedWindow(true);
  // RewardView is one of the queued pop-ups. The forced show opens it within this call, so the
  // start values can be read before a frame runs.
  GameUIUtils::ShowWindow(WindowID::RewardView, nullptr, true);
  EXPECT_FLOAT_EQ(BoxAlpha(), 0.0f);
  // Scaling starts from zero in x and y only; z stays at 1 throughout.
  EXPECT_EQ(Window().LocalScale(), (engine::Vec3{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(BarePosition(), (engine::Vec3{0.0f, -50.0f, 0.0f})) << "start value at once";

  Seconds(0.15);
  EXPECT_EQ(BarePosition(), (engine::Vec3{0.0f, -50.0f, 0.0f})) << "still in its delay";
  EXPECT_GT(BoxAlpha(), 0.0f);

  // 0.15 + 0.45 = 0.6 s in all, past the end of the longest model, which takes 0.2 s of delay plus
  // 0.3 s of movement.
  Seconds(0.45);
  EXPECT_FLOAT_EQ(BoxAlpha(), 1.0f);
  EXPECT_EQ(Window().LocalScale(), (engine::Vec3{1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(BarePosition(), (engine::Vec3{0.0f, 100.0f, 0.0f}));
  // Finished tweens must remove themselves, or they would pile up on the window's objects.
  EXPECT_TRUE(Window().GetComponentsInChildren<engine::Tweener>(true).empty());
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(OpenAnimation, AWindowWithoutAnimaOpensAsAuthored) {
  WriteAnimatedWindow(false);
  GameUIUtils::ShowWindow(WindowID::RewardView, nullptr, true);
  EXPECT_FLOAT_EQ(BoxAlpha(), 1.0f);
  EXPECT_EQ(Window().LocalScale(), engine::Vec3::One());
  // The models are still in the layout. Had they been applied, Bare would stand at its start value
  // (0, -50) and not at its authored place.
  EXPECT_EQ(BarePosition(), (engine::Vec3{7.0f, 7.0f, 0.0f}));
  EXPECT_TRUE(Window().GetComponentsInChildren<engine::Tweener>(true).empty());
}

}  // namespace
}  // namespace windows_test
