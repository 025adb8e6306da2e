#pragma once
// screens/settings/FeedbackView.h — window 23: the support chat.
//
// Draws the last MAX_SHOWN records of FeedbackManager, oldest at the top: the player's own on the
// right, support's replies on the left, each a MsgItem bubble that grows with its text; the
// newest is scrolled into view. The input and the send button hand the text to the manager
// (nothing happens for an empty input) and clear the input at once; the new bubble appears when
// the manager reports the send's outcome (FeedbackMSGCallBack). While the window exists, also
// under a pausing window, it runs the manager's queued sends each frame and every
// REFRESH_INTERVAL seconds clears the red point and asks the server for replies; a reply that
// arrives (FeedbackRefresh) rebuilds the chat one frame later. Closing (the close button) plays
// no sound. Main thread only.
// Not here: the records, their saving and the server traffic (FeedbackManager.h).

#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/json.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"
#include "shell/UIWindowBase.h"

// One chat bubble.
class MsgItem : public ItemBase {
 public:
  engine::Handle<engine::Label> _Label;
  engine::Handle<engine::Sprite> _Dialog;

  // Shows the text; a bubble lower than its text grows to the text's height + 40.
  void UpdateLabel(const std::string& text);

 protected:
  void OnItemStart() override {}
};

class FeedbackView : public WindowBase {
 public:
  static constexpr float REFRESH_INTERVAL = 10.0f;
  static constexpr int MAX_SHOWN = 30;
  // Local x of a bubble under the table: own messages end at RIGHT_X, replies start at LEFT_X.
  static constexpr float RIGHT_X = 1015.0f;
  static constexpr float LEFT_X = 34.0f;
  static constexpr const char* RIGHT_MSG = "UIPrefab/Item/Msg/RightMsg";
  static constexpr const char* LEFT_MSG = "UIPrefab/Item/Msg/LeftMsg";

  engine::Handle<engine::TextInput> _Input;
  engine::Handle<engine::GameObject> _SendBtn;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::ScrollView> _MessgeScroll;
  engine::Handle<engine::Table> _MessgeTable;

  void SendMessage();
  void Refresh();
  void CloseView();

  // The bubbles now shown, in display order.
  const std::vector<engine::Handle<engine::GameObject>>& Objs() const { return objs; }

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnWindowUpdateIgnorePause() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void UpdateView();
  void PlaceBubbles();
  engine::Routine FeedBackCallBack();
  engine::Routine PlaceBubblesNextFrame();

  std::vector<engine::Handle<engine::GameObject>> objs;
  // Whether bubble i is the player's own.
  std::vector<bool> own_;
  float interval = 0.0f;
  engine::RoutineHandle rebuild_;
  nlohmann::ordered_json rightMsg_, leftMsg_;
};
