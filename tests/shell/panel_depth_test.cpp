// The highest panel depth and sorting order under an object (where a new window goes): the panels
// of its tree as a walk down it finds them, and no others.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/widget.h"
#include "shell/GameUtility.h"

namespace {

class PanelDepth : public ::testing::Test {
 protected:
  // root (1) > open (5) > deep (7); root > shut [inactive] (20); root > gone (30, destroyed);
  // other root (40) beside it.
  void SetUp() override {
    root = engine.CreateObject("Root");
    Add(*root, 1, 10);
    engine::GameObject* open = engine.CreateObject("Open", root);
    Add(*open, 5, 50);
    Add(*engine.CreateObject("Deep", open), 7, 70);
    shut = engine.CreateObject("Shut", root);
    Add(*shut, 20, 200);
    shut->SetActive(false);
    gone = engine.CreateObject("Gone", root);
    Add(*gone, 30, 300);
    Add(*engine.CreateObject("Other"), 40, 400);
  }
  static engine::Panel* Add(engine::GameObject& object, int depth, int order) {
    auto* panel = object.AddComponent<engine::Panel>();
    panel->depth = depth;
    panel->sortingOrder = order;
    return panel;
  }

  engine::Engine engine;
  engine::GameObject* root = nullptr;
  engine::GameObject* shut = nullptr;
  engine::GameObject* gone = nullptr;
};

TEST_F(PanelDepth, CountsOnlyThePanelsOfTheTreeThatAWalkDownItFinds) {
  engine.Destroy(gone);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*root, false), 7);
  EXPECT_EQ(GameUtility::GetMaxTargetSortOrder(*root, false), 70);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*root, true), 20);
  EXPECT_EQ(GameUtility::GetMaxTargetSortOrder(*root, true), 200);

  // Under the switched-off object: nothing unless inactive ones count.
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*shut, false), -1);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*shut, true), 20);

  // Negative depths are still the highest when they are all there is.
  engine::GameObject* lone = engine.CreateObject("Lone");
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*lone, false), -1);
  Add(*lone, -3, -4);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*lone, false), -3);
  EXPECT_EQ(GameUtility::GetMaxTargetSortOrder(*lone, false), -4);
}

TEST_F(PanelDepth, FollowsPanelsAddedRemovedAndObjectsMovedOrSwitched) {
  engine::GameObject* moved = engine.CreateObject("Moved");
  engine::Panel* high = Add(*moved, 90, 900);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*root, false), 30);
  moved->SetParent(root, false);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*root, false), 90);
  engine.Destroy(high);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*root, false), 30);
  shut->SetActive(true);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*root, false), 30);
  gone->SetActive(false);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*root, false), 20);
  engine.RunFrames(1);  // the destroyed panel is freed
  root->SetActive(false);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*root, false), -1);
  EXPECT_EQ(GameUtility::GetMaxTargetDepth(*root, true), 30);
}

}  // namespace
