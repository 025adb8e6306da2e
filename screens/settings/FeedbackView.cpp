/*
 * Shows the support chat and keeps it current while the window is open. Sending passes text to
 * FeedbackManager, and the chat is redrawn when one of the manager's two messages arrives. That
 * redraw, FeedBackCallBack, destroys the bubbles, waits a frame and has UpdateView build them
 * again from the manager's records. objs and own_ run in parallel, so they must be filled and
 * cleared together.
 */
#include "screens/settings/FeedbackView.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/layout.h"
#include "online/server/FeedbackManager.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"

// ==== MsgItem ====================================================================================

void MsgItem::UpdateLabel(const std::string& text) {
  engine::Label* label = _Label.Get();
  if (label == nullptr) return;
  // The text is set before the heights are compared, since the label's height has to be that of
  // the new text. A dialog of height 100 becomes 190 for a label of 150 and stays 100 for a label
  // of 90.
  label->SetText(text);
  engine::Sprite* dialog = _Dialog.Get();
  if (dialog != nullptr && dialog->height < label->height) dialog->height = label->height + 40.0f;
}

// ==== FeedbackView ===============================================================================

void FeedbackView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>&) {
  interval = 0.0f;
  // A missing template is logged and replaced by a null JSON value, so the window still opens.
  auto load = [](const char* path) {
    auto json = engine::Resources::LoadJson(path);
    if (!json) engine::Log::Error(std::string("FeedbackView: no bubble template ") + path);
    return json ? std::move(*json) : nlohmann::ordered_json();
  };
  rightMsg_ = load(RIGHT_MSG);
  leftMsg_ = load(LEFT_MSG);
  FeedbackManager::Instance().ClearRedPoint();
  ScreenUtils::BindClick(_SendBtn.Get(), [this] { SendMessage(); });
  ScreenUtils::BindClick(_CloseBtn.Get(), [this] { CloseView(); });
  if (engine::TextInput* input = _Input.Get()) {
    input->onSubmit = [this](const std::string&) { SendMessage(); };
  }
  UpdateView();
}

std::vector<Message::MessageName>& FeedbackView::AddMessage() {
  notifyList.push_back(Message::MessageName::FeedbackMSGCallBack);
  notifyList.push_back(Message::MessageName::FeedbackRefresh);
  return notifyList;
}

void FeedbackView::HandleMessage(const Message::MessageBody& body) {
  if (body.name == Message::MessageName::FeedbackMSGCallBack ||
      body.name == Message::MessageName::FeedbackRefresh) {
    // One rebuild at a time: a second message in the same frame restarts it.
    StopRoutine(rebuild_);
    rebuild_ = StartRoutine(FeedBackCallBack());
  }
}

void FeedbackView::SendMessage() {
  engine::TextInput* input = _Input.Get();
  if (input == nullptr || input->Value().empty()) return;
  FeedbackManager::Instance().FeedbackMessage(input->Value());
  input->SetValue("");
}

void FeedbackView::OnWindowUpdateIgnorePause() {
  FeedbackManager::Instance().Update();
  // Unscaled time keeps the count independent of the game's time scale. The count restarts from
  // zero, so the next refresh comes once more than REFRESH_INTERVAL seconds have again gone by.
  interval += engine::Engine::Current().UnscaledDeltaTime();
  if (interval > REFRESH_INTERVAL) {
    interval = 0.0f;
    Refresh();
  }
}

void FeedbackView::Refresh() {
  FeedbackManager& manager = FeedbackManager::Instance();
  manager.ClearRedPoint();
  manager.RefreshRecord();
}

void FeedbackView::CloseView() {
  GameUIUtils::CloseWindow(WindowID::FeedbackView);
}

engine::Routine FeedbackView::FeedBackCallBack() {
  for (const auto& bubble : objs) {
    if (engine::GameObject* o = bubble.Get()) engine::Engine::Current().Destroy(o);
  }
  // UpdateView appends to both lists, so they have to be empty before it runs. Clearing them
  // before the wait also leaves a restarted rebuild with no old bubbles to destroy a second time.
  objs.clear();
  own_.clear();
  co_await engine::NextFrame();
  UpdateView();
}

void FeedbackView::UpdateView() {
  const auto& records = FeedbackManager::Instance().FeedbackRecords();
  engine::Table* table = _MessgeTable.Get();
  if (records.empty() || table == nullptr) return;
  const std::size_t n = std::min(records.size(), static_cast<std::size_t>(MAX_SHOWN));
  // With 45 records n is 30 and the loop covers 15 to 44; with 12 it starts at 0. As n is at most
  // the record count, the unsigned subtraction cannot wrap.
  for (std::size_t i = records.size() - n; i < records.size(); ++i) {
    const bool own = records[i].message_type == FeedbackConstant::MSG_TYPE_FEEDBACK;
    const auto& layout = own ? rightMsg_ : leftMsg_;
    engine::GameObject* bubble =
        engine::Layouts::Instantiate(layout, &table->Owner(), own ? RIGHT_MSG : LEFT_MSG);
    // A bubble that could not be built is left out of both lists, which keeps own_[i] matched to
    // objs[i].
    if (bubble == nullptr) continue;
    if (auto* item = bubble->GetComponent<MsgItem>()) item->UpdateLabel(records[i].message);
    objs.emplace_back(bubble);
    own_.push_back(own);
  }
  table->Reposition();
  PlaceBubbles();
  // Scrolling comes after the table's layout, because the end of the content depends on where the
  // bubbles were placed.
  if (engine::ScrollView* scroll = _MessgeScroll.Get()) {
    scroll->ResetPosition();
    scroll->SetDragAmount(0.0f, 1.0f);
  }
  StartRoutine(PlaceBubblesNextFrame());
}

void FeedbackView::PlaceBubbles() {
  for (std::size_t i = 0; i < objs.size(); ++i) {
    engine::GameObject* bubble = objs[i].Get();
    if (bubble == nullptr) continue;
    // Only x is replaced; y and z stay as the table's layout left them.
    const engine::Vec3 p = bubble->LocalPosition();
    bubble->SetLocalPosition({own_[i] ? RIGHT_X : LEFT_X, p.y, p.z});
  }
}

engine::Routine FeedbackView::PlaceBubblesNextFrame() {
  // The table's repositioning moves the bubbles; their sides are set again once it has run.
  co_await engine::NextFrame();
  PlaceBubbles();
}
