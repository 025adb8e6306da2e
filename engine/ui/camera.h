#pragma once
// engine/ui/camera.h — the UI camera: moving its object moves the whole view.
//
// The drawn frame is shifted by the camera's world position (the camera rests at world (0, 0));
// a camera shake moves the camera object and so the picture. The last camera enabled is the one
// drawn through; without one nothing is shifted. Hit testing ignores the shift: the game only
// moves its camera for short shakes.

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/widget.h"

namespace engine {

class Camera : public Component {
 public:
  ~Camera() override;
  // The enabled camera the UI is drawn through, or null.
  static Camera* Current();
  // How far everything drawn moves on the virtual screen (screen units, y down).
  Vec2 ScreenShift() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static Camera* current_;
};

}  // namespace engine
