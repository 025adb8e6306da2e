#include "engine/ui/camera.h"

#include "engine/ui/screen.h"

namespace engine {

Camera* Camera::current_ = nullptr;

Camera::~Camera() {
  if (current_ == this) current_ = nullptr;
}

Camera* Camera::Current() {
  return current_;
}

void Camera::OnEnable() {
  current_ = this;
}

void Camera::OnDisable() {
  if (current_ == this) current_ = nullptr;
}

Vec2 Camera::ScreenShift() const {
  // The camera moving right or up shows the world moved left or down.
  const Vec3 at = Owner().Position();
  return {-at.x * Screen::kUnitsPerWorldUnit, at.y * Screen::kUnitsPerWorldUnit};
}

}  // namespace engine
