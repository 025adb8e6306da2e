#pragma once
// battle/EmplacementContent.h — the battle field's container of emplacements.
//
// On its first frame it builds one slot from "NormalItem" under _NormalPlatForm for every entry
// of the chapter's merge layout and one from "BattleItem" under _BattlePlatForm for every battle
// position the chapter lays out, places them, fills them with the owned towers, and from then on
// mirrors every tower message onto the right slot. It only grows: a chapter change adds missing
// battle slots and moves every slot to the new chapter's place. It changes no tower data itself.
// Expected around it (the drag item looks for them by place): the two platforms and the object
// "NoPlayRange" (NoPlayRangeContent) are children of the same object, and the trash (tag
// "Trash", TrashContent) has a collider; tests/battle/fixtures/battle1_field.json is a minimal one.

#include <string>
#include <utility>
#include <vector>

#include "engine/handle.h"
#include "shell/ItemBase.h"

class IEmplacement;

class EmplacementContent : public ItemBase {
 public:
  engine::Handle<engine::GameObject> _NormalPlatForm;
  engine::Handle<engine::GameObject> _BattlePlatForm;

  // Name (the position number as text) -> slot, merge slots first, then battle slots by number.
  const std::vector<std::pair<std::string, engine::Handle<IEmplacement>>>& Emplacements() const {
    return m_emplacements;
  }
  // The slot of a position, or nullptr.
  IEmplacement* Find(int position) const;
  int CurrentChapterMaxBattlePosNum() const { return currentChapterMaxBattlePosNum; }

 protected:
  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void BuildNormal();
  void AddBattleSlots(int from, int to);
  IEmplacement* Make(std::string_view item, engine::GameObject* parent, const std::string& name,
                     int x, int y);
  void OnExchange(const Message::MessageBody& body);
  void OnChapterChange();
  std::vector<IEmplacement*> All() const;

  std::vector<std::pair<std::string, engine::Handle<IEmplacement>>> m_emplacements;
  int currentChapterMaxBattlePosNum = 0;
};
