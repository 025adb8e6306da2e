#pragma once
// data/managers/SpecialDealManager.h — the special deal on show, as far as the battle screen
// asks. Until the deals are built no deal is ever on show; no factory is installed, so the data
// container holds none.

#include <cstdint>
#include <optional>

struct SpecialDealConfigModel {
  int Diamond = 0;
  int BoxType = 0;
  int Duration = 0;
};

class SpecialDealManager {
 public:
  void CheckSpecialDeal() {}
  bool ShowSpecialDeal() const { return false; }
  int64_t CountDown() { return 0; }
  std::optional<::SpecialDealConfigModel> SpecialDealConfigModel() const { return std::nullopt; }
};
