/*
 * Offers one timed deal for the current chapter and grants its diamonds and box when it is bought.
 * A deal moves from NoShow to Showing to Finish, and each step is saved. CheckSpecialDeal has to
 * run first: it picks the deal, starts or ends it and allows it to show in this run, after which
 * CountDown ends it when its time is up. BuySpecialDeal finishes the deal, journals both rewards,
 * opens the collect window and starts a delayed routine that opens the box through the shop
 * manager.
 */
#include "data/managers/SpecialDealManager.h"

#include <utility>

#include "data/managers/BoxRewardController.h"
#include "data/managers/BoxRewardModel.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/GemsChangeReason.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardWindows.h"
#include "data/managers/ShopBoxManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/resources.h"
#include "screens/OpenBoxModel.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kConfigPath = "Config/SpecialDealConfig";

int64_t Now() {
  return GameTimeManager::Instance().CurrentUTCTimeSeconds();
}

// Accepts whole numbers from 0 to INT32_MAX and leaves `out` alone otherwise. Refusing negatives
// matters for BoxType, which BuySpecialDeal checks only against the upper end of the shop's list.
bool ReadInt(const Json& object, const char* key, int& out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return false;
  const int64_t value = it->get<int64_t>();
  if (value < 0 || value > INT32_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

SpecialDealManager::SpecialDealManager() {
  const std::string saved = CommonDataHanadler::Instance().SpecialDealSaveModelStr();
  bool valid = false;
  if (!saved.empty()) {
    auto json = engine::ParseJson(saved);
    if (json && json->is_array() && json->size() == SPECIAL_DEAL_NUM) {
      valid = true;
      for (const Json& item : *json) {
        // An item that is not an object yields its end iterator for both fields, so the test below
        // rejects it before reading a value.
        auto time = item.is_object() ? item.find("ShownTime") : item.end();
        auto state = item.is_object() ? item.find("State") : item.end();
        if (time == item.end() || !time->is_number_integer() || state == item.end() ||
            !state->is_number_integer() || state->get<int>() < 0 || state->get<int>() > 2) {
          valid = false;
          break;
        }
        saveModels_.push_back(
            {time->get<int64_t>(), static_cast<SpecialDealState>(state->get<int>())});
      }
    }
    if (!valid) Utils::Debugger::LogError("SpecialDealManager: saved deals are not valid, reset");
  }
  // One bad entry resets all deals: `assign` also throws away the entries read before it. The
  // reset is not written here; it reaches the store with the next Save.
  if (!valid) saveModels_.assign(SPECIAL_DEAL_NUM, SpecialDealSaveModel{});
  offers_ = LoadOffers();
}

SpecialDealManager::~SpecialDealManager() = default;

// The offers are taken whole or not at all. With nullopt no deal starts, shows or can be bought,
// while the saved states stay as they are.
std::optional<std::vector<SpecialDealConfigModel>> SpecialDealManager::LoadOffers() {
  auto json = engine::Resources::LoadJson(kConfigPath);
  if (!json) {
    Utils::Debugger::LogError("SpecialDealManager: \"Config/SpecialDealConfig\" is missing");
    return std::nullopt;
  }
  auto deals = json->is_object() ? json->find("SpecialDeals") : json->end();
  if (deals == json->end() || !deals->is_array() || deals->size() != SPECIAL_DEAL_NUM) {
    Utils::Debugger::LogError(
        "SpecialDealManager: \"Config/SpecialDealConfig\" needs \"SpecialDeals\" with 3 offers");
    return std::nullopt;
  }
  // The leading `::` names the struct; inside this class the plain name is the method
  // SpecialDealConfigModel().
  std::vector<::SpecialDealConfigModel> offers;
  for (const Json& item : *deals) {
    ::SpecialDealConfigModel offer;
    if (!item.is_object() || !ReadInt(item, "Diamond", offer.Diamond) ||
        !ReadInt(item, "BoxType", offer.BoxType) || !ReadInt(item, "Duration", offer.Duration)) {
      Utils::Debugger::LogError(
          "SpecialDealManager: an offer of \"Config/SpecialDealConfig\" is not valid");
      return std::nullopt;
    }
    offers.push_back(offer);
  }
  return offers;
}

void SpecialDealManager::Save() const {
  Json list = Json::array();
  for (const SpecialDealSaveModel& deal : saveModels_) {
    list.push_back({{"ShownTime", deal.ShownTime}, {"State", static_cast<int>(deal.State)}});
  }
  CommonDataHanadler::Instance().SetSpecialDealSaveModelStr(list.dump());
}

void SpecialDealManager::InitSpecialId() {
  int chapterId = CommonDataHanadler::Instance().CurrentChapterId();
  // The chapter row wins over the stored chapter id, which serves only when the manager or its row
  // is not there.
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    if (const ChapterDataModel* row = chapters->ChapterDataModel()) chapterId = row->ChapterId;
  }
  // Chapters 2 and 3 share deal 1, so a deal begun in chapter 2 keeps its start time and state in
  // chapter 3.
  switch (chapterId) {
    case 2:
    case 3:
      specialId_ = 1;
      break;
    case 4:
      specialId_ = 2;
      break;
    case 5:
      specialId_ = 3;
      break;
    default:
      break;  // other chapters keep the deal of the run
  }
}

SpecialDealSaveModel* SpecialDealManager::Current() {
  // Deal ids count from 1 and the list from 0, so id 3 is entry 2. An id outside the range means
  // that no deal is chosen, and callers must test for nullptr.
  if (specialId_ < 1 || specialId_ > SPECIAL_DEAL_NUM) return nullptr;
  return &saveModels_[static_cast<std::size_t>(specialId_ - 1)];
}

const SpecialDealSaveModel* SpecialDealManager::Current() const {
  return const_cast<SpecialDealManager*>(this)->Current();
}

int64_t SpecialDealManager::LeftSeconds(const SpecialDealSaveModel& deal) const {
  // Calls the method, not the struct's constructor, so `offer` is an optional and is always the
  // current deal's offer, whichever `deal` is passed in.
  auto offer = SpecialDealConfigModel();
  // Duration is in hours and is widened before multiplying so that it cannot overflow an int. With
  // Duration 2, shown at 1,000 and now 4,600, the result is 1,000 + 7,200 - 4,600 = 3,600 seconds.
  const int64_t duration = offer ? static_cast<int64_t>(offer->Duration) * 3600 : 0;
  return deal.ShownTime + duration - Now();
}

void SpecialDealManager::RestampIfAhead(SpecialDealSaveModel& deal) {
  // First seen at a time the clock has since gone back behind: the deal counts from now, so it
  // never shows longer than its duration.
  const int64_t now = Now();
  if (deal.ShownTime <= now) return;
  deal.ShownTime = now;
  Save();
}

void SpecialDealManager::CheckSpecialDeal() {
  InitSpecialId();
  SpecialDealSaveModel* deal = Current();
  if (deal == nullptr || !offers_) return;
  // A new deal is stamped and then falls through to the checks below, so it can show in the same
  // call. With a Duration of 0 it goes straight on to Finish.
  if (deal->State == SpecialDealState::NoShow) {
    deal->State = SpecialDealState::Showing;
    deal->ShownTime = Now();
    Save();
  }
  if (deal->State != SpecialDealState::Showing) return;
  RestampIfAhead(*deal);
  if (LeftSeconds(*deal) <= 0) {
    deal->State = SpecialDealState::Finish;
    Save();
    return;
  }
  // This is the only place that sets the flag, so a deal loaded as Showing stays hidden until this
  // check has run.
  canShowSpecialDeal_ = true;
}

bool SpecialDealManager::ShowSpecialDeal() const {
  const SpecialDealSaveModel* deal = Current();
  return offers_ && canShowSpecialDeal_ && deal != nullptr &&
         deal->State == SpecialDealState::Showing;
}

int64_t SpecialDealManager::CountDown() {
  SpecialDealSaveModel* deal = Current();
  if (!canShowSpecialDeal_ || deal == nullptr || deal->State != SpecialDealState::Showing) {
    return 0;
  }
  RestampIfAhead(*deal);
  const int64_t left = LeftSeconds(*deal);
  if (left > 0) return left;
  // The state changes before the message, so a listener that asks ShowSpecialDeal gets false.
  // Later calls return 0 at the top and do not send it again.
  canShowSpecialDeal_ = false;
  deal->State = SpecialDealState::Finish;
  Message::MessageManager::Instance().SendMessage(Message::MessageName::SpecialDealFinish);
  Save();
  return 0;
}

std::optional<SpecialDealConfigModel> SpecialDealManager::SpecialDealConfigModel() const {
  if (!offers_ || specialId_ < 1 || specialId_ > SPECIAL_DEAL_NUM) return std::nullopt;
  return (*offers_)[static_cast<std::size_t>(specialId_ - 1)];
}

bool SpecialDealManager::BuySpecialDeal() {
  // ShowSpecialDeal goes first because it proves that offers and a valid id exist, which the
  // dereference below relies on. CountDown then finishes a deal whose time ran out since it was
  // last asked.
  if (!ShowSpecialDeal() || CountDown() <= 0) {
    Utils::Debugger::LogError("SpecialDealManager: no special deal is showing, nothing granted");
    return false;
  }
  const ::SpecialDealConfigModel offer = *SpecialDealConfigModel();
  Current()->State = SpecialDealState::Finish;
  canShowSpecialDeal_ = false;
  // Written before the journal's forced save below takes it to disk with the gems and the box:
  // a stop after the grant never offers the deal again.
  Save();

  // The box is built now, so that it reaches the journal together with the diamonds.
  std::shared_ptr<OpenBoxModel> box;
  ShopBoxManager* shop = InstanceDataManager::Instance().ShopBoxManager();
  // BoxType is a position in the shop's list, counted from 0: with three rows, 3 is refused. The
  // diamonds are still granted then.
  if (shop == nullptr || offer.BoxType >= static_cast<int>(shop->BoxModelList().size())) {
    Utils::Debugger::LogError("SpecialDealManager: the deal's box " +
                              std::to_string(offer.BoxType) + " is not a shop box");
  } else {
    const ShopBoxModel& row = shop->BoxModelList()[static_cast<std::size_t>(offer.BoxType)];
    box = std::make_shared<OpenBoxModel>(BoxRewardController().GetShopBoxReward(row));
    // Uses the same `row.Id - 1` as ShopBoxManager::ShowBox, so the gems in the box get the reason
    // that belongs to this kind of box.
    box->JournalId = PendingRewardJournal::Instance().AddBox(*box, row.Id - 1, "special_deal");
  }
  auto diamonds = std::make_shared<JournaledCollectCurrencyModel>();
  diamonds->CurrencyType = CurrencyType::Diamonds;
  diamonds->Reason = GemsChangeReason::buy_specialdeal;
  diamonds->RewardNum = offer.Diamond;
  // The window payload carries this id so that collecting clears the same entry; amount and reason
  // must match in both.
  diamonds->JournalId = PendingRewardJournal::Instance().Add(
      "special_deal",
      {PendingReward{static_cast<int>(PropType::Currency), static_cast<int>(CurrencyType::Diamonds),
                     offer.Diamond, static_cast<int>(GemsChangeReason::buy_specialdeal), true}});

  RewardWindows::Current().ShowCollectCurrency(diamonds);
  if (box != nullptr) {
    const int position = offer.BoxType;
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) {
      // The lambda holds the box by shared pointer and does not capture this manager, so the
      // routine does not depend on the manager staying alive.
      engine->Post(
          [position, box] { engine::Engine::Current().StartRoutine(GetBoxReward(position, box)); });
    } else {
      Utils::Debugger::LogError("SpecialDealManager: no engine, the deal's box stays journaled");
    }
  }
  Message::MessageManager::Instance().SendMessage(Message::MessageName::SpecialDealFinish);
  return true;
}

engine::Routine SpecialDealManager::GetBoxReward(int boxPosition,
                                                 std::shared_ptr<OpenBoxModel> box) {
  co_await engine::WaitSeconds(BOX_REWARD_DELAY);
  // The shop is looked up again after the wait and the position tested again, because the manager
  // or its list may have changed meanwhile. That is why a position is passed and not a row
  // reference.
  ShopBoxManager* shop = InstanceDataManager::Instance().ShopBoxManager();
  if (shop == nullptr || boxPosition >= static_cast<int>(shop->BoxModelList().size())) {
    Utils::Debugger::LogError(
        "SpecialDealManager: no shop to open the deal's box; it stays "
        "journaled for the next start");
    co_return;
  }
  // The overload that takes a box shows the one already journaled; the other would draw new
  // rewards and journal them as well.
  shop->GetDiamondBoxReward(shop->BoxModelList()[static_cast<std::size_t>(boxPosition)],
                            std::move(box));
}
