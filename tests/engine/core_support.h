#pragma once
// Shared pieces of the engine core tests: a fresh engine on a manual clock per test, and a
// component that writes its hooks to a journal.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace coretest {

using Journal = std::vector<std::string>;

// Writes "<name>.<Hook>" for each hook; optional actions run inside chosen hooks.
class Recorder : public engine::Component {
 public:
  explicit Recorder(Journal* journal, std::string name = "")
      : journal_(journal), name_(std::move(name)) {}

  std::function<void()> onAwake, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDestroy,
      onEnable, onDisable;

 protected:
  void Awake() override { Note("Awake", onAwake); }
  void OnEnable() override { Note("OnEnable", onEnable); }
  void Start() override { Note("Start", onStart); }
  void FixedUpdate() override { Note("FixedUpdate", onFixedUpdate); }
  void Update() override { Note("Update", onUpdate); }
  void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
  void OnDisable() override { Note("OnDisable", onDisable); }
  void OnDestroy() override { Note("OnDestroy", onDestroy); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume", nullptr); }
  void OnApplicationQuit() override { Note("Quit", nullptr); }

 private:
  void Note(const char* hook, const std::function<void()>& action) {
    journal_->push_back((name_.empty() ? std::string() : name_ + ".") + hook);
    if (action) action();
  }
  Journal* journal_;
  std::string name_;
};

// How often `entry` appears.
inline int Count(const Journal& journal, const std::string& entry) {
  int n = 0;
  for (const auto& e : journal) n += e == entry ? 1 : 0;
  return n;
}

class EngineTest : public ::testing::Test {
 protected:
  Journal journal;        // outlives the engine: teardown hooks still write to it
  engine::Engine engine;  // manual clock, 60 frames a second
  engine::ManualClock& clock = *engine.Manual();
};

}  // namespace coretest
