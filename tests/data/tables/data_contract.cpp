/*
 * Checks the game's tables against each other and returns the mismatches as lines of text, an
 * empty list meaning that the rules checked here hold. Loading comes first and ends the run if it
 * fails, since the later checks use the tables without testing for them. Those checks append to
 * one shared list and carry on after a problem, so a single run can report many. The chapter
 * tables are kept per theme for the whole run; the others are asked from the manager where a check
 * needs them.
 */
#include "tests/data/tables/data_contract.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <string_view>

#include "data/tables/CSVModelManager.h"
#include "shell/ConvertUtil.h"

namespace {

// Returns views into the given text, which must outlive them. The result is never empty: "" gives
// one empty part and "a;;b" gives "a", "" and "b", so callers may read the first or last part
// without a test.
std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t cut = text.find(by, start);
    parts.push_back(text.substr(start, cut == std::string_view::npos ? cut : cut - start));
    if (cut == std::string_view::npos) return parts;
    // After a trailing separator this equals the text's length, where substr is still valid and
    // yields a last empty part.
    start = cut + 1;
  }
}

// Undoes the split into number and unit so that two values compare directly: 2.5 with 2 units
// becomes 2500, then 2500000.
double Value(const BigNumber& n) {
  double v = n.Number();
  for (int i = 0; i < n.Units(); ++i) v *= 1000.0;
  return v;
}

// Meant for one run: neither list is cleared, so a second Run would add to the first one's
// results. The manager is held by reference and must outlive the object.
class Contract {
 public:
  explicit Contract(CSVModelManager& tables) : tables_(tables) {}

  std::vector<std::string> Run() {
    // A failed load may leave themes_ short, and the checks below index it up to kThemes - 1. They
    // only read tables and append problems, so their own order affects nothing but the order of
    // the messages.
    if (!Load()) return problems_;
    Levels();
    Waves();
    Towers();
    Positions();
    Rewards();
    Difficulty();
    return problems_;
  }

 private:
  void Problem(std::string text) { problems_.push_back(std::move(text)); }

  // Every table loads through its reader; a failed load is the only problem then reported.
  bool Load() {
    try {
      for (int theme = 1; theme <= kThemes; ++theme)
        themes_.push_back(tables_.ChapterConfigDic(theme));
      // Called for the exception a reader throws on a bad table; the results are dropped here.
      tables_.TurretBaseInfoDic();
      tables_.TurretAttributeModelDic();
      tables_.TurretBuilderDic();
      tables_.TurretCardLevelUpDic();
      tables_.TurretNormalSpaceDic();
      tables_.PedestalCostDic();
      tables_.EnemyDataModelDic();
      tables_.EnemySkillModelDic();
      tables_.UnitsList();
      tables_.ChapterCardsInfo();
      tables_.AttributeCardModelDic();
      tables_.AttributeCardNameDic();
      tables_.ShopBoxModelList();
      tables_.BoxRewardInfoList();
      tables_.ShopBoxRewardModelList();
      tables_.AttributeCardRewardList();
      tables_.MapBoxRewardInfoList();
      tables_.CompensationModelList();
      tables_.ShopBrushModelList();
      return true;
    } catch (const std::exception& e) {
      // The first failure ends the loading, so the tables listed after it have not been tried yet.
      Problem(std::string("load failed: ") + e.what());
      return false;
    }
  }

  // Level ids run on from 1 across the themes; chapters are 1 to 6, each ending in a boss level
  // with a reward; what a level asks of the builder and the merge space exists.
  void Levels() {
    // Both counters live outside the theme loop, so numbering and chapter order are checked across
    // the table boundaries too.
    int expected = 1;
    int lastChapter = 0;
    for (int theme = 1; theme <= kThemes; ++theme) {
      const auto& dic = *themes_[theme - 1];
      std::string table = "ChapterInfo" + std::to_string(theme);
      if (dic.Empty()) Problem(table + ": no levels");
      for (const auto& [level, row] : dic) {
        std::string where = table + " level " + std::to_string(level);
        if (level != expected) {
          Problem(where + ": level ids must be consecutive, expected " + std::to_string(expected));
        }
        // Restarts from the level found, so a gap is reported once: with levels 1, 2, 4, 5 only 4
        // is a problem.
        expected = level + 1;
        if (row.ThemeId != theme) Problem(where + ": theme_ID is " + std::to_string(row.ThemeId));
        if (row.ChapterId < 1 || row.ChapterId > 6) {
          Problem(where + ": chapter " + std::to_string(row.ChapterId) + " is not laid out (1-6)");
        } else if (row.ChapterId < lastChapter) {
          Problem(where + ": chapter ids must not go back");
        }
        // Keeps the highest chapter so far. For chapters 1, 3, 2, 2 both rows of chapter 2 are
        // reported, while the jump from 1 to 3 is not.
        lastChapter = std::max(lastChapter, row.ChapterId);
        if (row.IsBoss && row.RewardId.empty()) Problem(where + ": boss level without reward_ID");
        if (!tables_.TurretBuilderDic()->Contains(row.TurretBuilderLevel)) {
          Problem(where + ": builder level " + std::to_string(row.TurretBuilderLevel) +
                  " has no row");
        }
        if (!tables_.TurretNormalSpaceDic()->Contains(row.NormalSpaceLevel)) {
          Problem(where + ": merge-space level " + std::to_string(row.NormalSpaceLevel) +
                  " has no row");
        }
        if (row.TurretPrice <= 0) Problem(where + ": tower price must be positive");
        // The following level may open the next theme's table. Since themes_ starts at 0,
        // themes_[theme] is that next table; the last theme has none and gives null.
        auto next = dic.Find(level + 1);
        const ChapterDataModel* after = next              ? next
                                        : theme < kThemes ? themes_[theme]->Find(level + 1)
                                                          : nullptr;
        // A level closes its chapter when no level follows or the next one belongs to another
        // chapter. With level 4 in chapter 1 and level 5 in chapter 2, level 4 must be a boss
        // level.
        if ((!after || after->ChapterId != row.ChapterId) && !row.IsBoss) {
          Problem(where + ": the last level of chapter " + std::to_string(row.ChapterId) +
                  " must be a boss level");
        }
      }
    }
  }

  // Checks a list of entries parted by ';', where an entry is either a monster id or a number, '#'
  // and the id. "0.5#101;102" reads 0.5 as a float and looks up 101 and 102.
  void WaveText(const std::string& where, std::string_view text) {
    // Splitting an empty text would still give one empty entry, which would then be read as an id.
    if (text.empty()) return;
    const auto& monsters = *tables_.EnemyDataModelDic();
    for (std::string_view entry : Split(text, ';')) {
      std::vector<std::string_view> parts = Split(entry, '#');
      try {
        // The result is not used; the conversion runs so that a number that does not read throws
        // into the catch below.
        if (parts.size() >= 2) ConvertUtil::Str2Float(parts[0]);
        int id = ConvertUtil::Str2Int(parts.size() >= 2 ? parts[1] : parts[0]);
        if (!monsters.Contains(id)) {
          Problem(where + ": monster " + std::to_string(id) + " is not in MonsterInfo");
        }
      } catch (const std::exception& e) {
        // Caught inside the loop, so one bad entry does not hide those after it.
        Problem(where + ": entry \"" + std::string(entry) + "\" does not read: " + e.what());
      }
    }
  }

  // Every monster a wave or a skill names exists; every skill a monster names exists.
  void Waves() {
    for (int theme = 1; theme <= kThemes; ++theme) {
      for (const auto& [level, row] : *themes_[theme - 1]) {
        for (const auto& [order, text] : row.EnemysDic) {
          WaveText("ChapterInfo" + std::to_string(theme) + " level " + std::to_string(level) + " " +
                       ToString(order),
                   text);
        }
      }
    }
    const auto& skills = *tables_.EnemySkillModelDic();
    for (const auto& [id, skill] : skills) {
      if (skill.SkillType < 1 || skill.SkillType > 6) {
        Problem("MonsterSkill " + std::to_string(id) + ": unknown skill type");
      }
      // For these three types the parameter has the same form as a wave text, so the same check
      // applies; the parameters of other types are not looked at.
      if (skill.SkillType == 3 || skill.SkillType == 4 || skill.SkillType == 5) {
        WaveText("MonsterSkill " + std::to_string(id), skill.PropertyParameter);
      }
    }
    for (const auto& [id, monster] : *tables_.EnemyDataModelDic()) {
      std::string where = "MonsterInfo " + std::to_string(id);
      // Skill id 0 means no skill and is not looked up.
      if (monster.EnemySkillId != 0 && !skills.Contains(monster.EnemySkillId)) {
        Problem(where + ": skill " + std::to_string(monster.EnemySkillId) +
                " is not in MonsterSkill");
      }
      // Both bounds are excluded: a speed of exactly 0 or exactly 1 is a problem.
      if (monster.MoveSpeed <= 0.0f || monster.MoveSpeed >= 1.0f) {
        // A step longer than 0.02 per fixed step could pass a waypoint.
        Problem(where + ": speed must lie between 0 and 1");
      }
      if (Value(monster.EnemyHp) <= 0.0) Problem(where + ": no hit points");
    }
  }

  // Every turret of TowerQuality is a tower of TowerBasicData, and every tower has a quality row at
  // every card level.
  void Towers() {
    const auto& basics = *tables_.TurretBaseInfoDic();
    const auto& quality = *tables_.TurretAttributeModelDic();
    for (const auto& [turret, levels] : quality) {
      if (!basics.Contains(turret)) {
        Problem("TowerQuality turret " + std::to_string(turret) + " is not in TowerBasicData");
      }
    }
    // The levels listed for rarity 1 serve as the card levels that each tower must cover, whatever
    // its own rarity.
    const auto* cardLevels = tables_.TurretCardLevelUpDic()->Find(1);
    if (!cardLevels) {
      Problem("TowerLevelup: no rows of rarity 1");
      // Without these levels there is nothing to compare with; leaving here also skips the
      // ChapterUserTower check below.
      return;
    }
    for (const auto& [turret, info] : basics) {
      for (const auto& [level, row] : *cardLevels) {
        const auto* levels = quality.Find(turret);
        // A tower with no quality rows at all is reported once per card level, because the lookup
        // gives null each time.
        if (!levels || !levels->Contains(level)) {
          Problem("TowerQuality: turret " + std::to_string(turret) + " has no row at card level " +
                  std::to_string(level));
        }
      }
    }
    for (const auto& [chapter, turrets] : *tables_.ChapterCardsInfo()) {
      if (chapter < 1 || chapter > 6)
        Problem("ChapterUserTower: chapter " + std::to_string(chapter));
      for (int turret : turrets) {
        if (!basics.Contains(turret)) {
          Problem("ChapterUserTower chapter " + std::to_string(chapter) + ": turret " +
                  std::to_string(turret) + " is not in TowerBasicData");
        }
      }
    }
  }

  // Merge-space counts and unlocked battle positions fit the positions laid out per chapter.
  void Positions() {
    for (const auto& [level, row] : *tables_.TurretNormalSpaceDic()) {
      if (row.SpaceNum < 1 || row.SpaceNum > kLaidOutMergePositions) {
        Problem("MergeSpaceLevelup level " + std::to_string(level) + ": " +
                std::to_string(row.SpaceNum) + " merge positions, the layouts have " +
                std::to_string(kLaidOutMergePositions));
      }
    }
    int most = 0;
    for (int theme = 1; theme <= kThemes; ++theme) {
      for (const auto& [level, row] : *themes_[theme - 1]) {
        // Levels has already reported such a row, and its chapter would index outside the layout
        // array below.
        if (row.ChapterId < 1 || row.ChapterId > 6) continue;
        int laidOut = kLaidOutBattlePositions[row.ChapterId - 1];
        // Takes the largest layout among the chapters in use, which sets how many cost rows are
        // needed further down.
        most = std::max(most, laidOut);
        if (row.UnlockPedesNum < 1 || row.UnlockPedesNum > laidOut) {
          Problem("ChapterInfo" + std::to_string(theme) + " level " + std::to_string(level) + ": " +
                  std::to_string(row.UnlockPedesNum) + " battle positions, chapter " +
                  std::to_string(row.ChapterId) + " lays out " + std::to_string(laidOut));
        }
      }
    }
    // Battle positions are numbered from 101, so a largest layout of 8 needs rows 101 to 108. The
    // reader adds the 100: pedestal_ID 2 in the file is found under 102.
    for (int position = 101; position <= 100 + most; ++position) {
      if (!tables_.PedestalCostDic()->Contains(position)) {
        Problem("PedestalCost: no row for battle position " + std::to_string(position));
      }
    }
  }

  // Requires row i, counted from 0, to carry id i + 1. Rows with ids 1, 3, 2 give two problems, so
  // sorting or deleting rows in a table means renumbering it. The id comes through idOf because
  // the row types spell that member differently.
  template <typename Rows, typename IdOf>
  void IdsArePositions(const std::string& table, const Rows& rows, IdOf idOf) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (idOf(rows[i]) != static_cast<int>(i + 1)) {
        Problem(table + ": row " + std::to_string(i + 1) + " has \"ID\" " +
                std::to_string(idOf(rows[i])) + ", the reward draws need its position");
      }
    }
  }

  // Takes group ids parted by ';' and wants at least one RewardInfo row for each. Several rows may
  // share a group, hence the set.
  void RewardText(const std::string& where, std::string_view groups) {
    std::set<int> known;
    for (const auto& row : *tables_.BoxRewardInfoList()) known.insert(row.RewardId);
    for (std::string_view group : Split(groups, ';')) {
      int id = ConvertUtil::Str2Int(group);
      if (!known.contains(id)) {
        Problem(where + ": reward group " + std::to_string(id) + " is not in RewardInfo");
      }
    }
  }

  bool TowerUnlockable(int turret) const { return tables_.TurretBaseInfoDic()->Contains(turret); }

  // Reward ids are row positions; what rewards name exists; shop rows are as the shop expects.
  void Rewards() {
    const auto& info = *tables_.BoxRewardInfoList();
    const auto& pool = *tables_.ShopBoxRewardModelList();
    const auto& cards = *tables_.AttributeCardRewardList();
    IdsArePositions("RewardInfo", info, [](const auto& r) { return r.Id; });
    IdsArePositions("RewardPool", pool, [](const auto& r) { return r.Id; });
    IdsArePositions("CardPool", cards, [](const auto& r) { return r.ID; });

    const auto& names = *tables_.AttributeCardNameDic();
    // Filled from CardPool before the RewardInfo loop, which needs the complete set to judge
    // rewards that name a pool.
    std::set<int> cardPools;
    for (const auto& row : cards) {
      cardPools.insert(row.PoolId);
      std::string where = "CardPool row " + std::to_string(row.ID);
      if (!names.Contains(row.CardId)) Problem(where + ": card " + std::to_string(row.CardId));
      if (!TowerUnlockable(row.TowerCondition)) {
        Problem(where + ": tower condition " + std::to_string(row.TowerCondition) +
                " is not in TowerBasicData");
      }
    }
    // Collected here for the shop boxes, whose pool ids are checked near the end.
    std::set<int> shopPools;
    for (const auto& row : pool) {
      shopPools.insert(row.PoolId);
      std::string where = "RewardPool row " + std::to_string(row.Id);
      if (!names.Contains(row.CardId)) Problem(where + ": card " + std::to_string(row.CardId));
      if (!TowerUnlockable(row.TowerCondition)) {
        Problem(where + ": tower condition " + std::to_string(row.TowerCondition) +
                " is not in TowerBasicData");
      }
    }
    for (const auto& row : info) {
      std::string where = "RewardInfo row " + std::to_string(row.Id);
      std::vector<std::string_view> parts = Split(row.RewardInfoStr, ':');
      // The parts are indexed below, so a shorter text must be skipped. The amount itself is not
      // checked, and a form such as 1:2:15|28 passes.
      if (parts.size() < 3) {
        Problem(where + ": reward text \"" + row.RewardInfoStr + "\" needs type:child:amount");
        continue;
      }
      int type = ConvertUtil::Str2Int(parts[0]);
      int child = ConvertUtil::Str2Int(parts[1]);
      // The meaning of the child depends on the type. Type 1 takes 1 to 3; type 2 takes 101, 102
      // or a tower id; type 3 takes a CardPool pool below 1000 and a card id from there on. So
      // 3:5:1 needs pool 5, while 3:2001:1 needs card 2001.
      bool ok = (type == 1 && child >= 1 && child <= 3) ||
                (type == 2 && (child == 101 || child == 102 || TowerUnlockable(child))) ||
                (type == 3 && (child < 1000 ? cardPools.contains(child) : names.Contains(child)));
      if (!ok) Problem(where + ": \"" + row.RewardInfoStr + "\" names nothing the game has");
    }
    for (int theme = 1; theme <= kThemes; ++theme) {
      for (const auto& [level, row] : *themes_[theme - 1]) {
        // Reward groups of levels that are not boss levels are left unchecked.
        if (row.IsBoss)
          RewardText("ChapterInfo" + std::to_string(theme) + " level " + std::to_string(level),
                     row.RewardId);
      }
    }
    for (const auto& box : *tables_.MapBoxRewardInfoList()) {
      std::string where = "MapBoxReward row " + std::to_string(box.Id);
      if (box.ChapterId < 1 || box.ChapterId > 6) Problem(where + ": chapter out of 1-6");
      RewardText(where, box.RewardStr);
    }
    const auto& shop = *tables_.ShopBoxModelList();
    // The empty test must come first, as the others read the first row.
    if (shop.empty() || shop[0].Id != 1 || shop[0].BoxPrice != 0) {
      Problem("ShopBox: the first row must be the free box with \"ID\" 1");
    }
    for (int kind : {102, 103}) {
      // Matches the BoxId column, not the row's own id.
      if (std::none_of(shop.begin(), shop.end(), [&](const auto& b) { return b.BoxId == kind; })) {
        Problem("ShopBox: no box " + std::to_string(kind));
      }
    }
    for (const auto& box : shop) {
      if (!shopPools.contains(box.PoolId)) {
        Problem("ShopBox row " + std::to_string(box.Id) + ": pool " + std::to_string(box.PoolId) +
                " is not in RewardPool");
      }
    }
    for (int id = 2001; id <= 2008; ++id) {
      if (!names.Contains(id)) Problem("CardName: no attribute card " + std::to_string(id));
      // Card rows are keyed by id and level joined with an underscore, as in 2001_1. Higher levels
      // are not required here.
      if (!tables_.AttributeCardModelDic()->Contains(std::to_string(id) + "_1")) {
        Problem("CardInfo: attribute card " + std::to_string(id) + " has no level 1");
      }
    }
  }

  // Each chapter is harder than the one before: dearer towers and tougher monsters and bosses.
  void Difficulty() {
    // Highest values met in one chapter. They start at 0, so a chapter without a boss keeps a
    // bossHp of 0 and fails the comparison with the chapter before it.
    struct Peak {
      int price = 0;
      double monsterHp = 0.0;
      double bossHp = 0.0;
    };
    std::map<int, Peak> peaks;
    const auto& monsters = *tables_.EnemyDataModelDic();
    for (int theme = 1; theme <= kThemes; ++theme) {
      for (const auto& [level, row] : *themes_[theme - 1]) {
        // Creates the chapter's entry on first use. Rows of the same chapter share it even if they
        // stand in different themes.
        Peak& peak = peaks[row.ChapterId];
        peak.price = std::max(peak.price, row.TurretPrice);
        for (const auto& [order, text] : row.EnemysDic) {
          for (std::string_view entry : Split(text, ';')) {
            std::vector<std::string_view> parts = Split(entry, '#');
            // The id is the last part with or without a number in front. Unknown monsters are
            // skipped because Waves has reported them.
            const auto* monster = monsters.Find(ConvertUtil::Str2Int(parts.back()));
            if (!monster) continue;
            // An enemy type of 100 or more counts as a boss; the reference picks which of the two
            // peaks this monster may raise.
            double& slot = monster->EnemyType >= 100 ? peak.bossHp : peak.monsterHp;
            slot = std::max(slot, Value(monster->EnemyHp));
          }
        }
      }
    }
    const Peak* before = nullptr;
    // The map runs in rising chapter order, so a chapter is compared with the next lower one
    // present, even across a gap in the numbers.
    for (const auto& [chapter, peak] : peaks) {
      // All three values must rise, and equal is not enough: going from price 10 and monster hit
      // points 100 to 12 and 100 is reported.
      if (before && (peak.price <= before->price || peak.monsterHp <= before->monsterHp ||
                     peak.bossHp <= before->bossHp)) {
        Problem("chapter " + std::to_string(chapter) + " is not harder than the chapter before");
      }
      // The pointer stays valid because map entries do not move and nothing is inserted in this
      // loop.
      before = &peak;
    }
  }

  CSVModelManager& tables_;
  // Index theme - 1. Holding the pointers keeps all checks on the rows read by Load, even if the
  // manager reads a changed file later.
  std::vector<std::shared_ptr<const ChapterConfigDic>> themes_;
  std::vector<std::string> problems_;
};

}  // namespace

// A new checker per call keeps earlier problems out of the result. Tables come through the
// caller's manager, so one it has cached for good, such as TowerQuality, is checked as cached and
// not as it now stands on disk.
std::vector<std::string> CheckDataContract(CSVModelManager& tables) {
  return Contract(tables).Run();
}
