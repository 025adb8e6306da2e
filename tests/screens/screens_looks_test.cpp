// What the player sees of the windows: the texts of a button clear of the icon its picture
// draws, notices clear of the slots and buttons of every chapter's battle screen, popup contents
// opaque once open, function cards whose number, bar and picture do not cover one another.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/managers/TurretCardDataManager.h"
#include "engine/render/art.h"
#include "engine/resources.h"
#include "engine/ui/collider.h"
#include "engine/ui/layout.h"
#include "screens/UnlockViewModels.h"
#include "screens/cards/CardLevelUpAnim.h"
#include "screens/cards/CardParts.h"
#include "shell/UIWindowBase.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

using engine::ScreenRect;

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string PathOf(const engine::GameObject& o, const engine::GameObject& root) {
  std::string path;
  for (const engine::GameObject* p = &o; p != nullptr && p != &root; p = p->Parent()) {
    path = "/" + p->Name() + path;
  }
  return path;
}

// The screen boxes of what a sprite's picture draws in front of its background: glyphs, texts,
// and a round badge that does not fill its (wide) box.
std::vector<ScreenRect> IconsOf(const engine::Sprite& sprite) {
  std::vector<ScreenRect> icons;
  const engine::PicturePtr picture =
      engine::ArtTable::Shared().Get(sprite.atlas, sprite.spriteName);
  if (sprite.spriteName.empty() || !picture) return icons;
  const ScreenRect box = sprite.ScreenBounds();
  const float shorter = std::min(box.w, box.h);
  for (const engine::ArtLayer& layer : picture->layers) {
    const bool glyph =
        layer.kind == engine::ArtLayer::Kind::Emoji || layer.kind == engine::ArtLayer::Kind::Text;
    const bool badge = layer.kind == engine::ArtLayer::Kind::Shape &&
                       layer.shape == engine::ArtShape::Badge && box.w > 1.3f * box.h;
    if (!glyph && !badge) continue;
    const float side = layer.scale * shorter;
    const float cx = box.x + box.w * (0.5f + layer.offset.x);
    const float cy = box.y + box.h * (0.5f + layer.offset.y);
    icons.push_back({cx - side / 2, cy - side / 2, side, side});
  }
  return icons;
}

// Where a centred label's text is drawn: its measured width at the size it fits at, its box's
// height.
ScreenRect TextOf(const engine::Label& label) {
  const ScreenRect box = label.ScreenBounds();
  const float share = static_cast<float>(label.FittedFontSize()) / label.fontSize;
  const float w = std::min(box.w, label.MeasuredWidth() * share * box.h / label.height);
  const float h = std::min(box.h, label.FittedFontSize() * 1.2f * box.h / label.height);
  return {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
}

// "layout: button "text"" of every button whose picture's icon lies under one of its texts.
std::vector<std::string> IconsUnderTexts(const std::string& layout, engine::GameObject& root) {
  std::vector<std::string> out;
  for (engine::Button* button : root.GetComponentsInChildren<engine::Button>(true)) {
    const auto* sprite = button->Owner().GetComponent<engine::Sprite>();
    if (sprite == nullptr) continue;
    const std::vector<ScreenRect> icons = IconsOf(*sprite);
    for (engine::Label* label : button->Owner().GetComponentsInChildren<engine::Label>(true)) {
      if (label->Text().empty()) continue;
      const ScreenRect text = TextOf(*label);
      // A one-character label is the mark of its round button (the "X" of a close button on
      // its cross, a "+").
      if (label->Text().size() <= 1) continue;
      for (const ScreenRect& icon : icons) {
        if (Overlap(icon, text)) {
          out.push_back(layout + ":" + PathOf(button->Owner(), root) + " \"" + label->Text() +
                        "\"");
        }
      }
    }
  }
  return out;
}

class LayoutLooks : public ScreenTest {
 protected:
  // What `check` finds ("layout:path ..." lines) in every layout, each laid out on the screen as
  // a window is; one line per finding in the report.
  template <class Check>
  std::string Findings(Check check) {
    std::string report;
    const std::filesystem::path prefabs = engine::Resources::Root() / "UIPrefab";
    for (const auto& file : std::filesystem::recursive_directory_iterator(prefabs)) {
      if (file.path().extension() != ".json") continue;
      const std::string name = std::filesystem::relative(file.path(), engine::Resources::Root())
                                   .replace_extension()
                                   .string();
      engine::GameObject* root = engine::Layouts::InstantiateResource(name, engine.Find("UIRoot"));
      EXPECT_NE(root, nullptr) << name;
      if (root == nullptr) continue;
      for (const std::string& line : check(name, *root)) report += line + "\n";
      engine.Destroy(root);
      Frames(1);
    }
    return report;
  }
};

TEST_F(LayoutLooks, NoButtonDrawsItsIconUnderItsOwnText) {
  EXPECT_EQ(Findings(IconsUnderTexts), "");
}

// A sentence of a layout reads at three quarters of its size at least: one too long for its line
// wraps where its box has room for more lines instead of shrinking to a small print.
TEST_F(LayoutLooks, EveryLayoutsSentencesReadAtThreeQuartersOfTheirSizeAtLeast) {
  EXPECT_EQ(Findings([](const std::string& name, engine::GameObject& root) {
              std::vector<std::string> small;
              for (engine::Label* label : root.GetComponentsInChildren<engine::Label>(true)) {
                // Sentences in boxes with room for two lines; a name on its one line may shrink.
                if (label->Text().find(' ') == std::string::npos) continue;
                if (label->height < 2.4f * label->fontSize) continue;
                if (label->FittedFontSize() * 4 < label->fontSize * 3) {
                  small.push_back(name + ":" + PathOf(label->Owner(), root) + " \"" +
                                  label->Text() + "\"");
                }
              }
              return small;
            }),
            "");
}

// A card-count or consumed-cards bar filled a quarter of the way draws its fill from the left end
// of its background: the bar reads as a quarter full, not as a stripe in its middle.
TEST_F(LayoutLooks, EveryCardBarFillsFromItsLeftEnd) {
  EXPECT_EQ(Findings([](const std::string& name, engine::GameObject& root) {
              std::vector<engine::Sprite*> fills;
              for (CardBody* body : root.GetComponentsInChildren<CardBody>(true)) {
                body->SetCardBody("card", 1, false, 4, 1);
                fills.push_back(body->_SliderSprite.Get());
              }
              for (auto* ctr : root.GetComponentsInChildren<CardLevelUpViewAnimCtr>(true)) {
                engine::Sprite* fill = ctr->_consumeSliderSprite.Get();
                if (fill != nullptr) fill->width = CardLevelUpViewAnimCtr::kSliderWidth / 4.0f;
                fills.push_back(fill);
              }
              std::vector<std::string> centred;
              for (engine::Sprite* fill : fills) {
                if (fill == nullptr || fill->Owner().Parent() == nullptr) continue;
                const auto* bg = fill->Owner().Parent()->GetComponent<engine::Sprite>();
                if (bg == nullptr) continue;
                const ScreenRect bar = bg->ScreenBounds();
                const ScreenRect drawn = fill->ScreenBounds();
                if (std::abs(drawn.x - bar.x) > 1.0f || std::abs(drawn.w - bar.w / 4) > 1.0f) {
                  centred.push_back(name + ":" + PathOf(fill->Owner(), root));
                }
              }
              return centred;
            }),
            "");
}

class ChapterLooks : public ScreenTest {
 protected:
  // The chapter's final level, every merge slot open: all its slots are on screen.
  void ShowChapterWithEverySlot(int chapter) {
    Chapter().JumpLevel(chapter * 40);
    Message::MessageManager::Instance().SendMessage(MessageName::ChapterChange, {});
    Registry().TurretCardDataManager()->SetSpaceCardLevel(10);
    Frames(2);
  }
};

// The attack-boost tag after a lost level, over every chapter's battle screen: through the ~7.6 s
// it shows (opening, bouncing, closing) it covers no slot, button or other thing a player taps.
TEST_F(ChapterLooks, TheAttackBoostTagCoversNothingAPlayerTapsInAnyChapter) {
  ShowMain();
  engine::GameObject* tag = Main("HUD/FailTagPlay/Dialog");
  ASSERT_NE(tag, nullptr);
  // Its picture draws no text of its own under its "DAMAGE X2!".
  EXPECT_TRUE(IconsOf(*tag->GetComponent<engine::Sprite>()).empty());
  for (int chapter = 1; chapter <= 6; ++chapter) {
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    ShowChapterWithEverySlot(chapter);
    Message::MessageManager::Instance().SendMessage(MessageName::FailInClearance, {});
    std::set<std::string> covered;
    int shown = 0;
    for (int step = 0; step < 80; ++step) {
      Frames(6);
      if (!engine::UiSystem::IsOnScreen(*tag)) continue;
      ++shown;
      const ScreenRect mine = tag->GetComponent<engine::Widget>()->ScreenBounds();
      for (engine::Collider* c : engine.FindObjectsOfType<engine::Collider>()) {
        const engine::GameObject& o = c->Owner();
        if (!o.ActiveInHierarchy()) continue;
        // A slot's collider takes its size from the code; its ground sprite shows where it is.
        const engine::GameObject* shown = o.GetComponent<engine::Widget>() != nullptr ? &o
                                          : o.Parent() != nullptr ? o.Parent()->FindChild("BG")
                                                                  : nullptr;
        if (shown == nullptr || !engine::UiSystem::IsOnScreen(*shown)) continue;
        const ScreenRect theirs = shown->GetComponent<engine::Widget>()->ScreenBounds();
        if (theirs.w >= 900 || theirs.h >= 900) continue;  // backgrounds and bars
        if (Overlap(mine, theirs)) covered.insert(o.Parent()->Name() + "/" + o.Name());
      }
    }
    EXPECT_GT(shown, 60) << "the tag shows for about 7 s";
    std::string names;
    for (const std::string& n : covered) names += n + " ";
    EXPECT_TRUE(covered.empty()) << names;
    Seconds(1.0);
  }
}

// The buttons at the field's left edge (the tips and, while it runs, the special deal) cover no
// merge or battle slot, nor the arrow that points at a free battle slot, in any chapter.
TEST_F(ChapterLooks, TheButtonsBesideTheFieldCoverNoSlotInAnyChapter) {
  ShowMain();
  for (int chapter = 1; chapter <= 6; ++chapter) {
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    ShowChapterWithEverySlot(chapter);
    std::vector<std::pair<std::string, ScreenRect>> slots;
    for (const char* platform : {"BattleField/EmplacementContent/NormalPlatForm",
                                 "BattleField/EmplacementContent/BattlePlatForm"}) {
      for (engine::GameObject* slot : Main(platform)->Children()) {
        engine::GameObject* ground = slot->FindChild("BG");
        if (ground == nullptr || !engine::UiSystem::IsOnScreen(*ground)) continue;
        slots.emplace_back(slot->Name(), ground->GetComponent<engine::Widget>()->ScreenBounds());
        // The arrow shows while a tower is dragged.
        if (engine::GameObject* hint = slot->FindChild("Hint")) {
          slots.emplace_back(slot->Name() + "/Hint",
                             hint->GetComponent<engine::Widget>()->ScreenBounds());
        }
      }
    }
    EXPECT_GE(slots.size(), 20u);
    for (const char* button : {"HUD/RecommendBtn", "HUD/SpecialDealContent/DealBtn"}) {
      const ScreenRect mine = Main(button)->GetComponent<engine::Widget>()->ScreenBounds();
      for (const auto& [name, theirs] : slots) {
        EXPECT_FALSE(Overlap(mine, theirs)) << button << " covers " << name;
      }
    }
  }
}

// A new attribute card's notice is drawn opaque once open: its frame, title, card and texts are
// not faded by the invisible panel that catches the closing tap.
TEST_F(ScreenTest, TheNewAttributeCardNoticeIsDrawnOpaque) {
  ShowMain();
  GameUIUtils::ShowWindow(WindowID::UnlockAttributeCardView,
                          std::make_shared<UnlockAttributeCardViewModel>("2003"));
  Seconds(1.0);
  auto* view = GameUIUtils::GetGameShownWindow<WindowBase>(WindowID::UnlockAttributeCardView);
  ASSERT_NE(view, nullptr);
  for (const char* part : {"ClosePanel/Frame", "ClosePanel/Title", "ClosePanel/CardSprite",
                           "ClosePanel/CardName", "ClosePanel/CardNumber"}) {
    engine::GameObject* o = view->Owner().FindChild(part);
    ASSERT_NE(o, nullptr) << part;
    EXPECT_TRUE(engine::UiSystem::IsOnScreen(*o)) << part;
    EXPECT_GT(o->GetComponent<engine::Widget>()->FinalAlpha(), 0.99f) << part;
  }
  // The game stays visible behind the dimmed backdrop: nothing opaque covers the whole screen.
  engine::DrawList frame;
  ui.BuildDrawList(frame);
  for (const engine::DrawItem& item : frame.items) {
    if (item.kind != engine::DrawItem::Kind::Shape || item.rect.w < 1000 || item.rect.h < 1800) {
      continue;
    }
    EXPECT_LT(item.color.a, 0.8f) << "a full-screen shape hides the game";
  }
}

// The builder and merge-space cards of the card list: the level number, the name and the bar (with
// its arrow) lie beside the card's picture, not on it.
TEST_F(ScreenTest, FunctionCardsKeepTheirNumberNameAndBarOffThePicture) {
  GameUIUtils::ShowWindow(WindowID::TurretCardView);
  Seconds(1.0);
  auto* view = GameUIUtils::GetGameShownWindow<WindowBase>(WindowID::TurretCardView);
  ASSERT_NE(view, nullptr);
  for (const char* card : {"BuilderCard", "SpaceCard"}) {
    const std::string at = std::string("Scroll/Content/FuncCards/") + card + "/";
    engine::GameObject* picture = view->Owner().FindChild(at + "BodyBtn/Picture");
    ASSERT_NE(picture, nullptr) << card;
    const ScreenRect drawn = picture->GetComponent<engine::Widget>()->ScreenBounds();
    for (const char* part : {"Body/Level", "Body/Title", "Body/Bar", "Body/Bar/Arrow"}) {
      engine::GameObject* o = view->Owner().FindChild(at + part);
      ASSERT_NE(o, nullptr) << card << " " << part;
      EXPECT_FALSE(Overlap(o->GetComponent<engine::Widget>()->ScreenBounds(), drawn))
          << card << " " << part;
    }
  }
}

}  // namespace
}  // namespace screens_test
