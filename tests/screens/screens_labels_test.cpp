// Every layout's labels fit their boxes at the texts they are written with: a label shrinks to
// fit, and only a text that does not fit even at its smallest size is reported.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/ui/layout.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// "layout: path/of/label "text"" of every label of `root` that overflows its box.
std::vector<std::string> Overflowing(const std::string& layout, engine::GameObject& root) {
  std::vector<std::string> out;
  for (engine::Label* label : root.GetComponentsInChildren<engine::Label>(true)) {
    if (!label->Overflows()) continue;
    std::string path;
    for (const engine::GameObject* o = &label->Owner(); o != nullptr && o != &root;
         o = o->Parent()) {
      path = "/" + o->Name() + path;
    }
    out.push_back(layout + ":" + path + " \"" + label->Text() + "\"");
  }
  return out;
}

TEST_F(ScreenTest, EveryLayoutsLabelsFitTheirBoxesAtTheirOwnTexts) {
  std::vector<std::string> overflowing;
  const std::filesystem::path prefabs = engine::Resources::Root() / "UIPrefab";
  int layouts = 0;
  for (const auto& file : std::filesystem::recursive_directory_iterator(prefabs)) {
    if (file.path().extension() != ".json") continue;
    const std::string name = std::filesystem::relative(file.path(), engine::Resources::Root())
                                 .replace_extension()
                                 .string();
    engine::GameObject* root = engine::Layouts::InstantiateResource(name);
    ASSERT_NE(root, nullptr) << name;
    ++layouts;
    for (std::string& line : Overflowing(name, *root)) overflowing.push_back(std::move(line));
    engine.Destroy(root);
    Frames(1);
  }
  EXPECT_GT(layouts, 30);
  std::string report;
  for (const std::string& line : overflowing) report += line + "\n";
  EXPECT_TRUE(overflowing.empty()) << report;
}

}  // namespace
}  // namespace screens_test
