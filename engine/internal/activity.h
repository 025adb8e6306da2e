#pragma once
// engine/internal/activity.h — who hears that an object's activity may have changed.
//
// The engine calls the listener with each object whose ActiveInHierarchy may have changed, once
// its components have heard of it (switched, or moved under another parent). The UI's animation
// list keeps the activity of its entries' objects by it, so a frame need not look at them. One
// for the process; null: none. Main thread only.

namespace engine {
class GameObject;
namespace detail {

using ActivityListener = void (*)(GameObject& object);
extern ActivityListener activityListener;

}  // namespace detail
}  // namespace engine
