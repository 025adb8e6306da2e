/*
 * Formats numbers, sets widgets, gives access to the two card managers and leads from a card to
 * other windows, keeping no state of its own. The setters do nothing when their pointer or handle
 * yields no object, so callers need no test first. In the window steps the order matters: a
 * waiting list is emptied before its windows are asked for, and the shop's visibility is read
 * before it is opened.
 */
#include "screens/cards/CardScreenUtils.h"

#include <cmath>
#include <cstdio>

#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/ui/collider.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/CardLevelUpViewModel.h"
#include "screens/ShopViewModel.h"
#include "screens/UnlockViewModels.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"

namespace CardScreenUtils {

// The largest float has 39 digits before the point, so 64 characters hold the sign, digits and
// decimals.
std::string FormatF3(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(value));
  return buf;
}

// From 10000000 upward the text turns to exponent form: 12345678.0f gives "1.234568e+07".
std::string FormatGeneral(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return buf;
}

std::string FormatGrouped(float value) {
  // The sign is set aside so that the commas count digits only: -1234.5f rounds to -1235, a comma
  // falls before index 1 of the four digits, and the result is "-1,235". A value such as -0.4f
  // rounds to negative zero, which is not below 0.0, so it reads "0".
  const double rounded = std::round(static_cast<double>(value));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(rounded));
  std::string digits = buf;
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<std::size_t>(i)];
  }
  return rounded < 0.0 ? "-" + out : out;
}

void AddClick(engine::GameObject* object, std::function<void()> onClick) {
  if (object == nullptr || !onClick) return;
  engine::EventListener& listener = engine::EventListener::Get(*object);
  // The earlier handler moves into the new closure and runs first. Each call adds another layer,
  // so adding the same handler twice runs it twice.
  listener.onClick = [before = std::move(listener.onClick),
                      onClick = std::move(onClick)](engine::GameObject& clicked) {
    if (before) before(clicked);
    onClick();
  };
}

void SetEnabled(engine::Component* component, bool enabled) {
  if (component != nullptr) component->SetEnabled(enabled);
}

void SetSprite(const engine::Handle<engine::Sprite>& sprite, const std::string& name) {
  if (engine::Sprite* s = sprite.Get()) s->spriteName = name;
}

void SetLabel(const engine::Handle<engine::Label>& label, const std::string& text) {
  if (engine::Label* l = label.Get()) l->SetText(text);
}

void SetMaterial(const engine::Handle<engine::Sprite>& sprite,
                 const std::shared_ptr<engine::Material>& material) {
  if (engine::Sprite* s = sprite.Get()) s->material = material;
}

TurretCardDataManager* Cards() {
  return InstanceDataManager::Instance().TurretCardDataManager();
}

AttributeCardManager* AttributeCards() {
  return InstanceDataManager::Instance().AttributeCardManager();
}

void OpenShopFromCard(bool isCurrency, WindowID closing, bool reportWhenShown) {
  if (!GameStateManager::Instance().ShopUnlocked()) return;
  // Closes even when the shop already shows and the call ends just below.
  if (GameUIUtils::IsShowWindow(closing)) GameUIUtils::CloseWindow(closing);
  const bool shopShown = GameUIUtils::IsShowWindow(WindowID::ShopView);
  if (shopShown && !reportWhenShown) return;
  if (!shopShown) {
    GameUIUtils::ShowWindow(WindowID::ShopView, std::make_shared<ShopViewModel>(isCurrency));
  }
  ScreenUtils::LogEvent(EventNameConst::open_shop_from, "action", isCurrency ? "leaves" : "card");
  QeBehaviorEventTracker::TrackOpenShop(isCurrency ? "need_leaves" : "need_card");
}

std::string AttributeSign(int cardID) {
  return cardID == 2005 ? "-" : "+";
}

void ShowWaitingCardWindows() {
  GameStateManager& state = GameStateManager::Instance();
  // The list is taken over and emptied before its windows are asked for, so an entry added
  // meanwhile waits for the next call and does not disturb the loop.
  std::vector<TurretType> cards = std::move(state.WaitToShowCard());
  state.WaitToShowCard().clear();
  for (TurretType type : cards) {
    GameUIUtils::ShowWindow(WindowID::UnlockTurretView,
                            std::make_shared<UnlockTurretViewModel>(type));
  }
  std::vector<int> attributeCards = std::move(state.WaitToShowAttributeCard());
  state.WaitToShowAttributeCard().clear();
  for (int id : attributeCards) {
    GameUIUtils::ShowWindow(WindowID::UnlockAttributeCardView,
                            std::make_shared<UnlockAttributeCardViewModel>(std::to_string(id)));
  }
  if (!state.WaitToShowAttributeCardLevelUp().empty()) {
    // The level-ups go to their window: a later call (the next box) queues only newer ones.
    auto levelUps = std::make_shared<CardLevelUpViewModels>();
    levelUps->CardLevelUpViewModelList = std::move(state.WaitToShowAttributeCardLevelUp());
    state.WaitToShowAttributeCardLevelUp().clear();
    GameUIUtils::ShowWindow(WindowID::CardLevelUpView, levelUps);
  }
}

}  // namespace CardScreenUtils
