#pragma once
// data/managers/SpecialDealManager.h — the special deal on show, as far as the battle screen
// asks.
//
// Until the deals are built no deal is ever on show: CountDown answers 0 and CheckSpecialDeal
// does nothing; no factory is installed, so the data container holds none.

#include <cstdint>
#include <string>

struct SpecialDealConfigModel {
  int Diamond = 0;
  int BoxType = 0;
  int Duration = 0;
  std::string Price;
};

class SpecialDealManager {
 public:
  bool ShowSpecialDeal() const { return false; }
  const ::SpecialDealConfigModel& SpecialDealConfigModel() const { return model_; }
  int64_t CountDown() { return 0; }
  void CheckSpecialDeal() {}

 private:
  ::SpecialDealConfigModel model_;
};
