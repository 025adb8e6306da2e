#pragma once
// ads/mediation/VexoAdsMainThreadDispatcher.h — the ad package's main-thread queue.
//
// Network SDKs call their adapters from their own threads; an adapter captures what it needs and
// hands the rest to Enqueue, which any thread may call. The dispatcher component runs the queued
// actions once a frame, in order, on the main thread. The queue is swapped out under its lock
// and the actions run outside it, so an action may queue more (they run in the same pass) and
// other threads never wait for an action to finish.
// The queue is the one piece of ad state shared across threads; it outlives scene loads and is
// emptied by Clear (tests).

#include <functional>
#include <mutex>
#include <vector>

#include "engine/routine.h"
#include "shell/MonoSingleton.h"

class VexoAdsMainThreadDispatcher : public MonoSingleton<VexoAdsMainThreadDispatcher> {
 public:
  // Thread-safe.
  static void Enqueue(std::function<void()> action);
  // Thread-safe: starts the routine on the dispatcher at its next turn.
  static void Enqueue(engine::Routine routine);
  // Runs every queued action now (the component does it each frame; tests may call it).
  static void RunQueued();
  static std::size_t QueuedCount();
  static void Clear();
  // Runs after the queue each frame (the mediation's scheduled request passes); main thread.
  static void SetFrameHook(std::function<void()> hook);

  // Makes the component exist (the manager calls it when it is made).
  void Active() {}

  // A routine that runs `action` at its first step.
  static engine::Routine ActionWrapper(std::function<void()> action);

  void Update() override;

 private:
  static std::mutex& Mutex();
  static std::vector<std::function<void()>>& Queue();
  static std::function<void()>& FrameHook();
};
