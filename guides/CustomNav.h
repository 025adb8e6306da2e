#pragma once
// guides/CustomNav.h — the guide window's spotlight and touch blocker.
//
// CustomNav owns the spotlight: the circle's centre (in "UIRoot" units) and radius, handed to the
// material of the full-screen dim texture each time it is drawn ("_Center", "_Silder"), with a
// zoom from 1500 units down to the step's radius that follows the target while it zooms. It also
// chooses the two widgets whose rectangles are the blocker's holes. Three modes: full (no touch
// passes), open (every touch passes) and targeted (holes on one or two step targets).
// UIMaskWidget is the blocker: an invisible widget whose custom hit region is a frame larger than
// the screen minus two rectangular holes, kept as 12 vertices and 14 triangles rebuilt every
// frame from the holes' widgets, so a touch on the triangles is caught and one in a hole reaches
// what lies below.
// Not here: which targets a step picks (the presenters).

#include <array>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui/collider.h"
#include "engine/ui/widget.h"

class UIMaskWidget final : public engine::Widget, public engine::CustomHitRegion {
 public:
  engine::Handle<engine::Widget> _Masks1;
  engine::Handle<engine::Widget> _Masks2;

  bool isUpAndDown = true;
  bool isOneInTowLeft = true;
  bool lastIsUpAndDown = true;

  // Rebuilds the frame and the holes from the hole widgets (every frame, and when drawn).
  void RebuildMesh();
  bool IsCaught(const engine::Vec3& local) const override;
  // Draws nothing: the spotlight texture is the visible part.
  void Fill(engine::DrawList& list, float alpha,
            const std::optional<engine::ScreenRect>& clip) override;

  const std::array<engine::Vec3, 12>& Vertices() const { return mColliderMeshVertices; }
  const std::array<int, 42>& Triangles() const { return mColliderMeshTriangles; }
  bool HasMesh() const { return hasMesh_; }

 protected:
  void LateUpdate() override { RebuildMesh(); }

 private:
  std::array<engine::Vec3, 12> mColliderMeshVertices{};
  std::array<int, 42> mColliderMeshTriangles{};
  bool hasMesh_ = false;
};

// The widget that stands for an object as a hole: its own, else the first one below it.
engine::Widget* GuideWidgetOf(engine::GameObject& object);

class CustomNav final : public engine::Component {
 public:
  static constexpr float MAX_CENTER_CIRCLE_MASK_RADIUS = 3000.0f;
  static constexpr float MASK_ZOOM_SPEED = 4.5f;
  static constexpr float MASK_START_RADIUS = 1500.0f;

  engine::Handle<UIMaskWidget> _Nav;
  engine::Handle<engine::Texture> _GuideMask;
  float _Radius = 500.0f;
  float curRadius = MAX_CENTER_CIRCLE_MASK_RADIUS;
  engine::Handle<engine::GameObject> _AllCanClick;
  engine::Handle<engine::GameObject> _AllCanNotClick1;
  engine::Handle<engine::GameObject> _AllCanNotClick2;

  void SetGuideMask(engine::GameObject* renderTarget, float renderCircleRadius,
                    engine::GameObject* maskTarget1, engine::GameObject* maskTarget2,
                    bool isStatic);
  void SetGuideTarget(engine::GameObject* target, bool isStatic);
  void FullMask();
  void NoneMask();
  void UpdateMaterial(engine::Material& material) const;

  engine::Vec3 TargetCenter() const { return _TargetCenter; }
  bool IsZoomDone() const { return isZoomDone; }
  bool IsStatic() const { return isStatic; }
  engine::GameObject* Mask1() const { return mask1.Get(); }
  engine::GameObject* Mask2() const { return mask2.Get(); }

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  void ApplyHoles();
  engine::Vec3 RootPoint(const engine::GameObject& object);

  engine::Handle<engine::GameObject> mask1;
  engine::Handle<engine::GameObject> mask2;
  engine::Handle<engine::GameObject> target;
  engine::Vec3 _TargetCenter;
  engine::Handle<engine::GameObject> rootTrs;
  bool isStatic = true;
  bool isZoomDone = false;
  bool materialHooked_ = false;
};
