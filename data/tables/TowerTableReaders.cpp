/*
 * Turns the tower, builder, merge-space, pedestal, unit and chapter-tower tables into typed lists
 * and dictionaries. A constexpr array per table pairs header names with small functions that store
 * one field, and ReadRow applies them to each record. The methods without a table argument load a
 * shipped table, checked against that same array and required to have a row, and pass it on to
 * Read or ReadList. On a repeated key, the basic tower, builder and merge-space dictionaries keep
 * the first row, while the other dictionaries fail the load.
 */
#include "data/tables/TowerTableReaders.h"

#include <string>

#include "data/tables/ReaderSupport.h"

using tables_detail::Column;
using tables_detail::FailDuplicate;
using tables_detail::Field;
using tables_detail::LoadTable;
using tables_detail::ReadKeyed;
using tables_detail::ReadRow;
using tables_detail::Rows;

namespace {

// --- TowerQuality --------------------------------------------------------------------------------
// The big-number pairs are collected first and become numbers once the whole row is read, so the
// order of the two columns in the file does not matter.
struct AttributeRow {
  // ATK and DotATK inside it keep their defaults until ReadList sets them from the four fields
  // below.
  TurretAttributeModel row;
  double atk = 0.0;
  int atkUnits = 0;
  double dotAtk = 0.0;
  int dotAtkUnits = 0;
};

// The size must equal the number of entries: a spare slot would have an empty name and still count
// as required, so CheckShape would look for a column with no name. The first entry is also the
// column named when the table has no rows.
constexpr std::array<Column<AttributeRow>, 20> kAttributeColumns{{
    {"ID", [](AttributeRow& r, const Field& f) { r.row.Id = f.Int(); }},
    {"tower_ID", [](AttributeRow& r, const Field& f) { r.row.TowerID = f.Int(); }},
    {"tower_level", [](AttributeRow& r, const Field& f) { r.row.Level = f.Int(); }},
    {"attack_type", [](AttributeRow& r, const Field& f) { r.row.AttackType = f.Int(); }},
    {"tower_atk", [](AttributeRow& r, const Field& f) { r.atk = f.Double(); }},
    {"tower_atk_units", [](AttributeRow& r, const Field& f) { r.atkUnits = f.Int(); }},
    {"tower_fpq", [](AttributeRow& r, const Field& f) { r.row.Cooldown = f.Float(); }},
    {"tower_rge", [](AttributeRow& r, const Field& f) { r.row.Range = f.Float(); }},
    {"tower_dot_atk", [](AttributeRow& r, const Field& f) { r.dotAtk = f.Double(); }},
    {"tower_dot_atk_units", [](AttributeRow& r, const Field& f) { r.dotAtkUnits = f.Int(); }},
    {"tower_dot_fpq", [](AttributeRow& r, const Field& f) { r.row.DotFPQ = f.Float(); }},
    {"tower_dot_time", [](AttributeRow& r, const Field& f) { r.row.DotDuration = f.Float(); }},
    {"tower_sd", [](AttributeRow& r, const Field& f) { r.row.SpeedCutValue = f.Float(); }},
    {"tower_sd_time", [](AttributeRow& r, const Field& f) { r.row.SpeedCutDuration = f.Float(); }},
    {"tower_atk_radius",
     [](AttributeRow& r, const Field& f) { r.row.ScatteringRadius = f.Float(); }},
    {"tower_bo_time", [](AttributeRow& r, const Field& f) { r.row.ParalysisTime = f.Float(); }},
    {"tower_crit_prob", [](AttributeRow& r, const Field& f) { r.row.CritProb = f.Float(); }},
    {"tower_crit_multiple",
     [](AttributeRow& r, const Field& f) { r.row.CritMultiple = f.Float(); }},
    {"tower_amplify_dmg", [](AttributeRow& r, const Field& f) { r.row.AmplifyDmg = f.Float(); }},
    {"tower_amplify_dmg_time",
     [](AttributeRow& r, const Field& f) { r.row.AmplifyDmgTime = f.Float(); }},
}};

// --- TowerBasicData, BaseTowerLevelup, TowerLevelup, MergeSpaceLevelup -------------------------
constexpr std::array<Column<TurretBaseInfo>, 4> kBaseInfoColumns{{
    {"ID", [](TurretBaseInfo& r, const Field& f) { r.Id = f.Int(); }},
    {"tower_ID", [](TurretBaseInfo& r, const Field& f) { r.TowerID = f.Int(); }},
    {"tower_type",
     [](TurretBaseInfo& r, const Field& f) { r.TowerType = static_cast<TurretType>(f.Int()); }},
    {"tower_rare",
     [](TurretBaseInfo& r, const Field& f) { r.TowerRate = static_cast<TurretRarity>(f.Int()); }},
}};

constexpr std::array<Column<TurretBuilderModel>, 5> kBuilderColumns{{
    {"ID", [](TurretBuilderModel& r, const Field& f) { r.ID = f.Int(); }},
    {"basetower_level", [](TurretBuilderModel& r, const Field& f) { r.BuilderLevel = f.Int(); }},
    {"buy_tower_level", [](TurretBuilderModel& r, const Field& f) { r.TurretLevel = f.Int(); }},
    {"levelup_cost_card",
     [](TurretBuilderModel& r, const Field& f) { r.LevelUpCostCard = f.Int(); }},
    {"levelup_cost_currency",
     [](TurretBuilderModel& r, const Field& f) { r.LevelUpCostCurrency = f.Int(); }},
}};

// The rarity stays a plain int here, unlike in TowerBasicData, because it serves as the outer
// dictionary key. There is no ID column; rarity and level together identify a row.
constexpr std::array<Column<TurretCardLevelUpModel>, 4> kCardLevelColumns{{
    {"tower_rare", [](TurretCardLevelUpModel& r, const Field& f) { r.CardRarity = f.Int(); }},
    {"tower_level", [](TurretCardLevelUpModel& r, const Field& f) { r.CardLevel = f.Int(); }},
    {"levelup_cost_card",
     [](TurretCardLevelUpModel& r, const Field& f) { r.LevelUpCostCard = f.Int(); }},
    {"levelup_cost_currency",
     [](TurretCardLevelUpModel& r, const Field& f) { r.LevelUpCostCurrecy = f.Int(); }},
}};

constexpr std::array<Column<TurretNormalSpaceModel>, 5> kSpaceColumns{{
    {"ID", [](TurretNormalSpaceModel& r, const Field& f) { r.ID = f.Int(); }},
    {"mergespace_level", [](TurretNormalSpaceModel& r, const Field& f) { r.SpaceLevel = f.Int(); }},
    {"mergespace_num", [](TurretNormalSpaceModel& r, const Field& f) { r.SpaceNum = f.Int(); }},
    {"levelup_cost_card",
     [](TurretNormalSpaceModel& r, const Field& f) { r.LevelUpCostCard = f.Int(); }},
    {"levelup_cost_currency",
     [](TurretNormalSpaceModel& r, const Field& f) { r.LevelUpCostCurrency = f.Int(); }},
}};

// --- PedestalCost, Units, ChapterUserTower -----------------------------------------------------
struct PedestalRow {
  // The number as the file has it; Read adds the offset of 100.
  int pedestal = 0;
  int cost = 0;
};

constexpr std::array<Column<PedestalRow>, 2> kPedestalColumns{{
    {"pedestal_ID", [](PedestalRow& r, const Field& f) { r.pedestal = f.Int(); }},
    {"unlock_cost", [](PedestalRow& r, const Field& f) { r.cost = f.Int(); }},
}};

struct UnitsRow {
  int id = 0;
  // The two halves of one suffix, joined in Read: "a" and "b" become "ab".
  std::string first;
  std::string second;
};

constexpr std::array<Column<UnitsRow>, 3> kUnitsColumns{{
    {"id", [](UnitsRow& r, const Field& f) { r.id = f.Int(); }},
    {"first_part", [](UnitsRow& r, const Field& f) { r.first = std::string(f.Text()); }},
    {"second_part", [](UnitsRow& r, const Field& f) { r.second = std::string(f.Text()); }},
}};

struct ChapterCardsRow {
  int chapter = 0;
  // Ids in the order they stand in the text, repeats included.
  std::vector<int> towers;
};

// SplitCards reaches the tower_ID entry by its index 1, so the order of these two entries matters.
// Its function clears the list first because a repeated header is visited twice and would
// otherwise append the same ids again.
constexpr std::array<Column<ChapterCardsRow>, 2> kChapterCardsColumns{{
    {"chapter_ID", [](ChapterCardsRow& r, const Field& f) { r.chapter = f.Int(); }},
    {"tower_ID",
     [](ChapterCardsRow& r, const Field& f) {
       // Each id converts through the field, so a bad id names this line and column.
       r.towers.clear();
       std::string_view text = f.Text();
       // For "1001;1002" the first cut is 4, giving "1001"; start becomes 5, no further cut is
       // found, and the rest, "1002", is the last piece.
       std::size_t start = 0;
       while (true) {
         std::size_t cut = text.find(';', start);
         // The second argument is a length, not an end position, hence cut - start. Without a
         // further separator the piece runs to the end of the text.
         std::string_view piece = text.substr(
             start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
         // Empty pieces are not skipped: an empty text hands over one, and so does a trailing ';'
         // at its end.
         r.towers.push_back(f.IntOf(piece));
         // Tested after the push, so that the last piece, which no separator follows, is still
         // stored.
         if (cut == std::string_view::npos) break;
         start = cut + 1;
       }
     }},
}};

}  // namespace

// --- TurretAttributeReader -----------------------------------------------------------------------

std::vector<TurretAttributeModel> TurretAttributeReader::ReadList(const CSVTable& table) {
  // One row per record, in the same order and with nothing skipped. Read depends on this when it
  // uses a row's index to find the record for an error.
  std::vector<TurretAttributeModel> rows;
  rows.reserve(table.Records.size());
  for (const CSVRecord& record : table.Records) {
    AttributeRow read = ReadRow(table, record, kAttributeColumns);
    // Runs after ReadRow, when both halves are known. A half whose column is absent goes in as 0,
    // which can happen when a table is passed in without the shape check.
    read.row.ATK.SetNumber(read.atk, read.atkUnits);
    read.row.DotATK.SetNumber(read.dotAtk, read.dotAtkUnits);
    rows.push_back(std::move(read.row));
  }
  return rows;
}

// Builds a dictionary of levels per turret id. Rows (1001, 1), (1001, 2) and (1002, 1) give 1001
// two levels and 1002 one; the same level under two turrets is no duplicate.
TurretAttributeDic TurretAttributeReader::Read(const CSVTable& table) {
  std::vector<TurretAttributeModel> rows = ReadList(table);
  TurretAttributeDic dic;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Creates the inner dictionary on the turret's first row. The reference is fetched anew for
    // each row and not kept across a later GetOrAdd.
    TurretAttributeLevelDic& levels = dic.GetOrAdd(rows[i].TowerID);
    // Composed before the row is moved from, so the error text does not depend on what the move
    // leaves behind.
    std::string key =
        "turret " + std::to_string(rows[i].TowerID) + " level " + std::to_string(rows[i].Level);
    if (!levels.TryAdd(rows[i].Level, std::move(rows[i]))) {
      FailDuplicate(table, table.Records[i], "tower_level", key);
    }
  }
  return dic;
}

// Keeps repeated turret and level pairs, which the dictionary form below rejects.
std::vector<TurretAttributeModel> TurretAttributeReader::ReadTurretAttributeList() {
  return ReadList(LoadTable("TowerQuality", kAttributeColumns, Rows::AtLeastOne));
}

TurretAttributeDic TurretAttributeReader::TurretAttributeModelDic() {
  return Read(LoadTable("TowerQuality", kAttributeColumns, Rows::AtLeastOne));
}

// --- TurretBaseInfoReader ----------------------------------------------------------------------

TurretBaseInfoDic TurretBaseInfoReader::Read(const CSVTable& table) {
  // Passes no key column, so a later row with the same tower_ID is dropped silently. The leading
  // `::` picks the struct, since the method TurretBaseInfo hides that name inside the class.
  return ReadKeyed<::TurretBaseInfoDic>(table, kBaseInfoColumns,
                                        [](const ::TurretBaseInfo& r) { return r.TowerID; });
}

TurretBaseInfoDic TurretBaseInfoReader::TurretBaseInfo() {
  return Read(LoadTable("TowerBasicData", kBaseInfoColumns, Rows::AtLeastOne));
}

// --- TurretBuilderReader -----------------------------------------------------------------------

TurretBuilderDic TurretBuilderReader::Read(const CSVTable& table) {
  // Keyed by builder level, not by the ID column; the first row of a level wins. The `::` is
  // needed because the method TurretBuilderDic hides the type of that name.
  return ReadKeyed<::TurretBuilderDic>(table, kBuilderColumns,
                                       [](const TurretBuilderModel& r) { return r.BuilderLevel; });
}

TurretBuilderDic TurretBuilderReader::TurretBuilderDic() {
  return Read(LoadTable("BaseTowerLevelup", kBuilderColumns, Rows::AtLeastOne));
}

// --- TurretCardLevelUpReader -------------------------------------------------------------------

std::vector<TurretCardLevelUpModel> TurretCardLevelUpReader::ReadList(const CSVTable& table) {
  // Qualified, because an unqualified ReadList would find this class's own method.
  return tables_detail::ReadList(table, kCardLevelColumns);
}

TurretCardLevelUpDic TurretCardLevelUpReader::Read(const CSVTable& table) {
  std::vector<TurretCardLevelUpModel> rows = ReadList(table);
  ::TurretCardLevelUpDic dic;
  // The index ties each row to its record, whose line number the error needs.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TurretCardLevelUpModel& row = rows[i];
    // The level need only be unique within its rarity. The row is copied in, so it is still intact
    // for the error text.
    if (!dic.GetOrAdd(row.CardRarity).TryAdd(row.CardLevel, row)) {
      FailDuplicate(
          table, table.Records[i], "tower_level",
          "rarity " + std::to_string(row.CardRarity) + " level " + std::to_string(row.CardLevel));
    }
  }
  return dic;
}

std::vector<TurretCardLevelUpModel> TurretCardLevelUpReader::TurretCardLevelUps() {
  return ReadList(LoadTable("TowerLevelup", kCardLevelColumns, Rows::AtLeastOne));
}

TurretCardLevelUpDic TurretCardLevelUpReader::TurretCardLevelUpDic() {
  return Read(LoadTable("TowerLevelup", kCardLevelColumns, Rows::AtLeastOne));
}

// --- TurretNormalSpaceReader -------------------------------------------------------------------

TurretNormalSpaceDic TurretNormalSpaceReader::Read(const CSVTable& table) {
  // Keyed by SpaceLevel; the first row of a level wins, as no key column is passed.
  return ReadKeyed<::TurretNormalSpaceDic>(
      table, kSpaceColumns, [](const TurretNormalSpaceModel& r) { return r.SpaceLevel; });
}

TurretNormalSpaceDic TurretNormalSpaceReader::TurretNormalSpaceDic() {
  return Read(LoadTable("MergeSpaceLevelup", kSpaceColumns, Rows::AtLeastOne));
}

// --- PedestalReader ----------------------------------------------------------------------------

PedestalCostDic PedestalReader::Read(const CSVTable& table) {
  ::PedestalCostDic dic;
  for (const CSVRecord& record : table.Records) {
    // The key is the position, the value just the cost: pedestal 3 is stored under 103.
    PedestalRow row = ReadRow(table, record, kPedestalColumns);
    // Pedestal n is battle position 100 + n.
    if (!dic.TryAdd(row.pedestal + 100, row.cost)) {
      // Reports the number written in the file, 3 and not 103, so it can be found there.
      FailDuplicate(table, record, "pedestal_ID", std::to_string(row.pedestal));
    }
  }
  return dic;
}

PedestalCostDic PedestalReader::PedestalCostDic() {
  return Read(LoadTable("PedestalCost", kPedestalColumns, Rows::AtLeastOne));
}

// --- UnitsCSVReader ----------------------------------------------------------------------------

UnitsList UnitsCSVReader::Read(const CSVTable& table) {
  // A list, not a dictionary: a suffix is found by its position, so file order counts. The id is
  // stored but neither sorts the rows nor is checked for repeats.
  UnitsList list;
  for (const CSVRecord& record : table.Records) {
    UnitsRow row = ReadRow(table, record, kUnitsColumns);
    list.push_back(UnitsModel{row.id, row.first + row.second});
  }
  return list;
}

UnitsList UnitsCSVReader::InitUnitsModelList() {
  return Read(LoadTable("Units", kUnitsColumns, Rows::AtLeastOne));
}

// --- ChapterCardsInfoReader ----------------------------------------------------------------------

std::vector<int> ChapterCardsInfoReader::SplitCards(std::string_view text) {
  // Wraps the text in a table of one field so that it goes through the same splitting code as the
  // file's column. A bad id is then reported under the table name "SplitCards".
  CSVTable table;
  table.Name = "SplitCards";
  table.Headers = {"tower_ID"};
  CSVRecord record;
  // The name must equal the header set above, since Field looks its text up by header.
  record.AddField("tower_ID", std::string(text));
  ChapterCardsRow row;
  kChapterCardsColumns[1].read(row, Field(table, record, table.Headers[0]));
  return row.towers;
}

ChapterCardsInfoDic ChapterCardsInfoReader::Read(const CSVTable& table) {
  // Checked here as well because Read takes any table. Without the column, ReadRow would leave
  // each chapter with an empty tower list and raise no error.
  if (!tables_detail::HasColumn(table, "tower_ID")) {
    throw CSVLoadError(table.Name, 0, "tower_ID", "the column is missing");
  }
  ::ChapterCardsInfoDic dic;
  for (const CSVRecord& record : table.Records) {
    ChapterCardsRow row = ReadRow(table, record, kChapterCardsColumns);
    // A chapter has all its towers in one row; a second row for it fails the load and is not
    // merged.
    if (!dic.TryAdd(row.chapter, row.towers)) {
      FailDuplicate(table, record, "chapter_ID", std::to_string(row.chapter));
    }
  }
  return dic;
}

ChapterCardsInfoDic ChapterCardsInfoReader::ChapterCardsInfoDic() {
  return Read(LoadTable("ChapterUserTower", kChapterCardsColumns, Rows::AtLeastOne));
}
