#pragma once
// data/managers/CollectCurrencyModel.h — the payload of the currency collect window
// (CollectParticleView), which credits the amount once when its animation first lands: gems
// through DiamondDataManager::AddUserDiamond(Reason, RewardNum, true), card currency through
// TurretCardDataManager::AddCurrency(RewardNum, true). The special deals and the card currency
// offers of the shop make it.

#include <cstdint>

#include "data/managers/CurrencyType.h"
#include "data/managers/GemsChangeReason.h"
#include "shell/UIWindowDefine.h"

struct CollectCurrencyModel : BaseWindowContextData {
  ::CurrencyType CurrencyType = ::CurrencyType::Diamonds;
  int32_t RewardNum = 0;
  GemsChangeReason Reason = GemsChangeReason::box_reward;
};
