/*
 * Turns typed text into calls on the game's data managers, for use in a development build.
 * CommandItem trims and splits the input, and Run looks the selected name up in CommandTable,
 * converts the parameters to whole numbers and calls the command's function; the outcome comes
 * back as a tip text. AddCardTest is a separate panel that adds turret cards and currency directly
 * and redraws its amount on TurretCurrencyChange. Click handlers of both items hold handles and
 * look the item up again at each click.
 */
#include "screens/settings/GMView.h"

#include <charconv>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "battle/TurretDataManager.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GemsChangeReason.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "engine/log.h"
#include "screens/CardLevelUpViewModel.h"
#include "screens/UnlockViewModels.h"
#include "screens/cards/CardScreenUtils.h"
#include "screens/common/ScreenUtils.h"
#include "shell/DevelopmentBuild.h"
#include "shell/GameUIUtils.h"

using Message::MessageName;

namespace {

// Both texts start with a space because Run puts the command's name in front of them.
constexpr const char* kOneParameter = " needs a correct parameter\xEF\xBC\x81";
constexpr const char* kTwoParameters = " needs two correct parameters\xEF\xBC\x81";

std::string_view Trim(std::string_view text) {
  // Text of nothing but blanks gives an empty view. Otherwise the result points into the caller's
  // text, so that text has to outlive it.
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A whole number, the whole (trimmed) text of it; none for anything else.
std::optional<int> WholeNumber(const std::vector<std::string>& parameters, std::size_t index) {
  if (index >= parameters.size()) return std::nullopt;
  const std::string_view text = Trim(parameters[index]);
  int value = 0;
  // from_chars stops at the first character that does not fit, so the end is compared as well:
  // "12" and "-3" pass, while "12a", "1.5" and "+4" are refused. A number too large for int sets
  // error and is refused too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Each single space separates, so two in a row produce an empty part: "5  7" becomes "5", "" and
// "7", and a command with two parameters then refuses the empty second one.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

InstanceDataManager& Managers() {
  return InstanceDataManager::Instance();
}

// One command: how many parameters it reads and what it does with them (false: refused).
struct Command {
  // The view does not own its text, and the table lives as long as the program, so a name must
  // refer to text that lasts as long.
  std::string_view name;
  // Run passes exactly this many numbers, so run may index p only below it.
  int parameters;
  std::function<bool(const std::vector<int>&)> run;
};

// Built on the first call and shared afterwards. Commands lists the names and Run searches the
// same table, so a new command needs just one entry here. A function returns false when its
// manager is missing, which the player sees as the same text as a bad parameter.
const std::vector<Command>& CommandTable() {
  static const std::vector<Command> table = {
      {CommandConst::ADD_COINS, 1,
       [](const std::vector<int>& p) {
         CoinsDataManager* coins = Managers().CoinsDataManager();
         if (coins == nullptr) return false;
         coins->AddUserCoins(p[0]);
         return true;
       }},
      {CommandConst::ADD_DIAMOND, 1,
       [](const std::vector<int>& p) {
         DiamondDataManager::Instance().AddUserDiamond(GemsChangeReason::debug, p[0], false);
         return true;
       }},
      {CommandConst::ADD_CARDS, 2,
       [](const std::vector<int>& p) {
         AttributeCardManager* cards = Managers().AttributeCardManager();
         if (cards == nullptr) return false;
         // For the input "12 3" this calls AddCard("12", 3): the id is checked as a number first
         // and passed on as text.
         cards->AddCard(std::to_string(p[0]), p[1]);
         return true;
       }},
      {CommandConst::ADD_TOWER, 1,
       [](const std::vector<int>& p) {
         TurretCardDataManager* cards = Managers().TurretCardDataManager();
         CSVModelManager* tables = Managers().CSVModelManager();
         if (cards == nullptr || tables == nullptr) return false;
         // Only a turret id of the tower table names a tower card.
         if (tables->TurretAttributeModelDic()->Find(p[0]) == nullptr) return false;
         cards->AddCard(p[0], 1);
         return true;
       }},
      {CommandConst::JUMP_LEVEL, 1,
       [](const std::vector<int>& p) {
         ChapterDataManager* chapters = Managers().ChapterDataManager();
         if (chapters == nullptr) return false;
         chapters->JumpLevel(p[0]);
         return true;
       }},
      {CommandConst::SET_BUILDER_LEVEL, 1,
       [](const std::vector<int>& p) {
         TurretCardDataManager* cards = Managers().TurretCardDataManager();
         if (cards == nullptr) return false;
         cards->SetBuilderCardLevel(p[0]);
         return true;
       }},
  };
  return table;
}

}  // namespace

// =================================================================================================
// GMView
// =================================================================================================

void GMView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>&) {
  if (!DevelopmentBuild::Enabled()) {
    engine::Log::Warning("GMView: the GM console exists only in a development build");
    // Outside a development build the window closes itself before any button is bound.
    GameUIUtils::CloseWindow(WindowID::GMView);
    return;
  }
  ScreenUtils::BindClick(_CloseBtn.Get(), [] {
    if (GameUIUtils::IsShowWindow(WindowID::GMView)) GameUIUtils::CloseWindow(WindowID::GMView);
  });
}

void GMView::OnDestroyWindow() {
  GameStateManager& state = GameStateManager::Instance();
  // With the flag up, the towers are merged when the console goes away, not while commands are
  // being entered.
  if (!state.BuiderLevelChange) return;
  if (TurretDataManager* towers = Managers().TurretDataManager()) towers->AutoMerge();
}

// =================================================================================================
// CommandItem
// =================================================================================================

std::vector<std::string_view> CommandItem::Commands() {
  std::vector<std::string_view> names;
  for (const Command& c : CommandTable()) names.push_back(c.name);
  return names;
}

void CommandItem::OnItemAwake() {
  // The handlers capture a handle instead of this, so a callback that arrives after the item is
  // gone finds nullptr and does nothing.
  engine::Handle<CommandItem> self(this);
  if (engine::PopupList* list = _PopupList.Get()) {
    list->onChange = [self](const std::string& value) {
      CommandItem* item = self.Get();
      if (item == nullptr) return;
      item->currentSelectedValue = value;
      // The list shows its choice in its own label.
      engine::PopupList* popup = item->_PopupList.Get();
      engine::GameObject* shown = popup != nullptr ? popup->Owner().FindChild("Label") : nullptr;
      if (auto* text = shown != nullptr ? shown->GetComponent<engine::Label>() : nullptr) {
        text->SetText(value);
      }
    };
    // Takes over the list's initial choice, so that a submit before the first change already has a
    // command.
    currentSelectedValue = list->Value();
  }
  ScreenUtils::BindClick(_SubmitBtn.Get(), [self] {
    if (CommandItem* item = self.Get()) item->OnClick_SubmitBtn();
  });
  ScreenUtils::BindClick(_CheckBtn.Get(), [self] {
    if (CommandItem* item = self.Get()) item->OnClick_CheckBtn();
  });
}

void CommandItem::ShowTips(const std::string& text) {
  if (engine::Label* tips = _Tips.Get()) tips->SetText(text);
}

void CommandItem::OnClick_SubmitBtn() {
  engine::TextInput* input = _InputField.Get();
  // Trim returns a view that may point into the temporary string, so the result is copied into
  // text within the same statement.
  const std::string text(Trim(input != nullptr ? input->Value() : std::string()));
  if (input != nullptr) input->SetValue(text);
  if (text.empty()) {
    ShowTips("Command can't be empty!");
    return;
  }
  // Run returns no value on success and the text to show on failure.
  const std::optional<std::string> failure = Run(currentSelectedValue, SplitAtSpaces(text));
  ShowTips(failure ? *failure : currentSelectedValue + " succeeded!");
}

// Finds the command by its exact name and runs it with the leading parameters; surplus ones are
// ignored, so "5 9" gives a one-parameter command just 5. The numbers are all converted before run
// is called, so a bad second parameter stops the command before it changes anything.
std::optional<std::string> CommandItem::Run(std::string_view command,
                                            const std::vector<std::string>& parameters) {
  for (const Command& c : CommandTable()) {
    if (c.name != command) continue;
    const std::string failure =
        std::string(c.name) + (c.parameters == 2 ? kTwoParameters : kOneParameter);
    std::vector<int> numbers;
    for (int i = 0; i < c.parameters; ++i) {
      std::optional<int> n = WholeNumber(parameters, static_cast<std::size_t>(i));
      if (!n) return failure;
      numbers.push_back(*n);
    }
    // An exception from a manager is logged and reported as a refusal, so it does not escape into
    // the click handler.
    try {
      if (!c.run(numbers)) return failure;
    } catch (const std::exception& error) {
      engine::Log::Info(std::string("GM ") + std::string(c.name) + ": " + error.what());
      return failure;
    }
    return std::nullopt;
  }
  return std::string("Not a valid command!");
}

void CommandItem::OnClick_CheckBtn() {
  CardScreenUtils::ShowWaitingCardWindows();
}

// =================================================================================================
// AddCardTest
// =================================================================================================

void AddCardTest::OnItemStart() {
  ShowCurrency();
  engine::Handle<AddCardTest> self(this);
  ScreenUtils::BindClick(_AddCardBtn.Get(), [self] {
    AddCardTest* panel = self.Get();
    TurretCardDataManager* cards = Managers().TurretCardDataManager();
    // Type, rarity and count are read at the click, so the panel's values at that moment apply.
    if (panel != nullptr && cards != nullptr)
      cards->AddCard(panel->type, panel->rarity, panel->count);
  });
  ScreenUtils::BindClick(_AddCurrencyBtn.Get(), [self] {
    AddCardTest* panel = self.Get();
    TurretCardDataManager* cards = Managers().TurretCardDataManager();
    // The label is not touched here; it is redrawn by ShowCurrency when the TurretCurrencyChange
    // message arrives.
    if (panel != nullptr && cards != nullptr) cards->AddCurrency(panel->count, false);
  });
}

std::vector<MessageName>& AddCardTest::AddMessage() {
  notifyList.push_back(MessageName::TurretCurrencyChange);
  return notifyList;
}

void AddCardTest::HandleMessage(const Message::MessageBody& body) {
  if (body.name == MessageName::TurretCurrencyChange) ShowCurrency();
}

void AddCardTest::ShowCurrency() {
  TurretCardDataManager* cards = Managers().TurretCardDataManager();
  // Without the label or the manager the display stays as it was.
  if (engine::Label* label = _CurrencyNumber.Get(); label != nullptr && cards != nullptr) {
    label->SetText(std::to_string(cards->CurrencyCount()));
  }
}
