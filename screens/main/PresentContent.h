#pragma once
// screens/main/PresentContent.h — hands out the towers waiting to be given (a tower free bonus),
// one every 0.1 s while a merge position is free. The waiting list is the run state's, saved on
// every change, so presents survive a restart.

#include "engine/routine.h"
#include "shell/ItemBase.h"

class PresentContent : public ItemBase {
 public:
  static constexpr float GIVE_INTERVAL = 0.1f;

  void OnItemStart() override;

 private:
  void InitData();
  engine::Routine GiveTurret();
};
