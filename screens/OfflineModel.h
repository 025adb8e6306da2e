#pragma once
// screens/OfflineModel.h — the payload of the offline earnings window (OfflineView).
//
// The coins earned while away (64-bit) and the pending-reward journal entry that holds them: the
// window pays its flying coins through PendingRewardJournal::CreditCoins(JournalId, coins).

#include <cstdint>

#include "shell/UIWindowDefine.h"

struct OfflineModel : BaseWindowContextData {
  int64_t OfflineCoins = 0;
  int64_t JournalId = 0;
};
