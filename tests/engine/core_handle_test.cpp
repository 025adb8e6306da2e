/*
 * Checks that a handle stops finding its object as soon as the object is destroyed, and keeps
 * failing once a new object sits in the same slot. Handles are made from raw pointers, widened to
 * the base component type and narrowed again with HandleCast.
 */
#include "engine/handle.h"

#include <gtest/gtest.h>

#include "core_support.h"
#include "engine/engine.h"

namespace {

using coretest::EngineTest;
using engine::GameObject;
using engine::Handle;

struct Tower : engine::Component {};
struct Enemy : engine::Component {};

TEST_F(EngineTest, HandlesGoStaleAtDestroyAndStayStaleAfterTheSlotIsReused) {
  GameObject* obj = engine.CreateObject("Enemy");
  Enemy* enemy = obj->AddComponent<Enemy>();
  Handle<GameObject> objHandle = obj;
  Handle<Enemy> enemyHandle = enemy;
  Handle<engine::Component> asComponent = enemyHandle;
  ASSERT_EQ(objHandle.Get(), obj);
  ASSERT_EQ(asComponent.Get(), enemy);

  engine.Destroy(obj);
  // Absent at once, though the memory lives to the end of the frame.
  EXPECT_FALSE(objHandle.Alive());
  EXPECT_FALSE(enemyHandle);
  EXPECT_EQ(asComponent.Get(), nullptr);
  engine.RunFrames(1);

  // New objects take the freed slots; the old handles must not see them.
  GameObject* reused = engine.CreateObject("Reused");
  reused->AddComponent<Enemy>();
  // The slot really is the same one, so the slot number alone cannot tell old from new; the handle
  // has to compare something more.
  EXPECT_EQ(reused->Slot(), objHandle.RawSlot());
  EXPECT_FALSE(objHandle.Alive());
  EXPECT_FALSE(enemyHandle.Alive());
  EXPECT_FALSE(objHandle == Handle<GameObject>(reused));
}

TEST_F(EngineTest, HandleCastChecksTheRealType) {
  GameObject* obj = engine.CreateObject("Obj");
  Handle<engine::Component> tower = obj->AddComponent<Tower>();
  EXPECT_NE(engine::HandleCast<Tower>(tower).Get(), nullptr);
  EXPECT_FALSE(engine::HandleCast<Enemy>(tower).Alive());
  EXPECT_FALSE(Handle<Tower>().Alive());
  EXPECT_FALSE(Handle<Tower>(nullptr).Alive());
}

TEST(Handle, ObjectsNeedARunningEngine) {
  // Uses plain TEST, so no engine exists and the constructor throws.
  EXPECT_THROW(Tower(), std::logic_error);
}

}  // namespace
