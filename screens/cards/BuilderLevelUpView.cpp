#include "screens/cards/BuilderLevelUpView.h"

#include <string>

#include "battle/TurretDataManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/BuilderLevelUpViewModel.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"

void BuilderLevelUpView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  model = std::dynamic_pointer_cast<BuilderLevelUpViewModel>(contextData);
  if (!model) {
    GameUIUtils::CloseWindow(WindowID::BuilderLevelUpView);
    return;
  }
  ScreenUtils::BindClick(_CloseBtn.Get(), [this] { ClickClose(); });
  ScreenUtils::BindClick(_RewardBtn.Get(), [this] { ClickClose(); });
  if (engine::Label* label = _LevelLabel.Get()) {
    label->SetText("Lv." + std::to_string(model->TargetBuilderLevel));
  }
  QeBehaviorEventTracker::TrackBuilderLevelUp();
}

void BuilderLevelUpView::ClickClose() {
  // A second tap while the window fades out must not store the level again.
  if (!model || IsClosing() || !GameUIUtils::IsShowWindow(WindowID::BuilderLevelUpView)) return;
  InstanceDataManager& data = InstanceDataManager::Instance();
  // The builder may have been levelled in the card list past this level while the window
  // waited in the pop-up queue: a level the player already has is never taken back.
  TurretCardDataManager* cards = data.TurretCardDataManager();
  if (cards != nullptr && cards->BuilderCardLevel() <= model->TargetBuilderLevel) {
    cards->SetBuilderCardLevel(model->TargetBuilderLevel);
  }
  GameUIUtils::CloseWindow(WindowID::BuilderLevelUpView);
  Message::MessageManager::Instance().SendMessage(Message::MessageName::CloseBuilderLevelUpView);
  ScreenUtils::SendTrigger(GuideTrigger::OnBuilderAnimFinished);
  if (ChapterDataManager* chapters = data.ChapterDataManager()) chapters->CheckSpace();
  if (GameStateManager::Instance().BuiderLevelChange) {
    if (TurretDataManager* towers = data.TurretDataManager()) towers->AutoMerge();
  }
}
