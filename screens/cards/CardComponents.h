#pragma once
// screens/cards/CardComponents.h — the layout names of the card windows and their parts.
//
// RegisterCardScreens() adds the tower card list (with its cards and function cards), the info,
// replacement, recommendation, unlock and attribute-card windows, the level-up animation and the
// shared card parts, each with the fields its layout sets.

void RegisterCardScreens();
