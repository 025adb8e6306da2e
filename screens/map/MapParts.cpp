/*
 * Moves the map, and draws the chapter items on it. OnDragMap follows the pointer and, on release,
 * hands the content to MapDirector, whose moving flag blocks further drags and wheel turns until
 * the glide's tween ends. LevelItem and MapToastItem each copy the current chapter's row at start
 * and read AutoShowMapView to choose between a timed unlock sequence and the plain state. Their
 * delays are separate routines that share no signal, so a change to one may need a matching change
 * in the other.
 */
#include "screens/map/MapParts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "engine/ui/screen.h"
#include "screens/common/ScreenUtils.h"
#include "screens/map/MapView.h"
#include "shell/AnimCurveUtil.h"
#include "shell/AudioName.h"
#include "shell/RandomUtil.h"
#include "shell/SoundManager.h"

namespace {

// Returns a copy, so an item keeps the chapter it started with even if the manager's row changes
// later. It is empty when there is no manager or no row.
std::optional<ChapterDataModel> CurrentChapterRow() {
  ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
  const ChapterDataModel* row = chapters != nullptr ? chapters->ChapterDataModel() : nullptr;
  if (row == nullptr) return std::nullopt;
  return *row;
}

// The way back to the battle that the map's tags and card offer.
void CloseMapOf(engine::Component& part) {
  if (MapView* map = part.Owner().GetComponentInParent<MapView>()) map->CloseView();
}

}  // namespace

// ==== MapDirector ================================================================================

void MapDirector::PlayMapMove(const engine::Vec3& from, const engine::Vec3& to,
                              engine::Vec2 range) {
  // The flag goes up here and comes down only in the tween's finish callback. The old tween is
  // removed first so that two never drive the same position.
  _isMoving = true;
  RemoveAnim();
  CreateAnim(from, to, range);
}

void MapDirector::RemoveAnim() {
  if (engine::TweenPosition* tween = tween_.Get()) engine::Engine::Current().Destroy(tween);
  tween_ = nullptr;
}

// In y the content ends at from + (from - to): from 100 and to 80 give 120, cut to the range.
// range.y must not be negative, since std::clamp needs its low bound at or below the high one.
void MapDirector::CreateAnim(const engine::Vec3& from, const engine::Vec3& to, engine::Vec2 range) {
  // The content moves by (from - to): the point `to` comes to where `from` was.
  const float y = std::clamp(2.0f * from.y - to.y, -range.y, range.y);
  auto* tween = Owner().AddComponent<engine::TweenPosition>();
  tween->worldSpace = false;
  tween->from = from;
  tween->to = {2.0f * from.x, y, 2.0f * from.z};
  tween->duration = 1.0f;
  tween->animationCurve = AnimCurveUtil::Instance().GetAnimCurveByName(AnimCurveType::Spin);
  // The finish callback goes through a handle, because the director may be gone by the time the
  // tween ends.
  engine::Handle<MapDirector> self(this);
  tween->AddOnFinished([self] {
    MapDirector* director = self.Get();
    if (director == nullptr) return;
    director->_isMoving = false;
    director->RemoveAnim();
  });
  // Stored before the tween plays, so that RemoveAnim in the finish callback has a tween to
  // destroy.
  tween_ = tween;
  tween->PlayForward();
}

// ==== OnDragMap ==================================================================================

void OnDragMap::OnEnable() {
  // The range is half of what the map has beyond the screen: a map 400 units taller than the
  // screen may move 200 up or down. The map must therefore be at least as large as the screen, or
  // the range turns negative.
  maxMoveRange = {_mapSize.x / 2.0f - engine::kScreenWidth / 2.0f,
                  _mapSize.y / 2.0f - engine::kScreenHeight / 2.0f};
}

bool OnDragMap::Gliding() const {
  const MapDirector* director = _MapDirector.Get();
  return director != nullptr && director->IsMoving();
}

float OnDragMap::LocalPerScreenUnit() const {
  // Turns a screen distance into the parent's local units. If the parent's scale times the unit
  // factor is 2, a drag of 10 becomes a step of 5. A product of 0 falls back to 1 to avoid
  // dividing by zero.
  const engine::GameObject* parent = Owner().Parent();
  const float s =
      parent != nullptr ? parent->LossyScale().y * engine::Screen::kUnitsPerWorldUnit : 1.0f;
  return s != 0.0f ? 1.0f / s : 1.0f;
}

void OnDragMap::OnDragStart() {
  if (Gliding()) return;
  m_delta = {};
  _isDraging = true;
}

void OnDragMap::OnDrag(engine::Vec2 delta) {
  // A drag begun during a glide was refused in OnDragStart, so the rest of it is ignored too, even
  // once the glide has ended.
  if (Gliding() || !_isDraging) return;
  // Screen y runs down, the map's up; sideways drags never move it.
  float step = -delta.y * LocalPerScreenUnit();
  const engine::Vec3 p = Owner().LocalPosition();
  // A step that would leave the range is dropped, not cut.
  if (std::fabs(p.y + step) > maxMoveRange.y) step = 0.0f;
  // A dropped step is remembered as 0, so letting go at the edge does not glide further.
  m_delta = {0.0f, step};
  Owner().SetLocalPosition({p.x, p.y + step, p.z});
}

void OnDragMap::OnDragEnd(engine::GameObject*) {
  if (Gliding() || !_isDraging) return;
  _isDraging = false;
  const engine::Vec3 from = Owner().LocalPosition();
  // The target lies on the opposite side because the director mirrors it around the start: from y
  // 100 with a last step of 10, the target is 80 and the map ends at 120.
  _Target = {from.x, from.y - 2.0f * m_delta.y, from.z};
  // The map glides on by twice the last step.
  if (MapDirector* director = _MapDirector.Get())
    director->PlayMapMove(from, _Target, maxMoveRange);
}

bool OnDragMap::OnScroll(float notches) {
  if (Gliding() || _isDraging) return true;
  // A wheel turn moves the map like a drag, up to the edge of the range.
  const engine::Vec3 p = Owner().LocalPosition();
  // Unlike a drag step, a turn that would pass the edge is cut to it. Turns during a glide or a
  // drag were dropped above, so the wheel does not compete for the position.
  const float y = std::clamp(p.y - notches * WHEEL_STEP, -maxMoveRange.y, maxMoveRange.y);
  Owner().SetLocalPosition({p.x, y, p.z});
  return true;
}

// ==== MapLevelItem ===============================================================================

void MapLevelItem::UpdateTagItem(bool isUnlock, bool isGoing, bool isBox) {
  engine::Sprite* tag = _TagSprite.Get();
  if (tag != nullptr) {
    tag->Owner().SetActive(!isBox);
    // isUnlock wins over isGoing for the sprite, but the label and the click follow isGoing alone.
    tag->spriteName = isUnlock  ? UNLOCK_SPRITE_NAME
                      : isGoing ? GOING_SPRITE_NAME
                                : FINISHED_SPRITE_NAME;
  }
  ScreenUtils::SetShown(_BoxSprite, false);
  if (engine::Label* label = _LevelLabel.Get()) label->Owner().SetActive(!isGoing);
  if (tag == nullptr) return;
  // The current chapter's tag takes the player back to the battle.
  if (isGoing) {
    engine::Handle<MapLevelItem> self(this);
    ScreenUtils::BindClick(&tag->Owner(), [self] {
      if (MapLevelItem* item = self.Get()) CloseMapOf(*item);
    });
  } else {
    ScreenUtils::BindClick(&tag->Owner(), nullptr);
  }
}

void MapLevelItem::ShowTagAnim() {
  engine::TweenScale* open = _OpenScale.Get();
  Owner().SetLocalScale({0.0f, 0.0f, 1.0f});
  float half = 0.0f;
  if (open != nullptr) {
    open->ResetToBeginning();
    open->PlayForward();
    // The tag changes its look halfway through the opening: a tween of 0.6 s switches it at 0.3 s.
    // Without a tween the wait is 0.
    half = open->duration / 2.0f;
  }
  StartRoutine(DelayGoingTag(half));
}

engine::Routine MapLevelItem::DelayGoingTag(float seconds) {
  co_await engine::WaitSeconds(seconds);
  UpdateTagItem(false, true, false);
}

// ==== MapToastItem ===============================================================================

engine::Vec3 MapToastItem::PositionOf(int chapterId) {
  // Chapters outside 1 to 5, and the 0 that stands for a missing row, put the card at the origin.
  switch (chapterId) {
    case 1:
      return {261.0f, -351.0f, 0.0f};
    case 2:
      return {261.0f, -105.0f, 0.0f};
    case 3:
      return {-184.0f, -105.0f, 0.0f};
    case 4:
      return {131.0f, 118.0f, 0.0f};
    case 5:
      return {131.0f, 406.0f, 0.0f};
    default:
      return {};
  }
}

void MapToastItem::OnItemStart() {
  chapterDataModel = CurrentChapterRow();
  // Both scales start at zero, so the card stays out of sight while its texts are filled in and
  // until ShowCard opens it.
  Owner().SetLocalScale({0.0f, 0.0f, 0.0f});
  if (engine::TweenScale* scale = _Tweenscale.Get()) {
    scale->Owner().SetLocalScale({0.0f, 0.0f, 0.0f});
  }
  const int chapterId = chapterDataModel ? chapterDataModel->ChapterId : 0;
  const int levelId = chapterDataModel ? chapterDataModel->LevelId : 0;
  if (engine::Label* label = _ChapterLabel.Get()) {
    label->SetText("STAGE " + std::to_string(chapterId));
  }
  if (engine::Label* label = _LevelLabel.Get()) label->SetText("WAVE " + std::to_string(levelId));
  if (engine::Label* label = _CoinsLabel.Get()) {
    CoinsDataManager* coins = InstanceDataManager::Instance().CoinsDataManager();
    label->SetText(ScreenUtils::CountText(coins != nullptr ? coins->CurrentUserCoins() : 0));
  }
  Owner().SetLocalPosition(PositionOf(chapterId));
  StartRoutine(ShowCard());
}

engine::Routine MapToastItem::ShowCard() {
  co_await engine::NextFrame();
  if (GameStateManager::Instance().AutoShowMapView) {
    // On an automatic opening the card waits until after LevelItem has begun its fades, which
    // start at 0.9 s.
    co_await engine::WaitSeconds(1.9f);
    SoundManager::Instance().PlayAudioClip(AudioName::UnlockMap);
  }
  Owner().SetLocalScale(engine::Vec3::One());
  if (engine::TweenScale* scale = _Tweenscale.Get()) {
    scale->ResetToBeginning();
    scale->PlayForward();
  }
  engine::Handle<MapToastItem> self(this);
  // The click is bound only now, so the button cannot close the map through this card before the
  // card is shown.
  ScreenUtils::BindClick(_UnlcokBtn.Get(), [self] {
    if (MapToastItem* card = self.Get()) CloseMapOf(*card);
  });
}

// ==== LevelItem ==================================================================================

void LevelItem::OnItemStart() {
  currentChapterData = CurrentChapterRow();
  if (engine::SkeletonAnimation* skeleton = skeletonAnimation.Get()) {
    skeleton->ClearTracks();
    const engine::Panel* panel = skeleton->OwnerPanel();
    // One above its panel's sorting order, so the skeleton is drawn over that panel.
    skeleton->SetSortingOrder((panel != nullptr ? panel->sortingOrder : 0) + 1);
    skeleton->onComplete = [](engine::TrackEntry&) {};
  }
  const int cur = currentChapterData ? currentChapterData->ChapterId : 0;
  const bool unlocking = GameStateManager::Instance().AutoShowMapView;
  // With current chapter 3, item 3 plays the unlock, item 2 plays the completion, and the others
  // go straight to their resting state.
  if (unlocking && cur == _MapLevel) {
    StartRoutine(UnlockAnim());
  } else if (unlocking && cur == _MapLevel + 1) {
    StartRoutine(CompleteAnim());
  } else {
    UpdateCurItem(cur);
  }
}

void LevelItem::UpdateCurItem(int cur) {
  // With current chapter 3, items 1 and 2 show none of the three objects, item 3 shows only the
  // unlock sprite, and item 4 shows all three. Without a chapter row cur is 0, so items from 1 up
  // look locked.
  const bool passed = _MapLevel < cur;
  const bool current = _MapLevel == cur;
  if (engine::Sprite* s = _UnlockSprite.Get()) s->Owner().SetActive(!passed);
  if (engine::Sprite* s = _LockSprite.Get()) s->Owner().SetActive(!passed && !current);
  ScreenUtils::SetShown(_Lockobj, !passed && !current);
}

void LevelItem::FadeOut(engine::Sprite* sprite) {
  if (sprite == nullptr) return;
  // An existing alpha tween is reused, so repeated fades do not pile up components. The fade only
  // makes the sprite transparent; the caller switches it off after ALPHA_DURATION.
  auto* fade = sprite->Owner().GetComponent<engine::TweenAlpha>();
  if (fade == nullptr) fade = sprite->Owner().AddComponent<engine::TweenAlpha>();
  fade->from = 1.0f;
  fade->to = 0.0f;
  fade->duration = ALPHA_DURATION;
  fade->ResetToBeginning();
  fade->PlayForward();
}

engine::Routine LevelItem::UnlockAnim() {
  // Starts from the full locked look and ends as UpdateCurItem draws the current chapter. The fade
  // begins at 0.5 + 0.4 = 0.9 s, in step with CompleteAnim on the item before. The handles are
  // read again after each wait, since the objects may be gone by then.
  if (engine::Sprite* s = _LockSprite.Get()) s->Owner().SetActive(true);
  if (engine::Sprite* s = _UnlockSprite.Get()) s->Owner().SetActive(true);
  ScreenUtils::SetShown(_Lockobj, true);
  co_await engine::WaitSeconds(0.5f);
  if (engine::SkeletonAnimation* skeleton = skeletonAnimation.Get()) {
    state_ = skeleton->SetAnimation(0, "animation", false);
  }
  co_await engine::WaitSeconds(0.4f);
  FadeOut(_LockSprite.Get());
  co_await engine::WaitSeconds(ALPHA_DURATION);
  if (engine::Sprite* s = _LockSprite.Get()) s->Owner().SetActive(false);
  ScreenUtils::SetShown(_Lockobj, false);
}

engine::Routine LevelItem::CompleteAnim() {
  // Starts as the current chapter looks and ends as a passed one, with the unlock sprite off.
  if (engine::Sprite* s = _LockSprite.Get()) s->Owner().SetActive(false);
  if (engine::Sprite* s = _UnlockSprite.Get()) s->Owner().SetActive(true);
  ScreenUtils::SetShown(_Lockobj, false);
  co_await engine::WaitSeconds(0.9f);
  FadeOut(_UnlockSprite.Get());
  co_await engine::WaitSeconds(ALPHA_DURATION);
  if (engine::Sprite* s = _UnlockSprite.Get()) s->Owner().SetActive(false);
}

// ==== decorations ================================================================================

void Map2AnimCtr::FixedUpdate() {
  // Counts down and restarts at 6 s each time it drops below zero; the random number, as text, is
  // the name of the animation to play.
  timeInterval -= engine::Engine::Current().FixedDeltaTime();
  if (timeInterval >= 0.0f) return;
  timeInterval = 6.0f;
  if (engine::SkeletonAnimation* skeleton = skeletonAnimation.Get()) {
    skeleton->SetAnimation(0, std::to_string(RandomUtil::GetIntRandom(1, 3)), false);
  }
}

void Map3AnimCtr::FixedUpdate() {
  // The phase grows by 1.2 radians a second, so one pulse lasts about 5.2 s. Alpha runs between 0
  // and 1, starting at 0.5, and the return to 0 after a full turn is not seen because the sine is
  // near 0 at both ends.
  timeInterval += engine::Engine::Current().FixedDeltaTime() * 1.2f;
  if (timeInterval > 2.0f * std::numbers::pi_v<float>) timeInterval = 0.0f;
  if (engine::Texture* light = _Light.Get()) light->SetAlpha(std::sin(timeInterval) * 0.5f + 0.5f);
}
