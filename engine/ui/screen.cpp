/*
 * Keeps one shared screen size, starting at the virtual screen's, until a setter call replaces it.
 */
#include "engine/ui/screen.h"

namespace engine::Screen {

namespace {
float width = kScreenWidth;
float height = kScreenHeight;
}  // namespace

float Width() {
  return width;
}
float Height() {
  return height;
}
void SetSize(float w, float h) {
  // A pair is taken whole or ignored: (0, 1920) changes neither value.
  if (w > 0 && h > 0) {
    width = w;
    height = h;
  }
}

}  // namespace engine::Screen
