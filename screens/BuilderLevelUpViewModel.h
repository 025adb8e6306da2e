#pragma once
// screens/BuilderLevelUpViewModel.h — the payload of the builder level-up notice
// (BuilderLevelUpView): the builder level the notice raises the player to when it closes.
//
// The record only; the window is a game screen.

#include "shell/UIWindowDefine.h"

struct BuilderLevelUpViewModel : BaseWindowContextData {
  int TargetBuilderLevel = 0;
};
