#pragma once
// data/managers/ShopBoxManager.h — the shop's free boxes and opening shop boxes.
//
// Keeps the two free boxes (the daily box and, after it, the video box) and their 24-hour cycle on
// the server-synchronised clock (GameTimeManager), tells the shop which free button to show, keeps
// the shop button's red dot (GameStateManager::ShowShopDot), and opens the box window with the
// rewards of a shop box. Every opened box is written to the pending-reward journal before its
// window shows. The free boxes are saved as a JSON array under FreeBoxSaveModelStr, times in
// 64-bit seconds; a saved text that does not parse is logged and replaced by two enabled boxes.
// While the shop free-box tutorial is unfinished the daily button shows even before the clock has
// synchronised, but only while the daily box is enabled. One per data container. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/TableModels.h"

struct OpenBoxModel;

enum class FreeBoxIndex : int { daily_box_index = 0, video_box_index = 1 };
enum class FreeBoxStatus : int { free_to_claim = 0, ad_to_claim = 1, countdown = 2 };

// The member name; a value without a member prints as its number.
std::string ToString(FreeBoxStatus status);

struct FreeBoxSaveModel {
  int freeBoxIndex = 0;
  bool enabled = true;
  int64_t lastGetRewardTime = 0;  // clock seconds the daily box was last taken
};

class ShopBoxManager {
 public:
  static constexpr int AIR_DROP_NUM = 2;
  static constexpr int64_t MAIN_SCENE_REFRESH_TIME = 86400;

  ShopBoxManager();
  ~ShopBoxManager();
  ShopBoxManager(const ShopBoxManager&) = delete;
  ShopBoxManager& operator=(const ShopBoxManager&) = delete;

  const std::vector<ShopBoxModel>& BoxModelList() const { return boxModelList_; }
  const std::vector<FreeBoxSaveModel>& FreeBoxSaveModelList() const {
    return freeBoxSaveModelList_;
  }

  // Seconds until the daily box returns; 0 when it is available or the clock is not known. Ends
  // the cycle (both boxes enabled, dot, RefreshFreeShopBox) once the time is up.
  int64_t UpdateFreeBoxTime();
  int64_t FreeBoxCountDown() { return UpdateFreeBoxTime(); }
  bool ShowDailyButton() const;
  bool ShowVideoButton() const;
  FreeBoxStatus CurFreeShopBoxStatus() const;

  // Takes an enabled free box and opens it; a disabled one is refused (logged, false).
  bool GetFreeBoxReward(FreeBoxIndex index);
  // Opens a box bought with diamonds (paid by the caller).
  void GetDiamondBoxReward(const ShopBoxModel& row);
  // The same for a box whose rewards were built and journaled already (the special deal's).
  void GetDiamondBoxReward(const ShopBoxModel& row, std::shared_ptr<OpenBoxModel> box);
  // Builds the box's rewards, journals them and shows the box window.
  void GetMSReward(const ShopBoxModel& row);
  void SyncTimeSucceed();

 private:
  void ShowBox(const ShopBoxModel& row, std::shared_ptr<OpenBoxModel> box);
  FreeBoxSaveModel& Box(FreeBoxIndex index) {
    return freeBoxSaveModelList_[static_cast<std::size_t>(index)];
  }
  const FreeBoxSaveModel& Box(FreeBoxIndex index) const {
    return freeBoxSaveModelList_[static_cast<std::size_t>(index)];
  }
  bool LoadSaved(const std::string& text);
  void Save() const;

  std::vector<ShopBoxModel> boxModelList_;
  std::vector<FreeBoxSaveModel> freeBoxSaveModelList_;
  bool syncTime_ = false;
  // The clock's notice holds this weakly: it does nothing once the manager is gone.
  std::shared_ptr<ShopBoxManager*> self_;
};
