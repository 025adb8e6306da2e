#pragma once
// data/managers/FreeBonusSaveModel.h — the free bonus on offer, as the run state holds it.
//
// The record only; the free-bonus manager owns its timing, its rewards and its saved JSON text.

#include <cstdint>

struct FreeBonusSaveModel {
  int StartTime = 0;  // synchronised UTC seconds when the bonus was made; 0 = none
  int Type = 0;       // 0 none, 1 towers, 2 coins

  bool IsValid() const { return Type != 0; }
  bool IsBoxType() const { return Type == 1; }
  bool IsProfitType() const { return Type == 2; }
  void ResetFreeBonus() {
    StartTime = 0;
    Type = 0;
  }
};
