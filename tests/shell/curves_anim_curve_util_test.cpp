/*
 * Exercises AnimCurveUtil, which loads a table of named curves on first use and hands them out to
 * scale tweens. The first test reads the table under the normal resource root, while the others
 * point the root at a scratch folder and add or remove the file around the calls. Since the loaded
 * table lives in a singleton, the fixture resets the registry before and after each test, and a
 * test must set its root before the first lookup.
 */
#include "shell/AnimCurveUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace {

namespace fs = std::filesystem;

class AnimCurveUtilTest : public ::testing::Test {
 protected:
  // The root is saved before a test can change it, and the reset makes the next Instance() start
  // with no table loaded.
  AnimCurveUtilTest() : original_(engine::Resources::Root()) {
    Utils::SingletonRegistry::ResetAll();
  }
  ~AnimCurveUtilTest() override {
    engine::Resources::SetRoot(original_);
    Utils::SingletonRegistry::ResetAll();
    if (!scratch_.empty()) fs::remove_all(scratch_);
  }
  // A resource root of our own, with or without the curve table.
  fs::path Scratch() {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    scratch_ = fs::temp_directory_path() / ("mergetd_curves_" + std::to_string(getpid()));
    fs::create_directories(scratch_ / "Config");
    return scratch_;
  }
  static fs::path Fixtures() {
    return fs::path(MERGETD_TEST_DIR) / "shell" / "fixtures" / "curves";
  }

  fs::path original_;
  fs::path scratch_;
};

TEST_F(AnimCurveUtilTest, TheGameTableHasEveryNamedCurve) {
  const std::string_view names[] = {
      AnimCurveType::Bomb,    AnimCurveType::Line,      AnimCurveType::Spin,
      AnimCurveType::Spin2,   AnimCurveType::Bomb2,     AnimCurveType::Bomb3,
      AnimCurveType::Bomb4,   AnimCurveType::PingPang,  AnimCurveType::Slow,
      AnimCurveType::ReBomb,  AnimCurveType::Bomb5,     AnimCurveType::Bomb6,
      AnimCurveType::ReBomb2, AnimCurveType::Launching, AnimCurveType::Launching2};
  engine::LogCapture log;
  auto& util = AnimCurveUtil::Instance();
  // An assertion that stops the test, because the next line dereferences the table.
  ASSERT_NE(util.AnimCurves(), nullptr);
  EXPECT_EQ(util.AnimCurves()->anims.size(), 15u);
  for (std::string_view name : names) {
    auto curve = util.GetAnimCurveByName(name);
    ASSERT_TRUE(curve) << name;
    EXPECT_EQ(curve->Evaluate(0.0f), 0.0f) << name;  // every tween starts at its start value
  }
  EXPECT_EQ(util.GetAnimCurveByName("Line")->Evaluate(0.5f), 0.5f);
  EXPECT_EQ(util.GetAnimCurveByName("Bomb")->Evaluate(1.0f), 1.0f);
  // A curve that failed to load would have logged an error, so an empty log means the whole table
  // was read.
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AnimCurveUtilTest, FirstOfADuplicateNameWinsAndNamesAreCaseSensitive) {
  engine::Resources::SetRoot(Fixtures().parent_path());
  fs::path root = Scratch();
  fs::copy_file(Fixtures() / "AnimaCurves.json", root / "Config" / "AnimaCurves.json");
  engine::Resources::SetRoot(root);
  engine::LogCapture log;
  auto& util = AnimCurveUtil::Instance();
  ASSERT_TRUE(util.GetAnimCurveByName("Bomb"));
  // At 0.5 the first "Bomb" entry gives 0.5 and the later one would give 5, so the value shows
  // which one was kept.
  EXPECT_EQ(util.GetAnimCurveByName("Bomb")->Evaluate(0.5f), 0.5f);  // not the flat 5
  EXPECT_FALSE(util.GetAnimCurveByName("bomb"));
  EXPECT_FALSE(util.GetAnimCurveByName("Broken"));  // a broken item is left out ...
  EXPECT_TRUE(log.HasError("Broken"));              // ... and logged
  EXPECT_TRUE(util.GetAnimCurveByName("Bomb6"));    // the items after it still load
  // Loaded once: the table going away later changes nothing.
  fs::remove(root / "Config" / "AnimaCurves.json");
  EXPECT_TRUE(util.GetAnimCurveByName("Bomb6"));
}

TEST_F(AnimCurveUtilTest, MissingTableIsTriedAgainOnTheNextUse) {
  fs::path root = Scratch();
  engine::Resources::SetRoot(root);
  engine::LogCapture log;
  auto& util = AnimCurveUtil::Instance();
  // A failed load returns null and is not remembered, which lets the same instance find the file
  // once it is copied in below.
  EXPECT_EQ(util.AnimCurves(), nullptr);
  EXPECT_FALSE(util.GetAnimCurveByName("Bomb6"));
  EXPECT_TRUE(log.HasError("Config/AnimaCurves"));

  engine::Engine engine;
  auto* tween = engine.CreateObject("Bag")->AddComponent<engine::TweenScale>();
  util.SetBomb6ScaleAnim(*tween, 0.4f, 0.1f);
  EXPECT_FALSE(tween->animationCurve);  // no table: no curve

  fs::copy_file(Fixtures() / "AnimaCurves.json", root / "Config" / "AnimaCurves.json");
  // This first use after the copy loads the table. The arguments are duration, then delay.
  util.SetBombScaleDisappearAnim(*tween, 0.2f, 0.3f);
  EXPECT_TRUE(tween->animationCurve);
  EXPECT_EQ(tween->duration, 0.2f);
  EXPECT_EQ(tween->delay, 0.3f);
  EXPECT_EQ(tween->from, (engine::Vec3{1, 1, 1}));
  // Only x and y shrink to 0; z stays at 1.
  EXPECT_EQ(tween->to, (engine::Vec3{0, 0, 1}));
  util.SetBomb6ScaleAnim(*tween, 0.4f, 0.1f);
  // The appearing tween runs the other way, and it overwrites the ends left by the disappearing
  // one on the same component.
  EXPECT_EQ(tween->from, (engine::Vec3{0, 0, 1}));
  EXPECT_EQ(tween->to, (engine::Vec3{1, 1, 1}));
}

}  // namespace
