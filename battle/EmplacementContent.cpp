/*
 * Builds the slots of the field and routes tower messages to them. Make is the one place that adds
 * to m_emplacements, and Find looks slots up there, so a slot must be built before a tower or
 * message can reach it. Handlers take the position from the message's tower model or a plain
 * number, then let the slot do the showing. currentChapterMaxBattlePosNum holds how far battle
 * slots were laid out, so a chapter change continues from there.
 */
#include "battle/EmplacementContent.h"

#include "battle/Emplacement.h"
#include "battle/PositionManager.h"
#include "battle/TowerItem.h"
#include "battle/TurretDataManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/ui/layout.h"
#include "shell/Debugger.h"
#include "shell/PoolManager.h"

using Message::MessageName;

namespace {
int ChapterMaxBattlePosNum() {
  auto* chapters = InstanceDataManager::Instance().ChapterDataManager();
  return chapters ? chapters->CurrentChapterMaxBattlePosNum() : 0;
}
}  // namespace

// Compares names as text, so position 7 matches "7" but not "07". An empty handle gives nullptr,
// the same answer as an unknown position.
IEmplacement* EmplacementContent::Find(int position) const {
  const std::string name = std::to_string(position);
  for (const auto& [key, slot] : m_emplacements) {
    if (key == name) return slot.Get();
  }
  return nullptr;
}

std::vector<IEmplacement*> EmplacementContent::All() const {
  std::vector<IEmplacement*> out;
  for (const auto& [key, slot] : m_emplacements) {
    if (IEmplacement* e = slot.Get()) out.push_back(e);
  }
  return out;
}

// Returns nullptr when the slot can't be made, and only a finished slot enters the list. The name
// must be a decimal number, since std::stoi throws on other text; both callers build it with
// std::to_string.
IEmplacement* EmplacementContent::Make(std::string_view item, engine::GameObject* parent,
                                       const std::string& name, int x, int y) {
  if (parent == nullptr) return nullptr;
  if (Find(std::stoi(name)) != nullptr) {
    Utils::Debugger::LogError("EmplacementContent: a second emplacement named " + name +
                              " is refused");
    return nullptr;
  }
  LayoutAsset layout = PoolManager::Instance().LoadPrefab(item, true);
  if (!layout) return nullptr;
  engine::GameObject* object = engine::Layouts::Instantiate(*layout, parent, item);
  if (object == nullptr) return nullptr;
  // The slot reads its position number from the object's name, so this ties the object to the key
  // stored below.
  object->SetName(name);
  object->SetLocalPosition({static_cast<float>(x), static_cast<float>(y), 0.0f});
  IEmplacement* slot = object->GetComponent<IEmplacement>();
  if (slot == nullptr) {
    Utils::Debugger::LogError(std::string(item) + " carries no emplacement");
    return nullptr;
  }
  slot->RemoveTurret();
  m_emplacements.emplace_back(name, slot);
  return slot;
}

void EmplacementContent::BuildNormal() {
  auto layout = PositionInfoListModel::Load(PoolConst::NORMAL_POS_CONFIG);
  if (!layout) return;
  for (const PositionInfoModel& entry : layout->positionInfoList) {
    Make(PoolConst::NORMAL_ITEM, _NormalPlatForm.Get(), std::to_string(entry.Id), entry.Positon_X,
         entry.Positon_Y);
  }
}

// The range is half open and counts from 0, while battle positions count from 101: from 5 to 7
// makes slots 106 and 107 out of layout entries 5 and 6.
void EmplacementContent::AddBattleSlots(int from, int to) {
  auto layout = PositionInfoListModel::Load(PoolConst::BATTLE_POS_CONFIG);
  if (!layout) return;
  for (int index = from; index < to; ++index) {
    if (static_cast<std::size_t>(index) >= layout->positionInfoList.size()) {
      Utils::Debugger::LogError("BattlePosConfig has no entry for battle position " +
                                std::to_string(index + 101));
      break;
    }
    const PositionInfoModel& entry = layout->positionInfoList[static_cast<std::size_t>(index)];
    Make(PoolConst::BATTLE_ITEM, _BattlePlatForm.Get(), std::to_string(index + 101),
         entry.Positon_X, entry.Positon_Y);
  }
}

void EmplacementContent::OnItemStart() {
  BuildNormal();
  currentChapterMaxBattlePosNum = ChapterMaxBattlePosNum();
  AddBattleSlots(0, currentChapterMaxBattlePosNum);
  // Slots must exist by now, because a tower whose position finds no slot is passed over without
  // an error.
  if (auto* towers = InstanceDataManager::Instance().TurretDataManager()) {
    for (const OwnedTurretPtr& model : towers->UserOwnedTurretDic().Snapshot()) {
      if (IEmplacement* slot = Find(model->OwnedTurretPos)) slot->UpdateTurret(model, false);
    }
  }
  for (IEmplacement* slot : All()) slot->UpdateCommonlyUsedUI();
}

// Each name here has its case in HandleMessage; a new message needs both. Names are appended to
// notifyList, so a second call would list them twice.
std::vector<MessageName>& EmplacementContent::AddMessage() {
  for (MessageName name :
       {MessageName::AddTurret, MessageName::MoveTurret, MessageName::MergeTurret,
        MessageName::RemoveTurret, MessageName::ExchangeTurretPos, MessageName::LevelUpTurret,
        MessageName::NormalTurretSpaceLevelUp, MessageName::BattleTurretSpaceLevelUp,
        MessageName::ChapterChange, MessageName::ChangeTurretCard, MessageName::UnlockBattle,
        MessageName::CurrentCoinsChanged}) {
    notifyList.push_back(name);
  }
  return notifyList;
}

void EmplacementContent::OnExchange(const Message::MessageBody& body) {
  const OwnedTurretPtr* m1 = body.Get<OwnedTurretPtr>(0);
  const OwnedTurretPtr* m2 = body.Get<OwnedTurretPtr>(1);
  if (m1 == nullptr || m2 == nullptr || !*m1 || !*m2) return;
  IEmplacement* e1 = Find((*m1)->OwnedTurretPos);
  IEmplacement* e2 = Find((*m2)->OwnedTurretPos);
  if (e1 == nullptr || e2 == nullptr) return;
  auto towerPos = [](IEmplacement* e) {
    TowerItem* item = e->_TowerItem.Get();
    return item ? item->Owner().Position() : e->Owner().Position();
  };
  // Both places are read before either slot is touched, so neither comes from a tower the exchange
  // has already changed.
  const engine::Vec3 p1 = towerPos(e1);
  const engine::Vec3 p2 = towerPos(e2);
  e1->ExchangeTurret(*m1, p2, p1);
  e2->ExchangeTurret(*m2, p2, p2);
}

// Slots are added before the position pass, so new ones go through UpdateEmplacementPos as well.
// Going from 7 positions to 5 leaves the count at 7, so a later return to 7 makes no duplicates.
void EmplacementContent::OnChapterChange() {
  const int count = ChapterMaxBattlePosNum();
  if (currentChapterMaxBattlePosNum < count) {
    AddBattleSlots(currentChapterMaxBattlePosNum, count);
    currentChapterMaxBattlePosNum = count;
  }
  for (IEmplacement* slot : All()) slot->UpdateEmplacementPos();
}

void EmplacementContent::HandleMessage(const Message::MessageBody& body) {
  auto model = [&](std::size_t i) -> OwnedTurretPtr {
    const OwnedTurretPtr* m = body.Get<OwnedTurretPtr>(i);
    return m ? *m : nullptr;
  };
  switch (body.name) {
    case MessageName::AddTurret: {
      OwnedTurretPtr m = model(0);
      const bool* free = body.Get<bool>(1);
      if (!m) return;
      if (IEmplacement* slot = Find(m->OwnedTurretPos))
        slot->AddTurret(m, free != nullptr && *free);
      return;
    }
    case MessageName::MoveTurret: {
      // The model already carries the new position, so the old one travels as a separate number.
      const int* old = body.Get<int>(0);
      OwnedTurretPtr m = model(1);
      if (old == nullptr || !m) return;
      IEmplacement* from = Find(*old);
      IEmplacement* to = Find(m->OwnedTurretPos);
      if (from == nullptr || to == nullptr) return;
      // Both slots were found first, so a missing one leaves the field unchanged. Clearing comes
      // before filling: with old and new position equal, the tower still ends up shown.
      from->RemoveTurret();
      to->UpdateTurret(m, false);
      return;
    }
    case MessageName::MergeTurret: {
      OwnedTurretPtr removed = model(0);
      OwnedTurretPtr merged = model(1);
      if (!removed || !merged) return;
      IEmplacement* from = Find(removed->OwnedTurretPos);
      IEmplacement* to = Find(merged->OwnedTurretPos);
      if (from == nullptr || to == nullptr) return;
      from->RemoveTurret();
      to->MergeTurret(merged);
      return;
    }
    case MessageName::RemoveTurret: {
      const int* pos = body.Get<int>(0);
      if (pos == nullptr) return;
      if (IEmplacement* slot = Find(*pos)) slot->RemoveTurret();
      return;
    }
    case MessageName::ExchangeTurretPos:
      OnExchange(body);
      return;
    case MessageName::LevelUpTurret:
    case MessageName::ChangeTurretCard: {
      OwnedTurretPtr m = model(0);
      if (!m) return;
      if (IEmplacement* slot = Find(m->OwnedTurretPos)) {
        slot->UpdateTurret(m, body.name == MessageName::LevelUpTurret);
      }
      return;
    }
    case MessageName::NormalTurretSpaceLevelUp:
    case MessageName::BattleTurretSpaceLevelUp:
      for (IEmplacement* slot : All()) slot->UpdateEmplacementState();
      return;
    case MessageName::ChapterChange:
      OnChapterChange();
      return;
    case MessageName::UnlockBattle: {
      const int* n = body.Get<int>(0);
      if (n == nullptr) return;
      // Refreshes the position after the one in the message: 103 updates slot 104. After the last
      // position Find gives nullptr and nothing happens.
      if (IEmplacement* slot = Find(*n + 1)) slot->UpdateEmplacementState();
      return;
    }
    case MessageName::CurrentCoinsChanged:
      for (IEmplacement* slot : All()) slot->UpdateCommonlyUsedUI();
      return;
    default:
      return;
  }
}
