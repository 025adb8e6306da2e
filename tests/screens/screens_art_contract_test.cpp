// The sprite table covers every sprite name the game can ask for: the names written in the
// layouts, prefabs and skeletons of resources/, the names written in the code, and the names the
// code composes from the game's own types and tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "battle/EmplacementParts.h"
#include "data/managers/BoxRewardModel.h"
#include "data/tables/TableEnums.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/render/art.h"
#include "screens/box/NoticeWindows.h"
#include "screens/box/OpenBoxParts.h"
#include "screens/main/BottomContent.h"
#include "screens/settings/SettingView.h"

namespace screens_test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Three scans each return Asked records, and the test at the end looks every one up in a freshly
// loaded engine::ArtTable and reports those it can't find. The layout scan walks JSON trees, the
// code scan runs regular expressions over .cpp files, and the third builds names from enums,
// constants and CSV columns. An empty atlas means that the source names none. The place kept in
// `where` serves only the failure text.
struct Asked {
  std::string atlas;
  std::string name;
  std::string where;
};

const fs::path kResources = MERGETD_RESOURCE_DIR;

// Appends to `out` and never clears it, so one vector can gather the names of many files. A node
// counts by its own "type"; its members are searched whether it matched or not.
void CollectFromLayout(const Json& j, const std::string& where, std::vector<Asked>& out) {
  if (j.is_object()) {
    // The default covers only an absent key. A "type" that is present but not a string makes
    // value() throw.
    const std::string type = j.value("type", "");
    if (type == "Sprite" || type == "Texture" || type == "SpriteAnimation" ||
        type == "SkeletonAnimation") {
      const std::string atlas = j.value("atlas", "");
      for (const char* key : {"spriteName", "textureName", "skeletonDataAsset"}) {
        if (j.contains(key) && j[key].is_string() && !j[key].get<std::string>().empty()) {
          out.push_back({atlas, j[key].get<std::string>(), where});
        }
      }
      // Frames take the atlas of the node that holds them. Unlike the three keys above, an empty
      // frame name is kept and looked up.
      if (j.contains("frames") && j["frames"].is_array()) {
        for (const Json& f : j["frames"]) out.push_back({atlas, f.get<std::string>(), where});
      }
    }
    // Strings and numbers reached here are neither object nor array, which ends the recursion.
    for (const auto& [key, value] : j.items()) CollectFromLayout(value, where, out);
  } else if (j.is_array()) {
    for (const Json& v : j) CollectFromLayout(v, where, out);
  }
}

// A file that can't be opened gives an empty string and no error, so callers must notice the lack
// themselves.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One column of a static table (two header lines, then rows).
std::set<std::string> Column(const std::string& table, std::size_t column) {
  std::istringstream in(ReadFile(kResources / "CSVData/Main" / (table + ".csv")));
  std::set<std::string> values;
  std::string line;
  for (int row = 0; std::getline(in, line); ++row) {
    if (row < 2 || line.empty()) continue;
    // Cells are split at plain commas with no regard for quotes, so a wanted column must stand
    // before any cell that contains a comma.
    std::vector<std::string> fields;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    // Rows too short for the column are passed over, and the set drops repeated values.
    if (column < fields.size() && !fields[column].empty()) values.insert(fields[column]);
  }
  return values;
}

std::vector<Asked> NamesInResources() {
  std::vector<Asked> out;
  for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
    if (entry.path().extension() != ".json") continue;
    const fs::path rel = fs::relative(entry.path(), kResources);
    // Art holds the pictures themselves, so its JSON doesn't count as a place that asks for them.
    if (rel.begin()->string() == "Art") continue;
    auto j = engine::ParseJson(ReadFile(entry.path()), 16 << 20, 256);
    // An unreadable layout fails the test but the scan goes on, so one run reports all such files.
    // The check below keeps the empty result from being dereferenced.
    EXPECT_TRUE(j) << rel;
    if (j) CollectFromLayout(*j, rel.string(), out);
  }
  return out;
}

// Whole names written as literals where the code sets a sprite; a literal joined to something
// with "+" is a prefix, which ComposedNames covers.
std::vector<Asked> NamesInCode() {
  const fs::path source = fs::path(MERGETD_TEST_DIR).parent_path();
  // Group 1 is the right side of an assignment, group 2 the arguments of SetSprite. Both run to a
  // semicolon and may cross line breaks, so wrapped statements are found too.
  const std::regex statement(
      R"re((?:spriteName|textureName|Sprite)\s*=([^;]*);|SetSprite\(([^;]*)\);)re");
  // Groups 1 and 3 catch a "+" before or after the literal. `"speed/" + type` sets group 3 and is
  // dropped, while `on ? "a" : "b"` yields both a and b.
  const std::regex literal(R"re((\+\s*)?"([^"]+)"(\s*\+)?)re");
  std::vector<Asked> out;
  // A folder that doesn't exist makes the directory iterator throw, so a renamed one can't quietly
  // drop out of the scan.
  for (const char* folder : {"battle", "screens", "shell", "guides", "app", "data"}) {
    for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      // The text needs a named variable that outlives the loop, because the regex iterator and its
      // matches point into it. The same holds for `body` below.
      const std::string text = ReadFile(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), statement), end; it != end; ++it) {
        const std::string body = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        for (std::sregex_iterator l(body.begin(), body.end(), literal); l != end; ++l) {
          if ((*l)[1].matched || (*l)[3].matched) continue;
          out.push_back({"", (*l)[2].str(), fs::relative(entry.path(), source).string()});
        }
      }
    }
  }
  return out;
}

// Names the code composes from the game's types and tables.
std::vector<Asked> ComposedNames() {
  std::vector<Asked> out;
  auto add = [&](std::string name, const char* where, std::string atlas = "") {
    out.push_back({std::move(atlas), std::move(name), where});
  };
  // The bound is written by hand: a turret type above 8 goes unchecked until it is raised.
  for (int t = 1; t <= 8; ++t) {
    const std::string type = ToString(static_cast<TurretType>(t));
    for (const char* prefix : {"Big/", "Long/", "speed/", ""}) add(prefix + type, "tower cards");
    add(NewTurretItem::TURRET_SPRITE_NAME + std::to_string(t), "NewTurretItem");
    add(std::to_string(t), "TowerItem idle sprite", "Tower");
  }
  for (const char* name :
       {"Big/brush", "Big/diamond", "Big/coin", "Big/builder", "Big/space", "Long/builder",
        "Long/space", "brush_icon", "diamond_icon", "coin_icon"}) {
    add(name, "BoxRewardInfo / FunctionCards");
  }
  for (const std::string& id : Column("CardInfo", 0)) {
    add("AttributeCard/" + id, "attribute cards");
    add("square_card/" + id, "attribute cards");
  }
  for (const std::string& look : Column("MonsterInfo", 1)) {
    // Looks from 100 up are bosses and need two pictures: 100 asks for Boss_RJX/100 and boss100,
    // while 99 asks only for Enemy_RJX/99. A look that isn't a number makes stoi throw.
    const bool boss = std::stoi(look) >= 100;
    add((boss ? "Boss_RJX/" : "Enemy_RJX/") + look, "enemy skeletons");
    if (boss) add("boss" + look, "BossCutView");
  }
  // The enum counts from 0, but two of the three name families count from 1: box 0 asks for
  // specialDeal_0 and special_box_1.
  for (int box = 0; box <= static_cast<int>(BoxType::stage_box); ++box) {
    for (const char* pattern : {OpenBoxAnim::BOX_CLOSE, OpenBoxAnim::BOX_OPENING,
                                OpenBoxAnim::BOX_TOP, OpenBoxAnim::BOX_BODY}) {
      add(OpenBoxAnim::BoxSpriteName(pattern, box + 1), "OpenBoxAnim");
    }
    add("specialDeal_" + std::to_string(box), "SpecialDealContent");
    add("special_box_" + std::to_string(box + 1), "ShopSpecialDealItem");
  }
  for (const std::string& id : Column("ShopBox", 0)) add("BoxInfo_" + id, "ShopBoxInfoView");
  for (const std::string& id : Column("ShopBrush", 0)) add("Info/brush_" + id, "ShopBrushInfoView");
  for (const char* icon : {"ATK", "AmplifyDmg", "Cooldown", "CritMultiple", "CritProb", "DPS",
                           "DotATK", "Range", "ScatteringRadius", "SpeedCutValue", "Time"}) {
    add(std::string("Attributes/") + icon, "TowerAttributeInfo");
  }
  for (const char* colour : {NewMonsterViewModel::BLUE, NewMonsterViewModel::GREEN,
                             NewMonsterViewModel::VIOLET, NewMonsterViewModel::RED}) {
    for (const char* prefix : {"tower_", "bullet_", "enemy_"})
      add(prefix + std::string(colour), "NewMonsterView");
  }
  for (char digit = '0'; digit <= '9'; ++digit) add(std::string(1, digit), "LevelToastView");
  for (const char* name : {EmplacementBGSprite::BATTERY, EmplacementBGSprite::BATTERY_IN}) {
    add(name, "EmplacementBGSprite", "Battle");
  }
  add(SettingView::RED_BTN, "SettingView");
  add(SettingView::BLUE_BTN, "SettingView");
  add(BottomContent::BTN_SELECT, "BottomContent");
  add(BottomContent::BTN_UN_SELECT, "BottomContent");
  for (const std::string& chapter : Column("ChapterInfo1", 2))
    add("Textures/Bg/" + chapter, "MainView");
  for (const std::string& chapter : Column("ChapterInfo2", 2))
    add("Textures/Bg/" + chapter, "MainView");
  return out;
}

TEST(ArtContract, EverySpriteNameTheGameUsesHasAPicture) {
  // Must exist before Load() so that the errors logged while loading are captured.
  engine::LogCapture log;
  engine::ArtTable table;
  table.Load();
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();  // every table entry parses
  std::vector<Asked> asked;
  // The unary plus turns each lambda into a plain function pointer. Without it the three closures
  // have different types and the braced list has no common one.
  for (auto* source : {+[] { return NamesInResources(); }, +[] { return NamesInCode(); },
                       +[] { return ComposedNames(); }}) {
    std::vector<Asked> names = source();
    // Guards against a scan that passes because a changed pattern or path made it find nothing.
    EXPECT_FALSE(names.empty());  // each scan finds what it looks for
    for (Asked& a : names) asked.push_back(std::move(a));
  }
  // A set sorts the report and folds repeats from the same place into one line; the same name
  // asked for elsewhere keeps its own line.
  std::set<std::string> missing;
  for (const Asked& a : asked) {
    if (!table.Find(a.atlas, a.name)) missing.insert(a.atlas + ":" + a.name + " (" + a.where + ")");
  }
  std::string list;
  for (const std::string& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "sprite names without a picture in resources/Art:" << list;
}

}  // namespace
}  // namespace screens_test
