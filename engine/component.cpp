/*
 * Gives component types their small ids and bulk-step tags, and carries the parts of Component
 * that need the engine. Routines and delayed calls are passed on to the current Engine, which does
 * the work; the component itself holds just its flags and owner.
 */
#include "engine/component.h"

#include <array>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/engine.h"

namespace engine {

// A new type gets the table's size plus one, so ids start at 1 and 0 stays free for "none"; a
// known type keeps its id.
std::uint32_t detail::ComponentTypeId(const std::type_info& type) {
  static std::mutex mutex;
  static std::unordered_map<std::type_index, std::uint32_t> ids;
  std::lock_guard lock(mutex);
  return ids.try_emplace(std::type_index(type), static_cast<std::uint32_t>(ids.size() + 1))
      .first->second;
}

namespace {
// Bulk-stepped types' runs by tag; entry 0 stays empty (stepped through the virtual call).
std::mutex bulkMutex;
std::array<detail::BulkStepRuns, 256> bulkRuns{};
std::size_t bulkCount = 1;
}  // namespace

std::uint8_t detail::RegisterBulkSteps(const BulkStepRuns& runs) {
  std::lock_guard lock(bulkMutex);
  // Tags must fit in a byte: once 1 to 255 are taken, 0 sends further types through the virtual
  // call.
  if (bulkCount == bulkRuns.size()) return 0;
  bulkRuns[bulkCount] = runs;
  return static_cast<std::uint8_t>(bulkCount++);
}

const detail::BulkStepRuns& detail::BulkStepRunsOf(std::uint8_t tag) {
  // A tag is handed out only after its entry is written, on the thread that then steps it.
  return bulkRuns[tag];
}

Component::Component() = default;
Component::~Component() = default;

// Reached only when a type has no override. The bit must equal 1 shifted by the hook's place in
// StepHook, as the step pass tests it that way.
void Component::FixedUpdate() {
  missingHooks_ |= kNoFixedUpdate;
}

void Component::Update() {
  missingHooks_ |= kNoUpdate;
}

void Component::LateUpdate() {
  missingHooks_ |= kNoLateUpdate;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already changed when the engine is told; a destroyed component just records it.
  if (!IsDestroyed()) Engine::Current().RefreshRunning(*this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && owner_ != nullptr && owner_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return Engine::Current().StartRoutineFor(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  Engine::Current().StopRoutineOf(this, handle);
}

void Component::StopAllRoutines() {
  Engine::Current().StopRoutinesOf(*this);
}

void Component::Invoke(std::string_view method, float seconds) {
  Engine::Current().Invoke(*this, method, seconds);
}

void Component::CancelInvoke() {
  // The last argument selects all pending calls, so an empty name passed to the overload below is
  // still treated as a name.
  Engine::Current().CancelInvoke(*this, {}, true);
}

void Component::CancelInvoke(std::string_view method) {
  Engine::Current().CancelInvoke(*this, method, false);
}

bool Component::IsInvoking() const {
  return Engine::Current().IsInvoking(*this, {}, true);
}

bool Component::IsInvoking(std::string_view method) const {
  return Engine::Current().IsInvoking(*this, method, false);
}

}  // namespace engine
