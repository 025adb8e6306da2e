#pragma once
// screens/map/MapParts.h — the pieces of the chapter map (MapView).
//
// MapDirector glides the map content for one second on the "Spin" curve, its vertical end kept
// within the scroll range; OnDragMap (on the same content) moves it by vertical drags and wheel
// turns inside that range and lets it glide on after a release; both ignore the player while a
// glide runs. MapLevelItem is the tag of one chapter node (unlocked, current or finished; the
// current one takes the player back), LevelItem the node's picture with its lock and its unlock or
// completion animation, MapToastItem the stage card with its way back, Map2AnimCtr and
// Map3AnimCtr the decoration skeleton and the pulsing light. None of them changes game data.

#include <memory>
#include <optional>

#include "data/tables/TableModels.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/collider.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class MapDirector : public engine::Component {
 public:
  void PlayMapMove(const engine::Vec3& from, const engine::Vec3& to, engine::Vec2 range);
  void RemoveAnim();
  bool IsMoving() const { return _isMoving; }

 private:
  void CreateAnim(const engine::Vec3& from, const engine::Vec3& to, engine::Vec2 range);

  bool _isMoving = false;
  engine::Handle<engine::TweenPosition> tween_;
};

class OnDragMap : public engine::Component, public engine::PointerHandler {
 public:
  // Map units one wheel notch moves the map.
  static constexpr float WHEEL_STEP = 120.0f;

  engine::Handle<MapDirector> _MapDirector;
  engine::Vec2 _mapSize{1080.0f, 1920.0f};
  engine::Vec2 maxMoveRange;

  bool IsDraging() const { return _isDraging; }

  void OnDragStart() override;
  void OnDrag(engine::Vec2 delta) override;
  void OnDragEnd(engine::GameObject* droppedOn) override;
  bool OnScroll(float notches) override;

 protected:
  void OnEnable() override;

 private:
  bool Gliding() const;
  // Screen units to the content's local units.
  float LocalPerScreenUnit() const;

  bool _isDraging = false;
  engine::Vec2 m_delta;
  engine::Vec3 _Target;
};

class MapLevelItem : public engine::Component {
 public:
  static constexpr const char* UNLOCK_SPRITE_NAME = "tag_unlock";
  static constexpr const char* FINISHED_SPRITE_NAME = "tag_finished";
  static constexpr const char* GOING_SPRITE_NAME = "tag_going";

  engine::Handle<engine::Sprite> _TagSprite;
  engine::Handle<engine::GameObject> _BoxSprite;
  engine::Handle<engine::Label> _LevelLabel;
  engine::Handle<engine::TweenScale> _OpenScale;

  void UpdateTagItem(bool isUnlock, bool isGoing, bool isBox);
  void ShowTagAnim();

 private:
  engine::Routine DelayGoingTag(float seconds);
};

class MapToastItem : public ItemBase {
 public:
  engine::Handle<engine::Label> _ChapterLabel;
  engine::Handle<engine::GameObject> _UnlcokBtn;
  engine::Handle<engine::Label> _LevelLabel;
  engine::Handle<engine::Label> _CoinsLabel;
  engine::Handle<engine::TweenScale> _Tweenscale;

  // Where the card stands for a chapter.
  static engine::Vec3 PositionOf(int chapterId);

 protected:
  void OnItemStart() override;

 private:
  engine::Routine ShowCard();
  std::optional<ChapterDataModel> chapterDataModel;
};

class LevelItem : public ItemBase {
 public:
  static constexpr float ALPHA_DURATION = 1.0f;

  int _MapLevel = 0;
  engine::Handle<engine::Sprite> _UnlockSprite;
  engine::Handle<engine::Sprite> _LockSprite;
  engine::Handle<engine::GameObject> _Lockobj;
  engine::Handle<engine::SkeletonAnimation> skeletonAnimation;

  void UpdateCurItem(int cur);

 protected:
  void OnItemStart() override;

 private:
  engine::Routine UnlockAnim();
  engine::Routine CompleteAnim();
  static void FadeOut(engine::Sprite* sprite);

  std::optional<ChapterDataModel> currentChapterData;
  std::shared_ptr<engine::TrackEntry> state_;
};

class Map2AnimCtr : public engine::Component {
 public:
  engine::Handle<engine::SkeletonAnimation> skeletonAnimation;
  float timeInterval = 0.0f;

 protected:
  void FixedUpdate() override;
};

class Map3AnimCtr : public engine::Component {
 public:
  engine::Handle<engine::Texture> _Light;
  float timeInterval = 0.0f;

 protected:
  void FixedUpdate() override;
};
