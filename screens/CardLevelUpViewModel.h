#pragma once
// screens/CardLevelUpViewModel.h — one attribute-card level-up waiting for its window, and the
// payload of that window (CardLevelUpView, layout "PropCardLevelUpView").
//
// The records only; the attribute level-up window plays the queued records in turn. The queue
// lives in GameStateManager::WaitToShowAttributeCardLevelUp; the payload carries the list to play
// (the callers move the waiting list into it), and the window takes what it played off the
// waiting list when it is done.

#include <optional>
#include <vector>

#include "shell/UIWindowDefine.h"

struct CardLevelUpViewModel {
  int CardId = 0;       // attribute card id
  int StartLevel = 0;   // level before the level-up
  int TargetLevel = 0;  // level after it
  int CardsConsumed = 0;

  bool operator==(const CardLevelUpViewModel&) const = default;
};

struct CardLevelUpViewModels : BaseWindowContextData {
  // Unset until the caller stores the list to play.
  std::optional<std::vector<CardLevelUpViewModel>> CardLevelUpViewModelList;
};
