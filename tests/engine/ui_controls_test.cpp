/*
 * Drives the UI controls with injected pointer, text and key events, then checks their values,
 * callbacks and layout. RunFrames delivers what was injected in the order given, so a test can
 * queue a whole gesture or a run of typing and read the outcome after one frame. Grids, tables and
 * label sizes are checked by direct calls with no frame between. Pointer positions are screen
 * units with y running down and (540, 960) at the centre, while object positions are relative to
 * the parent with y running up.
 */
#include "engine/ui/controls.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() : ui(engine) {
    root = engine.CreateObject("UIRoot");
    root->AddComponent<UiRoot>();
  }
  // The collider is what lets the pointer find the object. Without a parent it hangs under the
  // root, so an unmoved one is centred at (540, 960).
  GameObject* Make(const char* name, float w, float h, GameObject* parent = nullptr) {
    GameObject* o = engine.CreateObject(name, parent ? parent : root);
    auto* s = o->AddComponent<Sprite>();
    s->width = w;
    s->height = h;
    o->AddComponent<Collider>();
    return o;
  }
  void Click(float x, float y) {
    ui.Input().InjectClick(x, y);
    engine.RunFrames(1);
  }
  // The engine is declared before ui because members are built in this order and ui's constructor
  // takes the engine.
  Engine engine;
  UiSystem ui;
  GameObject* root;
};

TEST_F(ControlsTest, SliderFollowsThePointerInSteps) {
  GameObject* bar = Make("Bar", 400, 40);
  GameObject* fill = engine.CreateObject("Fill", bar);
  auto* fillSprite = fill->AddComponent<Sprite>();
  auto* slider = bar->AddComponent<Slider>();
  slider->foreground = fillSprite;
  std::vector<float> changes;
  slider->onChange = [&](float v) { changes.push_back(v); };
  // The bar is 400 wide about x = 540, so it starts at 340 and the click at 440 gives (440 - 340)
  // / 400 = 0.25.
  Click(540 - 100, 960);  // a quarter of the way
  EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
  EXPECT_NEAR(fillSprite->fillAmount, 0.25f, 1e-4f);
  slider->numberOfSteps = 3;  // 0, 0.5, 1
  // Released at 690, the pointer stands at (690 - 340) / 400 = 0.875, and the nearest of the three
  // steps is 1.
  ui.Input().InjectDrag(540 - 100, 960, 540 + 150, 960);
  engine.RunFrames(1);
  EXPECT_EQ(slider->Value(), 1.0f);
  // Values below the range are clamped to 0, and onChange hears the clamped value. This is the
  // single 0 counted at the end.
  slider->SetValue(-3.0f);
  EXPECT_EQ(slider->Value(), 0.0f);
  slider->SetValue(0.0f);  // no change, no event
  EXPECT_EQ(changes.back(), 0.0f);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), 0.0f), 1);
}

TEST_F(ControlsTest, GridAndTableReposition) {
  GameObject* gridObject = engine.CreateObject("Grid", root);
  auto* grid = gridObject->AddComponent<Grid>();
  grid->cellWidth = 100;
  grid->cellHeight = 50;
  grid->maxPerLine = 2;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(engine.CreateObject("Cell", gridObject));
  cells[1]->SetActive(false);  // hidden cells take no place
  grid->Reposition();
  // The four visible cells fill lines of two: cells 0 and 2, then 3 and 4 one cellHeight lower.
  // The empty second entry stands for the hidden cell and is not compared.
  const Vec3 want[] = {{0, 0}, {}, {100, 0}, {0, -50}, {100, -50}};
  for (int i : {0, 2, 3, 4}) EXPECT_EQ(cells[i]->LocalPosition(), want[i]) << i;

  GameObject* tableObject = engine.CreateObject("Table", root);
  auto* table = tableObject->AddComponent<Table>();
  table->columns = 2;
  GameObject* a = Make("A", 100, 40, tableObject);
  GameObject* b = Make("B", 60, 80, tableObject);
  GameObject* c = Make("C", 50, 20, tableObject);
  table->Reposition();
  // A column is as wide as its widest object and a row as high as its tallest, with each object
  // centred in its place. Column 0 is 100 wide and row 0 is 80 high, so A lands at (50, -40), B at
  // 100 + 30 = 130, and C in the next row at -80 - 10 = -90.
  EXPECT_EQ(a->LocalPosition(), (Vec3{50, -40, 0}));
  EXPECT_EQ(b->LocalPosition(), (Vec3{130, -40, 0}));
  EXPECT_EQ(c->LocalPosition(), (Vec3{50, -90, 0}));
}

TEST_F(ControlsTest, TextInputTakesFocusTextAndSubmits) {
  GameObject* box = Make("Feedback", 600, 100);
  auto* label = box->AddComponent<Label>();
  auto* input = box->AddComponent<TextInput>();
  input->label = label;
  input->characterLimit = 5;
  std::string submitted;
  input->onSubmit = [&](const std::string& v) { submitted = v; };
  // Queued ahead of the click, so it is delivered first in the same frame. Had it been kept, it
  // would have used up the limit of 5 and spoiled the value below.
  ui.Input().InjectText("ignored");  // nothing has focus yet
  Click(540, 960);
  EXPECT_TRUE(input->Selected());
  ui.Input().InjectText("héllo world");
  ui.Input().InjectKey(Key::Backspace);
  ui.Input().InjectKey(Key::Return);
  engine.RunFrames(1);
  EXPECT_EQ(input->Value(), "héll");  // cut at 5 code points, then one taken back
  EXPECT_EQ(label->Text(), "héll");
  EXPECT_EQ(submitted, "héll");
  Click(100, 100);  // elsewhere: focus leaves
  EXPECT_FALSE(input->Selected());
}

TEST_F(ControlsTest, TextInputEditsAtItsCaret) {
  GameObject* box = Make("Chat", 600, 100);
  auto* label = box->AddComponent<Label>();
  label->alignment = TextAlign::Left;
  auto* input = box->AddComponent<TextInput>();
  input->label = label;
  Click(540, 960);
  struct Step {
    const char* what;
    std::function<void(InputRouter&)> act;
    const char* value;
    std::size_t caret;  // bytes before the caret
  };
  // The steps share one input, each starting from the text and caret the last one left, so their
  // order matters. The caret moves by whole letters but counts bytes: from 4, two Lefts pass b (1
  // byte) and ñ (2) to reach 1, inserting € (3) makes it 4, Delete leaves it there, and Backspace
  // takes € away again, back to 1.
  const Step steps[] = {
      {"type", [](InputRouter& r) { r.InjectText("añb"); }, "añb", 4},
      {"left over a two-byte letter",
       [](InputRouter& r) {
         r.InjectKey(Key::Left);
         r.InjectKey(Key::Left);
       },
       "añb", 1},
      {"insert", [](InputRouter& r) { r.InjectText("€"); }, "a€ñb", 4},
      {"delete ahead", [](InputRouter& r) { r.InjectKey(Key::Delete); }, "a€b", 4},
      {"backspace", [](InputRouter& r) { r.InjectKey(Key::Backspace); }, "ab", 1},
      {"home, backspace does nothing",
       [](InputRouter& r) {
         r.InjectKey(Key::Home);
         r.InjectKey(Key::Backspace);
       },
       "ab", 0},
      {"end, delete does nothing",
       [](InputRouter& r) {
         r.InjectKey(Key::End);
         r.InjectKey(Key::Delete);
       },
       "ab", 2},
      {"a paste: lines joined, controls and broken bytes out",
       [](InputRouter& r) { r.InjectText("x\ny\t\x01z\xC3\x28\xED\xA0\x80\xF0\x9F\x98\x80"); },
       "abx y z(\xF0\x9F\x98\x80", 12},
  };
  // In the paste step the newline and the tab each become a space, \x01 goes, the stray \xC3 goes
  // but the ( after it stays, and the encoded surrogate is dropped whole. The caret ends at 2 + 6
  // + 4 = 12 bytes: ab, six one-byte characters and a four-byte one.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(ui.Input());
    engine.RunFrames(1);
    EXPECT_EQ(input->Value(), step.value);
    EXPECT_EQ(input->Caret(), step.caret);
    EXPECT_EQ(label->Text(), step.value);
  }
}

TEST_F(ControlsTest, TextInputLimitCutsAPasteAndTheCaretFollowsTheText) {
  GameObject* box = Make("Chat", 600, 100);
  GameObject* text = engine.CreateObject("Text", box);
  auto* label = text->AddComponent<Label>();
  label->width = 600;
  label->height = 80;
  label->alignment = TextAlign::Left;
  GameObject* caretObject = engine.CreateObject("Caret", box);
  auto* caret = caretObject->AddComponent<Sprite>();
  // Hidden beforehand, so that gaining focus has to be what shows it.
  caretObject->SetActive(false);
  auto* input = box->AddComponent<TextInput>();
  input->label = label;
  input->caret = caret;
  input->characterLimit = 4;
  Click(540, 960);
  EXPECT_TRUE(caretObject->ActiveSelf());  // shown while focused
  ui.Input().InjectText("ab");
  ui.Input().InjectKey(Key::Left);
  // The limit counts characters of the whole text, so with a and b in place just ñ and € fit
  // between them. The caret then follows a, ñ and €: 1 + 2 + 3 = 6 bytes.
  ui.Input().InjectText("ñ€xyz");  // room for two
  engine.RunFrames(1);
  EXPECT_EQ(input->Value(), "añ€b");
  EXPECT_EQ(input->Caret(), 6u);
  const float atCaret = caretObject->LocalPosition().x;
  ui.Input().InjectKey(Key::Home);
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(caretObject->LocalPosition().x, -300.0f);  // the label's left edge
  EXPECT_GT(atCaret, -300.0f);
  // A value set from code obeys the same rules as typed text: the newline becomes a space, the cut
  // falls at 4 characters and the caret goes to the end.
  input->SetValue("a\nlonger text");
  EXPECT_EQ(input->Value(), "a lo");
  EXPECT_EQ(input->Caret(), 4u);
  Click(100, 100);
  EXPECT_FALSE(caretObject->ActiveSelf());
}

TEST_F(ControlsTest, PopupListOpensAndReportsTheChoice) {
  GameObject* drop = Make("Language", 300, 80);
  auto* list = drop->AddComponent<PopupList>();
  list->items = {"English", "Deutsch", "Français"};
  list->itemHeight = 80;
  std::vector<std::string> chosen;
  list->onChange = [&](const std::string& v) { chosen.push_back(v); };
  Click(540, 960);
  ASSERT_TRUE(list->IsOpen());
  // The box's lower edge is at 960 + 40 = 1000. The first row fills 1000 to 1080 and the second
  // 1080 to 1160, so this hits the second one's middle.
  Click(540, 960 + 40 + 80 + 40);  // the second row below the box
  EXPECT_FALSE(list->IsOpen());
  EXPECT_EQ(chosen, (std::vector<std::string>{"Deutsch"}));
  EXPECT_FALSE(list->SetValue("Klingon"));
  // The rows are counted after a further frame, once their destruction has taken effect.
  engine.RunFrames(1);
  EXPECT_EQ(drop->ChildCount(), 0u);  // rows destroyed
}

TEST_F(ControlsTest, ScrollViewSlidesContentUnderAFixedWindow) {
  GameObject* viewObject = engine.CreateObject("View", root);
  auto* panel = viewObject->AddComponent<Panel>();
  panel->clipping = true;
  panel->clipSize = {400, 400};
  auto* view = viewObject->AddComponent<ScrollView>();
  std::vector<GameObject*> rows;
  for (int i = 0; i < 6; ++i) {
    GameObject* row = Make("Row", 400, 100, viewObject);
    // Six rows of 100 make 600 units of content, the first one's top edge level with the window's
    // top at 200.
    row->SetLocalPosition({0, 150.0f - 100.0f * static_cast<float>(i), 0});
    row->AddComponent<DragScrollView>();
    rows.push_back(row);
  }
  engine.RunFrames(1);
  const ScreenRect window = *panel->ScreenClip();
  // Drag up by 150: content moves up, the clip window stays where it was.
  ui.Input().InjectDrag(540, 1000, 540, 850, 3);
  engine.RunFrames(1);
  EXPECT_NEAR(viewObject->LocalPosition().y, 150.0f, 1e-3f);
  const ScreenRect after = *panel->ScreenClip();
  EXPECT_NEAR(after.y, window.y, 1e-3f);
  // Row 1 has moved from 50 to 200 above the centre, so it covers y 710 to 810 on screen. The
  // point at 770 lies on it, just inside the window's top edge at 760.
  EXPECT_EQ(ui.HitTest(540, 960 - 190), rows[1]);  // row 0 is scrolled out of the window
  // Dragged far past the end, it springs back so the last row meets the bottom edge.
  ui.Input().InjectDrag(540, 1100, 540, 200, 3);
  engine.RunFrames(1);
  // The content can travel its own height less the window's: 600 - 400 = 200.
  EXPECT_NEAR(viewObject->LocalPosition().y, 200.0f, 1e-3f);
  view->ResetPosition();
  EXPECT_NEAR(viewObject->LocalPosition().y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The size is read straight after SetText with no frame run, so setting the text must itself
// resize the label. ResizeHeight keeps the width at 300 and wraps, while ResizeFreely widens the
// label and returns it to one line.
TEST(UiLabel, ResizingLabelTakesTheHeightOfItsWrappedText) {
  Engine engine;
  GameObject* o = engine.CreateObject("Toast");
  auto* label = o->AddComponent<Label>();
  label->overflow = Label::Overflow::ResizeHeight;
  label->fontSize = 40;
  label->width = 300;
  label->SetText("one line");
  const float oneLine = label->height;
  EXPECT_GT(oneLine, 0.0f);
  label->SetText("No enough money. [FF0000]Watch a video[-] to get more coins now");
  EXPECT_GE(label->height, 3 * oneLine);
  EXPECT_EQ(label->height, static_cast<float>(label->MeasuredHeight()));
  label->overflow = Label::Overflow::ResizeFreely;
  label->SetText("wide text on one line");
  EXPECT_EQ(label->height, oneLine);
  EXPECT_GT(label->width, 300.0f);
}

}  // namespace
}  // namespace engine
