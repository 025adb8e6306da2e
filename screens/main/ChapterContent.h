#pragma once
// screens/main/ChapterContent.h — the chapter strip: "STAGE n", the chapter's level range, five
// level markers (ChapterItem) centred on the current level, the map button and, while a reached
// boss level waits ahead, the boss-fight button.

#include <vector>

#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class ChapterItem;

class ChapterContent : public ItemBase {
 public:
  static constexpr float ITEM_POS_X = 206.0f;
  static constexpr int MAX_GRID_ITEM = 5;

  engine::Handle<engine::Label> _ChapterLabel;
  engine::Handle<engine::Label> _ChapterLevelRange;
  engine::Handle<engine::GameObject> _ChapterItems;
  engine::Handle<engine::GameObject> _MapBtn;
  engine::Handle<engine::GameObject> _BossFightBtn;

  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

  void InitGrid();
  void UpdateChapterLabel();
  void ClickBossFight();
  void OnClick_MapBtn();

  // The markers, in creation order (live ones only).
  std::vector<ChapterItem*> Items() const;

 private:
  std::vector<engine::Handle<engine::GameObject>> chapterGridItems;
};
