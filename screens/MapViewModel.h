#pragma once
// screens/MapViewModel.h — the payload of the chapter map (MapView): whether the map plays the
// new-chapter sequence.
//
// The record only; the window is a game screen.

#include "shell/UIWindowDefine.h"

struct MapViewModel : BaseWindowContextData {
  bool isUnlockChapter = false;
};
