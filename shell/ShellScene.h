#pragma once
// shell/ShellScene.h — the shell's scene objects, built from their layouts under "Scene/".
//
// BuildShellSceneObjects registers the shell's components, then builds, in this order, "UIRoot"
// (the window manager and its three layer roots), "ResourcePool" (the three pools) and
// "SoundManager" (the audio source and its switches), each kept across scene loads. Objects that
// already exist are left as they are. False (logged) when a layout is missing.

bool BuildShellSceneObjects();
