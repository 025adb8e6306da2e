/*
 * Runs the free-bonus bag from its timed or loss-triggered creation to the payout in coins or
 * towers. FreeBonusCounterHelper makes, restores and saves the bonus, whose live copy sits in
 * GameStateManager; FreeBonusContent does the timing and FreeBonusItem animates the bag. The
 * CreateFreeBonus message drives the display, and the bag ends on RewardFreeBonus or when its show
 * time is over. FreeBonusManager pays the reward and clears the saved bonus first, but leaves the
 * live copy to that closing step.
 */
#include "data/managers/FreeBonusManager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "ads/VideoAdsManager.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/FreeBonusSaveModel.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardWindows.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/tables/TableEnums.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "online/events/EventLogger.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "shell/Debugger.h"
#include "shell/RandomUtil.h"

namespace {

using Message::MessageName;

// Wall-clock seconds, so an age can be measured against a start time saved in an earlier run.
// Unlike engine time it can step back, which is why the age checks also test for negative values.
int64_t Now() {
  return GameTimeManager::Instance().CurrentUTCTimeSeconds();
}

int ClampToInt(float value) {
  // The negated comparison also catches NaN, which fails every > test; casting NaN to int would be
  // undefined.
  if (!(value > 0.0f)) return 0;
  if (value >= 2147483520.0f) return INT_MAX;  // the largest float below 2^31
  return static_cast<int>(value);
}

int CurrentTurretPrice() {
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    if (const ChapterDataModel* row = chapters->ChapterDataModel()) return row->TurretPrice;
  }
  // A price of 0 makes the coin reward 0, and ShowCoinsAnim then returns without a journal entry
  // or flying coins.
  Utils::Debugger::LogError("FreeBonusManager: no chapter level, tower price 0");
  return 0;
}

// The level of the wave that was lost; the saved level when no wave was made yet.
int LostLevel() {
  ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
  if (chapters != nullptr && chapters->LevelInPlay() > 0) return chapters->LevelInPlay();
  return CommonDataHanadler::Instance().CurrentChapterLevel();
}

void SaveBonus(const FreeBonusSaveModel& bonus) {
  // InitFreeBonus accepts a saved bonus only with these two keys, both integers, so the two places
  // have to change together.
  const nlohmann::ordered_json json = {{"StartTime", bonus.StartTime}, {"Type", bonus.Type}};
  CommonDataHanadler::Instance().SetCurrentFreeBonus(json.dump());
}

}  // namespace

// --- FreeBonusCounterHelper ----------------------------------------------------------------------

FreeBonusCounterHelper::FreeBonusCounterHelper() {
  InitFreeBonus();
}

void FreeBonusCounterHelper::InitFreeBonus() {
  FreeBonusSaveModel bonus;
  const std::string text = CommonDataHanadler::Instance().CurrentFreeBonus();
  if (!text.empty()) {
    auto json = engine::ParseJson(text);
    auto start = json && json->is_object() ? json->find("StartTime") : json->end();
    auto type = json && json->is_object() ? json->find("Type") : json->end();
    if (json && json->is_object() && start != json->end() && start->is_number_integer() &&
        type != json->end() && type->is_number_integer()) {
      bonus.StartTime = start->get<int>();
      bonus.Type = type->get<int>();
      // Over its minute, or made at a time the clock has since gone back behind: dropped.
      const int64_t age = Now() - bonus.StartTime;
      if (age >= FREEBONUS_SHOW_TIME || age < 0) bonus.ResetFreeBonus();
    } else {
      Utils::Debugger::LogError("FreeBonusCounterHelper: the saved free bonus is not valid");
    }
  }
  // Set even when nothing was saved or the bonus was too old, so that RestoreFreeBonus judges this
  // load and not a bonus left from before.
  GameStateManager::Instance().SetCurrentFreeBonus(bonus);
  UpdateFreeBonusInterval();
}

void FreeBonusCounterHelper::CreateNewFreebonus() {
  FreeBonusSaveModel bonus;
  // StartTime is an int, so the 64-bit clock is clamped to 0..2147483647 before it is narrowed.
  bonus.StartTime = static_cast<int>(std::clamp<int64_t>(Now(), 0, INT_MAX));
  bonus.Type = RandomUtil::GetRandomNumberByWeight({{1, 1}, {1, 2}}).value_or(1);
  GameStateManager::Instance().SetCurrentFreeBonus(bonus);
  SaveBonus(bonus);
  // Sent last, because showing the bag reads the Type of the bonus from GameStateManager.
  Message::MessageManager::Instance().SendMessage(MessageName::CreateFreeBonus);
}

void FreeBonusCounterHelper::FinishedCurrentFreebonus() {
  FreeBonusSaveModel bonus = GameStateManager::Instance().CurrentFreeBonus();
  bonus.ResetFreeBonus();
  GameStateManager::Instance().SetCurrentFreeBonus(bonus);
  SaveBonus(bonus);
}

int FreeBonusCounterHelper::UpdateFreeBonusInterval() {
  // Seconds to wait between the end of one bag and the next try. It is drawn again whenever a bag
  // ends, so the gap varies between about three and five minutes.
  nextShowFreeBonusInterval_ = RandomUtil::GetRandomNumber(180, 300);
  return nextShowFreeBonusInterval_;
}

bool FreeBonusCounterHelper::CheckFreeBonusIsValid() const {
  return GameStateManager::Instance().CurrentFreeBonus().IsValid();
}

// --- FreeBonusContent ----------------------------------------------------------------------------

void FreeBonusContent::OnItemStart() {
  // Has to come before RestoreFreeBonus: the helper's constructor loads the saved bonus into
  // GameStateManager, where the restore looks for it.
  freeBonusCounterHelper_ = std::make_unique<FreeBonusCounterHelper>();
  RestoreFreeBonus();
  PlaceForChapter();
}

std::vector<MessageName>& FreeBonusContent::AddMessage() {
  // A name added here also needs a case in HandleMessage, or it ends in the default branch and
  // does nothing.
  notifyList = {MessageName::CreateFreeBonus, MessageName::RewardFreeBonus,
                MessageName::FailThisLevel, MessageName::ChapterChange};
  return notifyList;
}

void FreeBonusContent::HandleMessage(const Message::MessageBody& body) {
  switch (body.name) {
    case MessageName::CreateFreeBonus:
      // Every new bonus, from the timer or a lost level, is shown here and only here.
      ShowNewFreeBonus();
      break;
    case MessageName::FailThisLevel:
      // Judged by the level that was lost: the spawner, listening to the same loss, may already
      // have stepped the saved level back.
      if (GameStateManager::IsCanShowFreeBonusAt(LostLevel()) && freeBonusCounterHelper_) {
        // A loss makes a bonus at once, without the interval or the ad check. If a bag is already
        // up, the new bonus replaces it and the show time starts over.
        freeBonusCounterHelper_->CreateNewFreebonus();
      }
      break;
    case MessageName::RewardFreeBonus:
      ShowedFreebonus();
      break;
    case MessageName::ChapterChange:
      PlaceForChapter();
      break;
    default:
      break;
  }
}

void FreeBonusContent::RestoreFreeBonus() {
  GameStateManager& state = GameStateManager::Instance();
  if (state.CurrentFreeBonus().IsValid() && state.IsCanShowFreeBonus()) {
    // The bag resumes from its saved start and gets only the rest of its time: one made 20 seconds
    // ago has 20 seconds less to go. ShowFreeBonusItemTime, in contrast, is set to the moment of
    // this restore.
    startShowingFreebonusTime_ = endShowingFreebonusTime_ = state.CurrentFreeBonus().StartTime;
    isShowingFreeBonus_ = true;
    state.ShowFreeBonusItemTime = Now();
  }
  UpdateBag(isShowingFreeBonus_);
}

void FreeBonusContent::PlaceForChapter() {
  ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
  const ChapterDataModel* row = chapters != nullptr ? chapters->ChapterDataModel() : nullptr;
  if (row == nullptr) return;
  // One place for each ChapterId from 1 to 6, indexed by id - 1: chapter 3 takes (-166, 62). For
  // other ids the owner stays where it is.
  static constexpr engine::Vec3 kPlaces[] = {{136, 327}, {156, 355}, {-166, 62},
                                             {0, 200},   {97, -180}, {0, -603}};
  if (row->ChapterId >= 1 && row->ChapterId <= 6) {
    Owner().SetLocalPosition(kPlaces[row->ChapterId - 1]);
  }
}

void FreeBonusContent::Update() {
  GameStateManager& state = GameStateManager::Instance();
  const float now = engine::Engine::Current().EngineTime();
  // Engine time only spaces out these checks; the bag and the wait are measured with Now. While
  // IsCanShowFreeBonus is false nothing below runs, so a bag that is up does not time out then
  // either.
  if (now - lastUpdateTime_ < UPDATE_INTERVAL || !state.IsCanShowFreeBonus()) return;
  if (!freeBonusCounterHelper_) return;
  lastUpdateTime_ = now;

  // A clock gone back behind the bag's start or the last bag's end would hold the bag or the
  // wait for as long as it went back: the bag ends and the wait counts from now.
  const int64_t shown = Now() - startShowingFreebonusTime_;
  if (isShowingFreeBonus_ && (shown >= FreeBonusCounterHelper::FREEBONUS_SHOW_TIME || shown < 0)) {
    ShowedFreebonus();
    // Reported only for a bag that ran out; one ended by RewardFreeBonus goes straight to
    // ShowedFreebonus.
    QeBehaviorEventTracker::TrackFreeBonusLeave();
  }
  // With the last end at 1000 and the clock set back to 400, the end becomes 400, so the next try
  // is due at 400 plus the interval instead of 1000 plus it.
  if (!isShowingFreeBonus_ && Now() < endShowingFreebonusTime_) endShowingFreebonusTime_ = Now();
  if (!isShowingFreeBonus_ &&
      Now() - endShowingFreebonusTime_ >= freeBonusCounterHelper_->NextShowFreeBonusInterval()) {
    if (VideoAdsManager::Instance().CanShowVideoAd(AdPlaceName::free_bonus, true)) {
      EventLogger::LogEvent(EventNameConst::try_show_freebouns, "action", "fill");
      freeBonusCounterHelper_->CreateNewFreebonus();  // shown by its CreateFreeBonus message
    } else {
      // Neither the end time nor the interval changes here, so the try is repeated at the next
      // check, with another event, until an ad can be shown.
      EventLogger::LogEvent(EventNameConst::try_show_freebouns, "action", "nofill");
    }
  }
}

void FreeBonusContent::ShowNewFreeBonus() {
  isShowingFreeBonus_ = true;
  startShowingFreebonusTime_ = Now();
  GameStateManager::Instance().ShowFreeBonusItemTime = startShowingFreebonusTime_;
  UpdateBag(true);
  QeBehaviorEventTracker::TrackFreeBonusAppear();
}

// The common end of a claimed and a timed-out bag. It clears both the live and the saved bonus, so
// a restart does not bring the bag back, and starts a new wait of a newly drawn length.
void FreeBonusContent::ShowedFreebonus() {
  isShowingFreeBonus_ = false;
  endShowingFreebonusTime_ = Now();
  UpdateBag(false);
  if (freeBonusCounterHelper_) {
    freeBonusCounterHelper_->FinishedCurrentFreebonus();
    freeBonusCounterHelper_->UpdateFreeBonusInterval();
  }
}

void FreeBonusContent::UpdateBag(bool isShow) {
  if (FreeBonusItem* bag = _FreeBonusItem.Get()) bag->UpdateFreebonus(isShow);
}

// --- FreeBonusItem -------------------------------------------------------------------------------

void FreeBonusItem::UpdateFreebonus(bool isShow) {
  // Drops a close or re-show still waiting from an earlier call; otherwise an old DelayCloseItem
  // could hide a bag that has just been shown.
  StopAllRoutines();
  const int type = GameStateManager::Instance().CurrentFreeBonus().Type;
  if (isShow && !bagVisible_) {
    SetFreebonusType(type);
    SetBagVisible(true);
    ShowFreebonusAppearAnim();
  } else if (isShow) {
    // A bag already up is swapped: it disappears, then returns with the new type. bagVisible_
    // stays true until DelayCloseItem finishes, so a bonus that arrives during the closing
    // animation also comes this way.
    ShowFreebonusDisappearAnim();
    StartRoutine(DelayReShowItem());
  } else if (bagVisible_) {
    ShowFreebonusDisappearAnim();
    StartRoutine(DelayCloseItem());
  }
}

engine::Routine FreeBonusItem::DelayCloseItem() {
  co_await engine::WaitSeconds(DISAPPEAR_TIME);
  SetBagVisible(false);
}

engine::Routine FreeBonusItem::DelayReShowItem() {
  co_await engine::WaitSeconds(DISAPPEAR_TIME);
  // Read after the wait, so the old look lasts through the disappearing animation and the bag
  // returns as the bonus that is current by then.
  SetFreebonusType(GameStateManager::Instance().CurrentFreeBonus().Type);
  ShowFreebonusAppearAnim();
  co_await engine::WaitSeconds(APPEAR_TIME);
  RestartBagLoop();
}

void FreeBonusItem::SetBagVisible(bool visible) {
  bagVisible_ = visible;
  OnBagVisibleChanged(visible);
}

// --- FreeBonusManager ----------------------------------------------------------------------------

void FreeBonusManager::GetReward(bool isCoin) {
  // The saved bag is taken first: whichever save takes the reward to disk takes the taken bag
  // with it, so a stop right after never restores the bag for a second reward. The bag on the
  // field ends as usual when the window announces the reward.
  SaveBonus(FreeBonusSaveModel{});
  if (isCoin) {
    GetRewardCoin();
  } else {
    GetRewardTurrets();
  }
}

int FreeBonusManager::RewardCoinNumber() const {
  // The card attribute is a share on top of 1: 0.2 pays a fifth more, 0 the plain reward.
  const float rate = 1.0f + AttributeCardUtils::GetAttributeNumber(
                                static_cast<int>(AttributeCardType::FreebonusMoney));
  // Both factors become floats before they are multiplied, so a high price cannot overflow an int;
  // ClampToInt limits the result.
  const float price =
      static_cast<float>(CurrentTurretPrice()) * static_cast<float>(REWARD_COIN_TURRET_COUNT);
  return ClampToInt(rate * price);
}

void FreeBonusManager::GetRewardCoin() {
  ShowCoinsAnim(RewardCoinNumber());
  QeBehaviorEventTracker::TrackGetRewardFreeBonus(true, 0);
}

std::vector<int> FreeBonusManager::CoinPieces(int coins) {
  if (coins <= 0) return {};
  // The count is never above coins, so each piece holds at least 1.
  const int n = coins < 5 ? coins : coins < 10 ? 5 : coins < 100 ? 10 : 20;
  std::vector<int> pieces(static_cast<std::size_t>(n), coins / n);
  // The last piece takes the remainder, which keeps the sum exact: 57 coins make nine pieces of 5
  // and one of 12, and 1234 make nineteen of 61 and one of 75.
  pieces.back() += coins % n;
  return pieces;
}

int64_t FreeBonusManager::ShowCoinsAnim(int coins) {
  if (coins <= 0) return 0;
  // The whole amount is journaled once, before the first piece flies, and the pieces all carry
  // that one id.
  const int64_t journalId = PendingRewardJournal::Instance().AddCoins("free_bonus", coins);
  for (int share : CoinPieces(coins)) ShowCollectCoinsAnim(share, coins, journalId);
  return journalId;
}

void FreeBonusManager::ShowCollectCoinsAnim(int coins, int showCoins, int64_t journalId) {
  FlyingCoinsPiece piece;
  // A piece carries its own share in coins but the full reward in coinsShown: 5 and 57 for the
  // first piece of 57.
  piece.coins = coins;
  piece.coinsShown = showCoins;
  piece.animType = 2;
  piece.journalId = journalId;
  // The coins rise from above the bag: its local position plus (0, 150) in its parent's space.
  if (engine::Engine* engine = engine::Engine::CurrentOrNull()) {
    // With no bag content found the start keeps its default, and the coins are still sent off.
    if (FreeBonusContent* content = engine->FindObjectOfType<FreeBonusContent>()) {
      engine::GameObject& owner = content->Owner();
      const engine::Vec3 local = owner.LocalPosition();
      const engine::Vec3 above{local.x, local.y + 150.0f, local.z};
      piece.start = owner.Parent() != nullptr ? owner.Parent()->TransformPoint(above) : above;
    }
  }
  RewardWindows::Current().FlyCoins(piece);
}

void FreeBonusManager::GetRewardTurrets() {
  // Stays 1 when there is no card manager or it has neither a next nor a current builder model.
  // The next model is asked first, so the towers come at the level the following builder step
  // gives.
  int level = 1;
  TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager();
  if (cards == nullptr) {
    Utils::Debugger::LogError("FreeBonusManager: no card manager, towers of level 1");
  } else if (auto next = cards->GetNextBuilderModel()) {
    level = next->TurretLevel;
  } else if (auto current = cards->GetCurrentBuilderModel()) {
    // The builder is at its top level: the towers come at its own level.
    level = current->TurretLevel;
  }
  const float rate = 1.0f + AttributeCardUtils::GetAttributeNumber(
                                static_cast<int>(AttributeCardType::FreebonusTower));
  // The fraction is cut off, not rounded: a product of 6.75 gives 6 towers.
  const int count = ClampToInt(rate * static_cast<float>(REWARD_TURRET_COUNT));
  GameStateManager& state = GameStateManager::Instance();
  // Queues one box per tower, all of the same level. A count of 0 queues none, yet the reward is
  // still tracked.
  for (int i = 0; i < count; ++i) state.AddWaitToPresentBox(level);
  QeBehaviorEventTracker::TrackGetRewardFreeBonus(false, level);
}
