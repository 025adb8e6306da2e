#pragma once
// shell/BuildFlags.h — whether the game runs as a development build (`--dev`).
//
// Development-only tools (the GM button and console, the debug window) check this flag; a normal
// run leaves it off, so they cannot be reached. The command line sets it once at start-up.

namespace Utils::BuildFlags {

bool IsDevelopmentBuild();
void SetDevelopmentBuild(bool on);

}  // namespace Utils::BuildFlags
