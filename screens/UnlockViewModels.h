#pragma once
// screens/UnlockViewModels.h — the payloads of the two unlock notices: a new tower card
// (UnlockTurretView) and a new attribute card (UnlockAttributeCardView).
//
// The records only; the windows are card screens.

#include <string>
#include <string_view>

#include "data/tables/TableEnums.h"
#include "shell/UIWindowDefine.h"

struct UnlockTurretViewModel : BaseWindowContextData {
  explicit UnlockTurretViewModel(TurretType t) : type(t) {}
  TurretType type;
};

struct UnlockAttributeCardViewModel : BaseWindowContextData {
  // The id as text, read as a decimal integer; text that is not one gives 0 (no card).
  explicit UnlockAttributeCardViewModel(std::string_view id);
  int AttributeCardID = 0;
};
