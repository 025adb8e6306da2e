#pragma once
// screens/CardLevelUpViewModel.h — one attribute-card level-up waiting for its window.
//
// The record only; the attribute level-up window plays the queued records in turn.

struct CardLevelUpViewModel {
  int CardId = 0;       // attribute card id
  int StartLevel = 0;   // level before the level-up
  int TargetLevel = 0;  // level after it
  int CardsConsumed = 0;
};
