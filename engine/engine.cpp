// The engine: object lifetimes, scenes, time and the main loop.
#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/http.h"
#include "engine/internal/routine_state.h"
#include "engine/log.h"

namespace engine {

Engine* Engine::current_ = nullptr;
void (*Engine::runningWatcher_)(Component&) = nullptr;

namespace {

const std::string& NameOf(const Object* object) {
  static const std::string kNone;
  if (auto* g = dynamic_cast<const GameObject*>(object)) return g->Name();
  if (auto* c = dynamic_cast<const Component*>(object)) return c->Name();
  return kNone;
}

void LogEscaped(std::string_view what, const Object* where, std::string_view message) {
  std::string text(what);
  if (where != nullptr) text += " of '" + NameOf(where) + "'";
  text += ": ";
  text += message;
  Log::Error(text);
}

}  // namespace

// ==== life of the engine =======================================================================

Engine::Engine(std::unique_ptr<Clock> clock) {
  if (current_ != nullptr) throw std::logic_error("an engine is already running");
  if (clock == nullptr) {
    auto manual = std::make_unique<ManualClock>();
    manual_ = manual.get();
    clock_ = std::move(manual);
  } else {
    clock_ = std::move(clock);
    manual_ = dynamic_cast<ManualClock*>(clock_.get());
  }
  previousRegistry_ = ObjectRegistry::current_;
  ObjectRegistry::current_ = &registry_;
  current_ = this;
  startClock_ = lastFrameClock_ = paceBase_ = clock_->Now();
}

Engine::~Engine() {
  {
    // Jobs first: they may hold state of the objects below.
    std::lock_guard lock(queueMutex_);
    queue_.clear();
  }
  auto stopAllRoutines = [this] {
    routines_.ForEach([this](auto& s) { EndRoutine(*s); });
    routines_.RemoveIf([](const auto& s) { return s->ended; });
  };
  stopAllRoutines();
  invokes_.Clear();
  // Destroy everything with its hooks; OnDestroy may make new objects, so repeat a few times.
  for (int round = 0;
       round < 8 && (objects_.Size() > 0 || !doomedObjects_.empty() || !doomedComponents_.empty());
       ++round) {
    for (GameObject* o : AllObjects()) {
      if (o->Parent() == nullptr) MarkDestroyed(*o);
    }
    FlushDestroyed();
    stopAllRoutines();
    invokes_.Clear();
  }
  for (auto& phase : systems_) phase.Clear();
  objects_.Clear();
  components_.Clear();
  for (auto& list : stepLists_) list.Clear();
  owned_.clear();  // anything left over is freed without hooks
  ObjectRegistry::current_ = previousRegistry_;
  current_ = nullptr;
}

Engine& Engine::Current() {
  if (current_ == nullptr) throw std::logic_error("no engine is running");
  return *current_;
}

void Engine::Guard(std::string_view what, const Object* where, const std::function<void()>& call) {
  ++hookDepth_;
  try {
    call();
  } catch (const std::exception& e) {
    LogEscaped(what, where, e.what());
  } catch (...) {
    LogEscaped(what, where, "unknown exception");
  }
  --hookDepth_;
}

void Engine::CallHook(Component& component, std::string_view hook, void (Component::*method)()) {
  ++hookDepth_;
  try {
    (component.*method)();
  } catch (const std::exception& e) {
    LogEscaped(hook, &component, e.what());
  } catch (...) {
    LogEscaped(hook, &component, "unknown exception");
  }
  --hookDepth_;
}

// ==== the frame ================================================================================

// One frame. Nothing else calls component hooks (apart from the creation and activation hooks,
// which run inside the call that caused them).
void Engine::Frame() {
  if (inFrame_) {
    Log::Error("Frame: called from inside a frame; ignored");
    return;
  }
  inFrame_ = true;
  // Read the clock once: every step of this frame sees the same time.
  AdvanceTime();
  // Input first, so that this frame's hooks see this frame's events.
  RunSystems(SystemPhase::Input);
  // The simulation catches up in exact 0.02 s steps before anything reads it this frame; each
  // step is followed by the routines waiting for it.
  RunFixedSteps();
  // Start runs right before a component's first Update (and before its first fixed step).
  RunStarts();
  RunUpdates();
  // Jobs posted by other threads or during Update run here, once per frame; finished HTTP
  // requests call back beside them, on this thread.
  RunWorkQueue();
  Http::Pump();
  // Routines and delayed calls waiting on frames or time resume after Update, as the game
  // expects of its timed waits.
  RunFrameRoutines();
  // LateUpdate follows everything that moved things this frame.
  RunLateUpdates();
  // Tweens and animations after all game logic, so their values are what this frame draws.
  RunSystems(SystemPhase::Animate);
  // End-of-frame routines see the frame's final state.
  RunEndOfFrameRoutines();
  // Free the destroyed last among the logic: no pass can still be walking them.
  FlushDestroyed();
  // A scene swap needs nobody in the middle of an iteration.
  RunPendingSceneLoad();
  // Draw what is left.
  RunSystems(SystemPhase::Render);
  inFrame_ = false;
}

void Engine::AdvanceTime() {
  const Ticks now = clock_->Now();
  const Ticks raw = std::max<Ticks>(0, now - lastFrameClock_);
  lastFrameClock_ = now;
  engineTicks_ = now - startClock_;
  unscaledDeltaTicks_ = std::min(raw, kMaxFrameDeltaTicks);
  if (timeScale_ == 1.0f) {
    deltaTicks_ = unscaledDeltaTicks_;
  } else {
    // The fraction of a tick is carried, so scaled time does not drift.
    const double exact = static_cast<double>(unscaledDeltaTicks_) * timeScale_ + scaleCarry_;
    deltaTicks_ = static_cast<Ticks>(std::floor(exact));
    scaleCarry_ = exact - static_cast<double>(deltaTicks_);
  }
  unscaledTicks_ += unscaledDeltaTicks_;
  gameTicks_ += deltaTicks_;
  ++frameCount_;
}

void Engine::RunFixedSteps() {
  accumulator_ += deltaTicks_;
  int steps = 0;
  while (accumulator_ >= kFixedStepTicks && steps < kMaxFixedStepsPerFrame) {
    accumulator_ -= kFixedStepTicks;
    ++steps;
    ++fixedStepCount_;
    fixedTicks_ += kFixedStepTicks;
    RunStarts();
    inFixedStep_ = true;
    RunStepHook(kFixedUpdateHook);
    RunFixedRoutines();
    inFixedStep_ = false;
  }
  if (accumulator_ >= kFixedStepTicks) {
    // Over the cap: drop the whole steps (the game slows down rather than spiralling), keep the
    // fraction so that fixed time + accumulator is always game time.
    const Ticks dropped = accumulator_ / kFixedStepTicks * kFixedStepTicks;
    accumulator_ -= dropped;
    fixedTicks_ += dropped;
  }
  fixedStepsLastFrame_ = steps;
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  // Components enabled during these Starts wait for the next call.
  std::vector<Component*> batch;
  batch.swap(startQueue_);
  for (Component* c : batch) {
    c->startQueued_ = false;
    if (c->started_ || !c->running_ || c->IsDestroyed()) continue;
    c->started_ = true;
    SyncStepLists(*c);
    CallHook(*c, "Start", &Component::Start);
  }
}

void Engine::RunUpdates() {
  RunStepHook(kUpdateHook);
}

void Engine::RunLateUpdates() {
  RunStepHook(kLateUpdateHook);
}

void Engine::RunStepHook(StepHook hook) {
  switch (hook) {
    case kFixedUpdateHook:
      return RunStepPass<kFixedUpdateHook>();
    case kUpdateHook:
      return RunStepPass<kUpdateHook>();
    default:
      return RunStepPass<kLateUpdateHook>();
  }
}

template <Engine::StepHook Hook>
void Engine::RunStepPass() {
  // Creation order, as over every component: the list only leaves out the types without it.
  // Components that are off, not started or destroyed sleep in the list (SyncStepLists), so the
  // pass calls every entry it visits, without looking at it first. The hook is called straight,
  // the escape guard and the hook depth held around the whole pass. A run of entries of a type
  // stepped in bulk goes to that type's own loop, which does for each entry what is done here.
  ++hookDepth_;
  stepLists_[Hook].ForEachAwakeRun([this](detail::StepCursor& at) {
    if (const std::uint8_t tag = at.Tag(); tag != 0) {
      return detail::BulkStepRunsOf(tag).hook[Hook](at);
    }
    Component* c = at.Item();
    try {
      if constexpr (Hook == kFixedUpdateHook) {
        c->FixedUpdate();
      } else if constexpr (Hook == kUpdateHook) {
        c->Update();
      } else {
        c->LateUpdate();
      }
    } catch (const std::exception& e) {
      detail::LogStepEscape(Hook, *c, e.what());
    } catch (...) {
      detail::LogStepEscape(Hook, *c, "unknown exception");
    }
    if ((c->missingHooks_ & (1u << Hook)) != 0) {
      DropStepEntry(*c, Hook);
      at.Remove();
    }
    return at.Next();
  });
  --hookDepth_;
}

void Engine::DropStepEntry(Component& c, StepHook hook) {
  const auto bit = static_cast<std::uint8_t>(1u << hook);
  c.stepListed_ &= static_cast<std::uint8_t>(~bit);
  if (c.typeId_ >= missingHooksByType_.size()) missingHooksByType_.resize(c.typeId_ + 1, 0);
  missingHooksByType_[c.typeId_] |= bit;
}

void detail::LogStepEscape(StepHook hook, const Component& c, std::string_view message) {
  static constexpr std::string_view kNames[kStepHookCount] = {"FixedUpdate", "Update",
                                                              "LateUpdate"};
  LogEscaped(kNames[hook], &c, message);
}

void detail::DropStepHook(StepHook hook, Component& c) {
  Engine::Current().DropStepEntry(c, hook);
}

void Engine::RunWorkQueue() {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(queueMutex_);
    jobs.swap(queue_);
  }
  for (auto& job : jobs) Guard("work queue job", nullptr, job);
}

void Engine::RunSystems(SystemPhase phase) {
  systems_[static_cast<int>(phase)].ForEach([this](System& s) { Guard(s.name, nullptr, s.run); });
}

// ==== pacing ===================================================================================

void Engine::WaitForNextFrame() {
  const Ticks period = kTicksPerSecond / frameRate_;
  Ticks target = paceBase_ + (paceIndex_ + 1) * kTicksPerSecond / static_cast<Ticks>(frameRate_);
  const Ticks now = clock_->Now();
  if (now > target + period) {
    // More than a frame late (a long frame, a debugger): a new schedule from the last frame's
    // start, so the next frame follows at once or one period after it.
    paceBase_ = lastFrameClock_;
    paceIndex_ = 0;
    target = paceBase_ + period;
  }
  if (target > now) clock_->SleepUntil(target);
  ++paceIndex_;
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count && !quitRequested_; ++i) {
    WaitForNextFrame();
    Frame();
  }
}

void Engine::RunForSeconds(double gameSeconds) {
  const Ticks target = gameTicks_ + SecondsToTicks(gameSeconds);
  while (!quitRequested_ && gameTicks_ < target) {
    WaitForNextFrame();
    Frame();
  }
}

void Engine::Run(const std::function<bool()>& keepGoing) {
  while (!quitRequested_ && (!keepGoing || keepGoing())) {
    WaitForNextFrame();
    Frame();
  }
}

void Engine::SetTargetFrameRate(int framesPerSecond) {
  frameRate_ = framesPerSecond > 0 ? framesPerSecond : kDefaultFrameRate;
  paceBase_ = clock_->Now();
  paceIndex_ = 0;
}

void Engine::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) {
    throw std::invalid_argument("time scale must be a finite number of at least 0");
  }
  timeScale_ = scale;
}

// ==== systems and the work queue ===============================================================

int Engine::AddSystem(SystemPhase phase, std::string name, std::function<void()> run) {
  const int id = nextSystemId_++;
  systems_[static_cast<int>(phase)].Add(System{id, std::move(name), std::move(run)});
  return id;
}

void Engine::RemoveSystem(int id) {
  for (auto& phase : systems_) phase.RemoveIf([id](const System& s) { return s.id == id; });
}

void Engine::Post(std::function<void()> job) {
  if (!job) return;
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(job));
}

void Engine::PostRoutine(Routine routine) {
  if (routine.Empty()) return;
  auto held = std::make_shared<Routine>(std::move(routine));
  Post([this, held] { StartRoutine(std::move(*held)); });
}

// ==== notices ==================================================================================

void Engine::NotifyApplicationPause(bool paused) {
  components_.ForEach([&](Component* c) {
    if (!c->awoken_ || c->IsDestroyed()) return;
    Guard("OnApplicationPause", c, [&] { c->OnApplicationPause(paused); });
  });
}

void Engine::NotifyApplicationQuit() {
  components_.ForEach([&](Component* c) {
    if (c->awoken_ && !c->IsDestroyed()) {
      CallHook(*c, "OnApplicationQuit", &Component::OnApplicationQuit);
    }
  });
}

// ==== objects ==================================================================================

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  // Objects of one name (every enemy's root, every enemy's bar) in one stream of the pool.
  const AllocationStream stream(AllocationStream::ForName(name));
  std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
  GameObject* raw = object.get();
  const std::uint32_t slot = raw->Slot();
  if (owned_.size() <= slot) owned_.resize(slot + 1);
  owned_[slot] = std::move(object);
  raw->listKey_ = nextListKey_++;
  objects_.Add(raw, raw->listKey_);
  if (parent != nullptr) raw->SetParent(parent, false);
  return raw;
}

void Engine::Register(Component& component, std::uint8_t bulkTag) {
  component.listKey_ = nextListKey_++;
  components_.Add(&component, component.listKey_);
  const std::uint32_t type = component.typeId_;
  const std::uint8_t missing = type < missingHooksByType_.size() ? missingHooksByType_[type] : 0;
  component.missingHooks_ = missing;
  component.stepListed_ = 0;
  for (int hook = 0; hook < kStepHookCount; ++hook) {
    if ((missing & (1u << hook)) != 0) continue;
    stepLists_[hook].Add(&component, component.listKey_, true, bulkTag);
    component.stepListed_ |= static_cast<std::uint8_t>(1u << hook);
  }
  component.stepAwake_ = false;
}

void Engine::SyncStepLists(Component& c) {
  const bool awake = c.running_ && c.started_ && !c.IsDestroyed();
  if (awake == c.stepAwake_) return;
  c.stepAwake_ = awake;
  for (int hook = 0; hook < kStepHookCount; ++hook) {
    if ((c.stepListed_ & (1u << hook)) != 0) stepLists_[hook].SetAsleep(c.listKey_, !awake);
  }
}

void Engine::RefreshRunning(Component& c) {
  // Every change of the enabling or of the object's activity comes through here.
  TellRunningWatcher(c);
  const bool want = c.awoken_ && c.enabled_ && !c.IsDestroyed() && c.owner_->activeInHierarchy_;
  if (want == c.running_) {
    // Routines started in Awake of a component that never became enabled end here.
    if (!want) StopRoutinesOf(c);
    return;
  }
  if (want) {
    c.running_ = true;
    SyncStepLists(c);
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
    CallHook(c, "OnEnable", &Component::OnEnable);
  } else {
    c.running_ = false;
    SyncStepLists(c);
    StopRoutinesOf(c);
    CallHook(c, "OnDisable", &Component::OnDisable);
  }
}

void Engine::WakeAndRefresh(GameObject& root) {
  // Hooks may reshape the tree: walk a list of handles taken before the first hook runs. The
  // lists are kept for the next walk (a pooled label or bullet is switched on and off every few
  // steps); a walk started by a hook of this one takes lists of its own.
  if (wakeDepth_ == wakeLists_.size()) wakeLists_.emplace_back();
  WakeLists& lists = wakeLists_[wakeDepth_];
  ++wakeDepth_;
  struct Leave {
    std::size_t& depth;
    ~Leave() { --depth; }
  } leave{wakeDepth_};
  std::vector<Handle<GameObject>>& order = lists.order;
  std::vector<GameObject*>& stack = lists.stack;
  order.clear();
  stack.assign(1, &root);
  // The components of a small subtree (a pooled label or bullet) are asked for as the walk
  // meets their objects, so that their first lines come in side by side, not one hook after
  // the other.
  constexpr std::size_t kFetchedComponents = 32;
  std::size_t fetched = 0;
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.emplace_back(o);
    for (const auto& c : o->components_) {
      if (fetched++ >= kFetchedComponents) break;
      __builtin_prefetch(c.get());
    }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  for (const Handle<GameObject>& handle : order) {
    GameObject* o = handle.Get();
    if (o == nullptr) continue;
    const std::size_t count = o->components_.size();
    for (std::size_t i = 0; i < count && i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->IsDestroyed()) continue;
      if (o->activeInHierarchy_ && !c->awoken_) {
        c->awoken_ = true;
        CallHook(*c, "Awake", &Component::Awake);
      }
      RefreshRunning(*c);
    }
  }
}

void Engine::Destroy(Object* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    MarkDestroyed(*g);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    MarkDestroyed(*c);
  }
}

void Engine::MarkDestroyed(GameObject& object) {
  // Leaves its parent at once, so child lists and paths no longer show it.
  if (object.parent_ != nullptr) {
    std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
    object.RefreshSlowMove();
    object.InvalidateWorld();
  }
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    o->destroyed_ = true;
    doomedObjects_.push_back(o);
    for (auto& c : o->components_) MarkDestroyed(*c, true);
    for (GameObject* child : o->children_) stack.push_back(child);
  }
}

void Engine::MarkDestroyed(Component& component, bool withObject) {
  if (component.destroyed_) return;
  component.destroyed_ = true;
  TellRunningWatcher(component);
  SyncStepLists(component);
  StopRoutinesOf(component);
  CancelInvoke(component, {}, true);
  // A component that goes with its object is freed by it.
  if (!withObject) doomedComponents_.push_back(&component);
}

void Engine::RunDestroyHooks(Component& c) {
  if (c.destroyHooksRun_) return;
  c.destroyHooksRun_ = true;
  if (c.running_) {
    c.running_ = false;
    SyncStepLists(c);
    CallHook(c, "OnDisable", &Component::OnDisable);
  }
  if (c.awoken_) CallHook(c, "OnDestroy", &Component::OnDestroy);
  // Routines or calls started by those hooks go with it.
  StopRoutinesOf(c);
  CancelInvoke(c, {}, true);
}

void Engine::FlushDestroyed() {
  // Hooks run here may destroy more; those go in the next round.
  int round = 0;
  for (; round < 16 && (!doomedObjects_.empty() || !doomedComponents_.empty()); ++round) {
    std::vector<Component*> components;
    std::vector<GameObject*> objects;
    components.swap(doomedComponents_);
    objects.swap(doomedObjects_);
    for (Component* c : components) RunDestroyHooks(*c);
    for (GameObject* g : objects) {
      for (std::size_t i = 0; i < g->components_.size(); ++i) RunDestroyHooks(*g->components_[i]);
    }
    // Out of the lists before they are freed below: by key, so a few deaths in a crowd cost
    // a few searches. Every component of a doomed object is destroyed with it.
    auto unlist = [this](Component& c) {
      components_.RemoveKey(c.listKey_);
      for (int hook = 0; hook < kStepHookCount; ++hook) {
        if ((c.stepListed_ & (1u << hook)) != 0) stepLists_[hook].RemoveKey(c.listKey_);
      }
      c.stepListed_ = 0;
      if (c.hasRoutines_) ownedRoutines_.erase(&c);
    };
    for (Component* c : components) unlist(*c);
    for (GameObject* g : objects) {
      objects_.RemoveKey(g->listKey_);
      for (auto& c : g->components_) unlist(*c);
    }
    std::erase_if(startQueue_, [](Component* c) { return c->IsDestroyed(); });
    // Components destroyed on their own first, while their objects are certainly there; a
    // component whose object is destroyed as well is freed with it (this round or a later one).
    for (Component* c : components) {
      GameObject* owner = c->owner_;
      if (owner->IsDestroyed()) continue;
      std::erase_if(owner->components_,
                    [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (GameObject* g : objects) owned_[g->Slot()].reset();
  }
  if (round == 16 && (!doomedObjects_.empty() || !doomedComponents_.empty())) {
    Log::Error("Destroy: objects kept destroying others for 16 rounds; the rest waits a frame");
  }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  if (object.Parent() != nullptr) {
    if (object.Root().keepOnLoad_) return;  // kept with its root already
    Log::Warning("DontDestroyOnLoad: '" + object.Path() + "' is not a root; keep its root instead");
    return;
  }
  object.keepOnLoad_ = true;
}

std::vector<GameObject*> Engine::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.Size());
  objects_.ForEach([&](GameObject* o) {
    if (!o->IsDestroyed()) out.push_back(o);
  });
  return out;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  const bool rooted = nameOrPath.front() == '/';
  std::vector<std::string_view> segments;
  for (std::string_view rest = nameOrPath; !rest.empty();) {
    const std::size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (!segment.empty()) segments.push_back(segment);
  }
  if (segments.empty()) return nullptr;
  // The predicate calls no hook, so a plain search that stops at the first match serves.
  GameObject* const* found = objects_.FindIf([&](GameObject* o) {
    if (o->IsDestroyed() || !o->ActiveInHierarchy()) return false;
    if (o->Name() != segments.back()) return false;
    const GameObject* at = o;
    for (std::size_t i = segments.size() - 1; i-- > 0;) {
      at = at->Parent();
      if (at == nullptr || at->Name() != segments[i]) return false;
    }
    return !rooted || at->Parent() == nullptr;
  });
  return found != nullptr ? *found : nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* const* found = objects_.FindIf([&](GameObject* o) {
    return !o->IsDestroyed() && o->ActiveInHierarchy() && o->CompareTag(tag);
  });
  return found != nullptr ? *found : nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  objects_.ForEach([&](GameObject* o) {
    if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->CompareTag(tag)) out.push_back(o);
  });
  return out;
}

// ==== scenes ===================================================================================

void Engine::RegisterScene(std::string name, std::function<void()> build) {
  for (auto& [sceneName, sceneBuild] : scenes_) {
    if (sceneName == name) {
      sceneBuild = std::move(build);
      return;
    }
  }
  scenes_.emplace_back(std::move(name), std::move(build));
}

bool Engine::LoadScene(std::string_view name) {
  const bool known = std::any_of(scenes_.begin(), scenes_.end(),
                                 [&](const auto& scene) { return scene.first == name; });
  if (!known) {
    Log::Error("LoadScene: no scene named '" + std::string(name) + "'");
    return false;
  }
  if (!inFrame_ && hookDepth_ == 0) {
    DoLoadScene(std::string(name));
  } else {
    pendingScene_ = std::string(name);
    sceneLoadPending_ = true;
  }
  return true;
}

void Engine::RunPendingSceneLoad() {
  if (!sceneLoadPending_) return;
  sceneLoadPending_ = false;
  DoLoadScene(std::exchange(pendingScene_, {}));
}

void Engine::DoLoadScene(const std::string& name) {
  for (GameObject* o : AllObjects()) {
    if (o->Parent() == nullptr && !o->keepOnLoad_) MarkDestroyed(*o);
  }
  FlushDestroyed();
  activeScene_ = name;
  for (const auto& [sceneName, build] : scenes_) {
    if (sceneName == name) {
      if (build) Guard("scene '" + name + "'", nullptr, build);
      break;
    }
  }
}

}  // namespace engine
