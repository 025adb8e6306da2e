/*
 * Input from SDL and from code ends up in one queue, which ProcessFrame empties once per frame in
 * the order of arrival. HandlePointer runs a small state machine per pointer id, from down through
 * moves to up, and calls the handlers of the objects hit. A press also moves the text focus, which
 * decides where later keys and text go. Handlers may destroy objects at any point, so objects are
 * kept as handles and looked up again after calls.
 */
#include "engine/ui/input.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/collider.h"

namespace engine {

void SendPointerEvent(GameObject* object, const std::function<void(PointerHandler&)>& call) {
  if (object == nullptr || object->IsDestroyed()) return;
  Handle<GameObject> keep(object);
  for (Component* c : object->Components()) {
    if (!keep.Alive()) return;  // a handler destroyed the object
    auto* handler = dynamic_cast<PointerHandler*>(c);
    if (handler == nullptr || !c->IsActiveAndEnabled()) continue;
    // The guard is entered per handler, so an exception in one does not keep the call from the
    // object's other handlers.
    Engine::Current().Guard("pointer event", c, [&] { call(*handler); });
  }
}

InputRouter::InputRouter(HitTest hitTest) : hitTest_(std::move(hitTest)) {}

void InputRouter::Inject(const PointerEvent& event) {
  // Pointer, key and text entries share this queue, which keeps their relative order: a click that
  // focuses a field is handled before the text injected after it.
  queue_.push_back({Queued::Kind::Pointer, event, Key::Other, {}});
}
void InputRouter::InjectKey(Key key) {
  queue_.push_back({Queued::Kind::Key, {}, key, {}});
}
void InputRouter::InjectText(std::string text) {
  queue_.push_back({Queued::Kind::Text, {}, Key::Other, std::move(text)});
}

void InputRouter::InjectClick(float x, float y) {
  Inject({PointerEvent::Type::Down, x, y});
  Inject({PointerEvent::Type::Up, x, y});
}

void InputRouter::InjectDrag(float fromX, float fromY, float toX, float toY, int steps) {
  Inject({PointerEvent::Type::Down, fromX, fromY});
  // At least one move is sent, which also keeps the division below from dividing by zero. The last
  // move has t = 1 and lands on the target: x from 100 to 200 in 4 steps gives 125, 150, 175 and
  // 200.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    Inject({PointerEvent::Type::Move, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t});
  }
  Inject({PointerEvent::Type::Up, toX, toY});
}

void InputRouter::InjectScroll(float x, float y, float notches) {
  PointerEvent e{PointerEvent::Type::Scroll, x, y};
  e.notches = notches;
  Inject(e);
}

void InputRouter::FeedSdlEvent(const SDL_Event& e, const SdlRenderer* renderer) {
  // With a logical size set, SDL already reports mouse positions in screen units.
  switch (e.type) {
    case SDL_MOUSEWHEEL: {
      // SDL can also report touches as mouse events; those are dropped here and below, or one
      // finger would act as two pointers.
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // A flipped wheel reports the opposite sign, so negating it gives both settings the same
      // meaning.
      const float notches =
          static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      if (notches != 0.0f) InjectScroll(mouse_.x, mouse_.y, notches);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
      mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      // Other buttons never become pointer events. Their press counts as an unnamed key, enough to
      // set the any-down flag, and their release is dropped.
      if (e.button.button != SDL_BUTTON_LEFT) {
        if (e.type == SDL_MOUSEBUTTONDOWN) InjectKey();
        return;
      }
      Inject({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up,
              static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      Inject({PointerEvent::Type::Move, static_cast<float>(e.motion.x),
              static_cast<float>(e.motion.y)});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are 0..1 of the window; map through the letterbox.
      float x = e.tfinger.x * kScreenWidth, y = e.tfinger.y * kScreenHeight;
      // Without a window the plain scaling above stands: 0.5 is the middle of the virtual screen.
      if (renderer != nullptr && renderer->Window() != nullptr) {
        int w = 0, h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(renderer->Window()), &w, &h);
        renderer->WindowToScreen(e.tfinger.x * static_cast<float>(w),
                                 e.tfinger.y * static_cast<float>(h), &x, &y);
      }
      const auto type = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                        : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                 : PointerEvent::Type::Move;
      // Adding 1 keeps fingers apart from the mouse, which is pointer 0: finger id 0 becomes 1,
      // and 1003 becomes 4.
      Inject({type, x, y, static_cast<int>(e.tfinger.fingerId % 1000) + 1, true});
      return;
    }
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = e.key.keysym.sym;
      const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      // A paste returns before the key switch, so the keystroke does not also arrive as
      // Key::Other. Holding the keys pastes once.
      if ((ctrl && sym == SDLK_v) || (shift && sym == SDLK_INSERT)) {
        if (!e.key.repeat && SDL_HasClipboardText() == SDL_TRUE) {
          char* clip = SDL_GetClipboardText();
          if (clip != nullptr) InjectText(clip);
          // SDL hands over ownership of the clipboard text. InjectText has made its own string by
          // now, so the buffer can go.
          SDL_free(clip);
        }
        return;
      }
      Key key = Key::Other;
      bool repeats = true;  // editing keys repeat while held
      switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          key = Key::Return;
          repeats = false;
          break;
        case SDLK_BACKSPACE:
          key = Key::Backspace;
          break;
        case SDLK_DELETE:
          key = Key::Delete;
          break;
        case SDLK_LEFT:
          key = Key::Left;
          break;
        case SDLK_RIGHT:
          key = Key::Right;
          break;
        case SDLK_HOME:
          key = Key::Home;
          break;
        case SDLK_END:
          key = Key::End;
          break;
        case SDLK_ESCAPE:
          key = Key::Escape;
          repeats = false;
          break;
        default:
          repeats = false;
          break;
      }
      // A held Return, Escape or unlisted key counts once, on its first press.
      if (e.key.repeat && !repeats) return;
      InjectKey(key);
      return;
    }
    case SDL_TEXTINPUT:
      InjectText(e.text.text);
      return;
    default:
      return;
  }
}

void InputRouter::ProcessFrame() {
  // Cleared here and not at the end, so the flag stays readable until the next input step.
  anyDown_ = false;
  // Handlers may inject more events (an autoplayer reacting); those wait for the next frame.
  std::vector<Queued> events;
  events.swap(queue_);
  for (const Queued& q : events) {
    switch (q.kind) {
      case Queued::Kind::Pointer:
        HandlePointer(q.pointer);
        break;
      case Queued::Kind::Key:
        HandleKey(q.key);
        break;
      case Queued::Kind::Text:
        HandleText(q.text);
        break;
    }
  }
  // Released pointers that carry nothing more are forgotten.
  std::erase_if(pointers_, [](const auto& p) { return !p.second.down; });
}

int InputRouter::TouchCount() const {
  int n = 0;
  // Pointers released in a step are erased at its end, so a touch that goes down and up within one
  // step is not counted afterwards.
  for (const auto& [id, p] : pointers_) n += p.down && p.touch ? 1 : 0;
  return n;
}

GameObject* InputRouter::Pressed(int pointer) const {
  auto it = pointers_.find(pointer);
  // The handle gives null once the object is destroyed, the same answer as for an unknown pointer.
  return it == pointers_.end() ? nullptr : it->second.pressed.Get();
}

GameObject* InputRouter::Dragged(int pointer) const {
  auto it = pointers_.find(pointer);
  return it == pointers_.end() || !it->second.dragging ? nullptr : it->second.dragged.Get();
}

void InputRouter::Record(const char* what, float x, float y) {
  char line[64];
  // Positions get one decimal, as in "down 540.0 960.0".
  std::snprintf(line, sizeof line, "%s %.1f %.1f", what, static_cast<double>(x),
                static_cast<double>(y));
  steps_.emplace_back(line);
  // The 65th entry pushes out the oldest, so the log stays at 64 lines.
  if (steps_.size() > 64) steps_.pop_front();
}

void InputRouter::HandlePointer(const PointerEvent& e) {
  if (e.type == PointerEvent::Type::Scroll) {
    Record("scroll", e.x, e.y);
    // Held as a handle because OnScroll may destroy the object, and its parent could not be read
    // after that.
    Handle<GameObject> at(hitTest_(e.x, e.y, nullptr));
    while (GameObject* object = at.Get()) {
      bool used = false;
      // OnScroll stands before the "or", so all running handlers of this object get the turn even
      // after one has used it; only then does the walk stop.
      SendPointerEvent(object, [&](PointerHandler& h) { used = h.OnScroll(e.notches) || used; });
      if (used || !at.Alive()) return;
      at = object->Parent();
    }
    return;
  }
  // This creates a state even for a hovering pointer, which ProcessFrame erases again. Map
  // references survive insertions, so p stays valid during the handlers.
  PointerState& p = pointers_[e.pointer];
  last_ = {e.x, e.y};
  switch (e.type) {
    case PointerEvent::Type::Down: {
      Record("down", e.x, e.y);
      anyDown_ = true;
      if (p.down) return;  // a second down without an up: keep the first press
      // A press and release earlier in the same step leave their state behind until the step ends;
      // the reset keeps its handles and drag flag out of this press.
      p = PointerState{};
      p.down = true;
      p.touch = e.touch;
      p.startX = p.lastX = e.x;
      p.startY = p.lastY = e.y;
      GameObject* hit = hitTest_(e.x, e.y, nullptr);
      p.pressed = hit;
      // Focus moves before OnPress is sent. A press on nothing, or on an object without an enabled
      // TextReceiver, takes the focus away.
      Focus(hit);
      SendPointerEvent(hit, [](PointerHandler& h) { h.OnPress(true); });
      return;
    }
    case PointerEvent::Type::Move: {
      Record("move", e.x, e.y);
      if (!p.down) return;  // hovering: nothing of the game listens
      // Last positions advance even before a drag starts, so the first OnDrag carries just the
      // move that crossed the threshold. Press at x 100, then move to 106 and 115: the first does
      // nothing, the second starts the drag with a delta of 9.
      const Vec2 delta{e.x - p.lastX, e.y - p.lastY};
      p.lastX = e.x;
      p.lastY = e.y;
      if (!p.dragging) {
        if (std::hypot(e.x - p.startX, e.y - p.startY) <= dragThreshold) return;
        GameObject* pressed = p.pressed.Get();
        if (pressed == nullptr) return;
        p.dragging = true;
        p.dragged = pressed;
        SendPointerEvent(pressed, [](PointerHandler& h) { h.OnDragStart(); });
      }
      GameObject* dragged = p.dragged.Get();
      if (dragged == nullptr) return;
      SendPointerEvent(dragged, [&](PointerHandler& h) { h.OnDrag(delta); });
      // OnDrag may have destroyed the object, so it is looked up again before the hit test uses
      // it.
      dragged = p.dragged.Get();
      if (dragged == nullptr) return;
      GameObject* over = hitTest_(e.x, e.y, dragged);
      // Handlers hear about changes only: the object left gets OnDragOut before the new one gets
      // OnDragOver, and staying over the same object sends nothing.
      if (over != p.over.Get()) {
        if (GameObject* old = p.over.Get()) {
          SendPointerEvent(old, [&](PointerHandler& h) { h.OnDragOut(*dragged); });
        }
        p.over = over;
        if (over != nullptr && p.dragged.Alive()) {
          SendPointerEvent(over, [&](PointerHandler& h) { h.OnDragOver(*dragged); });
        }
      }
      return;
    }
    case PointerEvent::Type::Up: {
      Record("up", e.x, e.y);
      if (!p.down) return;
      // Cleared before the handlers run, so a TouchCount they ask for no longer includes this
      // pointer.
      p.down = false;
      GameObject* pressed = p.pressed.Get();
      SendPointerEvent(pressed, [](PointerHandler& h) { h.OnPress(false); });
      // The target gets OnDrop before the dragged object gets OnDragEnd. If the drop destroys the
      // target, OnDragEnd receives null; if it destroys the dragged object, OnDragEnd is not sent.
      if (p.dragging) {
        GameObject* dragged = p.dragged.Get();
        GameObject* target = dragged ? hitTest_(e.x, e.y, dragged) : nullptr;
        if (target != nullptr && dragged != nullptr) {
          SendPointerEvent(target, [&](PointerHandler& h) { h.OnDrop(*dragged); });
        }
        Handle<GameObject> targetHandle(target);
        SendPointerEvent(p.dragged.Get(),
                         [&](PointerHandler& h) { h.OnDragEnd(targetHandle.Get()); });
      } else if (pressed != nullptr && p.pressed.Alive() &&
                 hitTest_(e.x, e.y, nullptr) == pressed) {
        // OnPress(false) may have destroyed the object, hence the check before this call. Movement
        // up to the threshold still counts as a click.
        SendPointerEvent(pressed, [](PointerHandler& h) { h.OnClick(); });
      }
      return;
    }
    case PointerEvent::Type::Scroll:
      return;  // handled above
  }
}

void InputRouter::HandleKey(Key key) {
  // Set whether or not anything has the focus. HandleText leaves the flag alone.
  anyDown_ = true;
  if (Component* c = focus_.Get()) {
    if (auto* r = dynamic_cast<TextReceiver*>(c)) {
      Engine::Current().Guard("key", c, [&] { r->OnKey(key); });
    }
  }
}

void InputRouter::HandleText(const std::string& text) {
  if (Component* c = focus_.Get()) {
    if (auto* r = dynamic_cast<TextReceiver*>(c)) {
      Engine::Current().Guard("text input", c, [&] { r->OnTextInput(text); });
    }
  }
}

void InputRouter::Focus(GameObject* object) {
  Component* next = nullptr;
  if (object != nullptr) {
    for (Component* c : object->Components()) {
      // The first enabled receiver wins when an object has several.
      if (dynamic_cast<TextReceiver*>(c) != nullptr && c->IsActiveAndEnabled()) {
        next = c;
        break;
      }
    }
  }
  Component* current = focus_.Get();
  // Pressing the focused field again sends no focus calls, so its editing state is not disturbed.
  if (current == next) return;
  if (current != nullptr) {
    auto* r = dynamic_cast<TextReceiver*>(current);
    Engine::Current().Guard("focus", current, [&] { r->OnFocus(false); });
  }
  focus_ = next;
  if (next != nullptr) {
    auto* r = dynamic_cast<TextReceiver*>(next);
    Engine::Current().Guard("focus", next, [&] { r->OnFocus(true); });
  }
}

}  // namespace engine
