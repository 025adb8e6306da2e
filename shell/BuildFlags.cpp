/*
 * Keeps one process-wide flag, off until set, behind a getter and setter.
 */
#include "shell/BuildFlags.h"

namespace Utils::BuildFlags {

namespace {
bool& Flag() {
  static bool flag = false;
  return flag;
}
}  // namespace

bool IsDevelopmentBuild() { return Flag(); }
void SetDevelopmentBuild(bool on) { Flag() = on; }

}  // namespace Utils::BuildFlags
