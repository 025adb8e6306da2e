#pragma once
// shell/DevelopmentBuild.h — whether the game runs as a development build (`mergetd --dev`).
//
// The debug window, the GM console and the development-server switch exist only while this is
// on; the command line sets it once before the game starts and a normal run never turns it on.

namespace DevelopmentBuild {

inline bool& Flag() {
  static bool enabled = false;
  return enabled;
}
inline bool Enabled() {
  return Flag();
}
inline void SetEnabled(bool enabled) {
  Flag() = enabled;
}

}  // namespace DevelopmentBuild
