/*
 * Runs the daily and video free boxes as one cycle and opens shop boxes, free or bought. The daily
 * box's take time drives the cycle: once a day has passed on the synchronised clock, both boxes
 * are enabled together, and the video box is offered only while the daily button is hidden. State
 * is loaded in the constructor, changed in memory and written back whole by Save. The ways to open
 * a box meet in ShowBox, which journals a box that has no entry yet and passes it to the installed
 * windows.
 */
#include "data/managers/ShopBoxManager.h"

#include <exception>
#include <utility>

#include "data/managers/BoxRewardController.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardWindows.h"
#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "data/tables/CSVModelManager.h"
#include "engine/enum_names.h"
#include "engine/json.h"
#include "online/events/EventLogger.h"
#include "online/events/QeEnMethodHelper.h"
#include "screens/OpenBoxModel.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kShopUnlockLevelId = 11;

// The order matters: Box() uses the FreeBoxIndex value as the position in this list and does not
// look at `freeBoxIndex`.
std::vector<FreeBoxSaveModel> NewBoxes() {
  return {{static_cast<int>(FreeBoxIndex::daily_box_index), true, 0},
          {static_cast<int>(FreeBoxIndex::video_box_index), true, 0}};
}

constexpr engine::EnumName<FreeBoxStatus> kFreeBoxStatusNames[] = {
    {FreeBoxStatus::free_to_claim, "free_to_claim"},
    {FreeBoxStatus::ad_to_claim, "ad_to_claim"},
    {FreeBoxStatus::countdown, "countdown"},
};

}  // namespace

std::string ToString(FreeBoxStatus status) {
  return engine::NameOf(kFreeBoxStatusNames, status);
}

ShopBoxManager::ShopBoxManager() : self_(std::make_shared<ShopBoxManager*>(this)) {
  if (CSVModelManager* tables = InstanceDataManager::Instance().CSVModelManager()) {
    try {
      boxModelList_ = *tables->ShopBoxModelList();
    } catch (const std::exception& error) {
      Utils::Debugger::LogError(std::string("ShopBoxManager: ") + error.what());
    }
  } else {
    Utils::Debugger::LogError("ShopBoxManager: no table manager, the shop has no boxes");
  }

  const std::string saved = CommonDataHanadler::Instance().FreeBoxSaveModelStr();
  if (saved.empty()) {
    freeBoxSaveModelList_ = NewBoxes();
    Save();
  } else {
    if (!LoadSaved(saved)) {
      Utils::Debugger::LogError("ShopBoxManager: saved free boxes are not valid, both enabled");
      freeBoxSaveModelList_ = NewBoxes();
      Save();
    }
    // Ends a cycle that ran out while the game was closed. Before the clock has synchronised this
    // changes nothing, and SyncTimeSucceed repeats it later.
    UpdateFreeBoxTime();
  }

  // Registered last, because the notice reaches Box(), which needs both entries in the list.
  std::weak_ptr<ShopBoxManager*> weak = self_;
  GameTimeManager::Instance().AddSyncTimeSucceed([weak] {
    if (auto self = weak.lock()) (*self)->SyncTimeSucceed();
  });
}

ShopBoxManager::~ShopBoxManager() = default;

bool ShopBoxManager::LoadSaved(const std::string& text) {
  auto json = engine::ParseJson(text);
  // Exactly two entries are required, since Box() indexes the list without a bounds check.
  if (!json || !json->is_array() || json->size() != AIR_DROP_NUM) return false;
  std::vector<FreeBoxSaveModel> boxes;
  for (const Json& item : *json) {
    if (!item.is_object()) return false;
    auto index = item.find("freeBoxIndex");
    auto enabled = item.find("enabled");
    auto time = item.find("lastGetRewardTime");
    if (index == item.end() || !index->is_number_integer() || enabled == item.end() ||
        !enabled->is_boolean() || time == item.end() || !time->is_number_integer()) {
      return false;
    }
    boxes.push_back({index->get<int>(), enabled->get<bool>(), time->get<int64_t>()});
  }
  // The entries are gathered in a local list and moved in only when each one has parsed, so a
  // failed load leaves the member as it was.
  freeBoxSaveModelList_ = std::move(boxes);
  return true;
}

void ShopBoxManager::Save() const {
  Json list = Json::array();
  for (const FreeBoxSaveModel& box : freeBoxSaveModelList_) {
    list.push_back({{"freeBoxIndex", box.freeBoxIndex},
                    {"enabled", box.enabled},
                    {"lastGetRewardTime", box.lastGetRewardTime}});
  }
  CommonDataHanadler::Instance().SetFreeBoxSaveModelStr(list.dump());
}

// --- the daily cycle -----------------------------------------------------------------------------

int64_t ShopBoxManager::UpdateFreeBoxTime() {
  GameTimeManager& clock = GameTimeManager::Instance();
  FreeBoxSaveModel& daily = Box(FreeBoxIndex::daily_box_index);
  if (daily.enabled || !clock.HasSyncTimeSuccess()) return 0;
  const int64_t now = clock.CurrentUTCTimeSeconds();
  if (daily.lastGetRewardTime > now) {
    // Taken at a time the clock has since gone back behind (a fast device clock before the
    // first synchronisation, or one set back): the day starts again now, never longer.
    daily.lastGetRewardTime = now;
    Save();
  }
  // Taken at 1,000,000 with the clock at 1,050,000, this gives 1,000,000 + 86,400 - 1,050,000 =
  // 36,400 seconds. At 1,086,400 it reaches 0 and the cycle ends below.
  const int64_t left = daily.lastGetRewardTime + MAIN_SCENE_REFRESH_TIME - now;
  if (left > 0) return left;
  // Enabling the daily box also makes later calls return 0 at the top, so the message goes out
  // once per cycle. Both boxes are enabled before it is sent, so a listener that asks for the
  // status sees the new state.
  daily.enabled = true;
  Box(FreeBoxIndex::video_box_index).enabled = true;
  GameStateManager::Instance().ShowShopDot = true;
  Message::MessageManager::Instance().SendMessage(Message::MessageName::RefreshFreeShopBox);
  Save();
  return 0;
}

bool ShopBoxManager::ShowDailyButton() const {
  if (!Box(FreeBoxIndex::daily_box_index).enabled) return false;
  if (GameTimeManager::Instance().HasSyncTimeSuccess()) return true;
  ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
  const ChapterDataModel* row = chapters != nullptr ? chapters->ChapterDataModel() : nullptr;
  // Without a synchronised clock an enabled daily box shows only on this level or while the
  // tutorial block is unfinished; otherwise it is hidden although it is enabled.
  if (row != nullptr && row->LevelId == kShopUnlockLevelId) return true;
  return !GuideDataHandler::Instance().IsBlockFinished(GuideBlock::ShopFreeBox);
}

bool ShopBoxManager::ShowVideoButton() const {
  return !ShowDailyButton() && GameTimeManager::Instance().HasSyncTimeSuccess() &&
         Box(FreeBoxIndex::video_box_index).enabled;
}

// Countdown is also the answer while the clock is unknown. With an enabled daily box, no
// synchronisation, the tutorial finished and a level other than 11, both buttons are hidden and
// this returns countdown.
FreeBoxStatus ShopBoxManager::CurFreeShopBoxStatus() const {
  if (ShowDailyButton()) return FreeBoxStatus::free_to_claim;
  if (ShowVideoButton()) return FreeBoxStatus::ad_to_claim;
  return FreeBoxStatus::countdown;
}

void ShopBoxManager::SyncTimeSucceed() {
  // Only the first synchronisation is handled; later notices leave the dot as the player's actions
  // have set it.
  if (syncTime_) return;
  syncTime_ = true;
  UpdateFreeBoxTime();
  // UpdateFreeBoxTime only ever turns the dot on, so it is worked out afresh here and can also go
  // off.
  GameStateManager::Instance().ShowShopDot = ShowVideoButton() || ShowDailyButton();
}

// --- opening boxes -------------------------------------------------------------------------------

bool ShopBoxManager::GetFreeBoxReward(FreeBoxIndex index) {
  // The refusals come before the first change, so a refused call leaves the box enabled, the dot
  // as it was and nothing saved.
  const int value = static_cast<int>(index);
  if (value < 0 || value >= AIR_DROP_NUM) {
    Utils::Debugger::LogError("ShopBoxManager: free box index " + std::to_string(value) +
                              " does not exist");
    return false;
  }
  if (!Box(index).enabled) {
    Utils::Debugger::LogError("ShopBoxManager: free box " + std::to_string(value) +
                              " is not enabled");
    return false;
  }
  if (boxModelList_.empty()) {
    Utils::Debugger::LogError("ShopBoxManager: no shop box rows, the free box stays");
    return false;
  }
  GameStateManager& state = GameStateManager::Instance();
  Box(index).enabled = false;
  state.ShowShopDot = false;
  if (index == FreeBoxIndex::video_box_index) {
    EventLogger::LogEvent(EventNameConst::open_box, "action", "video");
    QeEnMethodHelper::Instance().QeMethod = QeMethod::ad;
  } else {
    // Only the daily box stamps a time. The video box has no timer of its own and returns when the
    // daily cycle ends.
    Box(index).lastGetRewardTime = GameTimeManager::Instance().CurrentUTCTimeSeconds();
    // This works only after `enabled` was cleared above, because ShowVideoButton is false while
    // the daily button shows.
    if (ShowVideoButton()) state.ShowShopDot = true;
    EventLogger::LogEvent(EventNameConst::open_box, "action", "free");
    QeEnMethodHelper::Instance().QeMethod = QeMethod::free;
  }
  // Saved before the box opens, so that a box taken is never offered twice.
  Save();
  // Both free boxes draw their rewards from the first row of the table.
  GetMSReward(boxModelList_.front());
  return true;
}

void ShopBoxManager::GetDiamondBoxReward(const ShopBoxModel& row) {
  QeEnMethodHelper::Instance().QeMethod = QeMethod::gems;
  GetMSReward(row);
}

void ShopBoxManager::GetDiamondBoxReward(const ShopBoxModel& row,
                                         std::shared_ptr<OpenBoxModel> box) {
  QeEnMethodHelper::Instance().QeMethod = QeMethod::gems;
  ShowBox(row, std::move(box));
}

// Leaves QeMethod untouched, so callers set it before they come here.
void ShopBoxManager::GetMSReward(const ShopBoxModel& row) {
  ShowBox(row, nullptr);
}

void ShopBoxManager::ShowBox(const ShopBoxModel& row, std::shared_ptr<OpenBoxModel> box) {
  if (row.BoxId == 102) EventLogger::LogEvent(EventNameConst::open_box, "action", "rare");
  if (row.BoxId == 103) EventLogger::LogEvent(EventNameConst::open_box, "action", "epic");
  // Set before the window is asked for, because the default windows remember this value for a box
  // that has to wait. A row with Id 1 gives 0.
  GameStateManager::Instance().CurOpeningBoxId = row.Id - 1;
  // A box passed in already has its journal entry; adding it again would credit its rewards twice.
  if (box == nullptr) {
    box = std::make_shared<OpenBoxModel>(BoxRewardController().GetShopBoxReward(row));
    box->JournalId = PendingRewardJournal::Instance().AddBox(*box, row.Id - 1);
  }
  RewardWindows::Current().ShowOpenBox(std::move(box));
}
