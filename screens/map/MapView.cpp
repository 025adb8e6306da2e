#include "screens/map/MapView.h"

#include <string>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "guides/GuideManager.h"
#include "screens/MapViewModel.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/UIPopWindowsDefine.h"

using Message::MessageName;

void MapView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    if (const ChapterDataModel* row = chapters->ChapterDataModel()) currentChapter = row->ChapterId;
  }
  model = std::dynamic_pointer_cast<MapViewModel>(contextData);
  UpdateView();
  if (IsUnlocking()) {
    if (!ScreenUtils::GuideBlockFinished(GuideBlock::NewMap)) {
      ScreenUtils::SendTrigger(GuideTrigger::OpenMapView);
    }
    StartRoutine(DelayShowBoxAnim());
  } else {
    ShowCloseButton();
  }
  ScreenUtils::LogEvent("open_map", "action", "times");
}

bool MapView::IsUnlocking() const {
  return model && model->isUnlockChapter;
}

void MapView::UpdateView() {
  ScreenUtils::SetShown(_CloseBtn, false);
  if (engine::Label* label = _StageLabel.Get()) {
    label->SetText("STAGE " + std::to_string(currentChapter));
  }
}

void MapView::ShowCloseButton() {
  ScreenUtils::SetShown(_CloseBtn, true);
  ScreenUtils::BindClick(_CloseBtn.Get(), [this] { CloseView(); });
}

void MapView::CloseView() {
  if (IsClosing()) return;
  ScreenUtils::PlayButton();
  ScreenUtils::SendTrigger(GuideTrigger::OnClickCloseMap);
  GameUIUtils::CloseWindow(WindowID::MapView);
}

std::vector<MessageName>& MapView::AddMessage() {
  notifyList.push_back(MessageName::CloseOpenBoxView);
  return notifyList;
}

void MapView::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::CloseOpenBoxView || !IsUnlocking()) return;
  StartRoutine(DelaySetClose());
  StartRoutine(DelayPlayTagAnim());
}

engine::Routine MapView::DelayShowBoxAnim() {
  co_await engine::WaitSeconds(1.0f);
  co_await engine::WaitWhile(
      [] { return GuideManager::Instance().IsBlockGuiding(GuideBlock::NewMapIntro); });
  // The chest opens at the finished chapter; the chapter flow shows the box when it has.
  co_await engine::WaitSeconds(3.5f);
  GameStateManager::Instance().IsShowMapBox = true;
}

engine::Routine MapView::DelaySetClose() {
  co_await engine::WaitSeconds(1.5f);
  ShowCloseButton();
}

engine::Routine MapView::DelayPlayTagAnim() {
  co_await engine::WaitSeconds(0.5f);
  co_await engine::WaitWhile([] { return UIPopWindowsDefine::Instance().IsReadyShowWindow(); });
  co_await engine::WaitSeconds(0.5f);
  ScreenUtils::SendTrigger(GuideTrigger::OpenNewMapLevel);
}

void MapView::OnDestroyWindow() {
  GameStateManager& state = GameStateManager::Instance();
  if (!state.AutoShowMapView) return;
  state.AutoShowMapView = false;
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    chapters->CheckBuilder();
  }
}
