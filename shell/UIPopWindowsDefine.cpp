/*
 * Pending announcement windows sit in one vector whose front is the window now open or the next to
 * open. AddModel places an entry by priority behind the front, CheckWindowShow opens the front,
 * and CheckList takes it out once its window closes, so the following check can move on. Each
 * entry gets a serial number on arrival, which still identifies it when the same id is queued
 * twice.
 */
#include "shell/UIPopWindowsDefine.h"

#include <algorithm>

#include "guides/GuideManager.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"

const std::map<WindowID, int>& UIPopWindowsDefine::PopUpWindowDic() {
  static const std::map<WindowID, int> dic{
      {WindowID::RewardView, 2},
      {WindowID::BossCutView, 4},
      {WindowID::LevelToastView, 10},
      {WindowID::UnlockTurretView, 11},
      {WindowID::UnlockAttributeCardView, 12},
      {WindowID::CardLevelUpView, 13},
      {WindowID::BuilderLevelUpView, 14},
  };
  return dic;
}

std::optional<int> UIPopWindowsDefine::Priority(WindowID id) {
  const auto& dic = PopUpWindowDic();
  auto it = dic.find(id);
  if (it == dic.end()) return std::nullopt;
  return it->second;
}

// The scan starts at index 1, so the front keeps its place even against a smaller priority. With
// priorities 13, 10, 14 queued, a new 11 passes the 10, stops at the 14 and gives 13, 10, 11, 14.
// The priority is read before the model is moved into the entry.
void UIPopWindowsDefine::AddModel(WindowIDAndDataModel model) {
  // Unlisted ids never come here through GameUIUtils; should one come, it sorts last.
  const int priority = Priority(model.windowID).value_or(INT32_MAX);
  Entry entry{std::move(model), nextSerial_++};
  if (windowsQueue_.size() >= 2) {
    for (std::size_t i = 1; i < windowsQueue_.size(); ++i) {
      const int queued = Priority(windowsQueue_[i].model.windowID).value_or(INT32_MAX);
      if (queued > priority) {
        windowsQueue_.insert(windowsQueue_.begin() + static_cast<std::ptrdiff_t>(i),
                             std::move(entry));
        return;
      }
    }
  }
  windowsQueue_.push_back(std::move(entry));
}

void UIPopWindowsDefine::CheckWindowShow() {
  GuideManager& guide = GuideManager::Instance();
  if (guide.IsGuiding()) {
    const BaseGuideBlock* block = guide.CurrentBlock();
    if (block != nullptr && block->GuideBlock() == GuideBlock::SpeedUp) {
      DropBossOfferDuringSpeedUp();
    }
    return;
  }
  if (windowsQueue_.empty()) return;
  // A copy, not a reference: opening a window runs its show hook, which may add to the queue or
  // remove the front while this entry is still in use.
  const Entry head = windowsQueue_.front();
  if (GameUIUtils::IsShowWindow(head.model.windowID)) return;
  if (GameUIUtils::ToShowWindow(head.model.windowID, head.model.contextData) ==
      ShowWindowResult::Failed) {
    // The manager has logged why; an entry that cannot open would block every later pop-up.
    RemoveSerial(head.serial);
  }
}

void UIPopWindowsDefine::CheckList(WindowID windowID) {
  // Takes out one entry per close, so a second entry with the same id stays and opens at a later
  // check.
  if (!windowsQueue_.empty() && windowsQueue_.front().model.windowID == windowID) {
    windowsQueue_.erase(windowsQueue_.begin());
  }
}

std::vector<WindowIDAndDataModel> UIPopWindowsDefine::Entries() const {
  std::vector<WindowIDAndDataModel> out;
  out.reserve(windowsQueue_.size());
  for (const Entry& e : windowsQueue_) out.push_back(e.model);
  return out;
}

void UIPopWindowsDefine::DropBossOfferDuringSpeedUp() {
  // One boss offer per check; the speed-up lesson replaces the boss fight with a lost level.
  auto it = std::find_if(windowsQueue_.begin(), windowsQueue_.end(),
                         [](const Entry& e) { return e.model.windowID == WindowID::BossCutView; });
  if (it == windowsQueue_.end()) return;
  // Erased before the message goes out, because a listener that changes the queue would invalidate
  // the iterator.
  windowsQueue_.erase(it);
  Message::MessageManager::Instance().SendMessage(Message::MessageName::FailThisLevel);
}

void UIPopWindowsDefine::RemoveSerial(std::uint64_t serial) {
  // Searches by serial because the entry may have moved or gone during the failed show; if it is
  // gone, nothing is removed.
  auto it = std::find_if(windowsQueue_.begin(), windowsQueue_.end(),
                         [serial](const Entry& e) { return e.serial == serial; });
  if (it != windowsQueue_.end()) windowsQueue_.erase(it);
}
