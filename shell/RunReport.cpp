/*
 * Measures one run by difference and by counting. Begin stores the level totals and subscribes a
 * shared Counter to three messages; Handle then updates it as they arrive. Json subtracts the
 * stored totals from fresh ones, adds the counts and reads the other figures from their managers
 * at the moment of the call. The destructor undoes the subscriptions.
 */
#include "shell/RunReport.h"

#include "ads/VideoAdsManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/log.h"
#include "guides/GuideManager.h"

using Message::MessageDelegate;
using Message::MessageManager;
using Message::MessageName;

RunReport::RunReport() = default;

RunReport::~RunReport() {
  // Without Begin nothing was registered, so there is nothing to remove.
  if (!begun_) return;
  auto& bus = MessageManager::Instance();
  // These removals mirror the registrations in Begin, with the same counter and method; a message
  // added there needs its line here.
  bus.RemoveMessageListener(MessageName::AddTurret,
                            MessageDelegate::Bind(counter_, &Counter::Handle));
  bus.RemoveMessageListener(MessageName::MergeTurret,
                            MessageDelegate::Bind(counter_, &Counter::Handle));
  bus.RemoveMessageListener(MessageName::RemoteConfigCallBack,
                            MessageDelegate::Bind(counter_, &Counter::Handle));
}

void RunReport::Counter::Handle(const Message::MessageBody& body) {
  // Bought towers come without the free-bonus flag; presents and free-bonus towers carry it.
  if (body.name == MessageName::AddTurret) {
    const bool* given = body.Get<bool>(1);
    // A missing flag counts as bought; only an explicit true is left out.
    if (given == nullptr || !*given) ++towersBought;
  }
  if (body.name == MessageName::MergeTurret) ++merges;
  // Sent once a sign-in answer has been applied.
  if (body.name == MessageName::RemoteConfigCallBack) signedIn = true;
}

// Sums wins and losses over all saved levels, not just this run. Both outputs are zeroed first, so
// they are valid even without a chapter manager.
void RunReport::LevelResults(int* won, int* lost) {
  *won = 0;
  *lost = 0;
  ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
  if (chapters == nullptr) return;
  for (const ChapterLevelSaveModel& level : chapters->LevelSaveModelList()) {
    *won += level.CompleteTimes;
    *lost += level.FailTimes;
  }
}

void RunReport::Begin() {
  LevelResults(&wonAtStart_, &lostAtStart_);
  // A second Begin moves the level baseline but keeps the running counts, and returns here so that
  // no message is registered and counted twice.
  if (begun_) return;
  begun_ = true;
  auto& bus = MessageManager::Instance();
  bus.RegisterMessage(MessageName::AddTurret, MessageDelegate::Bind(counter_, &Counter::Handle));
  bus.RegisterMessage(MessageName::MergeTurret, MessageDelegate::Bind(counter_, &Counter::Handle));
  bus.RegisterMessage(MessageName::RemoteConfigCallBack,
                      MessageDelegate::Bind(counter_, &Counter::Handle));
}

nlohmann::ordered_json RunReport::Json() const {
  auto& registry = InstanceDataManager::Instance();
  auto& data = CommonDataHanadler::Instance();
  int won = 0;
  int lost = 0;
  LevelResults(&won, &lost);
  nlohmann::ordered_json json;
  // With 12 wins stored at Begin and 15 now, this gives 3.
  json["levels_won"] = won - wonAtStart_;
  json["levels_lost"] = lost - lostAtStart_;
  const ChapterDataManager* chapters = registry.ChapterDataManager();
  json["current_level"] = chapters ? chapters->CurrentLevel() : data.CurrentChapterLevel();
  json["max_level"] = chapters ? chapters->MaxChapterLevel() : data.MaxChapterLevel();
  const CoinsDataManager* coins = registry.CoinsDataManager();
  json["coins"] = coins ? coins->CurrentUserCoins() : int64_t{0};
  json["gems"] = DiamondDataManager::Instance().DiamondCount();
  json["towers_bought"] = counter_->towersBought;
  json["merges"] = counter_->merges;
  json["guides_finished"] = GuideManager::FinishedBlockCount();
  json["errors"] = engine::Log::ErrorCount();
  // Both are needed: a sign-in answer seen since Begin and a synchronised clock.
  json["online"] = counter_->signedIn && GameTimeManager::Instance().HasSyncTimeSuccess();
  json["user_id"] = data.UserID();
  json["videos_watched"] = VideoAdsManager::Instance().VideosWatched();
  json["video_rewards"] = VideoAdsManager::Instance().VideoRewards();
  return json;
}
