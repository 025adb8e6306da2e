#pragma once
// screens/main/ChapterItem.h — one of the five level markers of the chapter strip.
//
// A marker stands in a slot (itemId -2..2, 0 the centre, ITEM_POS_X apart) and shows the level
// currentLevel + itemId: its number, or the boss mark on a boss level. On ChapterLevelChange every
// marker slides one slot (TWEEN_DURATION) towards the past; the marker falling off one end jumps
// to the other end at once. A marker whose level lies outside the current chapter is parked at
// slot 2's far side (412, hidden) so that it never shows a level of another chapter, and a marker
// that wraps shows the level of its new slot.

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class ChapterItem : public ItemBase {
 public:
  static constexpr float TWEEN_DURATION = 0.5f;
  static constexpr float ITEM_POS_X = 206.0f;
  static constexpr float OUT_POS_X = 412.0f;

  engine::Handle<engine::Label> _LevelLabel;
  engine::Handle<engine::Sprite> _EnemySpr;
  engine::Handle<engine::GameObject> _LeftDots;
  engine::Handle<engine::GameObject> _RightDots;
  engine::Handle<engine::GameObject> _ItemObj;
  engine::Handle<engine::GameObject> _TweenPosObj;
  engine::Handle<engine::GameObject> _TweenScaleObj;
  engine::Handle<engine::GameObject> _BossObj;

  void OnItemAwake() override;
  void OnItemStart() override {}
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

  void UpdateItem(int id);
  void UpdateDotObj();
  void UpdateUI();
  void UpdateItemScale();
  void PlayMoveAnim();

  int ItemId() const { return itemId; }
  int CurrentLevel() const { return currentLevel; }
  int ShownLevel() const { return currentLevel + itemId; }
  // Whether the marker's level lies in the current chapter.
  bool InRange() const;

 private:
  void PlayTweenPosAnim();
  void PlayTweenScaleAnim();
  // Parks an out-of-range marker (or shows an in-range one again).
  void ShowBody(bool shown);

  int itemId = 0;
  int currentLevel = 1;
  engine::Vec3 itemScale{0.8f, 0.8f, 0.0f};
};
