/*
 * Places a level marker in its slot and moves it when the current level changes. UpdateItem sets
 * slot, level, dots, body and scale without animation; after that, ChapterLevelChange leads to
 * PlayMoveAnim, which either jumps the marker to the far end or slides it one slot with tweens.
 * The level shown is the sum of itemId and currentLevel, so both must be up to date before the
 * dots and the body are refreshed.
 */
#include "screens/main/ChapterItem.h"

#include <string>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "engine/ui/tween.h"
#include "screens/common/ScreenUtils.h"

using Message::MessageName;

namespace {
ChapterDataManager* Chapters() {
  return InstanceDataManager::Instance().ChapterDataManager();
}
int CurrentLevelId() {
  const ChapterDataManager* chapters = Chapters();
  return chapters != nullptr ? chapters->CurrentLevel() : 1;
}
}  // namespace

void ChapterItem::OnItemAwake() {
  itemScale = {0.8f, 0.8f, 0.0f};
}

std::vector<MessageName>& ChapterItem::AddMessage() {
  notifyList.push_back(MessageName::ChapterLevelChange);
  return notifyList;
}

void ChapterItem::HandleMessage(const Message::MessageBody& body) {
  if (body.name == MessageName::ChapterLevelChange) PlayMoveAnim();
}

// Both bounds belong to the chapter: with levels 11 to 20, slot -1 is in range at current level
// 12, where it shows 11, but not at 11, where it would show 10.
bool ChapterItem::InRange() const {
  ChapterDataManager* chapters = Chapters();
  if (chapters == nullptr) return false;
  const int level = ShownLevel();
  return level > 0 && level <= chapters->GetCurChaMaxLevel() &&
         level >= chapters->GetCurChaMiniLevel();
}

void ChapterItem::UpdateItem(int id) {
  itemId = id;
  currentLevel = CurrentLevelId();
  // Must come before UpdateUI, which may overwrite this position to park the marker.
  Owner().SetLocalPosition({static_cast<float>(id) * ITEM_POS_X, 0.0f, 0.0f});
  UpdateDotObj();
  UpdateUI();
  UpdateItemScale();
}

void ChapterItem::UpdateDotObj() {
  ChapterDataManager* chapters = Chapters();
  if (chapters == nullptr) return;
  const int maxLevel = chapters->GetCurChaMaxLevel();
  if (itemId == 0) {
    ScreenUtils::SetShown(_LeftDots,
                          currentLevel > 1 && chapters->GetCurChaMiniLevel() < currentLevel);
    ScreenUtils::SetShown(_RightDots, currentLevel < maxLevel);
  } else if (itemId < 0) {
    ScreenUtils::SetShown(_LeftDots, true);
    ScreenUtils::SetShown(_RightDots, false);
  } else {
    ScreenUtils::SetShown(_LeftDots, false);
    // With a last level of 10 and current level 8, slot 1 shows 9 and keeps its right dots, while
    // slot 2 shows 10 and drops them.
    ScreenUtils::SetShown(_RightDots, currentLevel + itemId < maxLevel);
  }
  if (engine::Sprite* sprite = _EnemySpr.Get()) sprite->SetAlpha(itemId == 0 ? 1.0f : 0.8f);
}

void ChapterItem::ShowBody(bool shown) {
  ScreenUtils::SetShown(_ItemObj, shown);
}

void ChapterItem::UpdateUI() {
  ChapterDataManager* chapters = Chapters();
  if (chapters == nullptr || !InRange()) {
    // Parked beyond the right end and hidden: a level of another chapter is never shown.
    Owner().SetLocalPosition({OUT_POS_X, 0.0f, 0.0f});
    ShowBody(false);
    return;
  }
  ShowBody(true);
  const ChapterDataModel* row = chapters->ChapterConfigDic()->Find(ShownLevel());
  if (row == nullptr) return;
  ScreenUtils::SetShown(_BossObj, row->IsBoss);
  if (engine::Label* label = _LevelLabel.Get()) {
    label->Owner().SetActive(!row->IsBoss);
    if (!row->IsBoss) label->SetText(std::to_string(row->LevelId));
  }
}

void ChapterItem::UpdateItemScale() {
  if (engine::GameObject* body = _ItemObj.Get()) {
    body->SetLocalScale(itemId == 0 ? engine::Vec3::One() : itemScale);
  }
}

// A forward step lowers itemId by one as currentLevel rises by one, so a sliding marker keeps its
// level: going from 7 to 8, the marker in slot 1 moves to 0 and still shows 8, while the one in
// slot -2 wraps to slot 2 and shows 10. A change of several levels still moves the markers one
// slot only.
void ChapterItem::PlayMoveAnim() {
  const int n = CurrentLevelId();
  // A repeated message for the same level must not shift the slots.
  if (n == currentLevel) return;
  const bool back = n < currentLevel;
  currentLevel = n;
  const int wrapFrom = back ? 2 : -2;
  if (itemId == wrapFrom) {
    // The marker leaving one end re-enters at the other, showing the level of its new slot.
    itemId = -wrapFrom;
    Owner().SetLocalPosition({static_cast<float>(itemId) * ITEM_POS_X, 0.0f, 0.0f});
    UpdateDotObj();
    UpdateUI();
    UpdateItemScale();
    return;
  }
  itemId += back ? 1 : -1;
  PlayTweenPosAnim();
  // Only the marker arriving at the centre and the one just leaving it change size; going forward,
  // these are now in slots 0 and -1.
  if (itemId == 0 || itemId == (back ? 1 : -1)) PlayTweenScaleAnim();
}

void ChapterItem::PlayTweenPosAnim() {
  // Taken before UpdateUI, which may park the marker and lose the start of the slide.
  const engine::Vec3 from = Owner().LocalPosition();
  UpdateUI();
  if (!InRange()) return;
  engine::GameObject* target = _TweenPosObj.Get();
  if (target == nullptr) return;
  auto* tween = target->AddComponent<engine::TweenPosition>();
  tween->from = from;
  tween->to = {static_cast<float>(itemId) * ITEM_POS_X, 0.0f, 0.0f};
  tween->duration = TWEEN_DURATION;
  // The marker stands where it was until the slide takes it (UpdateUI may have parked it).
  target->SetLocalPosition(from);
  engine::Handle<ChapterItem> self = this;
  engine::Handle<engine::TweenPosition> handle = tween;
  // Marker and tween may be gone when the slide ends, so the callback holds handles. It destroys
  // the tween because the next move adds a new component.
  tween->AddOnFinished(
      [self, handle] {
        if (ChapterItem* item = self.Get()) {
          item->UpdateDotObj();
          item->UpdateUI();
        }
        engine::Engine::Current().Destroy(handle.Get());
      },
      true);
  tween->PlayForward();
}

void ChapterItem::PlayTweenScaleAnim() {
  engine::GameObject* target = _TweenScaleObj.Get();
  if (target == nullptr) return;
  auto* tween = target->AddComponent<engine::TweenScale>();
  tween->from = itemId == 0 ? itemScale : engine::Vec3::One();
  tween->to = itemId == 0 ? engine::Vec3::One() : itemScale;
  tween->duration = TWEEN_DURATION;
  engine::Handle<engine::TweenScale> handle = tween;
  tween->AddOnFinished([handle] { engine::Engine::Current().Destroy(handle.Get()); }, true);
  tween->PlayForward();
}
