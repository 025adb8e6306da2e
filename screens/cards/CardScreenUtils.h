#pragma once
// screens/cards/CardScreenUtils.h — what the card screens share beyond their parts: number texts
// in the forms the cards show, sprite and material switches, the way to the shop for a card that
// is short, and the card-use snapshot the replacement events carry.
//
// Texts are locale-free. Nothing here keeps a pointer across frames.

#include <functional>
#include <memory>
#include <string>

#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/Singleton.h"
#include "shell/UIResourceDefine.h"

class TurretCardDataManager;
class AttributeCardManager;

namespace CardScreenUtils {

// Three decimals ("F3"): 1.5f -> "1.500".
std::string FormatF3(float value);
// Up to seven significant digits, no trailing zeros: 5.0f -> "5", 12.5f -> "12.5".
std::string FormatGeneral(float value);
// Whole number with grouped thousands ("#,0"), halves away from zero: 1500.4f -> "1,500".
std::string FormatGrouped(float value);

// Adds a click handler to the object's listener after those it has (BindClick replaces them).
void AddClick(engine::GameObject* object, std::function<void()> onClick);
// Switches a component on or off; an absent one is left alone.
void SetEnabled(engine::Component* component, bool enabled);

void SetSprite(const engine::Handle<engine::Sprite>& sprite, const std::string& name);
void SetLabel(const engine::Handle<engine::Label>& label, const std::string& text);
// Puts a material override on the sprite, or clears it (null).
void SetMaterial(const engine::Handle<engine::Sprite>& sprite,
                 const std::shared_ptr<engine::Material>& material);

TurretCardDataManager* Cards();
AttributeCardManager* AttributeCards();

// The shop for a card that is short: nothing while the shop is locked; else `closing` closes and
// the shop opens (at its card-currency section when isCurrency) unless it shows already. The
// shop-opening events ("leaves"/"need_leaves" or "card"/"need_card") go with the opening, and
// also when the shop showed already if `reportWhenShown`.
void OpenShopFromCard(bool isCurrency, WindowID closing, bool reportWhenShown);

// The sign of an attribute card's bonus: "-" for the tower price cut (2005), "+" for the others.
std::string AttributeSign(int cardID);

// Sends the waiting unlock, attribute-card and level-up windows to the pop-up queue, in that order,
// and empties the waiting lists.
void ShowWaitingCardWindows();

}  // namespace CardScreenUtils
