/*
 * Turns the parsed CSV tables for chapters, monsters, cards, shop and rewards into typed rows.
 * Each table has a constexpr column list that pairs a header name with a function storing that
 * field in the row model, and the same list goes to both the loading step and the row-reading
 * step. The instance methods load a table by name and pass it to the matching static Read
 * function, which can also be called directly on a table that is already parsed. Tables looked up
 * by key become ordered dictionaries, the rest plain vectors. The functions at the end find a row
 * of a weighted reward table by its "ID", trying its expected position first.
 */
#include "data/tables/ChapterTableReaders.h"

#include <string>

#include "data/store/CommonDataHanadler.h"
#include "data/tables/ReaderSupport.h"

using tables_detail::Column;
using tables_detail::Field;
using tables_detail::LoadTable;
using tables_detail::ReadKeyed;
using tables_detail::ReadList;
using tables_detail::ReadRow;
using tables_detail::Rows;

namespace {

// --- ChapterInfo ---------------------------------------------------------------------------------
void ReadWave(ChapterDataModel& row, const Field& field, EnemyOrder order) {
  // Each wave column writes its own EnemyOrder, so within one row TryAdd can only refuse when the
  // header names the same column twice. The first text would stay in place, so the load is failed
  // through the field instead of quietly ignoring the second column.
  if (!row.EnemysDic.TryAdd(order, std::string(field.Text()))) {
    field.Fail("the wave column is repeated");
  }
}

// The array size has to follow the number of entries: one entry too many does not compile, while a
// size that is too large leaves a trailing entry made from empty braces. The trailing `false`
// marks a column as optional. When a side track column is left out, ReadWave never runs for it and
// EnemysDic has no entry for that order, so code using the row has to look up Order_1 and Order_2
// as possibly absent.
constexpr std::array<Column<ChapterDataModel>, 15> kChapterColumns{{
    {"ID", [](ChapterDataModel& r, const Field& f) { r.Id = f.Int(); }},
    {"theme_ID", [](ChapterDataModel& r, const Field& f) { r.ThemeId = f.Int(); }},
    {"chapter_ID", [](ChapterDataModel& r, const Field& f) { r.ChapterId = f.Int(); }},
    {"level_ID", [](ChapterDataModel& r, const Field& f) { r.LevelId = f.Int(); }},
    {"unlock_pedestal_ID", [](ChapterDataModel& r, const Field& f) { r.UnlockPedesNum = f.Int(); }},
    {"buy_tower_cost", [](ChapterDataModel& r, const Field& f) { r.TurretPrice = f.Int(); }},
    {"if_boss", [](ChapterDataModel& r, const Field& f) { r.IsBoss = f.Bool(); }},
    {"monster_order0",
     [](ChapterDataModel& r, const Field& f) { ReadWave(r, f, EnemyOrder::Order_Middle); }},
    // The side tracks may stay empty in a level: their columns may be left out.
    {"monster_order1",
     [](ChapterDataModel& r, const Field& f) { ReadWave(r, f, EnemyOrder::Order_1); }, false},
    {"monster_order2",
     [](ChapterDataModel& r, const Field& f) { ReadWave(r, f, EnemyOrder::Order_2); }, false},
    {"pass_reward_type", [](ChapterDataModel& r, const Field& f) { r.PassRewardType = f.Int(); }},
    {"reward_ID", [](ChapterDataModel& r, const Field& f) { r.RewardId = std::string(f.Text()); }},
    {"vip_reward_ID",
     [](ChapterDataModel& r, const Field& f) { r.VipRewardId = std::string(f.Text()); }},
    {"base_tower_level",
     [](ChapterDataModel& r, const Field& f) { r.TurretBuilderLevel = f.Int(); }},
    {"tower_space_level",
     [](ChapterDataModel& r, const Field& f) { r.NormalSpaceLevel = f.Int(); }},
}};

// --- MonsterInfo, MonsterSkill -------------------------------------------------------------------
// Hit points are the number and units as written; BigNumber compares by value, so its own
// normalising changes only the representation.
struct EnemyRow {
  // The finished part of the row; ReadEnemies moves it into the dictionary once EnemyHp is set.
  EnemyDataModel row;
  // Number and units arrive in separate columns, but SetNumber takes both at once. They wait here
  // until the whole row is read, which keeps the result independent of the order of the two
  // columns.
  double hp = 0.0;
  int hpUnits = 0;
};

// The two hit point columns fill the temporary fields of EnemyRow; the other five write straight
// into the model. A new column that maps to a single model field needs only an entry here, while
// one that has to be combined with another also needs a step in ReadEnemies.
constexpr std::array<Column<EnemyRow>, 7> kEnemyColumns{{
    {"monster_ID", [](EnemyRow& r, const Field& f) { r.row.EnemyId = f.Int(); }},
    {"monster_image", [](EnemyRow& r, const Field& f) { r.row.EnemyType = f.Int(); }},
    {"monster_hp", [](EnemyRow& r, const Field& f) { r.hp = f.Double(); }},
    {"monster_hp_units", [](EnemyRow& r, const Field& f) { r.hpUnits = f.Int(); }},
    {"monster_speed", [](EnemyRow& r, const Field& f) { r.row.MoveSpeed = f.Float(); }},
    {"monster_skill_ID", [](EnemyRow& r, const Field& f) { r.row.EnemySkillId = f.Int(); }},
    {"monster_coins", [](EnemyRow& r, const Field& f) { r.row.EnemyCoins = f.Int(); }},
}};

// PropertyParameter is kept as the text of the cell and not parsed here. "monster_skill_ID" also
// appears in MonsterInfo, where it fills EnemySkillId; here it fills SkillId, which becomes the
// dictionary key.
constexpr std::array<Column<EnemySkillModel>, 5> kSkillColumns{{
    {"monster_skill_ID", [](EnemySkillModel& r, const Field& f) { r.SkillId = f.Int(); }},
    {"skill_type", [](EnemySkillModel& r, const Field& f) { r.SkillType = f.Int(); }},
    {"skill_condition", [](EnemySkillModel& r, const Field& f) { r.ReleaseCondition = f.Int(); }},
    {"skill_condition_value",
     [](EnemySkillModel& r, const Field& f) { r.ReleaseConditionValue = f.Double(); }},
    {"skill_property_parameter",
     [](EnemySkillModel& r, const Field& f) { r.PropertyParameter = std::string(f.Text()); }},
}};

// --- CardInfo, CardName --------------------------------------------------------------------------
constexpr std::array<Column<AttributeCardModel>, 12> kCardColumns{{
    {"card_ID", [](AttributeCardModel& r, const Field& f) { r.CardID = std::string(f.Text()); }},
    {"card_level", [](AttributeCardModel& r, const Field& f) { r.CardLevel = f.Int(); }},
    {"card_level_cost", [](AttributeCardModel& r, const Field& f) { r.CardLevelUpCost = f.Int(); }},
    {"card_dec", [](AttributeCardModel& r, const Field& f) { r.Des = std::string(f.Text()); }},
    {"effect_atk", [](AttributeCardModel& r, const Field& f) { r.Atk = f.Float(); }},
    {"effect_fpq", [](AttributeCardModel& r, const Field& f) { r.Fpq = f.Float(); }},
    {"effect_sd", [](AttributeCardModel& r, const Field& f) { r.Sd = f.Float(); }},
    {"effect_atk_radius", [](AttributeCardModel& r, const Field& f) { r.AtkRadius = f.Float(); }},
    {"effect_buy_tower_cost",
     [](AttributeCardModel& r, const Field& f) { r.BuyTowerCost = f.Float(); }},
    {"effect_offline_earning",
     [](AttributeCardModel& r, const Field& f) { r.OfflineEarning = f.Float(); }},
    {"effect_freebonus_coins",
     [](AttributeCardModel& r, const Field& f) { r.FreebonusCoins = f.Float(); }},
    {"effect_freebonus_tower_num",
     [](AttributeCardModel& r, const Field& f) { r.FreebonusTowerNum = f.Float(); }},
}};

// Here "card_ID" is read as a number, while CardInfo keeps it as text. The two dictionaries
// therefore have different key types: this one takes the plain int, the card one takes the string
// built by CardKey.
constexpr std::array<Column<AttributeCardNameModel>, 4> kCardNameColumns{{
    {"ID", [](AttributeCardNameModel& r, const Field& f) { r.Id = f.Int(); }},
    {"card_ID", [](AttributeCardNameModel& r, const Field& f) { r.CardId = f.Int(); }},
    {"card_name",
     [](AttributeCardNameModel& r, const Field& f) { r.CardName = std::string(f.Text()); }},
    {"card_dec",
     [](AttributeCardNameModel& r, const Field& f) { r.CardDis = std::string(f.Text()); }},
}};

// --- ShopBox, RewardInfo, RewardPool, CardPool, MapBoxReward ------------------------------------
constexpr std::array<Column<ShopBoxModel>, 9> kShopBoxColumns{{
    {"ID", [](ShopBoxModel& r, const Field& f) { r.Id = f.Int(); }},
    {"box_ID", [](ShopBoxModel& r, const Field& f) { r.BoxId = f.Int(); }},
    {"box_name", [](ShopBoxModel& r, const Field& f) { r.BoxName = std::string(f.Text()); }},
    {"box_price", [](ShopBoxModel& r, const Field& f) { r.BoxPrice = f.Int(); }},
    {"box_reward_coins", [](ShopBoxModel& r, const Field& f) { r.RewardCoinsRate = f.Int(); }},
    {"box_reward_cardcurrency",
     [](ShopBoxModel& r, const Field& f) { r.RewardBrush = std::string(f.Text()); }},
    {"box_reward_num", [](ShopBoxModel& r, const Field& f) { r.RewardCardNum = f.Int(); }},
    {"reward_pool_ID", [](ShopBoxModel& r, const Field& f) { r.PoolId = f.Int(); }},
    {"box_reward_range",
     [](ShopBoxModel& r, const Field& f) { r.CardTypeRange = std::string(f.Text()); }},
}};

// Id has to equal the row's position counted from 1 for RewardInfoRowById to find it directly.
// RewardId is a separate number and plays no part in that lookup.
constexpr std::array<Column<RewardInfoModel>, 4> kRewardInfoColumns{{
    {"ID", [](RewardInfoModel& r, const Field& f) { r.Id = f.Int(); }},
    {"reward_ID", [](RewardInfoModel& r, const Field& f) { r.RewardId = f.Int(); }},
    {"reward_info",
     [](RewardInfoModel& r, const Field& f) { r.RewardInfoStr = std::string(f.Text()); }},
    {"reward_weight", [](RewardInfoModel& r, const Field& f) { r.Weight = f.Int(); }},
}};

// Id is again the position counted from 1, used by RewardPoolRowById; PoolId and CardId are not
// checked by that lookup. CardNumRange stays as unparsed text.
constexpr std::array<Column<ShopBoxRewardInfoModel>, 7> kRewardPoolColumns{{
    {"ID", [](ShopBoxRewardInfoModel& r, const Field& f) { r.Id = f.Int(); }},
    {"reward_pool_ID", [](ShopBoxRewardInfoModel& r, const Field& f) { r.PoolId = f.Int(); }},
    {"card_ID", [](ShopBoxRewardInfoModel& r, const Field& f) { r.CardId = f.Int(); }},
    {"card_num_range",
     [](ShopBoxRewardInfoModel& r, const Field& f) { r.CardNumRange = std::string(f.Text()); }},
    {"card_weight", [](ShopBoxRewardInfoModel& r, const Field& f) { r.CardWeight = f.Int(); }},
    {"map_condition", [](ShopBoxRewardInfoModel& r, const Field& f) { r.MapCondition = f.Int(); }},
    {"tower_condition",
     [](ShopBoxRewardInfoModel& r, const Field& f) { r.TowerCondition = f.Int(); }},
}};

// Same position rule for CardPoolRowById. The model spells its field ID rather than Id, which is
// one reason RowById takes an accessor instead of naming the field.
constexpr std::array<Column<AttributeCardRewardModel>, 6> kCardPoolColumns{{
    {"ID", [](AttributeCardRewardModel& r, const Field& f) { r.ID = f.Int(); }},
    {"card_pool_ID", [](AttributeCardRewardModel& r, const Field& f) { r.PoolId = f.Int(); }},
    {"card_ID", [](AttributeCardRewardModel& r, const Field& f) { r.CardId = f.Int(); }},
    {"weight", [](AttributeCardRewardModel& r, const Field& f) { r.CardWeight = f.Int(); }},
    {"tower_condition",
     [](AttributeCardRewardModel& r, const Field& f) { r.TowerCondition = f.Int(); }},
    {"map_condition",
     [](AttributeCardRewardModel& r, const Field& f) { r.MapCondition = f.Int(); }},
}};

// "reward_ID" is stored as text in RewardStr, unlike the column of the same name in RewardInfo,
// which is read as a number.
constexpr std::array<Column<MapBoxModel>, 5> kMapBoxColumns{{
    {"ID", [](MapBoxModel& r, const Field& f) { r.Id = f.Int(); }},
    {"map_box_ID", [](MapBoxModel& r, const Field& f) { r.MapBoxId = f.Int(); }},
    {"theme_ID", [](MapBoxModel& r, const Field& f) { r.ThemeId = f.Int(); }},
    {"chapter_ID", [](MapBoxModel& r, const Field& f) { r.ChapterId = f.Int(); }},
    {"reward_ID", [](MapBoxModel& r, const Field& f) { r.RewardStr = std::string(f.Text()); }},
}};

// --- Compensation, ShopBrush -------------------------------------------------------------------
constexpr std::array<Column<CompensationModel>, 12> kCompensationColumns{{
    {"Edition", [](CompensationModel& r, const Field& f) { r.BeforeLevel = f.Int(); }},
    {"levelID", [](CompensationModel& r, const Field& f) { r.NowLevel = f.Int(); }},
    {"basetowetlevel", [](CompensationModel& r, const Field& f) { r.BuilderLevel = f.Int(); }},
    {"mergespacelevel", [](CompensationModel& r, const Field& f) { r.SpaceLevel = f.Int(); }},
    {"diamond", [](CompensationModel& r, const Field& f) { r.Diamond = f.Int(); }},
    {"cardcurrency", [](CompensationModel& r, const Field& f) { r.Cardcurrency = f.Int(); }},
    {"card1001", [](CompensationModel& r, const Field& f) { r.Card_1001 = f.Int(); }},
    {"card1002", [](CompensationModel& r, const Field& f) { r.Card_1002 = f.Int(); }},
    {"card1003", [](CompensationModel& r, const Field& f) { r.Card_1003 = f.Int(); }},
    {"card1004", [](CompensationModel& r, const Field& f) { r.Card_1004 = f.Int(); }},
    {"card1007", [](CompensationModel& r, const Field& f) { r.Card_1007 = f.Int(); }},
    {"card1008", [](CompensationModel& r, const Field& f) { r.Card_1008 = f.Int(); }},
}};

// "CurrencyNum" fills RewardNum, so the header name and the field name differ; renaming one does
// not require renaming the other.
constexpr std::array<Column<ShopBrushModel>, 4> kShopBrushColumns{{
    {"ID", [](ShopBrushModel& r, const Field& f) { r.Id = f.Int(); }},
    {"Price", [](ShopBrushModel& r, const Field& f) { r.Price = f.Int(); }},
    {"CurrencyNum", [](ShopBrushModel& r, const Field& f) { r.RewardNum = f.Int(); }},
    {"Name", [](ShopBrushModel& r, const Field& f) { r.Name = std::string(f.Text()); }},
}};

// Returns a pointer into `rows`, valid only while that vector lives and is not changed, or nullptr
// when no row has the id. With IDs 1, 3, 2 in file order, asking for 2 looks at index 1, finds 3,
// logs the mismatch and returns the row at index 2. Asking for 4 logs that the row does not exist
// and returns nullptr.
template <typename Row, typename IdOf>
const Row* RowById(const std::vector<Row>& rows, int id, std::string_view tableName, IdOf idOf) {
  // The `id >= 1` test has to come first: it keeps zero and negative ids away from the unsigned
  // cast and from the index `id - 1`. An empty vector fails the size test for every id.
  if (id >= 1 && static_cast<std::size_t>(id) <= rows.size() && idOf(rows[id - 1]) == id) {
    return &rows[id - 1];
  }
  // The direct lookup can fail for two reasons, so the range is tested again before indexing: a
  // row inside the range reports the "ID" it carries, and a position outside it is reported as
  // missing.
  std::string found = id >= 1 && static_cast<std::size_t>(id) <= rows.size()
                          ? "holds \"ID\" " + std::to_string(idOf(rows[id - 1]))
                          : "does not exist";
  const Row* match = nullptr;
  // A linear scan, reached only after a mismatch. If several rows share the id, the first in list
  // order wins.
  for (const Row& row : rows) {
    if (idOf(row) == id) {
      match = &row;
      break;
    }
  }
  // Runs before the return for both outcomes, so a lookup repaired by the scan is reported as well
  // as one that finds nothing.
  tables_detail::LogTableError(std::string(tableName) + ": row " + std::to_string(id) + " " +
                               found + ", expected \"ID\" " + std::to_string(id) +
                               (match ? "; using the row with that \"ID\"" : "; no row has it"));
  return match;
}

}  // namespace

// --- ChapterCongfigReader ------------------------------------------------------------------------

std::string ChapterCongfigReader::ChapterTableName(int themeId) {
  // The number is appended without padding or a range check: theme 12 gives "ChapterInfo12".
  return "ChapterInfo" + std::to_string(themeId);
}

// The key is LevelId, not the row's own Id. Inside the member functions the dictionary type needs
// the leading `::`, because a method of the same name hides the alias.
ChapterConfigDic ChapterCongfigReader::ReadChapters(const CSVTable& table) {
  return ReadKeyed<::ChapterConfigDic>(table, kChapterColumns,
                                       [](const ChapterDataModel& r) { return r.LevelId; });
}

// The load and the row reading must use the same column list, since the readers rely on the
// columns the load was asked for.
ChapterConfigDic ChapterCongfigReader::ChapterConfigDic(int themeId) {
  return ReadChapters(LoadTable(ChapterTableName(themeId), kChapterColumns, Rows::AtLeastOne));
}

// The saved theme is looked up at the moment of the call, so two calls can return different
// chapters if the theme changes in between.
ChapterConfigDic ChapterCongfigReader::ChapterConfigDic() {
  return ChapterConfigDic(CommonDataHanadler::Instance().CurrentThemeId());
}

// Written as its own loop instead of using ReadKeyed, because each record is first read into an
// EnemyRow and then reduced to the model it contains.
EnemyDataDic ChapterCongfigReader::ReadEnemies(const CSVTable& table) {
  ::EnemyDataDic dic;
  for (const CSVRecord& record : table.Records) {
    EnemyRow read = ReadRow(table, record, kEnemyColumns);
    // Must come after ReadRow has filled both parts and before the model is moved away.
    read.row.EnemyHp.SetNumber(read.hp, read.hpUnits);
    // The key is copied out first so that it is not read through an object that is being moved
    // from in the same call.
    int id = read.row.EnemyId;
    // The result is not used: when a monster_ID is repeated, the first row stays and later ones
    // are dropped.
    dic.TryAdd(id, std::move(read.row));
  }
  return dic;
}

EnemyDataDic ChapterCongfigReader::EnemyDataDic() {
  return ReadEnemies(LoadTable("MonsterInfo", kEnemyColumns, Rows::AtLeastOne));
}

EnemySkillDic ChapterCongfigReader::ReadSkills(const CSVTable& table) {
  return ReadKeyed<::EnemySkillDic>(table, kSkillColumns,
                                    [](const EnemySkillModel& r) { return r.SkillId; });
}

EnemySkillDic ChapterCongfigReader::EnemySkillDic() {
  return ReadSkills(LoadTable("MonsterSkill", kSkillColumns, Rows::AtLeastOne));
}

// --- AttributeCardReader -------------------------------------------------------------------------

std::string AttributeCardReader::CardKey(std::string_view cardId, int level) {
  // The separator keeps id and level apart: "200" at level 11 gives "200_11", while "2001" at
  // level 1 gives "2001_1". The id text is used exactly as given, so a lookup must pass it in the
  // same form as the table, leading zeros included.
  return std::string(cardId) + "_" + std::to_string(level);
}

// A card has one row per level, so the id alone would not be unique; the key joins both. ReadCards
// and ReadNames name a column as the last argument, and theirs are the tables whose duplicate keys
// fail the load.
AttributeCardModelDic AttributeCardReader::ReadCards(const CSVTable& table) {
  return ReadKeyed<::AttributeCardModelDic>(
      table, kCardColumns,
      [](const AttributeCardModel& r) { return CardKey(r.CardID, r.CardLevel); }, "card_level");
}

// Keyed by CardId; the row's Id is stored but cannot be used for a lookup in this dictionary.
AttributeCardNameDic AttributeCardReader::ReadNames(const CSVTable& table) {
  return ReadKeyed<::AttributeCardNameDic>(
      table, kCardNameColumns, [](const AttributeCardNameModel& r) { return r.CardId; }, "card_ID");
}

AttributeCardModelDic AttributeCardReader::AttributeCardModelDic() {
  return ReadCards(LoadTable("CardInfo", kCardColumns, Rows::AtLeastOne));
}

AttributeCardNameDic AttributeCardReader::AttributeCardNameModelDic() {
  return ReadNames(LoadTable("CardName", kCardNameColumns, Rows::AtLeastOne));
}

// --- lists ---------------------------------------------------------------------------------------

std::vector<ShopBoxModel> BoxInfoReader::Read(const CSVTable& table) {
  return ReadList(table, kShopBoxColumns);
}
std::vector<ShopBoxModel> BoxInfoReader::BoxInfoList() {
  return Read(LoadTable("ShopBox", kShopBoxColumns, Rows::AtLeastOne));
}

// Row order matters for this list and the two below it: the lookups by "ID" expect row n at index
// n - 1. Sorting or filtering the result would send them to the logged scan.
std::vector<RewardInfoModel> BoxRewardReader::ReadRewardInfo(const CSVTable& table) {
  return ReadList(table, kRewardInfoColumns);
}
std::vector<ShopBoxRewardInfoModel> BoxRewardReader::ReadRewardPool(const CSVTable& table) {
  return ReadList(table, kRewardPoolColumns);
}
std::vector<AttributeCardRewardModel> BoxRewardReader::ReadCardPool(const CSVTable& table) {
  return ReadList(table, kCardPoolColumns);
}
std::vector<MapBoxModel> BoxRewardReader::ReadMapBoxes(const CSVTable& table) {
  return ReadList(table, kMapBoxColumns);
}
std::vector<RewardInfoModel> BoxRewardReader::BoxRewardInfoList() {
  return ReadRewardInfo(LoadTable("RewardInfo", kRewardInfoColumns, Rows::AtLeastOne));
}
std::vector<ShopBoxRewardInfoModel> BoxRewardReader::ShopBoxRewardInfoList() {
  return ReadRewardPool(LoadTable("RewardPool", kRewardPoolColumns, Rows::AtLeastOne));
}
std::vector<AttributeCardRewardModel> BoxRewardReader::AttributeCardRewardInfoList() {
  return ReadCardPool(LoadTable("CardPool", kCardPoolColumns, Rows::AtLeastOne));
}
std::vector<MapBoxModel> BoxRewardReader::MapBoxRewardInfoList() {
  return ReadMapBoxes(LoadTable("MapBoxReward", kMapBoxColumns, Rows::AtLeastOne));
}

std::vector<CompensationModel> CompensationReader::Read(const CSVTable& table) {
  return ReadList(table, kCompensationColumns);
}
// The one table here that may have no rows, so callers have to accept an empty vector; the other
// loads ask for at least one row.
std::vector<CompensationModel> CompensationReader::CompensationInfoList() {
  return Read(LoadTable("Compensation", kCompensationColumns, Rows::MayBeEmpty));
}

std::vector<ShopBrushModel> ShopBrushReader::Read(const CSVTable& table) {
  return ReadList(table, kShopBrushColumns);
}
std::vector<ShopBrushModel> ShopBrushReader::ShopBrushModelList() {
  return Read(LoadTable("ShopBrush", kShopBrushColumns, Rows::AtLeastOne));
}

// --- rows drawn by position ------------------------------------------------------------------

const RewardInfoModel* RewardInfoRowById(const std::vector<RewardInfoModel>& rows, int id) {
  // The table name only serves the log message; the lookup works on the vector passed in, which
  // has to be the complete list for positions to match.
  return RowById(rows, id, "RewardInfo", [](const RewardInfoModel& r) { return r.Id; });
}

const ShopBoxRewardInfoModel* RewardPoolRowById(const std::vector<ShopBoxRewardInfoModel>& rows,
                                                int id) {
  return RowById(rows, id, "RewardPool", [](const ShopBoxRewardInfoModel& r) { return r.Id; });
}

// As with the two lookups above, the result can be nullptr and must be tested before use, and it
// does not own the row: the caller keeps the list alive while using it.
const AttributeCardRewardModel* CardPoolRowById(const std::vector<AttributeCardRewardModel>& rows,
                                                int id) {
  return RowById(rows, id, "CardPool", [](const AttributeCardRewardModel& r) { return r.ID; });
}
