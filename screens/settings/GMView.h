#pragma once
// screens/settings/GMView.h — window 5 of a development build: the GM console.
//
// CommandItem runs one typed command of its drop-down list on the text of its input field
// (parameters split at every space): add coins, gems, attribute cards or a tower card, jump to a
// level, set the builder level. Each command reports in the tips label whether it succeeded; no
// failure ever escapes. The check button shows the windows of the cards that wait in
// GameStateManager. AddCardTest is a small panel that adds ten cards or ten card currency.
// Shown in a normal run the window closes at once: only `--dev` reaches it. Closing it after the
// builder level changed merges what the new level allows.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/TableEnums.h"
#include "engine/handle.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"
#include "shell/UIWindowBase.h"

namespace CommandConst {
inline constexpr std::string_view ADD_COINS = "Add Coins";
inline constexpr std::string_view ADD_DIAMOND = "Add Diamonds";
inline constexpr std::string_view ADD_CARD_CURRENCY = "Add Card Currency";
inline constexpr std::string_view ADD_CARDS = "Add Cards";
inline constexpr std::string_view ADD_TOWER = "Add Tower";
inline constexpr std::string_view ADD_BUILDER_CARD = "Add Builder Card";
inline constexpr std::string_view ADD_SPACE_CARD = "Add Space Card";
inline constexpr std::string_view JUMP_LEVEL = "Jump Level";
inline constexpr std::string_view SET_BUILDER_LEVEL = "Set Builder Level";
}  // namespace CommandConst

class GMView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _CloseBtn;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override;
};

class CommandItem : public ItemBase {
 public:
  engine::Handle<engine::TextInput> _InputField;
  engine::Handle<engine::PopupList> _PopupList;
  engine::Handle<engine::GameObject> _SubmitBtn;
  engine::Handle<engine::Label> _Tips;
  engine::Handle<engine::GameObject> _CheckBtn;
  std::string currentSelectedValue;

  void OnClick_SubmitBtn();
  void OnClick_CheckBtn();
  // The commands the console runs, in the order of its list.
  static std::vector<std::string_view> Commands();

 protected:
  void OnItemAwake() override;
  void OnItemStart() override {}

 private:
  void ShowTips(const std::string& text);
  // Runs `command` on its parameters; the failure text when it could not.
  static std::optional<std::string> Run(std::string_view command,
                                        const std::vector<std::string>& parameters);
};

class AddCardTest : public ItemBase {
 public:
  engine::Handle<engine::GameObject> _AddCardBtn;
  engine::Handle<engine::GameObject> _AddCurrencyBtn;
  engine::Handle<engine::Label> _CurrencyNumber;
  TurretType type = TurretType::Doom_Cannon;
  TurretRarity rarity = TurretRarity::Normal;
  int count = 10;

 protected:
  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void ShowCurrency();
};
