// The support chat window driven like a player: taps, typed and pasted text, the send and close
// buttons, the bubbles of the last 30 records, their growth with the text and the 10-second
// refresh of the red point.
#include <gtest/gtest.h>

#include "data/store/CommonDataHanadler.h"
#include "engine/ui/controls.h"
#include "nlohmann/json.hpp"
#include "online/server/FeedbackManager.h"
#include "screens/settings/FeedbackView.h"
#include "screens/settings/SettingView.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

// Drives the support chat by the player's own route: Open shows the settings window, taps its
// feedback button and returns the chat window, whose input, buttons and bubbles the tests then
// use. SaveChat fills the saved records and initialises the shared FeedbackManager again, so a
// test that needs a history calls it before Open. The manager's records tell what was sent and the
// view's bubbles what is drawn; the two differ while a message is on its way.
class FeedbackViewTest : public ScreenTest {
 protected:
  FeedbackView* Open() {
    GameUIUtils::ShowWindow(WindowID::SettingView);
    Frames(2);
    auto* settings = GameUIUtils::GetGameShownWindow<SettingView>(WindowID::SettingView);
    EXPECT_NE(settings, nullptr);
    // gtest's ASSERT macros need a function returning void, so Open records the failure with
    // EXPECT and hands the null on to the ASSERT in the test.
    if (settings == nullptr) return nullptr;
    Click(*settings->_FeedbackBtn);
    Frames(2);
    return View();
  }
  static FeedbackView* View() {
    return GameUIUtils::GetGameShownWindow<FeedbackView>(WindowID::FeedbackView);
  }
  static std::string BubbleText(const engine::GameObject& bubble) {
    const auto* item = bubble.GetComponent<MsgItem>();
    return item && item->_Label.Get() ? item->_Label->Text() : "<none>";
  }
  static void SaveChat(int count, const std::string& longText = "") {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Records run from oldest to newest, even numbers as "feedback" and odd ones as "reply".
    // SaveChat(2, text) gives "m0" from the player and the long text as a reply.
    for (int i = 0; i < count; ++i) {
      list.push_back({{"message", i == count - 1 && !longText.empty()
                                      ? longText
                                      : std::string("m").append(std::to_string(i))},
                      {"timestamp", 1000 + i},
                      {"message_type", i % 2 ? "reply" : "feedback"},
                      {"record_status", "succeed"}});
    }
    CommonDataHanadler::Instance().SetFeedbackMailRecords(list.dump());
    FeedbackManager::Instance().Init();
  }
  FeedbackManager& Chat() { return FeedbackManager::Instance(); }
};

TEST_F(FeedbackViewTest, TypedTextIsSentAndShownOnTheRight) {
  FeedbackView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Objs().empty());  // an empty chat
  engine::TextInput& input = *view->_Input;

  Click(input.Owner());
  ASSERT_TRUE(input.Selected());
  ui.Input().InjectText("Where are\nmy gems?");  // a pasted line break becomes a blank
  // Backspace takes the question mark off, Home puts the caret before "Where are my gems", and End
  // brings it back behind the text for the new question mark.
  ui.Input().InjectKey(engine::Key::Backspace);
  ui.Input().InjectKey(engine::Key::Home);
  ui.Input().InjectText("Hi! ");
  ui.Input().InjectKey(engine::Key::End);
  ui.Input().InjectText("?");
  Frames(1);
  EXPECT_EQ(input.Value(), "Hi! Where are my gems?");

  Click(*view->_SendBtn);
  EXPECT_EQ(input.Value(), "");  // cleared at once
  ASSERT_EQ(Chat().FeedbackRecords().size(), 1u);
  EXPECT_EQ(Chat().FeedbackRecords()[0].record_status, "sending");
  EXPECT_TRUE(view->Objs().empty());  // drawn once the send's outcome is known
  Frames(4);
  // No user id on this machine: the message fails, and the window shows it all the same.
  EXPECT_EQ(Chat().FeedbackRecords()[0].record_status, "failed");
  ASSERT_EQ(view->Objs().size(), 1u);
  EXPECT_EQ(BubbleText(*view->Objs()[0].Get()), "Hi! Where are my gems?");
  EXPECT_FLOAT_EQ(view->Objs()[0]->LocalPosition().x, FeedbackView::RIGHT_X);

  // An empty input sends nothing; Return sends like the button.
  Click(*view->_SendBtn);
  EXPECT_EQ(Chat().FeedbackRecords().size(), 1u);
  Click(input.Owner());
  ui.Input().InjectText("thanks");
  ui.Input().InjectKey(engine::Key::Return);
  // Injecting a key steps no frame, unlike Click, so these five equal the one inside Click plus
  // the four waited for after the first send.
  Frames(5);
  EXPECT_EQ(Chat().FeedbackRecords().size(), 2u);
  EXPECT_EQ(view->Objs().size(), 2u);
}

TEST_F(FeedbackViewTest, TheNewestThirtyAreShownOldestAtTheTopAndInView) {
  SaveChat(45);
  FeedbackView* view = Open();
  ASSERT_NE(view, nullptr);
  Frames(1);
  const auto& bubbles = view->Objs();
  ASSERT_EQ(bubbles.size(), 30u);
  EXPECT_EQ(BubbleText(*bubbles.front().Get()), "m15");
  EXPECT_EQ(BubbleText(*bubbles.back().Get()), "m44");
  for (std::size_t i = 0; i < bubbles.size(); ++i) {
    // Bubble i shows record 15 + i, since 45 - 30 = 15 are left out. Even records are the player's
    // own: m15 is a reply on the left, m16 stands on the right.
    const bool own = (15 + i) % 2 == 0;
    EXPECT_FLOAT_EQ(bubbles[i]->LocalPosition().x,
                    own ? FeedbackView::RIGHT_X : FeedbackView::LEFT_X)
        << i;
    if (i > 0) {
      EXPECT_LT(bubbles[i]->LocalPosition().y, bubbles[i - 1]->LocalPosition().y);
    }
  }
  // The newest stands inside the chat's clip region, the oldest shown above it.
  const auto region = view->_MessgeScroll->GetComponent<engine::Panel>()->ScreenClip();
  ASSERT_TRUE(region);
  const engine::ScreenRect clip = *region;
  const float newest = engine::UiSystem::ScreenPointOf(*bubbles.back().Get()).y;
  EXPECT_GT(newest, clip.y);
  EXPECT_LT(newest, clip.y + clip.h);
  // Screen y grows downwards while local y grows upwards, so the oldest bubble has the largest
  // local y and a screen y smaller than the region's top edge.
  EXPECT_LT(engine::UiSystem::ScreenPointOf(*bubbles.front().Get()).y, clip.y);
}

TEST_F(FeedbackViewTest, ABubbleGrowsWithItsText) {
  // Each replacement swaps one character for a blank, so the text stays 400 long, in runs of 100,
  // 99, 99 and 99.
  SaveChat(2, std::string(400, 'x').replace(100, 1, " ").replace(200, 1, " ").replace(300, 1, " "));
  FeedbackView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Objs().size(), 2u);
  const auto* shortItem = view->Objs()[0]->GetComponent<MsgItem>();
  const auto* longItem = view->Objs()[1]->GetComponent<MsgItem>();
  EXPECT_FLOAT_EQ(shortItem->_Dialog->height, 100.0f);  // the template's height
  EXPECT_GT(longItem->_Label->height, 100.0f);
  EXPECT_FLOAT_EQ(longItem->_Dialog->height, longItem->_Label->height + 40.0f);
}

TEST_F(FeedbackViewTest, TheRedPointIsClearedOnOpeningAndEveryTenSeconds) {
  auto& data = CommonDataHanadler::Instance();
  data.SetHasNewFeedbackReply(true);
  FeedbackView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(Chat().HasRedPoint());
  data.SetHasNewFeedbackReply(true);
  // The flag was raised again after the clearing on opening. Nine seconds are still short of the
  // ten-second refresh; with the next 1.5 the total of 10.5 is past it.
  Seconds(9);
  EXPECT_TRUE(Chat().HasRedPoint());
  Seconds(1.5);
  EXPECT_FALSE(Chat().HasRedPoint());
}

TEST_F(FeedbackViewTest, TheCloseButtonClosesTheChatAndLeavesTheSettings) {
  FeedbackView* view = Open();
  ASSERT_NE(view, nullptr);
  Click(*view->_CloseBtn);
  Frames(30);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::FeedbackView));
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::SettingView));
}

}  // namespace
}  // namespace screens_test
