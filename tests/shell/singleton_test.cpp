/*
 * Exercises lazily made singletons with small managers that are slow, fail, ask for themselves or
 * depend on one another. Counters and a list outside the classes keep track of constructions,
 * failures and destructions, so they can still be read once the instances are gone. The fixture
 * resets the registry after each test.
 */
#include "shell/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::atomic<int> slowConstructions{0};

class SlowManager : public Utils::Singleton<SlowManager> {
 protected:
  SlowManager() {
    ++slowConstructions;
    // Giving up the time slice here widens the window in which other threads ask for the instance
    // while it is still being built.
    std::this_thread::yield();
  }
};

int failuresLeft = 0;

class FlakyManager : public Singleton<FlakyManager> {
 public:
  FlakyManager() {
    if (failuresLeft > 0) {
      --failuresLeft;
      throw std::runtime_error("not yet");
    }
  }
  int value = 7;
};

class SelfAsking : public Utils::Singleton<SelfAsking> {
 public:
  SelfAsking() { SelfAsking::Instance(); }
};

// Destroyed in reverse creation order, so a manager may use what its constructor asked for.
std::vector<std::string> destroyed;
class Inner : public Utils::Singleton<Inner> {
 public:
  ~Inner() { destroyed.push_back("Inner"); }
};
class Outer : public Utils::Singleton<Outer> {
 public:
  Outer() { Inner::Instance(); }
  ~Outer() { destroyed.push_back("Outer"); }
};

class SingletonTest : public ::testing::Test {
 protected:
  void TearDown() override { Utils::SingletonRegistry::ResetAll(); }
};

TEST_F(SingletonTest, ConcurrentFirstUseMakesOneInstance) {
  slowConstructions = 0;
  std::vector<std::thread> threads;
  std::vector<SlowManager*> seen(8);
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value because the loop goes on changing it. Each thread writes its
    // own element of a vector sized beforehand, so no lock is needed.
    threads.emplace_back([&seen, i] { seen[i] = &SlowManager::Instance(); });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(slowConstructions.load(), 1);
  for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST_F(SingletonTest, FailedConstructionIsRetriedOnTheNextCall) {
  // The first call throws and counts this down to 0, so the second one can finish the
  // construction.
  failuresLeft = 1;
  EXPECT_THROW(FlakyManager::Instance(), std::runtime_error);
  EXPECT_EQ(FlakyManager::Instance().value, 7);
}

TEST_F(SingletonTest, ConstructorAskingForItselfThrowsInsteadOfRecursing) {
  EXPECT_THROW(SelfAsking::Instance(), std::logic_error);
}

TEST_F(SingletonTest, ResetAllDestroysNewestFirstAndAllowsAFreshInstance) {
  destroyed.clear();
  Outer::Instance();
  Utils::SingletonRegistry::ResetAll();
  // Inner is completed inside Outer's constructor, which makes it the older of the two although
  // Outer was asked for first.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Outer", "Inner"}));
  // The changed value would still be 3 after the reset if the old instance had survived.
  FlakyManager::Instance().value = 3;
  Utils::SingletonRegistry::ResetAll();
  EXPECT_EQ(FlakyManager::Instance().value, 7);
}

}  // namespace
