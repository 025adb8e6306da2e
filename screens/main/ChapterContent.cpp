/*
 * Fills the chapter strip with items and keeps the stage label, level range and boss button in
 * step with ChapterDataManager. OnItemStart builds the strip once and does the first update; each
 * ChapterLevelChange message then repeats only the label update, not the strip.
 */
#include "screens/main/ChapterContent.h"

#include <string>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/ui/layout.h"
#include "screens/common/ScreenUtils.h"
#include "screens/main/ChapterItem.h"
#include "shell/GameUIUtils.h"
#include "shell/PoolManager.h"

using Message::MessageName;

void ChapterContent::OnItemStart() {
  // InitGrid appends, so the list must be empty before it runs.
  chapterGridItems.clear();
  ScreenUtils::BindClick(_MapBtn.Get(), [this] { OnClick_MapBtn(); });
  ScreenUtils::BindClick(_BossFightBtn.Get(), [this] { ClickBossFight(); });
  InitGrid();
  UpdateChapterLabel();
}

std::vector<MessageName>& ChapterContent::AddMessage() {
  notifyList.push_back(MessageName::ChapterLevelChange);
  return notifyList;
}

void ChapterContent::HandleMessage(const Message::MessageBody& body) {
  if (body.name == MessageName::ChapterLevelChange) UpdateChapterLabel();
}

void ChapterContent::InitGrid() {
  LayoutAsset layout = PoolManager::Instance().LoadPrefab(PoolConst::CHAPTER_ITEM, true);
  engine::GameObject* parent = _ChapterItems.Get();
  // Without the layout or the parent the strip stays empty; the labels and buttons still work.
  if (layout == nullptr || parent == nullptr) return;
  for (int i = 0; i < MAX_GRID_ITEM; ++i) {
    engine::GameObject* marker =
        engine::Layouts::Instantiate(*layout, parent, PoolConst::CHAPTER_ITEM);
    if (marker == nullptr) continue;
    chapterGridItems.emplace_back(marker);
    // The argument starts two below zero: the first item gets -2, the third 0 and the fourth 1. It
    // comes from i, so a marker that failed to build leaves a gap without shifting the rest.
    if (auto* item = marker->GetComponent<ChapterItem>()) item->UpdateItem(i - 2);
  }
}

// Looks the items up afresh from the handles and skips those whose object or component is gone, so
// the result can be shorter than chapterGridItems and its indices need not match.
std::vector<ChapterItem*> ChapterContent::Items() const {
  std::vector<ChapterItem*> items;
  for (const auto& handle : chapterGridItems) {
    if (engine::GameObject* o = handle.Get()) {
      if (auto* item = o->GetComponent<ChapterItem>()) items.push_back(item);
    }
  }
  return items;
}

void ChapterContent::UpdateChapterLabel() {
  ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
  if (chapters == nullptr) return;
  // Without a current row the stage label keeps its former text, while the range and the button
  // are still updated.
  if (const ChapterDataModel* row = chapters->ChapterDataModel()) {
    if (engine::Label* label = _ChapterLabel.Get()) {
      label->SetText("STAGE " + std::to_string(row->ChapterId));
    }
  }
  if (engine::Label* range = _ChapterLevelRange.Get()) {
    // A lowest level of 11 and a highest of 20 read "11-20".
    range->SetText(std::to_string(chapters->GetCurChaMiniLevel()) + "-" +
                   std::to_string(chapters->GetCurChaMaxLevel()));
  }
  ScreenUtils::SetShown(_BossFightBtn, chapters->ToShowBossFlight());
}

void ChapterContent::ClickBossFight() {
  ScreenUtils::PlayButton();
  // The tutorial hears of the click before BossFight() is called, and does so even when there is
  // no manager.
  ScreenUtils::SendTrigger(GuideTrigger::OnClickBossFlight);
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    chapters->BossFight();
  }
}

void ChapterContent::OnClick_MapBtn() {
  ScreenUtils::PlayButton();
  if (!GameUIUtils::IsShowWindow(WindowID::MapView)) GameUIUtils::ShowWindow(WindowID::MapView);
}
