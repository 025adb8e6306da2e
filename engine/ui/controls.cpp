/*
 * Turns pointer, text and key events into changes of a value or a position, and arranges child
 * objects. The value controls share one path: an event handler works out the new value, a setter
 * checks and stores it, the visible widgets are updated where there are any, and the change
 * callback runs last, so it sees the finished state. A scroll view keeps its state in two places,
 * the object's position and the panel's clip offset, which have to move by opposite amounts. Grid
 * and table compute positions only when Reposition runs, and the drop-down list builds its rows on
 * opening and destroys them on closing.
 */
#include "engine/ui/controls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/text.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "engine/utf8.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Slider
// ---------------------------------------------------------------------------------------------

void Slider::SetValue(float value) {
  // NaN is caught first because std::clamp would let it through, and since NaN differs from itself
  // every later call would then count as a change.
  float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    // N steps have N - 1 gaps between them, so 5 steps give 0, 0.25, 0.5, 0.75 and 1: 0.6 * 4 =
    // 2.4 rounds to 2 and gives 0.5. The test for more than one step also keeps the divisor from
    // being zero.
    v = std::round(v * steps) / steps;
  }
  const bool changed = v != value_;
  value_ = v;
  // Runs even when the value is unchanged, so a foreground or thumb bound since the last call is
  // brought into line.
  Refresh();
  if (changed && onChange) onChange(value_);
}

void Slider::Refresh() {
  if (Sprite* fg = foreground.Get()) fg->fillAmount = value_;
  if (GameObject* t = thumb.Get()) {
    if (const Widget* w = GetComponent<Widget>()) {
      // The rectangle is in the slider's local space and the result is written as the thumb's
      // local position, so the thumb should be a direct child of the slider. With edges at -100
      // and 100, a value of 0.25 puts it at x = -50.
      const Widget::LocalRect r = w->Rect();
      const Vec3 p = t->LocalPosition();
      t->SetLocalPosition({r.left + (r.right - r.left) * value_, p.y, p.z});
    }
  }
}

void Slider::SetFromPointer() {
  UiSystem* ui = UiSystem::Current();
  const Widget* w = GetComponent<Widget>();
  // The width test protects the division below.
  if (ui == nullptr || w == nullptr || w->width <= 0) return;
  const Vec2 p = ui->Input().LastPosition();
  const Vec3 local = Owner().InverseTransformPoint(Screen::ScreenToWorld(p.x, p.y));
  const Widget::LocalRect r = w->Rect();
  // The inverse of the thumb placement in Refresh: edges at -100 and 100 and a local x of 50 give
  // 150 / 200 = 0.75. A pointer beyond either end gives a share outside 0..1, which SetValue
  // clamps.
  SetValue((local.x - r.left) / (r.right - r.left));
}

void Slider::OnPress(bool pressed) {
  if (pressed) SetFromPointer();
}
void Slider::OnDrag(Vec2) {
  // The delta is ignored: reading the absolute pointer position keeps rounding to steps from
  // adding up over a drag.
  SetFromPointer();
}

// ---------------------------------------------------------------------------------------------
// Scroll view
// ---------------------------------------------------------------------------------------------

void ScrollView::Start() {
  RestrictWithinBounds();
}

Widget::LocalRect ScrollView::ContentBounds() const {
  Widget::LocalRect b{0, 0, 0, 0};
  bool any = false;
  // Bounds are measured in the view's own space. Moving the view carries its children along, so
  // the bounds stay the same and only the clip region shifts against them.
  const Affine toLocal = Owner().WorldToLocal();
  for (const Widget* w : Owner().GetComponentsInChildren<Widget>()) {
    // Widgets on the view's own object are not content and would stretch the bounds.
    if (&w->Owner() == &Owner()) continue;
    const Widget::LocalRect r = w->Rect();
    const Affine m = toLocal * w->Owner().LocalToWorld();
    for (const Vec3& c : {Vec3{r.left, r.bottom}, Vec3{r.right, r.top}}) {
      const Vec3 p = m.TransformPoint(c);
      // The first point starts the box; growing it from the zero rectangle would always include
      // the origin. With no widgets below, the zero rectangle is returned.
      if (!any) {
        b = {p.x, p.y, p.x, p.y};
        any = true;
      }
      b.left = std::min(b.left, p.x);
      b.right = std::max(b.right, p.x);
      b.bottom = std::min(b.bottom, p.y);
      b.top = std::max(b.top, p.y);
    }
  }
  return b;
}

void ScrollView::MoveBy(float dx, float dy) {
  // The object moves; the clip region moves back so the visible window stays in place.
  const Vec3 p = Owner().LocalPosition();
  // Position plus clip offset stays constant here: from 0 and 0, a move of 30 gives 30 and -30.
  // ResetPosition relies on this, so scrolling code should move the object only through this
  // method.
  Owner().SetLocalPosition({p.x + dx, p.y + dy, p.z});
  if (Panel* panel = GetComponent<Panel>()) {
    panel->clipOffset.x -= dx;
    panel->clipOffset.y -= dy;
  }
}

void ScrollView::Drag(Vec2 screenDelta) {
  // Screen y runs down, local y up; scale from screen units into the parent's units.
  const GameObject* parent = Owner().Parent();
  const float s = parent ? parent->LossyScale().x * Screen::kUnitsPerWorldUnit : 1.0f;
  // With a scale of 2, a drag of 10 screen units moves the content 5 parent units. A zero scale
  // falls back to 1 instead of dividing by it.
  const float k = s != 0.0f ? 1.0f / s : 1.0f;
  if (movement == Movement::Horizontal) {
    MoveBy(screenDelta.x * k, 0.0f);
  } else {
    MoveBy(0.0f, -screenDelta.y * k);
  }
}

void ScrollView::RestrictWithinBounds() {
  const Panel* panel = GetComponent<Panel>();
  if (!restrictWithinPanel || panel == nullptr) return;
  // Content and region are compared in the view's space, where a move by dy shifts the region by
  // -dy. Example: content from 200 down to -600, region dragged to -300 down to -700. The
  // content's bottom is above the region's, so dy = -700 + 600 = -100, and the region's bottom
  // lands on -600.
  const Widget::LocalRect content = ContentBounds();
  const float cx = panel->clipCenter.x + panel->clipOffset.x;
  const float cy = panel->clipCenter.y + panel->clipOffset.y;
  const float left = cx - panel->clipSize.x / 2, right = cx + panel->clipSize.x / 2;
  const float bottom = cy - panel->clipSize.y / 2, top = cy + panel->clipSize.y / 2;
  float dx = 0, dy = 0;
  if (movement == Movement::Horizontal) {
    // Short content is tested first: it can't fill the region, so it is tied to the starting edge
    // and the far edge is not considered.
    if (content.right - content.left <= right - left || content.left > left) {
      dx = left - content.left;  // short content or pulled right: left edges meet
    } else if (content.right < right) {
      dx = right - content.right;
    }
  } else {
    if (content.top - content.bottom <= top - bottom || content.top < top) {
      dy = top - content.top;  // short content or pulled down: top edges meet
    } else if (content.bottom > bottom) {
      dy = bottom - content.bottom;
    }
  }
  if (dx != 0 || dy != 0) MoveBy(dx, dy);
}

void ScrollView::ResetPosition() {
  const Vec3 p = Owner().LocalPosition();
  if (Panel* panel = GetComponent<Panel>()) {
    // Undo every drag: the clip offset is exactly the negated total movement.
    MoveBy(panel->clipOffset.x, panel->clipOffset.y);
  } else {
    Owner().SetLocalPosition(p);
  }
  // A zero offset restores only the starting position; content that has changed size since may
  // still need pulling to the edge.
  RestrictWithinBounds();
}

void ScrollView::SetDragAmount(float x, float y) {
  const Panel* panel = GetComponent<Panel>();
  if (panel == nullptr) return;
  const Widget::LocalRect content = ContentBounds();
  const float cx = panel->clipCenter.x + panel->clipOffset.x;
  const float cy = panel->clipCenter.y + panel->clipOffset.y;
  if (movement == Movement::Horizontal) {
    const float left = cx - panel->clipSize.x / 2;
    const float overflow = std::max(0.0f, content.right - content.left - panel->clipSize.x);
    MoveBy(left - overflow * std::clamp(x, 0.0f, 1.0f) - content.left, 0.0f);
  } else {
    const float top = cy + panel->clipSize.y / 2;
    // The target is absolute, so repeating a call moves nothing further. For content 1000 high in
    // a region of 400 the overflow is 600, and y = 0.5 leaves the region's top 300 below the
    // content's top.
    const float overflow = std::max(0.0f, content.top - content.bottom - panel->clipSize.y);
    MoveBy(0.0f, top + overflow * std::clamp(y, 0.0f, 1.0f) - content.top);
  }
}

ScrollView* DragScrollView::View() const {
  // Looked up on each event, so without an explicit view a reparented object scrolls the view it
  // is now under.
  if (ScrollView* v = scrollView.Get()) return v;
  return Owner().GetComponentInParent<ScrollView>();
}

void DragScrollView::OnDrag(Vec2 delta) {
  if (ScrollView* v = View()) v->Drag(delta);
}

void DragScrollView::OnDragEnd(GameObject*) {
  // Drag itself has no limits, so content can be pulled past its edge until the release brings it
  // back.
  if (ScrollView* v = View()) v->RestrictWithinBounds();
}

// ---------------------------------------------------------------------------------------------
// Grid and table
// ---------------------------------------------------------------------------------------------

namespace {
std::vector<GameObject*> ArrangedChildren(const GameObject& object, bool hideInactive) {
  std::vector<GameObject*> out;
  for (GameObject* c : object.Children()) {
    if (!hideInactive || c->ActiveSelf()) out.push_back(c);
  }
  return out;
}
}  // namespace

void Grid::Reposition() {
  int x = 0, y = 0;
  for (GameObject* child : ArrangedChildren(Owner(), hideInactive)) {
    const Vec3 p = child->LocalPosition();
    child->SetLocalPosition(
        {static_cast<float>(x) * cellWidth, -static_cast<float>(y) * cellHeight, p.z});
    // The references swap the roles of x and y, so one loop serves both directions. Horizontal
    // with maxPerLine 3 puts the fifth child at x = 1, y = 1, which is (200, -200) with the
    // default cells.
    int& along = arrangement == Arrangement::Horizontal ? x : y;
    int& across = arrangement == Arrangement::Horizontal ? y : x;
    // The increment must stay the first operand: it has to happen for every child, also when
    // maxPerLine is 0 and the line never wraps.
    if (++along >= maxPerLine && maxPerLine > 0) {
      along = 0;
      ++across;
    }
  }
}

void Table::Reposition() {
  const auto children = ArrangedChildren(Owner(), hideInactive);
  // Fewer than one column counts as one, which keeps the divisions and remainders below valid.
  const int cols = std::max(1, columns);
  // Rounds up so that a partly filled last row counts: 7 children in 3 columns give (7 + 2) / 3 =
  // 3 rows.
  const std::size_t rows =
      (children.size() + static_cast<std::size_t>(cols) - 1) / static_cast<std::size_t>(cols);
  std::vector<float> colWidth(static_cast<std::size_t>(cols), 0.0f), rowHeight(rows, 0.0f);
  auto size = [](const GameObject* o) {
    const Widget* w = o->GetComponent<Widget>();
    return w ? Vec2{w->width, w->height} : Vec2{};
  };
  // All sizes are gathered before anything is placed, since a later child can still widen an
  // earlier column. A child without a widget counts as zero by zero.
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Vec2 s = size(children[i]);
    float& cw = colWidth[i % static_cast<std::size_t>(cols)];
    float& rh = rowHeight[i / static_cast<std::size_t>(cols)];
    cw = std::max(cw, s.x);
    rh = std::max(rh, s.y);
  }
  float top = 0.0f;
  for (std::size_t r = 0; r < rows; ++r) {
    float left = 0.0f;
    for (std::size_t c = 0; c < static_cast<std::size_t>(cols); ++c) {
      const std::size_t i = r * static_cast<std::size_t>(cols) + c;
      if (i >= children.size()) break;
      // Cells place each child's centre in the middle of its cell.
      const Vec3 p = children[i]->LocalPosition();
      children[i]->SetLocalPosition(
          {left + padding.x + colWidth[c] / 2, top - padding.y - rowHeight[r] / 2, p.z});
      // Padding lies on both sides of a cell. Columns 100 and 60 wide with padding 10 have centres
      // at 10 + 50 = 60 and 120 + 10 + 30 = 160.
      left += colWidth[c] + 2 * padding.x;
    }
    top -= rowHeight[r] + 2 * padding.y;
  }
}

// ---------------------------------------------------------------------------------------------
// Text input
// ---------------------------------------------------------------------------------------------

namespace {

bool IsContinuation(char c) {
  // UTF-8 continuation bytes have the top bits 10; any other byte starts a code point in valid
  // text.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CodePoints(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuation(c); }));
}

// Bytes of the first `points` code points of `s` (all of it when shorter).
std::size_t PrefixBytes(std::string_view s, std::size_t points) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Stops at the start of the first code point that no longer fits, so a character is never
    // split. In "aéb" with 2 points, a and é are counted, the second byte of é is passed over, and
    // b at byte 3 ends the prefix.
    if (!IsContinuation(s[i]) && seen++ == points) return i;
  }
  return s.size();
}

}  // namespace

std::string TextInput::CleanText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceAt(text, i);
    if (n == 0) {
      // Only one byte is skipped, so a valid character right after it is still kept.
      ++i;  // a stray byte
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (n == 1 && (c == '\n' || c == '\r' || c == '\t')) {
      out += ' ';
    } else if (n == 1 && (c < 0x20 || c == 0x7F)) {
      // other control characters are dropped
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // C1 control characters too
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

void TextInput::SetValue(std::string value) {
  value = CleanText(value);
  if (characterLimit > 0)
    value.resize(PrefixBytes(value, static_cast<std::size_t>(characterLimit)));
  // Taken before the call because the order in which arguments are evaluated is not fixed, and a
  // moved-from string has no dependable size.
  const std::size_t end = value.size();
  Change(std::move(value), end);
}

void TextInput::Change(std::string value, std::size_t caret) {
  // Value and caret change together here. Callers must pass a caret on a code point boundary; only
  // its upper end is limited.
  caret_ = std::min(caret, value.size());
  const bool changed = value != value_;
  value_ = std::move(value);
  Refresh();
  if (changed && onChange) onChange(value_);
}

void TextInput::Refresh() {
  Label* l = label.Get();
  if (l != nullptr && l->Text() != value_) l->SetText(value_);
  Widget* c = caret.Get();
  if (c == nullptr) return;
  c->Owner().SetActive(selected_);
  // A caret on the label's own object would drag the label along, so it is only shown and hidden.
  if (l == nullptr || &c->Owner() == &l->Owner()) return;
  // The caret's x follows the text before it, as the label lays the line out.
  FontLibrary& fonts = FontLibrary::Shared();
  const int size = l->FittedFontSize();
  const float before = static_cast<float>(fonts.MeasureWidth(value_.substr(0, caret_), size));
  const float all = static_cast<float>(fonts.MeasureWidth(value_, size));
  const Widget::LocalRect r = l->Rect();
  float start = r.left;
  // With label edges at -150 and 150 and text 100 wide, centred text starts at -50; with 40 of it
  // before the caret, the caret stands at -10 from the label's position.
  if (l->alignment == TextAlign::Center) start = (r.left + r.right - all) / 2;
  if (l->alignment == TextAlign::Right) start = r.right - all;
  const Vec3 labelPos = l->Owner().LocalPosition();
  const Vec3 p = c->Owner().LocalPosition();
  // Adding the label's local position is right when caret and label share a parent.
  c->Owner().SetLocalPosition({labelPos.x + start + before, p.y, p.z});
}

void TextInput::Submit() {
  if (onSubmit) onSubmit(value_);
}

void TextInput::OnFocus(bool focused) {
  selected_ = focused;
  // SDL text input belongs to the video subsystem, so without it, as in a run with no window, only
  // the focus state changes.
  if (focused && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StartTextInput();
  if (!focused && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
  Refresh();
}

void TextInput::OnTextInput(const std::string& text) {
  std::string clean = CleanText(text);
  if (characterLimit > 0) {
    const std::size_t have = CodePoints(value_);
    const std::size_t room =
        have >= static_cast<std::size_t>(characterLimit) ? 0 : characterLimit - have;
    // The new text is cut, not the old: with a limit of 10 and 8 code points present, a paste of 5
    // keeps its first 2.
    clean.resize(PrefixBytes(clean, room));
  }
  if (clean.empty()) return;
  // Edited as a copy because Change compares against value_ to decide whether to call onChange.
  std::string v = value_;
  v.insert(caret_, clean);
  Change(std::move(v), caret_ + clean.size());
}

void TextInput::OnKey(Key key) {
  // The code point boundaries either side of the caret.
  std::size_t back = caret_;
  // Steps back one byte, then on over continuation bytes to the lead byte: behind "aé" the caret
  // goes from 3 to 1. At the start of the text it stays at 0.
  while (back > 0 && IsContinuation(value_[--back])) {
  }
  std::size_t ahead = caret_;
  if (ahead < value_.size()) {
    ++ahead;
    while (ahead < value_.size() && IsContinuation(value_[ahead])) ++ahead;
  }
  switch (key) {
    case Key::Return:
      Submit();
      break;
    case Key::Backspace:
      if (back < caret_) Change(value_.substr(0, back) + value_.substr(caret_), back);
      break;
    case Key::Delete:
      if (ahead > caret_) Change(value_.substr(0, caret_) + value_.substr(ahead), caret_);
      break;
    case Key::Left:
      // Passing the value unchanged moves the caret and redraws it without firing onChange; the
      // other movement keys do the same.
      Change(value_, back);
      break;
    case Key::Right:
      Change(value_, ahead);
      break;
    case Key::Home:
      Change(value_, 0);
      break;
    case Key::End:
      Change(value_, value_.size());
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Drop-down list
// ---------------------------------------------------------------------------------------------

bool PopupList::SetValue(const std::string& value) {
  if (std::find(items.begin(), items.end(), value) == items.end()) return false;
  // Choosing the current item again succeeds, but without a change event.
  if (value == value_) return true;
  value_ = value;
  if (onChange) onChange(value_);
  return true;
}

void PopupList::OnClick() {
  if (IsOpen()) {
    Close();
  } else {
    Open();
  }
}

void PopupList::Open() {
  // Rows of an earlier opening go first, so a second call rebuilds the list from the current items
  // instead of stacking another set.
  Close();
  Engine& engine = Engine::Current();
  const Widget* own = GetComponent<Widget>();
  const float width = own ? own->width : 300.0f;
  const float below = own ? own->Rect().bottom : 0.0f;
  const int depth = (own ? own->depth : 0) + 100;  // above what is around the list
  Handle<PopupList> self(this);
  for (std::size_t i = 0; i < items.size(); ++i) {
    GameObject* row = engine.CreateObject("Item " + std::to_string(i), &Owner());
    // Rows are centred on their position, hence the half height: with the lower edge at -40 and
    // rows 80 high, the first two sit at -80 and -160.
    row->SetLocalPosition({0.0f, below - itemHeight * (static_cast<float>(i) + 0.5f), 0.0f});
    auto* back = row->AddComponent<Sprite>();
    back->width = width;
    back->height = itemHeight;
    back->depth = depth;
    back->color = Color{0.95f, 0.95f, 0.95f, 1.0f};
    auto* text = row->AddComponent<Label>();
    text->width = width;
    text->height = itemHeight;
    text->depth = depth + 1;
    text->fontSize = fontSize;
    text->color = Color{0.1f, 0.1f, 0.1f, 1.0f};
    text->SetText(items[i]);
    row->AddComponent<Collider>();
    // The callback holds its own copy of the text and a handle to the list, so it depends neither
    // on items staying as they are nor on the list still existing.
    const std::string item = items[i];
    EventListener::Get(*row).onClick = [self, item](GameObject&) {
      if (PopupList* list = self.Get()) {
        list->SetValue(item);
        list->Close();
      }
    };
    rows_.push_back(row);
  }
}

void PopupList::Close() {
  for (const Handle<GameObject>& row : rows_) {
    // A row may already have been destroyed by other means, in which case its handle gives null.
    // Clearing rows_ afterwards is what makes IsOpen false.
    if (GameObject* r = row.Get()) Engine::Current().Destroy(r);
  }
  rows_.clear();
}

}  // namespace engine
