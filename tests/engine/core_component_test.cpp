#include "engine/component.h"

#include <gtest/gtest.h>

#include "core_support.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

using coretest::Count;
using coretest::EngineTest;
using coretest::Journal;
using coretest::Recorder;
using engine::Engine;

// ==== hooks over a component's life ============================================================

TEST_F(EngineTest, HooksFollowALifeFromAwakeToOnDestroy) {
  auto* r = engine.CreateObject("Obj")->AddComponent<Recorder>(&journal);
  EXPECT_EQ(journal, (Journal{"Awake", "OnEnable"}));  // at once, inside AddComponent
  journal.clear();
  engine.RunFrames(2);  // frame 1: no fixed step; frame 2: one
  EXPECT_EQ(journal,
            (Journal{"Start", "Update", "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}));
  journal.clear();
  r->SetEnabled(false);
  engine.RunFrames(2);
  r->SetEnabled(true);
  engine.Destroy(&r->Owner());
  EXPECT_EQ(journal, (Journal{"OnDisable", "OnEnable"}));
  engine.RunFrames(1);
  EXPECT_EQ(journal, (Journal{"OnDisable", "OnEnable", "OnDisable", "OnDestroy"}));
}

// Components that have only some of the step hooks; Neither has none.
struct OnlyFixed : engine::Component {
  explicit OnlyFixed(Journal* j) : journal(j) {}
  void FixedUpdate() override { journal->push_back(Owner().Name() + ".FixedUpdate"); }
  Journal* journal;
};
struct OnlyUpdate : engine::Component {
  explicit OnlyUpdate(Journal* j) : journal(j) {}
  void Update() override { journal->push_back(Owner().Name() + ".Update"); }
  Journal* journal;
};
struct Neither : engine::Component {};
// LateUpdate from a class two levels down.
struct LateBase : engine::Component {};
struct LateLeaf : LateBase {
  explicit LateLeaf(Journal* j) : journal(j) {}
  void LateUpdate() override { journal->push_back(Owner().Name() + ".LateUpdate"); }
  Journal* journal;
};

TEST_F(EngineTest, StepHooksReachTheTypesThatHaveThemInCreationOrder) {
  // Interleaved, with one component off during the first frames: the engine learns which types
  // lack a hook, and that must never drop a type that has one or reorder the rest.
  engine.CreateObject("a")->AddComponent<OnlyFixed>(&journal);
  engine.CreateObject("b")->AddComponent<Neither>();
  auto* late = engine.CreateObject("c")->AddComponent<LateLeaf>(&journal);
  engine.CreateObject("d")->AddComponent<OnlyUpdate>(&journal);
  auto* all = engine.CreateObject("e")->AddComponent<Recorder>(&journal, "e");
  all->SetEnabled(false);
  engine.CreateObject("f")->AddComponent<OnlyFixed>(&journal);
  auto steps = [&] {
    journal.clear();
    clock.Advance(Engine::kFixedStepTicks);
    engine.Frame();
    std::erase_if(journal, [](const std::string& e) { return !e.ends_with("Update"); });
    return journal;
  };
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(steps(), (Journal{"a.FixedUpdate", "f.FixedUpdate", "d.Update", "c.LateUpdate"}));
  }
  all->SetEnabled(true);
  late->SetEnabled(false);
  EXPECT_EQ(steps(), (Journal{"a.FixedUpdate", "e.FixedUpdate", "f.FixedUpdate", "d.Update",
                              "e.Update", "e.LateUpdate"}));
  late->SetEnabled(true);
  EXPECT_EQ(steps(), (Journal{"a.FixedUpdate", "e.FixedUpdate", "f.FixedUpdate", "d.Update",
                              "e.Update", "c.LateUpdate", "e.LateUpdate"}));
  // Switching objects off and on reaches their components the same way.
  auto* a = engine.Find("a");
  a->SetActive(false);
  all->Owner().SetActive(false);
  EXPECT_EQ(steps(), (Journal{"f.FixedUpdate", "d.Update", "c.LateUpdate"}));
  a->SetActive(true);
  all->Owner().SetActive(true);
  EXPECT_EQ(steps(), (Journal{"a.FixedUpdate", "e.FixedUpdate", "f.FixedUpdate", "d.Update",
                              "e.Update", "c.LateUpdate", "e.LateUpdate"}));
  // Components made after their types were learned get exactly the hooks their types have.
  engine.CreateObject("g")->AddComponent<LateLeaf>(&journal);
  engine.CreateObject("h")->AddComponent<OnlyUpdate>(&journal);
  engine.CreateObject("i")->AddComponent<OnlyFixed>(&journal);
  engine.CreateObject("j")->AddComponent<Neither>();
  steps();  // their first frame starts them
  EXPECT_EQ(steps(),
            (Journal{"a.FixedUpdate", "e.FixedUpdate", "f.FixedUpdate", "i.FixedUpdate", "d.Update",
                     "e.Update", "h.Update", "c.LateUpdate", "e.LateUpdate", "g.LateUpdate"}));
}

// One stepper written twice: stepped through the virtual call, and in bulk. What a hook does to
// the others is set per object name.
struct StepActions {
  Journal* journal;
  std::function<void(const std::string& name, const char* hook)> act;
};
class Stepper : public engine::Component {
 public:
  explicit Stepper(StepActions* actions) : actions_(actions) {}
  void Quiet() { StopFixedUpdates(); }

 protected:
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void Note(const char* hook) {
    actions_->journal->push_back(Owner().Name() + "." + hook);
    actions_->act(Owner().Name(), hook);
  }
  StepActions* actions_;
};
class PlainStepper : public Stepper {
 public:
  using Stepper::Stepper;
};
class BulkStepper : public Stepper {
 public:
  using Stepper::Stepper;

 protected:
  ENGINE_STEPPED_IN_BULK(BulkStepper);
};
// Derived from a stepper without saying so itself: its own hook must run.
template <class Base>
class StepperLeaf : public Base {
 public:
  using Base::Base;

 protected:
  void FixedUpdate() override {
    this->actions_->journal->push_back(this->Owner().Name() + ".Leaf");
  }
};

// Three frames over 150 steppers (three chunks of the step lists) with other types between
// them; during the passes hooks switch later and earlier ones off and on, destroy some, throw,
// make new ones and stop their own fixed steps.
template <class S>
std::pair<Journal, std::vector<std::string>> StepScenario() {
  Journal journal;
  engine::LogCapture log;
  engine::Engine engine;
  StepActions actions{&journal, {}};
  std::vector<S*> steppers;
  auto name = [](int i) { return "s" + std::to_string(i); };
  for (int i = 0; i < 150; ++i) {
    engine::GameObject* o = engine.CreateObject(name(i));
    if (i % 40 == 7) o->AddComponent<OnlyFixed>(&journal);
    if (i % 50 == 9) {
      o->AddComponent<StepperLeaf<S>>(&actions);
      steppers.push_back(nullptr);
      continue;
    }
    steppers.push_back(o->AddComponent<S>(&actions));
  }
  steppers[3]->Owner().SetActive(false);
  actions.act = [&](const std::string& who, const char* hook) {
    const int frame = static_cast<int>(engine.FrameCount());
    if (std::string_view(hook) != "FixedUpdate") return;
    if (who == "s2") {
      steppers[5]->SetEnabled(frame == 3);   // ahead, in its run: off from the next entry on
      steppers[70]->SetEnabled(frame != 2);  // ahead, in another chunk: on again in this pass
      steppers[1]->SetEnabled(frame == 3);   // behind: from the next pass
      steppers[3]->Owner().SetActive(true);
    }
    if (who == "s10" && frame == 2) {
      engine.Destroy(&steppers[11]->Owner());  // the next entry
      engine.Destroy(steppers[61]);            // the last entry of the first chunk of 64
      engine.CreateObject("new")->AddComponent<S>(&actions);
    }
    if (who == "s64" && frame == 2) throw std::runtime_error("s64 broke");
    if (who == "s100") steppers[100]->Quiet();
    if (who == "s149" && frame == 3) steppers[148]->SetEnabled(false);  // behind it
  };
  for (int frame = 0; frame < 3; ++frame) {
    engine.Manual()->Advance(Engine::kFixedStepTicks);
    engine.Frame();
  }
  return {journal, log.Errors()};
}

TEST(BulkSteps, RunsOfABulkSteppedTypeSeeWhatThePlainStepSees) {
  const auto [plain, plainErrors] = StepScenario<PlainStepper>();
  const auto [bulk, bulkErrors] = StepScenario<BulkStepper>();
  EXPECT_EQ(bulk, plain);
  EXPECT_EQ(bulkErrors, plainErrors);
  EXPECT_EQ(bulkErrors, (std::vector<std::string>{"FixedUpdate of 's64': s64 broke"}));
  // The scenario does what it means to (the plain step is checked by the tests above).
  EXPECT_EQ(Count(plain, "s100.FixedUpdate"), 1);
  EXPECT_EQ(Count(plain, "s100.LateUpdate"), 3);
  EXPECT_EQ(Count(plain, "s9.Leaf"), 3);
  EXPECT_EQ(Count(plain, "s61.FixedUpdate"), 1);
  EXPECT_EQ(Count(plain, "s11.FixedUpdate"), 1);
  EXPECT_EQ(Count(plain, "s70.FixedUpdate"), 2);
  EXPECT_EQ(Count(plain, "s5.FixedUpdate"), 1);
  EXPECT_EQ(Count(plain, "s3.FixedUpdate"), 2);
  // Made after s100 stopped its fixed steps: its type has none from then on.
  EXPECT_EQ(Count(plain, "new.FixedUpdate"), 0);
  EXPECT_EQ(Count(plain, "new.LateUpdate"), 2);
}

TEST_F(EngineTest, StartComesBeforeTheFirstFixedStepAndOnlyOnce) {
  engine.RunFrames(1);
  auto* r = engine.CreateObject("Late")->AddComponent<Recorder>(&journal);
  journal.clear();
  engine.RunFrames(1);  // this frame has a fixed step
  EXPECT_EQ(journal, (Journal{"Start", "FixedUpdate", "Update", "LateUpdate"}));
  r->SetEnabled(false);
  r->SetEnabled(true);
  engine.RunFrames(1);
  EXPECT_EQ(Count(journal, "Start"), 1);
}

TEST_F(EngineTest, InactiveObjectsWakeTheirComponentsWhenFirstActivated) {
  auto* parent = engine.CreateObject("Parent");
  parent->SetActive(false);
  auto* child = engine.CreateObject("Child", parent);
  auto* r = child->AddComponent<Recorder>(&journal);
  engine.RunFrames(2);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(r->IsActiveAndEnabled());

  parent->SetActive(true);
  EXPECT_EQ(journal, (Journal{"Awake", "OnEnable"}));
  child->SetActive(false);
  child->SetActive(false);  // no change, no hook
  parent->SetActive(false);
  child->SetActive(true);  // still under an inactive parent
  EXPECT_EQ(journal, (Journal{"Awake", "OnEnable", "OnDisable"}));
  EXPECT_FALSE(child->ActiveInHierarchy());
}

TEST_F(EngineTest, ADestroyedComponentLeavesItsObjectAtOnce) {
  auto* obj = engine.CreateObject("Obj");
  auto* first = obj->AddComponent<Recorder>(&journal, "first");
  auto* second = obj->AddComponent<Recorder>(&journal, "second");
  engine.RunFrames(1);
  engine.Destroy(first);
  EXPECT_EQ(obj->GetComponent<Recorder>(), second);
  EXPECT_EQ(obj->GetComponents<Recorder>().size(), 1u);
  EXPECT_EQ(engine.FindObjectOfType<Recorder>(), second);
  journal.clear();
  engine.RunFrames(1);
  EXPECT_EQ(Count(journal, "first.Update"), 0);
  EXPECT_EQ(Count(journal, "first.OnDestroy"), 1);
  EXPECT_EQ(obj->Components().size(), 1u);
}

TEST_F(EngineTest, DestroyingAComponentAndItsObjectInOneFrameEndsItOnce) {
  auto* obj = engine.CreateObject("Obj");
  auto* alone = obj->AddComponent<Recorder>(&journal, "alone");
  obj->AddComponent<Recorder>(&journal, "other");
  auto* chained = engine.CreateObject("Chained")->AddComponent<Recorder>(&journal, "chained");
  // OnDestroy may destroy more: that goes in a later round of the same flush.
  alone->onDestroy = [&] { Engine::Current().Destroy(&chained->Owner()); };
  engine.RunFrames(1);
  engine.Destroy(alone);
  engine.Destroy(obj);
  engine.Destroy(alone);
  journal.clear();
  engine.RunFrames(1);
  for (const char* name : {"alone", "other", "chained"}) {
    EXPECT_EQ(Count(journal, std::string(name) + ".OnDestroy"), 1) << name;
  }
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

// Throws from the one hook it is told.
class HookThrower : public engine::Component {
 public:
  explicit HookThrower(std::string hook) : hook_(std::move(hook)) {}

 protected:
  void Awake() override { Maybe("Awake"); }
  void OnEnable() override { Maybe("OnEnable"); }
  void Start() override { Maybe("Start"); }
  void FixedUpdate() override { Maybe("FixedUpdate"); }
  void Update() override { Maybe("Update"); }
  void LateUpdate() override { Maybe("LateUpdate"); }
  void OnDisable() override { Maybe("OnDisable"); }
  void OnDestroy() override { Maybe("OnDestroy"); }
  void OnApplicationQuit() override { Maybe("OnApplicationQuit"); }

 private:
  void Maybe(const char* hook) {
    if (hook_ == hook) throw std::runtime_error("broke in " + hook_);
  }
  std::string hook_;
};

TEST_F(EngineTest, AnExceptionFromAnyHookIsLoggedAndTheComponentGoesOn) {
  for (const char* hook : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                           "OnDisable", "OnDestroy", "OnApplicationQuit"}) {
    engine::LogCapture log;
    auto* obj = engine.CreateObject("Bad");
    obj->AddComponent<HookThrower>(hook);
    obj->AddComponent<Recorder>(&journal);  // its hooks show the object went on
    journal.clear();
    engine.RunFrames(3);
    engine.NotifyApplicationQuit();
    engine.Destroy(obj);
    engine.RunFrames(1);
    const std::string expected = std::string(hook) + " of 'Bad': broke in " + hook;
    ASSERT_FALSE(log.Errors().empty()) << hook;
    for (const std::string& line : log.Errors()) EXPECT_EQ(line, expected);
    EXPECT_EQ(Count(journal, "Update"), 3) << hook;
    EXPECT_EQ(Count(journal, "OnDestroy"), 1) << hook;
  }
}

// ==== delayed calls by name ====================================================================

class Flash : public engine::Component {
 public:
  Journal* journal = nullptr;
  void PlayOnceAgain() { journal->push_back("PlayOnceAgain@" + std::to_string(Frame())); }
  void Hide() { journal->push_back("Hide@" + std::to_string(Frame())); }
  void Fail() { throw std::runtime_error("no material"); }

 protected:
  std::span<const engine::InvokeMethod> InvokeMethods() const override {
    static constexpr engine::InvokeMethod kMethods[] = {
        engine::InvokeEntry<&Flash::PlayOnceAgain>("PlayOnceAgain"),
        engine::InvokeEntry<&Flash::Hide>("Hide"),
        engine::InvokeEntry<&Flash::Fail>("Fail"),
    };
    return kMethods;
  }

 private:
  static std::uint64_t Frame() { return Engine::Current().FrameCount(); }
};

TEST_F(EngineTest, InvokeCallsTheNamedMethodAfterItsDelay) {
  engine::LogCapture log;
  auto* flash = engine.CreateObject("Light")->AddComponent<Flash>();
  flash->journal = &journal;
  flash->Invoke("PlayOnceAgain", 1.5f);  // 90 frames
  flash->Invoke("Hide", 0.0f);           // next frame
  flash->Invoke("Hide", 0.5f);
  flash->Invoke("Missing", 0.1f);
  EXPECT_TRUE(log.HasError("Invoke: 'Light' has no method named 'Missing'"));
  EXPECT_TRUE(flash->IsInvoking("Hide"));
  EXPECT_FALSE(flash->IsInvoking("Missing"));
  flash->SetEnabled(false);  // delayed calls still come while disabled
  engine.RunFrames(10);
  flash->CancelInvoke("Hide");
  EXPECT_FALSE(flash->IsInvoking("Hide"));
  EXPECT_TRUE(flash->IsInvoking());
  flash->Invoke("Fail", 0.0f);
  engine.RunFrames(100);
  EXPECT_EQ(journal, (Journal{"Hide@1", "PlayOnceAgain@90"}));
  EXPECT_TRUE(log.HasError("Fail of 'Light': no material"));
  EXPECT_FALSE(flash->IsInvoking());
}

TEST_F(EngineTest, InvokeOnADestroyedComponentNeverFires) {
  auto* flash = engine.CreateObject("Light")->AddComponent<Flash>();
  flash->journal = &journal;
  flash->Invoke("Hide", 0.1f);
  engine.Destroy(&flash->Owner());
  engine.RunFrames(20);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
