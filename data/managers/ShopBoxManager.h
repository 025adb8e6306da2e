#pragma once
// data/managers/ShopBoxManager.h — the shop's free boxes, as far as the battle screen asks.
//
// The battle screen's bar refreshes the daily free box once a second through UpdateFreeBoxTime.
// Until the shop is built this answers that no free box is waiting (0) and changes nothing; no
// factory is installed, so the data container holds none and the bar skips the refresh.

#include <cstdint>

class ShopBoxManager {
 public:
  // Seconds until the daily box returns; 0 while it is available or unknown.
  int64_t UpdateFreeBoxTime() { return 0; }
  int64_t FreeBoxCountDown() { return UpdateFreeBoxTime(); }
};
