/*
 * Keeps the list of owned towers and carries out every buy, gift, move, merge, exchange and
 * removal on it. A change goes first into the list, then into the record of free positions where a
 * position is taken or freed, then to the save, and last out as a message, so receivers find a
 * finished state. Towers on merge positions can also merge by themselves: delayed routines look
 * the tower up again after their wait, since it may have moved or gone, and a merge queues the
 * next attempt. Routines and card callbacks reach the manager through a weak pointer that the
 * destructor clears first.
 */
#include "battle/TurretDataManager.h"

#include <algorithm>
#include <any>
#include <random>

#include "battle/PositionManager.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/SceneDataHandler.h"
#include "data/tables/CSVModelManager.h"
#include "engine/engine.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"
#include "shell/RandomUtil.h"
#include "shell/ToastView.h"

using Message::MessageName;

namespace {

// The last position AddTurret tries in order, starting from the wished one; if none up to here is
// free, the position is drawn at random.
constexpr int kLastWishedMergePosition = 15;
// The card whose attribute number QuickBuyPrice takes off the price as a fraction.
constexpr int kBuyTowerReduceCard = 2005;

// std::any gives a value back only as the exact type stored, so the order and types of a payload
// are a contract with the receivers: an int position must stay an int, and a tower must stay a
// shared pointer to its model.
void Send(MessageName name, std::vector<std::any> payload) {
  Message::MessageManager::Instance().SendMessage(name, std::move(payload));
}

// Looked up on each call and may be null; callers test the result before they use it.
PositionManager* Positions() {
  return InstanceDataManager::Instance().PositionManager();
}
TurretCardDataManager* Cards() {
  return InstanceDataManager::Instance().TurretCardDataManager();
}

// Returns null once the manager has reset self_. Code that runs later has to call this again after
// each wait, because a pointer taken before the wait may be dangling by then.
TurretDataManager* Lock(const std::weak_ptr<TurretDataManager*>& self) {
  auto strong = self.lock();
  return strong ? *strong : nullptr;
}

// Where towers may be loaded: every merge position the merge-space table knows, every battle
// position the pedestal table knows.
OwnedTurretText::Rules LoadRules() {
  // The two kinds of position fall back separately: without a positive SpaceNum the default
  // maxMergePosition stays, and without any pedestal row the battle positions become the 12 in a
  // row from BATTLE_EMPTY_POS_BEGIN. A table that throws is logged and leads to the same
  // fallbacks, so loading goes on.
  OwnedTurretText::Rules rules;
  if (auto* tables = InstanceDataManager::Instance().CSVModelManager()) {
    try {
      int maxSpace = 0;
      for (const auto& [id, row] : *tables->TurretNormalSpaceDic())
        maxSpace = std::max(maxSpace, row.SpaceNum);
      if (maxSpace > 0) rules.maxMergePosition = maxSpace;
      for (const auto& [pos, cost] : *tables->PedestalCostDic())
        rules.battlePositions.push_back(pos);
    } catch (const std::exception& e) {
      Utils::Debugger::LogError(std::string("UserOwnedTurret: position tables: ") + e.what());
    }
  }
  if (rules.battlePositions.empty()) {
    for (int i = 0; i < 12; ++i)
      rules.battlePositions.push_back(PositionManager::BATTLE_EMPTY_POS_BEGIN + i);
  }
  return rules;
}

}  // namespace

// ==== construction
// ==================================================================================

TurretDataManager::TurretDataManager() : self_(std::make_shared<TurretDataManager*>(this)) {
  // The saved towers and the selected types must both be in place before AutoMerge at the end,
  // which queues one pass per selected type.
  LoadSaved();
  if (TurretCardDataManager* cards = Cards()) {
    cards_ = cards;
    curTurretTypeList_ = cards->TurretCardUserSelected();
    Self self = self_;
    turretTypeHandlerToken_ = cards->AddChangeTurretTypeHandler([self] {
      if (TurretDataManager* m = Lock(self)) m->RefreshTurretTypes();
    });
    // These callbacks are not taken back in the destructor, and the card manager outlives this
    // object. They therefore hold the weak self and not `this`, and do nothing once Lock returns
    // null.
    cards->SetTowerActions({[self](int level) {
                              if (TurretDataManager* m = Lock(self)) m->LevelUpTurret(level);
                            },
                            [self](TurretType to, TurretType from) {
                              if (TurretDataManager* m = Lock(self))
                                m->ChangeSelectedCard(to, from);
                            },
                            [self](TurretType to, TurretType from) {
                              if (TurretDataManager* m = Lock(self))
                                m->ChangeSelectedCardNormal(to, from);
                            }});
  } else {
    Utils::Debugger::LogError("TurretDataManager: no card manager; no tower type is selected");
  }
  AutoMerge();
}

TurretDataManager::~TurretDataManager() {
  // Comes first, so that any routine or callback running from here on finds no manager.
  self_.reset();
  // The towers' text left to be made when the store saves reads this manager's list.
  if (!laterKey_.empty()) SceneDataHandler::WriteLater(laterKey_);
  // The card manager of the same container is destroyed after this one.
  if (cards_ != nullptr && turretTypeHandlerToken_ != 0) {
    cards_->RemoveChangeTurretTypeHandler(turretTypeHandlerToken_);
  }
}

// Each loaded tower also takes its position out of the free ones; otherwise a later buy could be
// placed on top of it. No message is sent for loaded towers.
void TurretDataManager::LoadSaved() {
  const std::string text = SceneDataHandler::Instance().UserOwnedTurretDataDicStr();
  if (text.empty()) return;
  for (OwnedTurretPtr& model : OwnedTurretText::Read(text, LoadRules())) {
    // Read before the move below, which leaves `model` empty.
    const int pos = model->OwnedTurretPos;
    userOwnedTurretDic_.Add(std::move(model));
    if (PositionManager* positions = Positions()) positions->RemoveEmptyPosition(pos);
  }
}

void TurretDataManager::RefreshTurretTypes() {
  if (TurretCardDataManager* cards = Cards()) curTurretTypeList_ = cards->TurretCardUserSelected();
}

// The key returned by the store is remembered because the destructor needs it to have the pending
// text written while the list still exists.
void TurretDataManager::SaveTurretDataDic() const {
  // Every buy, move and merge saves the whole list, which is read back only at the next start:
  // the text is made once, when the store saves (or reads it).
  std::string key = SceneDataHandler::Instance().SetUserOwnedTurretDataDicStrLater(
      [this] { return OwnedTurretText::Write(userOwnedTurretDic_); });
  if (key != laterKey_) {
    // The scene's name changed: what waits under the old key is written now.
    if (!laterKey_.empty()) SceneDataHandler::WriteLater(laterKey_);
    laterKey_ = std::move(key);
  }
}

// ==== buying and giving
// ===============================================================================

int TurretDataManager::QuickBuyPrice() const {
  auto* chapters = InstanceDataManager::Instance().ChapterDataManager();
  const ::ChapterDataModel* row = chapters ? chapters->ChapterDataModel() : nullptr;
  if (row == nullptr) return 0;
  const float reduce = AttributeCardUtils::GetAttributeNumber(kBuyTowerReduceCard);
  // The cast drops the fraction: a price of 150 with a reduction of 0.25 gives 112.5 and so costs
  // 112.
  return static_cast<int>((1.0f - reduce) * static_cast<float>(row->TurretPrice));
}

void TurretDataManager::ShowToast(const std::string& text) const {
  if (GameUIUtils::IsShowWindow(WindowID::ToastView)) GameUIUtils::CloseWindow(WindowID::ToastView);
  GameUIUtils::ShowWindow(WindowID::ToastView, std::make_shared<ToastModel>(text));
}

// The type is drawn first because the rarity depends on it: it is the rarity of the selected card
// of that type, or Normal without a card manager.
TurretDataPtr TurretDataManager::NewTurretData(int level) const {
  const TurretType type = RandomTurretType();
  TurretRarity rarity = TurretRarity::Normal;
  if (TurretCardDataManager* cards = Cards()) rarity = cards->GetTurretRarityUserSelected(type);
  return MakeTurretData(level, type, rarity);
}

void TurretDataManager::QuickBuyTurret(int pos) {
  PositionManager* positions = Positions();
  // AddTurret reports a full field only in the log, so the free position has to be checked here,
  // before any coins are taken.
  if (positions == nullptr || !positions->HasNormalEmptyPos()) {
    ShowToast(std::string(ToastConst::NO_POSITION));
    return;
  }
  CoinsDataManager* coins = InstanceDataManager::Instance().CoinsDataManager();
  // Worked out once, so the amount checked against the coins is the amount charged below.
  const int price = QuickBuyPrice();
  if (coins == nullptr || coins->CurrentUserCoins() < price) {
    ShowToast(std::string(ToastConst::NO_MONEY_BUY_TOWER));
    return;
  }
  int level = 1;
  if (TurretCardDataManager* cards = Cards()) {
    if (auto builder = cards->GetCurrentBuilderModel()) {
      level = std::max(1, builder->TurretLevel);
    } else {
      Utils::Debugger::LogError("QuickBuyTurret: no builder row; the tower comes at level 1");
    }
  }
  AddTurret(*NewTurretData(level), false, pos);
  coins->MinusUserCoins(price);
  // Counts purchases that went through; the event is sent when the count reaches
  // TRACK_QUICK_BUY_TIMES, and counting starts again from 0.
  if (++quickBuyTimes_ >= TRACK_QUICK_BUY_TIMES) {
    quickBuyTimes_ = 0;
    QeBehaviorEventTracker::TrackQuickBuy();
  }
}

// A gift is not lost when the merge positions are full: its level is handed to the game state
// manager as a waiting present. Otherwise the tower is added with no wished position.
void TurretDataManager::GiveTurret(int turretLevel) {
  PositionManager* positions = Positions();
  if (positions == nullptr || !positions->HasNormalEmptyPos()) {
    GameStateManager::Instance().AddWaitToPresentBox(turretLevel);
    return;
  }
  AddTurret(*NewTurretData(turretLevel), true, -1);
}

TurretType TurretDataManager::RandomTurretType() const {
  if (curTurretTypeList_.empty()) {
    Utils::Debugger::LogError("RandomTurretType: no tower type is selected; Doom_Cannon is used");
    return TurretType::Doom_Cannon;
  }
  std::optional<std::mt19937> own;
  std::mt19937& generator = RandomUtil::Generator(own);
  // Both bounds are inclusive, hence size - 1. With an empty list that would wrap round to a huge
  // index, which the early return above prevents.
  std::uniform_int_distribution<std::size_t> index(0, curTurretTypeList_.size() - 1);
  return curTurretTypeList_[index(generator)];
}

void TurretDataManager::AddTurret(const TurretDataModel& turretData, bool isFreeBonusAdd, int pos) {
  PositionManager* positions = Positions();
  if (positions == nullptr || !positions->HasNormalEmptyPos()) {
    Utils::Debugger::LogError("AddTurret: no free merge position; the tower is not placed");
    return;
  }
  // A wished position is used if it is free. If not, the search goes upwards from it: with 4
  // wished and 4 and 5 taken, a free 6 is chosen. A wish of -1 starts the search at the bottom and
  // so takes the lowest free position up to 15. The random draw is left for when this finds
  // nothing.
  int chosen = -1;
  if (pos != -1 && positions->IsNormalEmptyPos(pos)) {
    chosen = pos;
  } else if (pos < kLastWishedMergePosition) {
    for (int i = pos; i <= kLastWishedMergePosition; ++i) {
      if (positions->IsNormalEmptyPos(i)) {
        chosen = i;
        break;
      }
    }
  }
  if (chosen == -1) chosen = positions->GetRandomNormalPosition();

  auto model = std::make_shared<UserOwnedTurretModel>();
  // A copy, so the tower owns its data and later level or type changes do not reach the caller's
  // object.
  model->OwnedTurretData = std::make_shared<TurretDataModel>(turretData);
  model->OwnedTurretPos = chosen;
  userOwnedTurretDic_.Add(model);
  positions->RemoveEmptyPosition(chosen);
  SaveTurretDataDic();
  Send(MessageName::AddTurret, {model, isFreeBonusAdd});
  // A free tower waits AUTO_MERGE_FREE_TOWER_DELAY before it enters the normal short merge delay;
  // a bought one enters that delay directly.
  if (isFreeBonusAdd) {
    AutoMergeAddTurret(model->OwnedTurretData, chosen);
  } else {
    AutoMergeTurret(model->OwnedTurretData, chosen, true);
  }
}

// ==== moving, removing, levelling
// ==========================================================================

void TurretDataManager::MoveTurret(const TurretDataPtr& turretRef, int position_1, int position_2) {
  const TurretDataPtr turret = turretRef;  // may belong to the model removed below
  if (!userOwnedTurretDic_.Contains(position_1) || userOwnedTurretDic_.Contains(position_2) ||
      position_1 == position_2 || !turret) {
    Utils::Debugger::LogError("MoveTurret: no tower on " + std::to_string(position_1) + " or " +
                              std::to_string(position_2) + " is taken; nothing moved");
    return;
  }
  // A new model is made for the new position, but the tower data object is the same one. A merge
  // still waiting for the old position finds that position without this data and gives up.
  auto model = std::make_shared<UserOwnedTurretModel>();
  model->OwnedTurretData = turret;
  model->OwnedTurretPos = position_2;
  userOwnedTurretDic_.Remove(position_1);
  userOwnedTurretDic_.Add(model);
  if (PositionManager* positions = Positions()) {
    positions->AddEmptyPositon(position_1);
    positions->RemoveEmptyPosition(position_2);
  }
  SaveTurretDataDic();
  Send(MessageName::MoveTurret, {position_1, model});
  // Only a tower leaving a battle position is offered for merging. If it went to another battle
  // position, AutoMergeOne drops it after the delay.
  if (PositionManager::IsBattlePosition(position_1)) AutoMergeTurret(turret, position_2, true);
  if (PositionManager::IsBattlePosition(position_1) ||
      PositionManager::IsBattlePosition(position_2)) {
    QeBehaviorEventTracker::TrackAttackSpaceExchange();
  }
}

void TurretDataManager::RemoveTurret(const UserOwnedTurretModel& model) {
  // Copied first, because removing the entry may release the model that the reference points to.
  const int pos = model.OwnedTurretPos;
  if (!userOwnedTurretDic_.Remove(pos)) {
    Utils::Debugger::LogError("RemoveTurret: no tower on " + std::to_string(pos));
    return;
  }
  if (PositionManager* positions = Positions()) positions->AddEmptyPositon(pos);
  SaveTurretDataDic();
  Send(MessageName::RemoveTurret, {pos});
}

void TurretDataManager::TrashTurret(const UserOwnedTurretModel& model) {
  // Taken before the removal for the same reason: `model` may no longer exist when the position is
  // tested afterwards.
  const int pos = model.OwnedTurretPos;
  RemoveTurret(model);
  if (PositionManager::IsBattlePosition(pos)) QeBehaviorEventTracker::TrackAttackSpaceExchange();
}

// Raises towers below the minimum and leaves the others alone: with a minimum of 3, levels 1, 3
// and 5 become 3, 3 and 5. The data object is changed in place, so a waiting merge still
// recognises its tower and compares the new level.
void TurretDataManager::LevelUpTurret(int minTurretLevel) {
  for (const OwnedTurretPtr& model : userOwnedTurretDic_.Snapshot()) {
    if (model->OwnedTurretData->TurretLevel >= minTurretLevel) continue;
    model->OwnedTurretData->TurretLevel = minTurretLevel;
    Send(MessageName::LevelUpTurret, {model});
  }
  SaveTurretDataDic();
}

// Unlike LevelUpTurret, this sets every tower to the level, lowering higher ones too, and sends no
// message.
void TurretDataManager::ChangeOldUserTurretLevel(int level) {
  for (const OwnedTurretPtr& model : userOwnedTurretDic_.Snapshot()) {
    model->OwnedTurretData->TurretLevel = level;
  }
  SaveTurretDataDic();
}

// Towers of `changeType` become `turretType` where they stand and keep their level.
void TurretDataManager::ChangeSelectedCard(TurretType turretType, TurretType changeType) {
  for (const OwnedTurretPtr& model : userOwnedTurretDic_.Snapshot()) {
    if (model->OwnedTurretData->TurretType != changeType) continue;
    model->OwnedTurretData->TurretType = turretType;
    Send(MessageName::ChangeTurretCard, {model});
  }
  SaveTurretDataDic();
}

void TurretDataManager::ChangeSelectedCardNormal(TurretType turretType, TurretType changeType) {
  (void)turretType;
  // Here the towers of the replaced type are removed and not converted. They are collected first,
  // and the shared pointers keep each model alive while RemoveTurret takes it out of the list.
  std::vector<OwnedTurretPtr> lost;
  for (const OwnedTurretPtr& model : userOwnedTurretDic_.Snapshot()) {
    if (model->OwnedTurretData->TurretType == changeType) lost.push_back(model);
  }
  for (const OwnedTurretPtr& model : lost) RemoveTurret(*model);
  SaveTurretDataDic();
}

// ==== merging
// ===============================================================================================

void TurretDataManager::MergeTurret(const TurretDataPtr& turret1Ref, int position_1,
                                    const TurretDataPtr& turret2Ref, int position_2) {
  // Copies: the arguments may be the very members this changes.
  const TurretDataPtr turret_1 = turret1Ref;
  const TurretDataPtr turret_2 = turret2Ref;
  OwnedTurretPtr model1 = userOwnedTurretDic_.Find(position_1);
  OwnedTurretPtr model2 = userOwnedTurretDic_.Find(position_2);
  if (!model1 || !model2 || position_1 == position_2 || !turret_1 || !turret_2) {
    Utils::Debugger::LogError("MergeTurret: positions " + std::to_string(position_1) + " and " +
                              std::to_string(position_2) + " need a tower each; nothing changed");
    return;
  }
  // Equal type and level merge into the second position; rarity is not compared, and the result
  // keeps that of the second tower. Two level 3 towers on 4 and 7 leave one of level 4 on 7, and 4
  // becomes free.
  if (turret_1->TurretType == turret_2->TurretType &&
      turret_1->TurretLevel == turret_2->TurretLevel) {
    // A new data object, not a raised level in the old one: a merge still waiting for the old
    // tower on this position sees a different pointer and stops.
    model2->OwnedTurretData =
        MakeTurretData(turret_2->TurretLevel + 1, turret_2->TurretType, turret_2->TurretRarity);
    userOwnedTurretDic_.Remove(position_1);
    if (PositionManager* positions = Positions()) positions->MergeToChangePosition(position_1);
    SaveTurretDataDic();
    Send(MessageName::MergeTurret, {model1, model2});
    AutoMergeTurret(model2->OwnedTurretData, position_2, false);
  } else {
    // An exchange swaps only the data; both models keep their positions, so the list's keys and
    // the free positions stay right.
    model2->OwnedTurretData = turret_1;
    model1->OwnedTurretData = turret_2;
    SaveTurretDataDic();
    Send(MessageName::ExchangeTurretPos, {model1, model2});
    // The tower that came out of a battle position is the one to offer for merging, and after the
    // swap it stands on the other position.
    if (PositionManager::IsBattlePosition(position_2)) {
      AutoMergeTurret(model1->OwnedTurretData, position_1, true);
    } else if (PositionManager::IsBattlePosition(position_1)) {
      AutoMergeTurret(model2->OwnedTurretData, position_2, true);
    }
  }
  if (PositionManager::IsBattlePosition(position_1) ||
      PositionManager::IsBattlePosition(position_2)) {
    QeBehaviorEventTracker::TrackAttackSpaceExchange();
  }
}

bool TurretDataManager::CanAutoMergeTower() const {
  return GameStateManager::Instance().IsCanAutoMerge();
}

void TurretDataManager::QueueRoutine(engine::Routine routine) {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) {
    Utils::Debugger::LogError("TurretDataManager: no engine runs; the automatic merge is dropped");
    return;
  }
  // The routine is moved, not copied, so a shared holder lets the posted lambda be copied. The
  // move empties the holder, so the lambda may run only once.
  auto holder = std::make_shared<engine::Routine>(std::move(routine));
  engine->Post([holder] { engine::Engine::Current().StartRoutine(std::move(*holder)); });
}

void TurretDataManager::AutoMergeTurret(const TurretDataPtr& turret, int position,
                                        bool shortDealy) {
  if (!CanAutoMergeTower()) return;
  QueueRoutine(AutoMergeOne(self_, turret, position,
                            shortDealy ? AUTO_MERGE_SHORT_DELAY : AUTO_MERGE_LONG_DELAY));
}

void TurretDataManager::AutoMergeAddTurret(const TurretDataPtr& turret, int position) {
  QueueRoutine(AutoMergeAddOne(self_, turret, position));
}

void TurretDataManager::AutoMerge() {
  if (!CanAutoMergeTower()) return;
  for (TurretType type : curTurretTypeList_) QueueRoutine(AutoMergeType(self_, type));
}

engine::Routine TurretDataManager::AutoMergeOne(Self self, TurretDataPtr turret, int position,
                                                float delay) {
  TurretDataManager* m = Lock(self);
  if (m == nullptr) co_return;
  // While listed, a position is not picked as a partner by other waiting merges, so a tower that
  // has just arrived stays for its full delay.
  m->currentAutoMergePosList_.push_back(position);
  co_await engine::WaitSeconds(delay);
  m = Lock(self);
  if (m == nullptr) co_return;
  auto& waiting = m->currentAutoMergePosList_;
  // Removes one entry only, since a position can be listed several times, and does so before the
  // checks below, so that no early exit leaves it blocked.
  if (auto it = std::find(waiting.begin(), waiting.end(), position); it != waiting.end()) {
    waiting.erase(it);
  }
  OwnedTurretPtr current = m->userOwnedTurretDic_.Find(position);
  // Comparing the data pointer, not just the position, detects that another tower has taken this
  // place during the wait.
  if (!current || current->OwnedTurretData != turret) co_return;
  if (PositionManager::IsBattlePosition(position)) co_return;
  auto isWaiting = [&](int pos) {
    return std::find(waiting.begin(), waiting.end(), pos) != waiting.end();
  };
  // Still listed after its own entry is gone means a later routine waits for the same position;
  // the merge is left to that one.
  if (isWaiting(position)) co_return;
  for (const OwnedTurretPtr& partner : m->userOwnedTurretDic_.Snapshot()) {
    const int pos = partner->OwnedTurretPos;
    if (pos == position || PositionManager::IsBattlePosition(pos) || isWaiting(pos)) continue;
    const TurretDataModel& data = *partner->OwnedTurretData;
    if (data.TurretType != turret->TurretType || data.TurretLevel != turret->TurretLevel) continue;
    // The partner's position receives the result. MergeTurret then queues the next attempt with
    // the long delay, so a chain climbs one level at a time. The loop must end here, as `turret`
    // has been used up.
    m->MergeTurret(turret, position, partner->OwnedTurretData, pos);
    break;
  }
}

engine::Routine TurretDataManager::AutoMergeAddOne(Self self, TurretDataPtr turret, int position) {
  co_await engine::WaitSeconds(AUTO_MERGE_FREE_TOWER_DELAY);
  // AutoMergeTurret asks again whether automatic merging is allowed, so a change during the wait
  // counts.
  if (TurretDataManager* m = Lock(self)) m->AutoMergeTurret(turret, position, true);
}

engine::Routine TurretDataManager::AutoMergeType(Self self, TurretType type) {
  co_await engine::WaitSeconds(AUTO_MERGE_PASS_DELAY);
  TurretDataManager* m = Lock(self);
  if (m == nullptr) co_return;
  // Raised towers can merge again in the same pass. With four of level 1 visited in the order 0,
  // 1, 2, 3: 0 goes into 1, 2 goes into 3, then 3 goes into 1, leaving one of level 3 on position
  // 1.
  for (const OwnedTurretPtr& x : m->userOwnedTurretDic_.Snapshot()) {
    // A tower consumed earlier in this pass is gone from the dictionary.
    if (m->userOwnedTurretDic_.Find(x->OwnedTurretPos) != x) continue;
    if (x->OwnedTurretData->TurretType != type ||
        PositionManager::IsBattlePosition(x->OwnedTurretPos)) {
      continue;
    }
    for (const OwnedTurretPtr& y : m->userOwnedTurretDic_.Snapshot()) {
      if (y->OwnedTurretPos == x->OwnedTurretPos ||
          PositionManager::IsBattlePosition(y->OwnedTurretPos)) {
        continue;
      }
      if (y->OwnedTurretData->TurretType != type ||
          y->OwnedTurretData->TurretLevel != x->OwnedTurretData->TurretLevel) {
        continue;
      }
      m->MergeTurret(x->OwnedTurretData, x->OwnedTurretPos, y->OwnedTurretData, y->OwnedTurretPos);
      break;
    }
  }
}

// ==== queries
// ===============================================================================================

int TurretDataManager::GetTurretMaxLevel(TurretType type) const {
  // Stays 0 when no tower of the type is owned; battle positions count too.
  int best = 0;
  for (const OwnedTurretPtr& m : userOwnedTurretDic_.Snapshot()) {
    if (m->OwnedTurretData->TurretType == type)
      best = std::max(best, m->OwnedTurretData->TurretLevel);
  }
  return best;
}

int TurretDataManager::GetHighestTowerPosInNormalSpace() const {
  int bestPos = -1;
  int bestLevel = 0;
  for (const OwnedTurretPtr& m : userOwnedTurretDic_.Snapshot()) {
    if (PositionManager::IsBattlePosition(m->OwnedTurretPos)) continue;
    // The first tower found is taken whatever its level; after that only a higher level replaces
    // it, so a tie keeps the earlier one. The result is -1 when no merge position holds a tower.
    if (bestPos == -1 || m->OwnedTurretData->TurretLevel > bestLevel) {
      bestPos = m->OwnedTurretPos;
      bestLevel = m->OwnedTurretData->TurretLevel;
    }
  }
  return bestPos;
}

void TurretDataManager::GetTowerSpaceState() {
  // Both lists are rebuilt from nothing on each call, so their earlier contents do not survive.
  attackSpaceModelList_.clear();
  mergeSpaceModelList_.clear();
  for (const OwnedTurretPtr& m : userOwnedTurretDic_.Snapshot()) {
    TowerSpaceModel s{m->OwnedTurretPos, true, m->OwnedTurretData->TurretLevel,
                      static_cast<int>(m->OwnedTurretData->TurretType) + 1000};
    (PositionManager::IsBattlePosition(s.PosId) ? attackSpaceModelList_ : mergeSpaceModelList_)
        .push_back(s);
  }
  if (PositionManager* positions = Positions()) {
    for (int pos : positions->NormalEmptyPositionList())
      mergeSpaceModelList_.push_back({pos, false, 0, 0});
    for (int pos : positions->BattleEmptyPositonList())
      attackSpaceModelList_.push_back({pos, false, 0, 0});
  }
  // Stable, so entries that compare equal keep the order of insertion, with occupied positions
  // before empty ones.
  std::stable_sort(attackSpaceModelList_.begin(), attackSpaceModelList_.end());
  std::stable_sort(mergeSpaceModelList_.begin(), mergeSpaceModelList_.end());
}
