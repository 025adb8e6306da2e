#pragma once
// screens/bonus/BonusComponents.h — the layout names of the boost, offline, free-bonus and
// settings windows and of the free-bonus barrel ("FreeBonusContent", "FreeBonusItem").

void RegisterBonusScreens();
