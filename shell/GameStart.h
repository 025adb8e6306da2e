#pragma once
// shell/GameStart.h — what starts the game in a process: the data-manager factories and the one
// game scene.
//
// InstallDataManagerFactories tells InstanceDataManager how to make every data manager that
// exists so far (the table manager's factory is built in) and registers the battle's layout
// components; call it once before the first scene.
// BuildMainScene is the builder of "MainScene": the shell's scene objects (UI root, pools, sound)
// and then the object "GameController" with its controller, whose creation starts the game.

void InstallDataManagerFactories();
void BuildMainScene();
