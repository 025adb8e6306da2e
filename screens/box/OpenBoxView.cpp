#include "screens/box/OpenBoxView.h"

#include <string>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "screens/OpenBoxModel.h"
#include "screens/common/ScreenUtils.h"
#include "shell/AudioName.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"
#include "shell/SoundManager.h"

namespace {

std::string RewardLine(const BoxRewardModel& reward) {
  std::string kind;
  switch (reward.RewardType) {
    case 1:
      kind = reward.RewardChildType == 1   ? "Coins"
             : reward.RewardChildType == 2 ? "Gems"
                                           : "Card currency";
      break;
    case 2: kind = "Tower card " + std::to_string(reward.RewardChildType); break;
    case 3: kind = "Attribute card " + std::to_string(reward.RewardChildType); break;
    default: kind = "Reward " + std::to_string(reward.RewardType); break;
  }
  return kind + " x" + std::to_string(reward.RewardNum);
}

}  // namespace

void OpenBoxView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  model_ = std::dynamic_pointer_cast<OpenBoxModel>(contextData);
  std::string text;
  if (model_) {
    PendingRewardJournal& journal = PendingRewardJournal::Instance();
    for (std::size_t i = 0; i < model_->RewardModels.size(); ++i) {
      if (!text.empty()) text += "\n";
      text += RewardLine(model_->RewardModels[i]);
      // Each record is credited once, as it is laid out.
      if (model_->JournalId != 0) journal.CreditRecord(model_->JournalId, i);
    }
  }
  if (engine::Label* label = _RewardLabel.Get()) label->SetText(text);
  SoundManager::Instance().PlayAudioClip(AudioName::OpenBox);
  ScreenUtils::BindClick(_ClaimBtn.Get(), [] { GameUIUtils::CloseWindow(WindowID::OpenBoxView); });
}

void OpenBoxView::OnDestroyWindow() {
  if (model_ && model_->JournalId != 0) PendingRewardJournal::Instance().CreditEntry(model_->JournalId);
  Message::MessageManager::Instance().SendMessage(Message::MessageName::CloseOpenBoxView);
  if (model_ && model_->OpenPassBoxReward) {
    if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
      chapters->GoToNextLevel();
    }
  }
}
