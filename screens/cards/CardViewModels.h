#pragma once
// screens/cards/CardViewModels.h — the payloads of the card windows: tower card info (window 6),
// function card info (34), card replacement (30) and its retain choice (33).
//
// Records only. The unlock notices' payloads are in screens/UnlockViewModels.h, the attribute
// level-up window's in screens/CardLevelUpViewModel.h.

#include "data/tables/TableEnums.h"
#include "engine/math.h"
#include "shell/UIWindowDefine.h"

struct CardInfoViewModel : BaseWindowContextData {
  explicit CardInfoViewModel(int cardType) : CardType(cardType) {}
  // A tower card's turret id (1001 to 1008).
  int CardType = 0;
};

struct FuncCardInfoViewModel : BaseWindowContextData {
  explicit FuncCardInfoViewModel(int cardType) : CardType(cardType) {}
  // 101 the builder card, 102 the merge-space card.
  int CardType = 0;
};

struct ReplaceCardViewModel : BaseWindowContextData {
  ReplaceCardViewModel(TurretType usedCard, engine::Vec3 cardPosition)
      : UsedCard(usedCard), CardPosition(cardPosition) {}
  TurretType UsedCard;
  engine::Vec3 CardPosition;  // world position of the tapped card (not read by the window)
};

struct ReplaceConfirmViewModel : BaseWindowContextData {
  ReplaceConfirmViewModel(TurretType type, TurretType change)
      : turretType(type), changeType(change) {}
  TurretType turretType;
  TurretType changeType;
};
