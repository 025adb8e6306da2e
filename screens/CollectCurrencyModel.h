#pragma once
// screens/CollectCurrencyModel.h — the payload of the currency collect window
// (CollectParticleView).
//
// Gems or card currency to credit when the window's particles land. JournalId names the
// pending-reward journal entry that holds the amount (0: none): the window credits it with
// PendingRewardJournal::CreditEntry(JournalId) instead of adding the amount itself.

#include <cstdint>

#include "data/managers/BoxRewardModel.h"
#include "data/managers/GemsChangeReason.h"
#include "shell/UIWindowDefine.h"

struct CollectCurrencyModel : BaseWindowContextData {
  ::CurrencyType CurrencyType = ::CurrencyType::Diamonds;
  int RewardNum = 0;
  GemsChangeReason Reason = GemsChangeReason::box_reward;
  int64_t JournalId = 0;
};
