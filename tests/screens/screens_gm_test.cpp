// The GM console of a development build: its commands on typed input, the waiting card windows
// it shows, its card test panel, and that a normal run cannot open it.

#include <memory>
#include <string>

#include "data/managers/AttributeCardManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "screens/settings/GMView.h"
#include "shell/DevelopmentBuild.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// Opens the GM console over the main view and works it like a developer: Submit picks a command,
// fills the input, taps the submit button and returns the tips. The effects are then read from the
// same managers the game uses, so a test notes the starting amounts first and compares the
// differences. The development switch decides whether the window opens at all; the fixture turns
// it on for each test, and the last test turns it off again to see the refusal.
class GmConsole : public ScreenTest {
 protected:
  // The switch goes on before the main view is shown, so that the view is built as in a
  // development build.
  GmConsole() {
    DevelopmentBuild::SetEnabled(true);
    ShowMain();
  }
  // The switch is static and ScreenTest's destructor does not reset it; left on, it would carry
  // over into the tests that run next.
  ~GmConsole() override { DevelopmentBuild::SetEnabled(false); }

  GMView* Open() {
    GameUIUtils::ShowWindow(WindowID::GMView);
    Frames(2);
    return GameUIUtils::GetGameShownWindow<GMView>(WindowID::GMView);
  }
  CommandItem* Console() {
    GMView* view = GameUIUtils::GetGameShownWindow<GMView>(WindowID::GMView);
    return view != nullptr ? view->Owner().GetComponentInChildren<CommandItem>() : nullptr;
  }
  // Chooses the command, types the input and presses submit; the tips it shows.
  std::string Submit(const std::string& command, const std::string& input) {
    CommandItem* console = Console();
    if (console == nullptr) return "<no console>";
    // SetValue refuses a command that is not in the list. Writing the selected value directly
    // still gets such a name to the submit handler, which has to answer it with its own tip.
    if (!console->_PopupList->SetValue(command)) console->currentSelectedValue = command;
    console->_InputField->SetValue(input);
    Click(*console->_SubmitBtn);
    return console->_Tips->Text();
  }
  TurretCardDataManager& Cards() { return *Registry().TurretCardDataManager(); }
};

TEST_F(GmConsole, CommandsRunOnTrimmedInputAndReportInTheTips) {
  ASSERT_NE(Open(), nullptr);
  const int64_t coins = Coins().CurrentUserCoins();
  const int gems = DiamondDataManager::Instance().DiamondCount();
  const int towers = Cards().GetCardCount(1002);
  // Starting at level 0 makes the check for at least 1 below prove that the added cards counted.
  ASSERT_EQ(Registry().AttributeCardManager()->GetAttributeCardLevelModel("2003").CardLevel, 0);
  // The failure tips end in one three-byte UTF-8 character, not in the ASCII mark of the success
  // tips, and the comparison is byte by byte.
  const std::string one = " needs a correct parameter\xEF\xBC\x81";
  const std::string two = " needs two correct parameters\xEF\xBC\x81";
  const struct {
    const char* command;
    const char* input;
    std::string tips;
  } cases[] = {
      {"Add Coins", "500", "Add Coins succeeded!"},
      {"Add Diamonds", " 30 ", "Add Diamonds succeeded!"},
      {"Add Diamonds", "3x", "Add Diamonds" + one},
      {"Add Cards", "2003", "Add Cards" + two},
      {"Add Cards", "2003  4", "Add Cards" + two},  // two spaces: the count is empty
      {"Add Cards", "2003 4", "Add Cards succeeded!"},
      {"Add Tower", "9999", "Add Tower" + one},
      {"Add Tower", "1002", "Add Tower succeeded!"},
      {"Jump Level", "99999", "Jump Level" + one},
      {"Jump Level", " 12 and more", "Jump Level succeeded!"},
      {"Set Builder Level", "2", "Set Builder Level succeeded!"},
      {"Teleport", "1", "Not a valid command!"},
      {"Add Coins", "   ", "Command can't be empty!"},
  };
  // The cases share one console and run in order, so their effects add up: the refused inputs must
  // leave no trace in the totals below, and the blank input has to stay last for the check of the
  // field.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " [" + c.input + "]");
    EXPECT_EQ(Submit(c.command, c.input), c.tips);
  }
  EXPECT_EQ(Coins().CurrentUserCoins(), coins + 500);
  EXPECT_EQ(DiamondDataManager::Instance().DiamondCount(), gems + 30);
  EXPECT_GE(Registry().AttributeCardManager()->GetAttributeCardLevelModel("2003").CardLevel, 1);
  EXPECT_EQ(Cards().GetCardCount(1002), towers + 1);
  // Jump Level takes the number at the start of " 12 and more" and ignores the rest, while Add
  // Diamonds refuses "3x" outright.
  EXPECT_EQ(Chapter().CurrentLevel(), 12);
  EXPECT_EQ(Cards().BuilderCardLevel(), 2);
  EXPECT_EQ(Console()->_InputField->Value(), "") << "the blank input was trimmed and written back";
  // gtest evaluates the streamed message only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(GmConsole, TheCheckButtonShowsTheWaitingCardWindows) {
  ASSERT_NE(Open(), nullptr);
  GameStateManager& state = GameStateManager::Instance();
  state.WaitToShowCard().push_back(TurretType::Ice_Pot);
  state.WaitToShowAttributeCard().push_back(2001);
  Click(*Console()->_CheckBtn);
  EXPECT_TRUE(state.WaitToShowCard().empty());
  EXPECT_TRUE(state.WaitToShowAttributeCard().empty());
  // The click has already emptied both lists, but the card window is looked for after the console
  // is closed and 60 frames have each run the pop-up queue's check.
  GameUIUtils::CloseWindow(WindowID::GMView);
  Seconds(1.0);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::UnlockTurretView));
}

TEST_F(GmConsole, TheCardTestPanelAddsTenAndShowsTheCurrency) {
  GMView* view = Open();
  ASSERT_NE(view, nullptr);
  auto* panel = view->Owner().GetComponentInChildren<AddCardTest>();
  ASSERT_NE(panel, nullptr);
  const int currency = Cards().CurrencyCount();
  EXPECT_EQ(panel->_CurrencyNumber->Text(), std::to_string(currency));
  Click(*panel->_AddCurrencyBtn);
  EXPECT_EQ(panel->_CurrencyNumber->Text(), std::to_string(currency + 10));
  const int cards = Cards().GetCardCount(1001);
  Click(*panel->_AddCardBtn);
  EXPECT_EQ(Cards().GetCardCount(1001), cards + 10);
}

TEST_F(GmConsole, ANormalRunCannotOpenIt) {
  // Undoes what the fixture's constructor switched on; the window's refusal has to show in the log
  // as well as on the screen.
  DevelopmentBuild::SetEnabled(false);
  GameUIUtils::ShowWindow(WindowID::GMView);
  Seconds(1.0);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::GMView));
  bool warned = false;
  for (const auto& line : log.Lines()) {
    warned |= line.text.find("only in a development build") != std::string::npos;
  }
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace screens_test
