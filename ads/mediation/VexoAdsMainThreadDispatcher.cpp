// The main-thread queue of the ad package.
#include "ads/mediation/VexoAdsMainThreadDispatcher.h"

#include <memory>
#include <utility>

#include "engine/log.h"

// Gathers work in one locked list and drains it at each frame update, then calls the frame hook.
// The list and its mutex are function-local statics, so work can be queued before the component
// exists; the hook has no lock.
std::mutex& VexoAdsMainThreadDispatcher::Mutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::function<void()>>& VexoAdsMainThreadDispatcher::Queue() {
  static std::vector<std::function<void()>> queue;
  return queue;
}

void VexoAdsMainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(Mutex());
  Queue().push_back(std::move(action));
}

void VexoAdsMainThreadDispatcher::Enqueue(engine::Routine routine) {
  // A std::function must be copyable; the routine only moves.
  auto held = std::make_shared<engine::Routine>(std::move(routine));
  // The component is looked up when the action runs, not on the queuing thread. The routine is
  // moved out of its holder, so this action is good for one run.
  Enqueue([held] { Instance().StartRoutine(std::move(*held)); });
}

// Taking the action by value keeps it alive in the coroutine's frame until it runs.
engine::Routine VexoAdsMainThreadDispatcher::ActionWrapper(std::function<void()> action) {
  action();
  co_return;
}

void VexoAdsMainThreadDispatcher::RunQueued() {
  // Repeats until a swap yields nothing, so an action that always queued itself again would keep
  // the pass from ending.
  for (;;) {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(Mutex());
      batch.swap(Queue());
    }
    if (batch.empty()) return;
    for (auto& action : batch) {
      // A std::exception costs only the action that threw it; the rest of the batch still runs.
      try {
        action();
      } catch (const std::exception& e) {
        engine::Log::Error(std::string("VexoAdsMainThreadDispatcher: an action failed: ") +
                           e.what());
      }
    }
  }
}

std::size_t VexoAdsMainThreadDispatcher::QueuedCount() {
  std::lock_guard lock(Mutex());
  return Queue().size();
}

void VexoAdsMainThreadDispatcher::Clear() {
  std::lock_guard lock(Mutex());
  Queue().clear();
}

std::function<void()>& VexoAdsMainThreadDispatcher::FrameHook() {
  static std::function<void()> hook;
  return hook;
}

void VexoAdsMainThreadDispatcher::SetFrameHook(std::function<void()> hook) {
  FrameHook() = std::move(hook);
}

void VexoAdsMainThreadDispatcher::Update() {
  RunQueued();
  if (FrameHook()) FrameHook()();
}
