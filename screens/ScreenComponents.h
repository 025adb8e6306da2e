#pragma once
// screens/ScreenComponents.h — the layout names of the battle screen's windows and items.
//
// RegisterScreenComponents() (idempotent) registers the shell's components, installs the curve
// table for layouts, and adds every window and item of screens/ with the fields its layout sets
// (the references named as the game names them: "_BuyBtn", "_CoinsTransform", ...).

void RegisterScreenComponents();

