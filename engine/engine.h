#pragma once
// engine/engine.h — the one-per-run context: objects, scenes, the main loop, clocks, routines,
// the main-thread work queue and the app's notices.
//
// Offers:
//   - Engine::Current(): the running engine (one at a time), for the game's singletons.
//   - Objects: CreateObject, Destroy (deferred free, invisible at once), DontDestroyOnLoad, finds
//     by name or path, tag and component type (live objects only).
//   - Scenes: named builder functions; LoadScene destroys every object not kept and builds the
//     named scene; ActiveSceneName().
//   - The main loop: Frame() is one frame, read top to bottom in engine.cpp; Run / RunFrames /
//     RunForSeconds pace frames at the target rate (60 a second) on the engine's clock.
//   - Time in integer ticks (clock.h): game time (scaled by TimeScale), unscaled time, engine time
//     (the clock since the engine started, unclamped), deltas, frame count, fixed-step count.
//     Fixed steps are exactly 0.02 s of game time from an integer accumulator; the frame delta is
//     clamped to 0.25 s and a frame runs at most 8 fixed steps (the rest is dropped).
//   - Systems: per-frame functions that later layers register in three phases (input pump,
//     animation such as tweens, render), run in registration order.
//   - Routines not owned by a component, and Post(): the thread-safe main-thread work queue.
//   - NotifyApplicationPause / NotifyApplicationQuit: the platform's (or a test's) notices.
// Everything escaping a hook, routine, job or system is logged through engine::Log::Error and the
// loop goes on.
// Tests: `engine::Engine engine;` makes a fresh engine on a ManualClock; its destructor destroys
// every object (OnDisable / OnDestroy run) and frees everything.
// Not thread-safe except Post() and PostRoutine(); everything else is main thread only.
// Not here: windows, input devices, drawing (the widgets layer registers systems for them).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/clock.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/snapshot_list.h"

namespace engine {

namespace detail {
struct RoutineState;
struct InvokeCall;
}  // namespace detail

// Where a system runs in the frame.
enum class SystemPhase {
  Input,    // first: pump input devices and window events, route pointer events
  Animate,  // after LateUpdate: tweens, sprite and skeletal animation, particles
  Render,   // last: draw the frame
};

class Engine {
 public:
  static constexpr Ticks kFixedStepTicks = 20'000'000;       // 0.02 s
  static constexpr Ticks kMaxFrameDeltaTicks = 250'000'000;  // 0.25 s
  static constexpr int kMaxFixedStepsPerFrame = 8;
  static constexpr int kDefaultFrameRate = 60;

  // nullptr: a ManualClock. Throws std::logic_error while another engine is running.
  explicit Engine(std::unique_ptr<Clock> clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; throws std::logic_error when there is none.
  static Engine& Current();
  static Engine* CurrentOrNull() { return current_; }

  // ==== objects ================================================================================
  // A new active object, a root unless `parent` is given. Never null.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroys a GameObject (with its children and components) or one Component: invisible at once,
  // hooks and free at the end of the frame. Destroying twice, or nullptr, does nothing.
  void Destroy(Object* object);
  // Keeps the object across LoadScene. On a child it has no effect: a child under a kept root is
  // kept with it; under any other root the call is logged as a warning (keep the root instead).
  void DontDestroyOnLoad(GameObject& object);

  // "Name": the first live, active-in-hierarchy object of that name, in creation order.
  // "A/B/C": an object named C whose parent is B whose parent is A; "/A/B": A must be a root.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // Components of type T on live objects (active in the hierarchy unless `includeInactive`), in
  // object creation order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // Live objects, creation order (roots and children).
  std::vector<GameObject*> AllObjects() const;
  // fn(GameObject&) for each live root, creation order, without a copy of the list: `fn` must
  // not create or destroy objects, nor change parents.
  template <class Fn>
  void ForEachRoot(Fn&& fn) const;
  std::size_t ObjectCount() const { return objects_.Size(); }

  // ==== scenes =================================================================================
  // `build` creates the scene's objects; it runs inside LoadScene.
  void RegisterScene(std::string name, std::function<void()> build);
  // Outside a frame: at once. Inside a frame (or from a hook): after the destroy flush of the
  // frame. Destroys
  // every root not kept by DontDestroyOnLoad, then builds `name` and makes it active. An unknown
  // name is logged and returns false (nothing changes).
  bool LoadScene(std::string_view name);
  const std::string& ActiveSceneName() const { return activeScene_; }

  // ==== the main loop ==========================================================================
  // One frame at the clock's current reading (see engine.cpp for the order of its steps).
  void Frame();
  // Waits (on the clock) for the next frame boundary at the target rate, then runs Frame();
  // `count` times (fewer after Quit()). On a ManualClock this is exact: 60 frames are 1 second.
  void RunFrames(int count);
  // Paced frames until the game time has grown by `gameSeconds` (or Quit()); never ends on its
  // own while TimeScale is 0.
  void RunForSeconds(double gameSeconds);
  // Paced frames until Quit() is called or `keepGoing` (when given) answers false.
  void Run(const std::function<bool()>& keepGoing = {});
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  void SetTargetFrameRate(int framesPerSecond);
  int TargetFrameRate() const { return frameRate_; }
  Clock& GetClock() { return *clock_; }
  // The clock when it is a ManualClock, else nullptr.
  ManualClock* Manual() { return manual_; }

  // ==== time ===================================================================================
  // In a FixedUpdate (and the routines after a fixed step) game time is the fixed-step time and
  // the delta is the fixed step.
  Ticks GameTicks() const { return inFixedStep_ ? fixedTicks_ : gameTicks_; }
  Ticks UnscaledTicks() const { return unscaledTicks_; }
  Ticks EngineTicks() const { return engineTicks_; }
  Ticks DeltaTicks() const { return inFixedStep_ ? kFixedStepTicks : deltaTicks_; }
  Ticks UnscaledDeltaTicks() const { return unscaledDeltaTicks_; }
  Ticks FixedTicks() const { return fixedTicks_; }

  float GameTime() const { return Seconds(GameTicks()); }
  float UnscaledTime() const { return Seconds(unscaledTicks_); }
  float EngineTime() const { return Seconds(engineTicks_); }
  float DeltaTime() const { return Seconds(DeltaTicks()); }
  float UnscaledDeltaTime() const { return Seconds(unscaledDeltaTicks_); }
  float FixedDeltaTime() const { return Seconds(kFixedStepTicks); }

  // Frames begun so far (the first frame is 1).
  std::uint64_t FrameCount() const { return frameCount_; }
  // Fixed steps run so far.
  std::uint64_t FixedStepCount() const { return fixedStepCount_; }
  // Fixed steps run in the last frame.
  int FixedStepsLastFrame() const { return fixedStepsLastFrame_; }

  float TimeScale() const { return timeScale_; }
  // Throws std::invalid_argument for a negative or non-finite scale.
  void SetTimeScale(float scale);

  // ==== systems ================================================================================
  // Returns an id for RemoveSystem. Added during a frame: runs from the next pass of its phase.
  int AddSystem(SystemPhase phase, std::string name, std::function<void()> run);
  void RemoveSystem(int id);

  // ==== routines and the work queue ============================================================
  // A routine owned by the engine (by no component): ends on its own, by StopRoutine or with the
  // engine. Runs at once up to its first wait.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  bool IsRoutineRunning(RoutineHandle handle) const;
  std::size_t RunningRoutineCount() const;

  // Thread-safe. The job runs on the main thread at the next work-queue step (once per frame,
  // after Update); jobs posted while the queue runs wait for the next frame. Jobs still queued
  // when the engine goes are dropped.
  void Post(std::function<void()> job);
  // Thread-safe. Starts `routine` as an engine-owned routine at the next work-queue step (a
  // std::function cannot hold a Routine, which only moves).
  void PostRoutine(Routine routine);

  // ==== notices ================================================================================
  // OnApplicationPause(paused) of every woken, live component (active or not).
  void NotifyApplicationPause(bool paused);
  // OnApplicationQuit of every woken, live component.
  void NotifyApplicationQuit();

  // ==== for the engine's own types =============================================================
  // Runs `call` and logs what escapes it as "<what> of '<object>': <message>".
  void Guard(std::string_view what, const Object* where, const std::function<void()>& call);
  // The running watcher hears, right after it, of every change that may start or stop a
  // component marked by WatchRunning running: its enabling, its object's activity in the
  // hierarchy, its destruction. The animation step keeps its running entries with it. One
  // watcher serves the process.
  static void SetRunningWatcher(void (*watcher)(Component&)) { runningWatcher_ = watcher; }
  static void WatchRunning(Component& component) { component.runWatched_ = true; }

 private:
  friend class GameObject;
  friend class Component;
  friend void detail::SuspendRoutine(Routine::CoHandle, detail::WaitKind, double,
                                     std::function<bool()>);
  friend void detail::DropStepHook(detail::StepHook hook, Component& c);

  static float Seconds(Ticks t) { return static_cast<float>(TicksToSeconds(t)); }

  using StepHook = detail::StepHook;
  static constexpr StepHook kFixedUpdateHook = detail::kFixedUpdateHook;
  static constexpr StepHook kUpdateHook = detail::kUpdateHook;
  static constexpr StepHook kLateUpdateHook = detail::kLateUpdateHook;
  static constexpr int kStepHookCount = detail::kStepHookCount;

  // Frame steps (engine.cpp).
  void AdvanceTime();
  void RunSystems(SystemPhase phase);
  void RunStarts();
  void RunFixedSteps();
  void RunUpdates();
  void RunLateUpdates();
  void RunStepHook(StepHook hook);
  template <StepHook Hook>
  void RunStepPass();
  void RunWorkQueue();
  void RunFrameRoutines();
  void RunFixedRoutines();
  void RunEndOfFrameRoutines();
  void FlushDestroyed();
  void RunPendingSceneLoad();
  void WaitForNextFrame();

  // Component state.
  // `bulkTag`: the tag of its entries in the step lists (detail::BulkStepTag).
  void Register(Component& component, std::uint8_t bulkTag);
  // The component's `hook` turned out to be the default: it leaves that list (the caller removes
  // the entry), and later components of its type never enter it.
  void DropStepEntry(Component& component, StepHook hook);
  void RefreshRunning(Component& component);
  // Wakes the component's step-list entries while it runs, has started and is not destroyed,
  // else puts them to sleep. Called whenever one of the three changes.
  void SyncStepLists(Component& component);
  void WakeAndRefresh(GameObject& object);
  void MarkDestroyed(GameObject& object);
  void MarkDestroyed(Component& component, bool withObject = false);
  void CallHook(Component& component, std::string_view hook, void (Component::*method)());
  void RunDestroyHooks(Component& component);
  void DoLoadScene(const std::string& name);

  // Routines.
  RoutineHandle StartRoutineFor(Component* owner, Routine routine);
  void Resume(detail::RoutineState& state);
  void EndRoutine(detail::RoutineState& state);
  // Sets what the routine waits for, keeping the counts of the waits that have passes of their own.
  void SetRoutineWait(detail::RoutineState& state, detail::WaitKind kind);
  void StopRoutinesOf(const Component& owner);
  void StopRoutineOf(const Component* owner, RoutineHandle handle);
  template <class Pred>
  void ResumeWhere(Pred&& ready);

  // Delayed calls.
  void Invoke(Component& owner, std::string_view method, float seconds);
  void CancelInvoke(const Component& owner, std::string_view method, bool all);
  bool IsInvoking(const Component& owner, std::string_view method, bool all) const;
  void RunInvokes();

  static Engine* current_;
  static void (*runningWatcher_)(Component&);
  static void TellRunningWatcher(Component& c) {
    if (c.runWatched_ && runningWatcher_ != nullptr) runningWatcher_(c);
  }

  ObjectRegistry registry_;
  ObjectRegistry* previousRegistry_ = nullptr;
  std::unique_ptr<Clock> clock_;
  ManualClock* manual_ = nullptr;

  // Ownership of scene objects, indexed by registry slot (components are owned by objects).
  std::vector<std::unique_ptr<GameObject>> owned_;
  SnapshotList<GameObject*> objects_;    // live objects, creation order
  SnapshotList<Component*> components_;  // live components, creation order
  // The components of components_ still thought to have a FixedUpdate / Update / LateUpdate; one
  // whose hook turns out to be the default leaves its list. Asleep unless running and started.
  SnapshotList<Component*> stepLists_[kStepHookCount];
  // Per component type, the step hooks it was found to lack: later components of that type never
  // enter those lists (a pool of inactive objects would otherwise sit in them asleep for good).
  // Indexed by the component's type id (detail::ComponentTypeId).
  std::vector<std::uint8_t> missingHooksByType_;
  std::uint64_t nextListKey_ = 1;
  // WakeAndRefresh's lists, one pair per walk in progress (a hook may start another).
  struct WakeLists {
    std::vector<Handle<GameObject>> order;
    std::vector<GameObject*> stack;
  };
  std::deque<WakeLists> wakeLists_;
  std::size_t wakeDepth_ = 0;
  std::vector<Component*> startQueue_;        // waiting for Start
  std::vector<GameObject*> doomedObjects_;    // marked, freed at the end of the frame
  std::vector<Component*> doomedComponents_;  // destroyed on their own (not with their object)
  bool inFrame_ = false;
  bool inFixedStep_ = false;
  int hookDepth_ = 0;  // hooks, jobs and systems running (a scene swap waits for 0)
  bool quitRequested_ = false;

  // Scenes.
  std::vector<std::pair<std::string, std::function<void()>>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  bool sceneLoadPending_ = false;

  // Time.
  int frameRate_ = kDefaultFrameRate;
  Ticks startClock_ = 0;
  Ticks paceBase_ = 0;
  std::int64_t paceIndex_ = 0;
  Ticks lastFrameClock_ = 0;
  Ticks engineTicks_ = 0;
  Ticks gameTicks_ = 0;
  Ticks unscaledTicks_ = 0;
  Ticks deltaTicks_ = 0;
  Ticks unscaledDeltaTicks_ = 0;
  Ticks fixedTicks_ = 0;
  Ticks accumulator_ = 0;
  float timeScale_ = 1.0f;
  double scaleCarry_ = 0.0;
  std::uint64_t frameCount_ = 0;
  std::uint64_t fixedStepCount_ = 0;
  int fixedStepsLastFrame_ = 0;

  // Systems.
  struct System {
    int id;
    std::string name;
    std::function<void()> run;
    bool operator==(const System& o) const { return id == o.id; }
  };
  SnapshotList<System> systems_[3];
  int nextSystemId_ = 1;

  // Routines and delayed calls.
  SnapshotList<std::unique_ptr<detail::RoutineState>> routines_;
  // Per component that ever started one (Component::hasRoutines_), its routines not ended, in
  // start order; the entry goes when the component is freed.
  std::unordered_map<const Component*, std::vector<detail::RoutineState*>> ownedRoutines_;
  std::uint64_t nextRoutineId_ = 1;
  // How many routines not ended wait for the next fixed step, and for the end of the frame: a
  // pass for a wait that none is in resumes nothing and is left out.
  std::size_t waitingFixedStep_ = 0;
  std::size_t waitingEndOfFrame_ = 0;
  SnapshotList<std::unique_ptr<detail::InvokeCall>> invokes_;

  // Work queue.
  mutable std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;
};

// --- templates -------------------------------------------------------------------------------

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  objects_.FindIf([&](GameObject* o) {
    if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) return false;
    found = o->GetComponent<T>();
    return found != nullptr;
  });
  return found;
}

template <class Fn>
void Engine::ForEachRoot(Fn&& fn) const {
  objects_.FindIf([&](GameObject* o) {
    if (o->Parent() == nullptr && !o->IsDestroyed()) fn(*o);
    return false;
  });
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  objects_.ForEach([&](GameObject* o) {
    if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) return;
    for (const auto& c : o->components_) {
      if (c->IsDestroyed()) continue;
      if (T* t = detail::CastComponent<T>(*c)) out.push_back(t);
    }
  });
  return out;
}

}  // namespace engine
