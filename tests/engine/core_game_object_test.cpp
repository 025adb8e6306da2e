/*
 * Builds small object trees in the fixture's engine and checks placement through the parent chain,
 * active flags when an object moves, and component searches. The transform tests set local or
 * world values and read the other side back; the largest one compares the cached placement with a
 * matrix multiplied afresh from local values. Refused calls are seen through the captured log, and
 * enable and disable callbacks through the fixture's journal.
 */
#include "engine/game_object.h"

#include <gtest/gtest.h>

#include <functional>

#include "core_support.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

using coretest::EngineTest;
using coretest::Journal;
using coretest::Recorder;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// ==== transform ================================================================================

TEST_F(EngineTest, WorldAndLocalPointsConvertThroughTheParentChain) {
  // The UI root is scaled so that 960 screen units make one world unit; a panel under it is
  // moved and turned a quarter about z.
  auto* root = engine.CreateObject("UIRoot");
  root->SetLocalScale({1.0f / 960.0f, 1.0f / 960.0f, 1.0f / 960.0f});
  auto* panel = engine.CreateObject("Panel", root);
  panel->SetLocalPosition({480.0f, 0.0f, 0.0f});
  panel->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  auto* item = engine.CreateObject("Item", panel);
  item->SetLocalPosition({96.0f, 0.0f, 0.0f});

  // 480 / 960 = 0.5. The item's (96, 0) turns to (0, 96) inside the panel, so it lands at (480,
  // 96) / 960 = (0.5, 0.1).
  ExpectNear(panel->Position(), {0.5f, 0.0f, 0.0f});
  ExpectNear(item->Position(), {0.5f, 0.1f, 0.0f});  // +x of the panel points up
  ExpectNear(panel->InverseTransformPoint({0.5f, 0.1f, 0.0f}), {96.0f, 0.0f, 0.0f});
  ExpectNear(root->TransformPoint({0.0f, 30.0f, 0.0f}), {0.0f, 0.03125f, 0.0f});

  // In root space the target is (0, 960); less the panel's (480, 0) that is (-480, 960), and
  // undoing the quarter turn maps (x, y) to (y, -x), which gives the local (960, 480) expected
  // below.
  item->SetPosition({0.0f, 1.0f, 0.0f});
  ExpectNear(item->Position(), {0.0f, 1.0f, 0.0f});
  ExpectNear(item->LocalPosition(), {960.0f, 480.0f, 0.0f});
  ExpectNear(item->EulerAngles(), {0.0f, 0.0f, 90.0f});
  ExpectNear(item->LossyScale(), Vec3::One() / 960.0f);
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPlacementWhenAsked) {
  auto* a = engine.CreateObject("A");
  a->SetLocalPosition({1.0f, 2.0f, 0.0f});
  a->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
  a->SetLocalScale({2.0f, 2.0f, 1.0f});
  auto* b = engine.CreateObject("B");
  b->SetLocalPosition({-3.0f, 0.5f, 0.0f});
  auto* item = engine.CreateObject("Item", a);
  item->SetLocalPosition({0.5f, 0.0f, 0.0f});
  item->SetLocalEulerAngles({0.0f, 0.0f, 15.0f});
  const Vec3 world = item->Position();

  // With no second argument the world placement is kept, so the local values are recomputed: the
  // item itself must now hold 30 + 15 = 45 degrees and a's scale of 2, since b has neither turn
  // nor scale.
  item->SetParent(b);
  ExpectNear(item->Position(), world);
  ExpectNear(item->EulerAngles(), {0.0f, 0.0f, 45.0f});
  ExpectNear(item->LossyScale(), {2.0f, 2.0f, 1.0f});

  // Passing false keeps the local values instead. b is only translated, so the local position held
  // under it was the world position minus b's.
  item->SetParent(a, false);
  ExpectNear(item->LocalPosition(), world - b->Position());
  EXPECT_EQ(item->Parent(), a);
  EXPECT_EQ(a->Children(), std::vector<GameObject*>{item});
  EXPECT_TRUE(b->Children().empty());
  EXPECT_EQ(item->Path(), "A/Item");
}

// The world matrix worked out from scratch, for comparison with the cached one.
engine::Affine ChainMatrix(const GameObject& object) {
  // Reads just local values and parent links, so a stale cached world matrix cannot leak into the
  // expected one.
  auto local = [](const GameObject& o) {
    return engine::Affine::FromTrs(o.LocalPosition(), o.LocalEulerAngles(), o.LocalScale());
  };
  engine::Affine m = local(object);
  // Each ancestor multiplies from the left, so a point passes through the object's own transform
  // first and the root's last.
  for (const GameObject* o = object.Parent(); o != nullptr; o = o->Parent()) m = local(*o) * m;
  return m;
}

TEST_F(EngineTest, CachedWorldPlacementFollowsEveryChangeUpTheChain) {
  // root -> mid -> leaf, plus a second root to move under; every case reads the leaf first (so
  // its world matrix and inverse are cached), changes something, and reads again.
  struct Case {
    const char* what;
    std::function<void(GameObject& root, GameObject& mid, GameObject& leaf, GameObject& other)>
        change;
  };
  const Case cases[] = {
      {"grandparent moves",
       [](auto& root, auto&, auto&, auto&) {
         root.SetLocalPosition({5.0f, -2.0f, 0.0f});
       }},
      {"leaf moves",
       [](auto&, auto&, auto& leaf, auto&) {
         leaf.SetLocalPosition({2.0f, 1.0f, 0.0f});
       }},
      {"parent moves twice",
       [](auto&, auto& mid, auto&, auto&) {
         mid.SetLocalPosition({3.0f, 0.0f, 0.0f});
         mid.SetPosition({0.5f, 0.5f, 0.0f});
       }},
      {"parent turns",
       [](auto&, auto& mid, auto&, auto&) {
         mid.SetLocalEulerAngles({0.0f, 0.0f, 60.0f});
       }},
      {"grandparent scales",
       [](auto& root, auto&, auto&, auto&) {
         // Unequal scale above mid's 30 degree turn shears the leaf's world matrix, so the checks
         // compare transformed points rather than angles and scales.
         root.SetLocalScale({3.0f, 0.5f, 1.0f});
       }},
      {"parent placed by world position",
       [](auto&, auto& mid, auto&, auto&) {
         mid.SetPosition({-1.0f, 4.0f, 0.0f});
       }},
      {"parent re-parented, local kept",
       [](auto&, auto& mid, auto&, auto& other) { mid.SetParent(&other, false); }},
      {"parent made a root", [](auto&, auto& mid, auto&, auto&) { mid.SetParent(nullptr, false); }},
      {"leaf re-parented, world kept",
       [](auto&, auto&, auto& leaf, auto& other) {
         leaf.SetParent(&other);
         other.SetLocalPosition({0.0f, 9.0f, 0.0f});
       }},
      {"parent destroyed", [](auto&, auto& mid, auto&, auto&) { Engine::Current().Destroy(&mid); }},
      // Reads between moves: a child read again after a move must go stale with the next one.
      {"parent moves, leaf read, parent moves again",
       [](auto&, auto& mid, auto& leaf, auto&) {
         mid.SetLocalPosition({3.0f, 0.0f, 0.0f});
         (void)leaf.Position();
         mid.SetLocalPosition({-2.0f, 1.0f, 0.0f});
       }},
      {"grandparent moves twice, leaf read between",
       [](auto& root, auto&, auto& leaf, auto&) {
         root.SetLocalPosition({5.0f, -2.0f, 0.0f});
         (void)leaf.Position();
         root.SetLocalPosition({-1.0f, 3.0f, 0.0f});
       }},
      {"grandparent moves twice, only the parent read between",
       [](auto& root, auto& mid, auto&, auto&) {
         // The leaf is not read between these moves, so it stays stale while mid is refreshed and
         // goes stale again; the last move must still reach it.
         root.SetLocalPosition({5.0f, -2.0f, 0.0f});
         (void)mid.Position();
         root.SetLocalPosition({-1.0f, 3.0f, 0.0f});
         (void)mid.Position();
         root.SetLocalPosition({2.0f, 2.0f, 0.0f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* root = engine.CreateObject("Root");
    root->SetLocalScale({2.0f, 2.0f, 1.0f});
    auto* mid = engine.CreateObject("Mid", root);
    mid->SetLocalPosition({1.0f, 0.0f, 0.0f});
    mid->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    auto* leaf = engine.CreateObject("Leaf", mid);
    leaf->SetLocalPosition({0.5f, 0.25f, 0.0f});
    auto* other = engine.CreateObject("Other");
    other->SetLocalPosition({-7.0f, 0.0f, 0.0f});
    other->SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    const Vec3 probe{0.3f, -0.6f, 0.0f};
    (void)leaf->Position();
    (void)leaf->InverseTransformPoint(probe);
    (void)mid->InverseTransformPoint(probe);

    c.change(*root, *mid, *leaf, *other);

    // Worked out after the change. In the destroyed case the objects can still be read, because
    // their memory lasts until the frame ends.
    const engine::Affine expected = ChainMatrix(*leaf);
    ExpectNear(leaf->Position(), expected.translation);
    ExpectNear(leaf->TransformPoint(probe), expected.TransformPoint(probe));
    ExpectNear(leaf->InverseTransformPoint(probe), expected.Inverse().TransformPoint(probe));
    // Writing the leaf's world position goes through its parent's inverse, cached before.
    leaf->SetPosition({2.0f, 2.0f, 0.0f});
    ExpectNear(ChainMatrix(*leaf).translation, {2.0f, 2.0f, 0.0f});
    for (GameObject* o : {root, other}) engine.Destroy(o);
    // Ends the frame, so that the objects destroyed here are released before the next case builds
    // its own.
    engine.Frame();
  }
}

// Each of the three calls is refused with one logged error and leaves the parent links as they
// were: a under its own child, a under itself, and b under an object already destroyed.
TEST_F(EngineTest, SetParentRefusesCyclesAndTheDead) {
  engine::LogCapture log;
  auto* a = engine.CreateObject("A");
  auto* b = engine.CreateObject("B", a);
  auto* dead = engine.CreateObject("Dead");
  engine.Destroy(dead);
  a->SetParent(b);
  a->SetParent(a);
  b->SetParent(dead);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(b->Parent(), a);
  EXPECT_EQ(log.Errors().size(), 3u);
}

// ==== active flags under reparenting ===========================================================

TEST_F(EngineTest, MovingUnderAnInactiveParentDisablesAndBack) {
  auto* hidden = engine.CreateObject("Hidden");
  hidden->SetActive(false);
  auto* obj = engine.CreateObject("Obj");
  obj->AddComponent<Recorder>(&journal);
  // Drops what adding the component recorded, so the journal holds just the effects of the two
  // moves.
  journal.clear();
  obj->SetParent(hidden);
  // The object's own flag is untouched; the state combined with its ancestors is what changes, and
  // that drives the callbacks.
  EXPECT_TRUE(obj->ActiveSelf());
  EXPECT_FALSE(obj->ActiveInHierarchy());
  obj->SetParent(nullptr);
  EXPECT_EQ(journal, (Journal{"OnDisable", "OnEnable"}));
}

// ==== components in the tree ===================================================================

struct Marker : engine::Component {};

TEST_F(EngineTest, ComponentSearchesWalkTheTreeAndHonourActivity) {
  auto* root = engine.CreateObject("Root");
  auto* a = engine.CreateObject("A", root);
  auto* a1 = engine.CreateObject("A1", a);
  auto* b = engine.CreateObject("B", root);
  Marker* deep = a1->AddComponent<Marker>();
  Marker* side = b->AddComponent<Marker>();

  EXPECT_EQ(root->GetComponentInChildren<Marker>(), deep);  // depth first, in child order
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{deep, side}));
  // The search upwards begins at the object itself, so a1 finds its own marker. a finds none,
  // since neither it nor root has one and children are not looked at.
  EXPECT_EQ(a1->GetComponentInParent<Marker>(), deep);
  EXPECT_EQ(a->GetComponentInParent<Marker>(), nullptr);

  a->SetActive(false);
  // Switching off a hides a1 with it, though a1's own flag is not touched, so the first match
  // becomes b's marker. Passing true brings inactive objects back in.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), side);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), deep);
  EXPECT_EQ(engine.FindObjectsOfType<Marker>(), std::vector<Marker*>{side});
  EXPECT_EQ(engine.FindObjectsOfType<Marker>(true), (std::vector<Marker*>{deep, side}));
}

}  // namespace
