#pragma once
// shell/GameStart.h — what starts the game in a process: the data-manager factories, the layout
// names of the game's components and the one game scene.
//
// InstallDataManagerFactories tells InstanceDataManager how to make every data manager (economy,
// battle, shop boxes and special deals; the table manager's factory is built in) and the ad
// mediation how to make the served networks' adapters; call it once before the first scene.
// RegisterGameComponents (idempotent) registers the components that the
// game's layouts name: the shell's, the battle's and the screens'.
// BuildMainScene is the builder of "MainScene": it registers the components, builds the shell's
// scene objects (UI root, pools, sound) and then a new object "GameController" with its
// controller, whose creation starts the game (once per process).

void InstallDataManagerFactories();
void RegisterGameComponents();
void BuildMainScene();
