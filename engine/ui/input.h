#pragma once
// engine/ui/input.h — the one input router: SDL mouse, touch and key events and synthetic pointer
// events (tests, the autoplayer) take the same path.
//
// Events are queued and handled at the input step of the next frame, before the fixed steps, so
// "a key or button went down this frame" and the number of touches are readable in every fixed
// step of that frame. Per pointer the router keeps what was pressed and what is dragged, and
// turns downs, moves and ups into the collider events of collider.h: a move farther than
// `dragThreshold` from the press starts a drag of the pressed object; while dragging, hit tests
// leave the dragged object (and its children) out. Clicks need the release on the pressed object
// and no drag. A wheel turn goes to the object under the pointer and then up its parents until a
// handler takes it. Handlers run under Engine::Guard, so an exception is logged and input goes on.
// Text: a click on an object with a TextReceiver focuses it; typed text, pasted text (Ctrl+V,
// Shift+Insert: the clipboard's text) and keys go there; editing keys repeat while held.
// Not here: what is hit (the UiSystem's hit test is given in), window events (the renderer).

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widget.h"

union SDL_Event;

namespace engine {

class SdlRenderer;
class PointerHandler;

struct PointerEvent {
  enum class Type { Down, Move, Up, Scroll };
  Type type = Type::Down;
  float x = 0.0f;  // virtual screen units
  float y = 0.0f;
  int pointer = 0;       // 0: the mouse; touches use their finger id + 1
  bool touch = false;    // counts towards TouchCount while down
  float notches = 0.0f;  // Scroll: wheel notches, positive when turned away from the user
};

enum class Key { Other, Return, Backspace, Escape, Delete, Left, Right, Home, End };

class TextReceiver {
 public:
  virtual ~TextReceiver() = default;
  virtual void OnFocus(bool focused) { (void)focused; }
  virtual void OnTextInput(const std::string& text) = 0;
  virtual void OnKey(Key key) = 0;
};

class InputRouter {
 public:
  // Topmost object under a screen point, leaving out `exclude` and its children.
  using HitTest = std::function<GameObject*(float x, float y, const GameObject* exclude)>;
  explicit InputRouter(HitTest hitTest);

  float dragThreshold = 10.0f;

  // --- feeding (queued for the next input step) ---
  void Inject(const PointerEvent& event);
  void InjectKey(Key key = Key::Other);
  void InjectText(std::string text);
  // Down and up at one point.
  void InjectClick(float x, float y);
  // Down at `from`, `steps` moves to `to`, up at `to`.
  void InjectDrag(float fromX, float fromY, float toX, float toY, int steps = 4);
  // The mouse wheel turned by `notches` over a point.
  void InjectScroll(float x, float y, float notches);
  // An SDL event; `renderer` (may be null) maps window pixels to screen units.
  void FeedSdlEvent(const SDL_Event& event, const SdlRenderer* renderer);

  // --- the input step ---
  // Clears the frame's flags and handles every queued event.
  void ProcessFrame();

  // --- what fixed steps read ---
  bool AnyDownThisFrame() const { return anyDown_; }
  int TouchCount() const;

  // Where the pointer event being handled (or the last one) happened, in screen units.
  Vec2 LastPosition() const { return last_; }
  GameObject* Pressed(int pointer = 0) const;
  GameObject* Dragged(int pointer = 0) const;
  // The last events handled, oldest first, as "down 540 960" lines: a failing test prints them.
  const std::deque<std::string>& RecentSteps() const { return steps_; }

 private:
  struct Queued {
    enum class Kind { Pointer, Key, Text } kind;
    PointerEvent pointer;
    Key key = Key::Other;
    std::string text;
  };
  struct PointerState {
    Handle<GameObject> pressed;
    Handle<GameObject> dragged;
    Handle<GameObject> over;  // what a drag is over
    float startX = 0, startY = 0, lastX = 0, lastY = 0;
    bool down = false;
    bool dragging = false;
    bool touch = false;
  };

  void HandlePointer(const PointerEvent& e);
  void HandleKey(Key key);
  void HandleText(const std::string& text);
  void Focus(GameObject* object);
  void Record(const char* what, float x, float y);

  HitTest hitTest_;
  std::vector<Queued> queue_;
  std::map<int, PointerState> pointers_;
  Handle<Component> focus_;
  bool anyDown_ = false;
  Vec2 last_;
  Vec2 mouse_;  // where the SDL mouse last was: the wheel event carries no position of its own
  std::deque<std::string> steps_;
};

// Sends `call` to every running PointerHandler of `object` (none when it is gone).
void SendPointerEvent(GameObject* object, const std::function<void(PointerHandler&)>& call);

}  // namespace engine
