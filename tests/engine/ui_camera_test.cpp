// The UI camera: moving it moves everything drawn, and only while it is enabled.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/camera.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {

// Draws one sprite through BuildDrawList before and after its camera object moves, and compares
// the two rectangles. The camera acts through its own position: 30 right and 5 up puts the box 30
// further left and 5 lower, as rect.y runs down. Disabling or destroying the camera clears
// Camera::Current() and brings the box back to where it was.
TEST(UiCamera, MovingTheCameraShiftsTheWholeFrameTheOtherWay) {
  Engine engine;
  UiSystem ui(engine);
  GameObject* root = engine.CreateObject("UIRoot");
  root->SetLocalScale({1.0f / Screen::kUnitsPerWorldUnit, 1.0f / Screen::kUnitsPerWorldUnit, 1.0f});
  root->AddComponent<Panel>()->clipping = true;
  GameObject* box = engine.CreateObject("Box", root);
  box->AddComponent<Sprite>();  // 100 x 100 at the screen centre
  GameObject* cameraObject = engine.CreateObject("Camera", root);
  Camera* camera = cameraObject->AddComponent<Camera>();

  auto frame = [&] {
    DrawList list;
    ui.BuildDrawList(list);
    EXPECT_EQ(list.items.size(), 1u);
    return list.items.empty() ? DrawItem{} : list.items.front();
  };
  const DrawItem still = frame();
  // The screen centre is (540, 960), so half the box's size off each gives 540 - 50 = 490 and 960
  // - 50 = 910.
  EXPECT_FLOAT_EQ(still.rect.x, 490.0f);
  EXPECT_FLOAT_EQ(still.rect.y, 910.0f);

  cameraObject->SetLocalPosition({30.0f, 5.0f, 0.0f});  // right and up, in screen units
  const DrawItem moved = frame();
  EXPECT_FLOAT_EQ(moved.rect.x, 460.0f);
  EXPECT_FLOAT_EQ(moved.rect.y, 915.0f);
  ASSERT_TRUE(moved.clip.has_value());
  EXPECT_FLOAT_EQ(moved.clip->x - still.clip->x, -30.0f);

  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Current(), nullptr);
  EXPECT_FLOAT_EQ(frame().rect.x, 490.0f);
  // Switched on again so that the null below comes from the destruction, not from the earlier
  // disabling.
  camera->SetEnabled(true);
  engine.Destroy(cameraObject);
  engine.RunFrames(1);
  EXPECT_EQ(Camera::Current(), nullptr);
  EXPECT_FLOAT_EQ(frame().rect.x, 490.0f);
}

}  // namespace
}  // namespace engine
