#pragma once
// engine/ui/controls.h — the interactive and arranging widgets: slider, scroll view, grid and
// table layout, text input, drop-down list.
//
// Each is a component that works with the widgets and colliders of its own object (and, for the
// arrangers, its children). Change events are plain callbacks, called after the value changed.
// Scroll views move their object by the drag and shift their panel's clip region back, so the
// window stays put while the content slides; on drag end the content springs inside its bounds.
// Not here: momentum scrolling, keyboard navigation, rich text editing (the text input is one
// line with a caret, no selection).

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/collider.h"
#include "engine/ui/input.h"
#include "engine/ui/widget.h"

namespace engine {

class Slider : public Component, public PointerHandler {
 public:
  Handle<Sprite> foreground;  // its fill amount shows the value
  Handle<GameObject> thumb;   // moved along the slider's width, if any
  int numberOfSteps = 0;      // 0 or 1: continuous
  std::function<void(float)> onChange;

  float Value() const { return value_; }
  // Clamped to 0..1 and snapped to the steps; the change event fires only on a change.
  void SetValue(float value);

  void OnPress(bool pressed) override;
  void OnDrag(Vec2 delta) override;

 private:
  void SetFromPointer();
  void Refresh();
  float value_ = 1.0f;
};

class ScrollView : public Component {
 public:
  enum class Movement { Horizontal, Vertical };
  Movement movement = Movement::Vertical;
  bool restrictWithinPanel = true;

  // Moves the content by a screen-unit delta along the movement axis.
  void Drag(Vec2 screenDelta);
  // Springs the content back inside the clip region (at once).
  void RestrictWithinBounds();
  // Content back to its start: top (vertical) or left (horizontal) edge at the region's edge.
  void ResetPosition();
  // Scrolls to a share of the content's overflow along the movement axis: 0 the top (left)
  // edge in view, 1 the bottom (right) edge; content shorter than the region stays at its start.
  void SetDragAmount(float x, float y);
  // Local bounds of the active widgets under the view: left, bottom, right, top.
  Widget::LocalRect ContentBounds() const;

 protected:
  void Start() override;

 private:
  void MoveBy(float dx, float dy);
};

// Put on the colliders inside a scroll view: their drags scroll it.
class DragScrollView : public Component, public PointerHandler {
 public:
  Handle<ScrollView> scrollView;  // empty: the nearest scroll view above
  void OnDrag(Vec2 delta) override;
  void OnDragEnd(GameObject* droppedOn) override;

 private:
  ScrollView* View() const;
};

class Grid : public Component {
 public:
  enum class Arrangement { Horizontal, Vertical };
  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 200.0f;
  float cellHeight = 200.0f;
  int maxPerLine = 0;  // 0: one line
  bool hideInactive = true;
  // Arranges the children in cells from the grid's origin (rightwards and downwards).
  void Reposition();

 protected:
  void Start() override { Reposition(); }
};

class Table : public Component {
 public:
  int columns = 1;
  Vec2 padding;
  bool hideInactive = true;
  // Rows of `columns` children, each column as wide and each row as tall as its largest widget.
  void Reposition();

 protected:
  void Start() override { Reposition(); }
};

// One line of UTF-8 text with a caret. Typed and pasted text goes in at the caret: invalid UTF-8
// and control characters are dropped (line breaks and tabs become blanks) and the text is cut
// to what the limit leaves room for. Backspace and Delete take out the code point before and
// after the caret; Left, Right, Home and End move it. The label shows the value; the caret
// widget (optional) stands after the caret's text while the input has focus.
class TextInput : public Component, public PointerHandler, public TextReceiver {
 public:
  Handle<Label> label;     // shows the value
  Handle<Widget> caret;    // shown at the caret while focused; may be empty
  int characterLimit = 0;  // code points; 0: none
  std::function<void(const std::string&)> onChange;
  std::function<void(const std::string&)> onSubmit;

  const std::string& Value() const { return value_; }
  // Cut to the limit at a code point boundary; the caret goes to the end.
  void SetValue(std::string value);
  bool Selected() const { return selected_; }
  // The caret's place: bytes of the value before it (always a code point boundary).
  std::size_t Caret() const { return caret_; }
  void Submit();

  void OnFocus(bool focused) override;
  void OnTextInput(const std::string& text) override;
  void OnKey(Key key) override;

  // `text` as valid UTF-8 without control characters (line breaks and tabs become blanks).
  static std::string CleanText(std::string_view text);

 protected:
  void Start() override { Refresh(); }

 private:
  void Change(std::string value, std::size_t caret);
  void Refresh();
  std::string value_;
  std::size_t caret_ = 0;
  bool selected_ = false;
};

class PopupList : public Component, public PointerHandler {
 public:
  std::vector<std::string> items;
  float itemHeight = 80.0f;
  int fontSize = 36;
  std::function<void(const std::string&)> onChange;

  const std::string& Value() const { return value_; }
  // Selects an item by text; unknown texts are refused (false).
  bool SetValue(const std::string& value);
  bool IsOpen() const { return !rows_.empty(); }
  void Open();
  void Close();

  void OnClick() override;

 protected:
  void OnDisable() override { Close(); }

 private:
  std::string value_;
  std::vector<Handle<GameObject>> rows_;
};

}  // namespace engine
