#pragma once
// battle/EmplacementParts.h — small parts of the battle field's layouts that dragging relies on.
//
// EmplacementBGSprite: the pedestal picture, "battery_in" while the slot shows a tower, else
// "battery". EmplacementCollinder: the drop target of an emplacement (tag "Cell"); it takes its
// emplacement's name on its first frame and shows a highlight while a dragged tower hovers over
// it. TrashContent: the trash can (tag "Trash"). NoPlayRangeContent: the rectangle of the merge
// area (object "NoPlayRange") inside which a dragged tower is not in play; its corners follow
// the current chapter.

#include <vector>

#include "engine/component.h"
#include "engine/ui/collider.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class EmplacementBGSprite : public engine::Component {
 public:
  static constexpr const char* BATTERY = "battery";
  static constexpr const char* BATTERY_IN = "battery_in";
  engine::Handle<engine::GameObject> _Tower;
  engine::Handle<engine::Sprite> _BG;

 protected:
  void Update() override;
};

class EmplacementCollinder : public engine::Component, public engine::PointerHandler {
 public:
  engine::Handle<engine::GameObject> _AirItemShade;

  void OnDragOver(engine::GameObject& dragged) override;
  void OnDragOut(engine::GameObject& dragged) override;
  // A tower released over the slot no longer hovers there: the highlight goes as at a drag out.
  void OnDrop(engine::GameObject& dragged) override { OnDragOut(dragged); }

 protected:
  void Start() override;
};

class TrashContent : public engine::Component {};

class NoPlayRangeContent : public ItemBase {
 public:
  engine::Handle<engine::GameObject> _LB;
  engine::Handle<engine::GameObject> _RT;

  // Places the corners for a chapter (1 to 6); other ids leave them where they are.
  void UpdateRange(int chapterId);

 protected:
  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void UpdateForCurrentChapter();
};
