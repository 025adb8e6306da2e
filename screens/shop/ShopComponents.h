#pragma once
// screens/shop/ShopComponents.h — the layout names of the shop and box windows and their items.
//
// RegisterShopScreens() adds the shop, its info windows, the special deal, the box-opening
// window with its parts, the collect particles and the compensation, reward and new-monster
// windows to the component registry, with the fields their layouts set. Called once by
// RegisterScreenComponents().

void RegisterShopScreens();
