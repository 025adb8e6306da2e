/*
 * Draws the contents of reward boxes from tables that the constructor loads once. Pass boxes turn
 * a list of reward ids into one weighted draw each, shop boxes combine coins, card currency and
 * several different cards, and compensation reads a fixed row by level. Each of these three entry
 * points resets the shared openBoxModel_, fills it and returns it, so a result holds only the
 * latest box. Card draws first filter rows by chapter and unlocked tower, then DrawIndex picks
 * among the rows left.
 */
#include "data/managers/BoxRewardController.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <string>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/tables/CSVModelManager.h"
#include "shell/Debugger.h"
#include "shell/RandomUtil.h"

namespace {

// Empty pieces are kept, so "3;;7" gives three and an empty text gives one. The pieces are views
// into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be one number: "12a", " 12", "+5" and values outside int all give nullopt.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// "n", or "a|b" drawn uniformly from a to b (both included).
std::optional<int> ParseAmount(std::string_view text, std::string_view what) {
  const std::size_t bar = text.find('|');
  if (bar == std::string_view::npos) {
    if (auto n = ParseInt(text)) return n;
  } else {
    auto low = ParseInt(text.substr(0, bar));
    auto high = ParseInt(text.substr(bar + 1));
    // A reversed range such as "5|2" is not swapped; like a half that does not parse, it falls
    // through to the log below.
    if (low && high && *low <= *high) return RandomUtil::GetIntRandom(*low, *high);
  }
  Utils::Debugger::LogError("BoxRewardController: " + std::string(what) + " \"" +
                            std::string(text) + "\" is not an amount or a range a|b");
  return std::nullopt;
}

// The rows promise "ID" = position; a row that breaks it is logged (the draw takes rows by
// position either way).
template <typename Row, typename IdOf>
void CheckIdsArePositions(const std::vector<Row>& rows, std::string_view table, IdOf idOf) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (idOf(rows[i]) != static_cast<int>(i) + 1) {
      Utils::Debugger::LogError(std::string(table) + ": row " + std::to_string(i + 1) +
                                " holds \"ID\" " + std::to_string(idOf(rows[i])) +
                                ", expected its position");
      // One report per table is enough, since a single inserted row puts the ones after it out of
      // place too.
      return;
    }
  }
}

// One weighted draw over the candidates' positions; nullopt when none has a weight above 0.
std::optional<std::size_t> DrawIndex(const std::vector<std::pair<std::size_t, int>>& candidates) {
  std::vector<RandomUtil::RandomObject> objects;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].second > 0) {
      // The object carries the index within the candidates, not the table position. With
      // candidates (4, weight 0) and (7, weight 30) the draw returns 1, and the caller reads table
      // row 7 from that candidate's first member.
      objects.emplace_back(candidates[i].second, static_cast<int32_t>(i));
    }
  }
  if (objects.empty()) return std::nullopt;
  auto drawn = RandomUtil::GetRandomNumberByWeight(objects);
  if (!drawn) return std::nullopt;
  return static_cast<std::size_t>(*drawn);
}

// The cap of a pool row: the number after "|" in its card range, 0 without one.
int CapOf(const ShopBoxRewardInfoModel& row) {
  const std::size_t bar = row.CardNumRange.find('|');
  // A cap of 0 means no extra cards: each picked row starts with one card, which is already above
  // it.
  if (bar == std::string::npos) return 0;
  auto cap = ParseInt(std::string_view(row.CardNumRange).substr(bar + 1));
  if (!cap) {
    Utils::Debugger::LogError("RewardPool: row " + std::to_string(row.Id) + " card range \"" +
                              row.CardNumRange + "\" has no cap");
    return 0;
  }
  return *cap;
}

}  // namespace

BoxRewardController::BoxRewardController() {
  CSVModelManager* tables = InstanceDataManager::Instance().CSVModelManager();
  if (tables == nullptr) {
    Utils::Debugger::LogError("BoxRewardController: no table manager, boxes are empty");
  } else {
    // The loads share one try, so the first that throws also leaves the tables after it unset.
    try {
      rewardInfo_ = tables->BoxRewardInfoList();
      rewardPool_ = tables->ShopBoxRewardModelList();
      cardPool_ = tables->AttributeCardRewardList();
    } catch (const std::exception& error) {
      Utils::Debugger::LogError(std::string("BoxRewardController: ") + error.what());
    }
  }
  // Empty lists stand in for tables that did not load, so the draws can dereference the pointers
  // unchecked and just find no candidates.
  if (!rewardInfo_) rewardInfo_ = std::make_shared<const std::vector<RewardInfoModel>>();
  if (!rewardPool_) rewardPool_ = std::make_shared<const std::vector<ShopBoxRewardInfoModel>>();
  if (!cardPool_) cardPool_ = std::make_shared<const std::vector<AttributeCardRewardModel>>();
  CheckIdsArePositions(*rewardInfo_, "RewardInfo", [](const auto& r) { return r.Id; });
  CheckIdsArePositions(*rewardPool_, "RewardPool", [](const auto& r) { return r.Id; });
  CheckIdsArePositions(*cardPool_, "CardPool", [](const auto& r) { return r.ID; });
}

// --- conditions ----------------------------------------------------------------------------------

int BoxRewardController::CurrentChapterId() const {
  // The chapter manager's current row takes precedence; the saved chapter id serves only when
  // there is no manager or no row.
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    if (const ChapterDataModel* row = chapters->ChapterDataModel()) return row->ChapterId;
  }
  return CommonDataHanadler::Instance().CurrentChapterId();
}

bool BoxRewardController::ConditionsHold(int mapCondition, int towerCondition) {
  // The map condition is a minimum: a row with 3 is open in chapter 3 and later ones.
  if (CurrentChapterId() < mapCondition) return false;
  if (towerCondition == 0) return true;  // no tower asked for
  TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager();
  if (cards == nullptr) {
    Utils::Debugger::LogError("BoxRewardController: no card manager for a tower condition");
    return false;
  }
  try {
    return cards->IsTurretCardUnlock(towerCondition);
  } catch (const std::invalid_argument& error) {
    Utils::Debugger::LogError("BoxRewardController: tower condition " +
                              std::to_string(towerCondition) + ": " + error.what());
    // A tower id that the card manager rejects closes just this row; the draw goes on with the
    // others.
    return false;
  }
}

// --- pass boxes ----------------------------------------------------------------------------------

OpenBoxModel BoxRewardController::GetPassBoxReward(std::string_view rewardStr, bool waveBoss) {
  // The member still holds the previous box, whose rewards would otherwise be added to this one.
  openBoxModel_ = OpenBoxModel();
  if (rewardStr.empty()) return openBoxModel_;
  openBoxModel_.OpenPassBoxReward = waveBoss;
  for (std::string_view piece : Split(rewardStr, ';')) {
    // Doubled or trailing separators are ignored without a log, so "3;;7;" draws for ids 3 and 7.
    if (piece.empty()) continue;
    auto rewardId = ParseInt(piece);
    if (!rewardId) {
      Utils::Debugger::LogError("BoxRewardController: reward id \"" + std::string(piece) +
                                "\" is not a number");
      continue;
    }
    auto model = GetPassRewardInfoModel(*rewardId);
    // An amount of 0 is a drawn blank, and it is dropped here. A failed draw or parse also adds
    // nothing, and the remaining ids are still handled.
    if (model && model->RewardNum > 0) openBoxModel_.AddModel(*model);
  }
  return openBoxModel_;
}

std::optional<BoxRewardModel> BoxRewardController::GetPassRewardInfoModel(int rewardId) {
  std::vector<std::pair<std::size_t, int>> candidates;
  for (std::size_t i = 0; i < rewardInfo_->size(); ++i) {
    const RewardInfoModel& row = (*rewardInfo_)[i];
    // No chapter or tower condition applies at this stage, and rows with a weight of 0 or less are
    // left out by DrawIndex.
    if (row.RewardId == rewardId) candidates.emplace_back(i, row.Weight);
  }
  auto drawn = DrawIndex(candidates);
  if (!drawn) return std::nullopt;
  const RewardInfoModel& row = (*rewardInfo_)[candidates[*drawn].first];

  BoxRewardModel model;
  model.Id = row.Id;
  const auto fields = Split(row.RewardInfoStr, REWARD_INFO_STR_CHAR);
  // A row with too few fields is a valid blank: it takes its share of the weight but yields
  // nothing, and it is not logged as a parse error would be.
  if (static_cast<int>(fields.size()) < REWARD_INFO_ARR_LENGTH) return model;  // type 0, amount 0
  auto type = ParseInt(fields[0]);
  auto child = ParseInt(fields[1]);
  auto amount = ParseAmount(fields[2], "RewardInfo amount");
  if (!type || !child || !amount) {
    Utils::Debugger::LogError("RewardInfo: row " + std::to_string(row.Id) + " reward \"" +
                              row.RewardInfoStr + "\" does not parse");
    return std::nullopt;
  }
  model.RewardType = *type;
  model.RewardChildType = *child;
  if (model.RewardType == static_cast<int>(PropType::AttributeCard)) {
    // For attribute cards the second field names a pool or a card, so it is replaced by the id of
    // the card actually won. If no card qualifies, the whole reward is lost.
    model.RewardChildType = GetRewardAttributeCardID(*child);
    if (model.RewardChildType == -1) return std::nullopt;
  }
  model.RewardNum = *amount;
  return model;
}

int BoxRewardController::GetRewardAttributeCardID(int cardPool) {
  // Values below 1000 are pool numbers, the rest are card ids. 3 draws by weight among the open
  // rows of pool 3, while 2001 asks for exactly that card.
  if (cardPool < 1000) {
    std::vector<std::pair<std::size_t, int>> candidates;
    for (std::size_t i = 0; i < cardPool_->size(); ++i) {
      const AttributeCardRewardModel& row = (*cardPool_)[i];
      if (row.PoolId == cardPool && row.CardWeight > 0 &&
          ConditionsHold(row.MapCondition, row.TowerCondition)) {
        candidates.emplace_back(i, row.CardWeight);
      }
    }
    auto drawn = DrawIndex(candidates);
    if (!drawn) return -1;
    return (*cardPool_)[candidates[*drawn].first].CardId;
  }
  // Nothing is drawn here: one open row for the card is enough, and its weight counts only as
  // above 0 or not.
  for (const AttributeCardRewardModel& row : *cardPool_) {
    if (row.CardId == cardPool && row.CardWeight > 0 &&
        ConditionsHold(row.MapCondition, row.TowerCondition)) {
      return cardPool;
    }
  }
  return -1;
}

// --- shop boxes ----------------------------------------------------------------------------------

OpenBoxModel BoxRewardController::GetShopBoxReward(const ShopBoxModel& row) {
  openBoxModel_ = OpenBoxModel();
  if (row.RewardCoinsRate > 0) {
    int64_t price = 0;
    if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
      // Coins scale with the current chapter: a rate of 3 at a tower price of 500 gives 1500.
      // Without a chapter row the price stays 0 and is logged.
      if (const ChapterDataModel* level = chapters->ChapterDataModel()) price = level->TurretPrice;
    }
    if (price == 0) Utils::Debugger::LogError("BoxRewardController: no tower price for coins");
    openBoxModel_.AddModel({row.Id, static_cast<int>(PropType::Currency),
                            static_cast<int>(CurrencyType::Coins),
                            static_cast<int64_t>(row.RewardCoinsRate) * price});
  }
  // An empty text and "0" both mean no card currency, so neither reaches the parser or the amount
  // draw.
  if (!row.RewardBrush.empty() && row.RewardBrush != "0") {
    if (auto brush = ParseAmount(row.RewardBrush, "ShopBox card currency")) {
      openBoxModel_.AddModel({row.Id, static_cast<int>(PropType::Currency),
                              static_cast<int>(CurrencyType::Brush), *brush});
    }
  }
  if (!row.CardTypeRange.empty()) {
    for (BoxRewardModel& card : GetShopRewardInfoModelList(row)) {
      openBoxModel_.AddModel(std::move(card));
    }
  }
  openBoxModel_.OpenPassBoxReward = false;
  return openBoxModel_;
}

// The contents are fixed and skip the weights and conditions of the tables.
std::vector<BoxRewardModel> BoxRewardController::FirstOpenFreeBox() {
  return {{1, static_cast<int>(PropType::AttributeCard), 2001, 1},
          {2, static_cast<int>(PropType::Card), 1002, 1}};
}

std::vector<BoxRewardModel> BoxRewardController::GetShopRewardInfoModelList(
    const ShopBoxModel& row) {
  CommonDataHanadler& saved = CommonDataHanadler::Instance();
  if (saved.FirstToOpenShopBox() && row.Id == FREE_BOX_ID) {
    // Cleared before the fixed cards are returned, so the next opening of the free box takes the
    // drawn path. Opening another box first leaves the flag set.
    saved.SetFirstToOpenShopBox(false);
    return FirstOpenFreeBox();
  }
  auto kinds = ParseAmount(row.CardTypeRange, "ShopBox kinds");
  if (!kinds) return {};

  std::vector<std::pair<std::size_t, int>> candidates;
  for (std::size_t i = 0; i < rewardPool_->size(); ++i) {
    const ShopBoxRewardInfoModel& pool = (*rewardPool_)[i];
    if (pool.PoolId == row.PoolId && pool.CardWeight > 0 &&
        ConditionsHold(pool.MapCondition, pool.TowerCondition)) {
      candidates.emplace_back(i, pool.CardWeight);
    }
  }
  // A negative count is raised to 0 before the cast, which would otherwise make it huge. Limiting
  // it to the candidates matters because each row can be picked just once.
  const std::size_t k = std::min(static_cast<std::size_t>(std::max(*kinds, 0)), candidates.size());

  // k different rows by weight: a row drawn again is drawn anew, which is the same as drawing
  // from the rows not yet picked.
  struct Picked {
    // Points into the table that rewardPool_ keeps alive, so erasing candidates does not affect
    // it.
    const ShopBoxRewardInfoModel* row;
    int cards;
    int cap;
  };
  std::vector<Picked> picked;
  while (picked.size() < k) {
    auto drawn = DrawIndex(candidates);
    if (!drawn) break;
    const ShopBoxRewardInfoModel& pool = (*rewardPool_)[candidates[*drawn].first];
    picked.push_back({&pool, 1, CapOf(pool)});
    // Later candidates move down by one, so the drawn index must be used before this erase and not
    // after it.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(*drawn));
  }

  // Each picked row already has one card: 10 cards over 3 rows leave 7 to hand out. If the box has
  // fewer cards than rows, this is negative and each row keeps its one card.
  int64_t rest = static_cast<int64_t>(row.RewardCardNum) - static_cast<int64_t>(picked.size());
  auto belowCap = [&] {
    return std::any_of(picked.begin(), picked.end(),
                       [](const Picked& p) { return p.cards < p.cap; });
  };
  // Without the cap test the loop would never end once the rows are full; cards still left then
  // are not given. A round in which the draws are all 0 is simply repeated.
  while (rest > 0 && belowCap()) {
    for (Picked& p : picked) {
      const int extra = p.cards < p.cap ? RandomUtil::GetIntRandom(0, p.cap - p.cards) : 0;
      // Limits the draw to the cards left. With 7 left and caps 5, 5 and 0, draws of 4 and 4 give
      // 4 and then 3, so the rows end at 5, 4 and 1, which is 10 in total.
      const int given = static_cast<int>(std::min<int64_t>(extra, rest));
      p.cards += given;
      rest -= given;
    }
  }

  std::vector<BoxRewardModel> records;
  for (const Picked& p : picked) {
    records.push_back(
        {p.row->Id, static_cast<int>(PropType::AttributeCard), p.row->CardId, p.cards});
  }
  // Sorts by the record type's own less-than comparison; records equal under it stay in the order
  // drawn.
  std::stable_sort(records.begin(), records.end());
  return records;
}

// --- compensation --------------------------------------------------------------------------------

OpenBoxModel BoxRewardController::GetOldUserCompensationReward() {
  openBoxModel_ = OpenBoxModel();
  CSVModelManager* tables = InstanceDataManager::Instance().CSVModelManager();
  // Levels count from 1 and rows from 0, so level 1 reads the first row and level 0 gives -1,
  // which is refused below.
  const int position = GameStateManager::Instance().CompensationBeforeLevel - 1;
  std::shared_ptr<const std::vector<CompensationModel>> rows;
  try {
    if (tables != nullptr) rows = tables->CompensationModelList();
  } catch (const std::exception& error) {
    Utils::Debugger::LogError(std::string("BoxRewardController: ") + error.what());
  }
  // A missing table manager and a failed load both leave rows null, so they end here too, with an
  // empty box as the result.
  if (!rows || position < 0 || static_cast<std::size_t>(position) >= rows->size()) {
    Utils::Debugger::LogError("BoxRewardController: no compensation row for level " +
                              std::to_string(position + 1));
    return openBoxModel_;
  }
  const CompensationModel& row = (*rows)[static_cast<std::size_t>(position)];
  // Each line ties an amount column to the item it pays. The ids are not unique: both currencies
  // and the first card have 1.
  const struct {
    int id;
    PropType type;
    int child;
    int amount;
  } lines[] = {
      {1, PropType::Currency, static_cast<int>(CurrencyType::Diamonds), row.Diamond},
      {1, PropType::Currency, static_cast<int>(CurrencyType::Brush), row.Cardcurrency},
      {1, PropType::Card, 1001, row.Card_1001},
      {2, PropType::Card, 1002, row.Card_1002},
      {3, PropType::Card, 1003, row.Card_1003},
      {4, PropType::Card, 1004, row.Card_1004},
      {5, PropType::Card, 1007, row.Card_1007},
      {6, PropType::Card, 1008, row.Card_1008},
  };
  for (const auto& line : lines) {
    // Columns of 0 or less are left out, so the box lists only what is really paid.
    if (line.amount > 0) {
      openBoxModel_.AddModel({line.id, static_cast<int>(line.type), line.child, line.amount});
    }
  }
  return openBoxModel_;
}
