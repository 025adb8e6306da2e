#pragma once
// data/managers/SpecialDealManager.h — the three limited-time special deals.
//
// A deal is a packet of diamonds with one shop box, tied to the player's chapter (chapters 2 and 3:
// deal 1, 4: deal 2, 5: deal 3). It starts counting down the first time it is checked in its
// chapter, shows for its hours on the synchronised clock and then ends for good; granting it ends
// it too. Deal states are saved as a JSON array under SpecialDealSaveModelStr. The offer terms come
// from the resource "Config/SpecialDealConfig" (resources/README.md); without valid terms nothing
// starts and nothing shows. Granting acts only on a deal that is showing and writes its diamonds
// and its box to the pending-reward journal before any window opens. One per data container.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/routine.h"

struct OpenBoxModel;

enum class SpecialDealState : int { NoShow = 0, Showing = 1, Finish = 2 };

struct SpecialDealSaveModel {
  int64_t ShownTime = 0;  // clock seconds of the first sighting
  SpecialDealState State = SpecialDealState::NoShow;
};

struct SpecialDealConfigModel {
  int Diamond = 0;   // diamonds granted
  int BoxType = 0;   // position of the granted box in the shop box rows
  int Duration = 0;  // hours on show
};

class SpecialDealManager {
 public:
  static constexpr int SPECIAL_DEAL_NUM = 3;
  static constexpr float BOX_REWARD_DELAY = 2.0f;

  SpecialDealManager();
  ~SpecialDealManager();
  SpecialDealManager(const SpecialDealManager&) = delete;
  SpecialDealManager& operator=(const SpecialDealManager&) = delete;

  void CheckSpecialDeal();
  bool ShowSpecialDeal() const;
  // Seconds left of the current deal; ends it (SpecialDealFinish) when the time is up.
  int64_t CountDown();
  // The offer of the current deal; none before a deal is current or without offers.
  std::optional<::SpecialDealConfigModel> SpecialDealConfigModel() const;
  // Grants the deal on show; false (logged) when no deal is showing.
  bool BuySpecialDeal();

  int SpecialId() const { return specialId_; }
  const std::vector<SpecialDealSaveModel>& SaveModels() const { return saveModels_; }
  const std::optional<std::vector<::SpecialDealConfigModel>>& Offers() const { return offers_; }

  // The offers read from "Config/SpecialDealConfig"; none (logged) when missing or not valid.
  static std::optional<std::vector<::SpecialDealConfigModel>> LoadOffers();

 private:
  void InitSpecialId();
  SpecialDealSaveModel* Current();
  const SpecialDealSaveModel* Current() const;
  int64_t LeftSeconds(const SpecialDealSaveModel& deal) const;
  void RestampIfAhead(SpecialDealSaveModel& deal);
  void Save() const;
  static engine::Routine GetBoxReward(int boxPosition, std::shared_ptr<OpenBoxModel> box);

  std::vector<SpecialDealSaveModel> saveModels_;
  std::optional<std::vector<::SpecialDealConfigModel>> offers_;
  int specialId_ = 0;
  bool canShowSpecialDeal_ = false;
};
