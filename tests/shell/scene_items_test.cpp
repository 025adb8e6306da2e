/*
 * Runs shell items, mono singletons and the scene level manager on a real engine object, with time
 * moved on by RunFrames. CoinLabel writes its life-cycle hooks and received messages into one
 * shared list, which the tests compare with the expected order, while its fixed steps go to a
 * counter. The fixture empties the list before a test and resets the singletons after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/managers/GameStateManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "shell/ItemBase.h"
#include "shell/MessageManager.h"
#include "shell/MonoSingleton.h"
#include "shell/SceneLevelManager.h"

namespace {

using Message::MessageBody;
using Message::MessageManager;
using Message::MessageName;

constexpr auto kCoins = MessageName::CurrentCoinsChanged;
constexpr auto kEnemy = MessageName::CreateEnemy;

// Tests empty this between their phases, so a comparison covers just what happened since the last
// clear.
std::vector<std::string> events;

class CoinLabel : public ItemBase {
 public:
  void OnItemAwake() override { events.push_back("awake"); }
  void OnItemEnable() override { events.push_back("enable"); }
  void OnItemStart() override {
    events.push_back("start");
    // Sent while starting: not received, the names are registered after OnItemStart.
    MessageManager::Instance().SendMessage(kCoins);
  }
  void OnItemDestroy() override { events.push_back("destroy"); }
  // Fills the inherited list and returns it by reference; a reference to a local vector would
  // dangle.
  std::vector<MessageName>& AddMessage() override {
    notifyList.push_back(kCoins);
    notifyList.push_back(kCoins);  // twice: each message arrives twice
    notifyList.push_back(kEnemy);
    return notifyList;
  }
  void HandleMessage(const MessageBody& body) override {
    // Uses the enum's number, so kCoins appears as msg8 and kEnemy as msg10.
    events.push_back("msg" + std::to_string(static_cast<int>(body.name)));
  }
  void CustomFixedUpdate() override { ++steps; }
  int steps = 0;
};

class SceneItems : public ::testing::Test {
 protected:
  void SetUp() override { events.clear(); }
  // Runs before the engine member is destroyed, so the singletons are torn down while an engine
  // still exists.
  void TearDown() override { Utils::SingletonRegistry::ResetAll(); }
  // Declared before bus, because members are built in this order and the engine should exist when
  // the message manager is first asked for.
  engine::Engine engine;
  MessageManager& bus = MessageManager::Instance();
};

TEST_F(SceneItems, HooksRunInOrderAndMessagesFollowTheItemsLife) {
  auto* item = engine.CreateObject("Label")->AddComponent<CoinLabel>();
  // Awake and enable run inside AddComponent, while start waits for the first frame.
  EXPECT_EQ(events, (std::vector<std::string>{"awake", "enable"}));
  bus.SendMessage(kCoins);  // before its first frame: not yet registered
  engine.RunFrames(1);
  // Neither the send before the frame nor the one inside OnItemStart turns up later: the bus does
  // not queue messages for listeners that register afterwards.
  EXPECT_EQ(events, (std::vector<std::string>{"awake", "enable", "start"}));

  events.clear();
  bus.SendMessage(kCoins);
  bus.SendMessage(kEnemy);
  // The double registration turns one coin send into two entries, both ahead of the enemy message
  // sent after it.
  EXPECT_EQ(events, (std::vector<std::string>{"msg8", "msg8", "msg10"}));

  events.clear();
  item->SetEnabled(false);  // a disabled item still hears its messages
  bus.SendMessage(kEnemy);
  EXPECT_EQ(events, (std::vector<std::string>{"msg10"}));

  events.clear();
  engine.Destroy(&item->Owner());
  bus.SendMessage(kCoins);  // destroyed: skipped at once, before the end of the frame
  EXPECT_TRUE(events.empty());
  engine.RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"destroy"}));
  // Destruction has to remove both coin registrations; if one stayed behind, this would still
  // report a listener.
  EXPECT_FALSE(bus.HasMessageListener(kCoins));
  EXPECT_FALSE(bus.HasMessageListener(kEnemy));
}

TEST_F(SceneItems, DestroyedInsideASendIsNotCalledByThatSend) {
  class Killer : public ItemBase {
   public:
    void OnItemStart() override {}
    std::vector<MessageName>& AddMessage() override {
      notifyList.push_back(kEnemy);
      return notifyList;
    }
    void HandleMessage(const MessageBody&) override { engine::Engine::Current().Destroy(victim); }
    engine::Object* victim = nullptr;
  };
  // The killer is created before the victim, and the test relies on the send reaching it first. In
  // the other order the victim would already have recorded its message.
  auto* killer = engine.CreateObject("Killer")->AddComponent<Killer>();
  auto* victim = engine.CreateObject("Victim")->AddComponent<CoinLabel>();
  killer->victim = &victim->Owner();
  engine.RunFrames(1);
  events.clear();
  bus.SendMessage(kEnemy);
  // The victim was registered when the send began, so msg10 here would mean that a running send
  // still calls items destroyed on the way.
  EXPECT_TRUE(events.empty());
}

TEST_F(SceneItems, FixedStepStopsWhileTheGameIsPaused) {
  auto* item = engine.CreateObject("Label")->AddComponent<CoinLabel>();
  engine.RunFrames(6);  // 0.1 s: five fixed steps
  int before = item->steps;
  EXPECT_GT(before, 0);
  // Frames go on running during the pause, but the fixed-step hook of the item is no longer
  // called.
  GameStateManager::Instance().SetIsPauseGame(true);
  engine.RunFrames(6);
  EXPECT_EQ(item->steps, before);
  GameStateManager::Instance().SetIsPauseGame(false);
  // Two frames last about 33 ms, longer than one fixed step of 20 ms, so at least one step must
  // follow.
  engine.RunFrames(2);
  EXPECT_GT(item->steps, before);
}

// The two classes use different templates of the same name, one in Utils and one global. They part
// ways when a scene holds more than one instance, as a test below shows.
class SoundManager : public Utils::MonoSingleton<SoundManager> {};
class AdHost : public MonoSingleton<AdHost> {};

TEST_F(SceneItems, MonoSingletonMakesOneKeptObjectNamedAfterTheType) {
  SoundManager& made = SoundManager::Instance();
  // Nobody created a SoundManager beforehand, so Instance has to make the object itself, name it
  // and mark it to survive scene loads.
  EXPECT_EQ(made.Owner().Name(), "SoundManager");
  EXPECT_TRUE(made.Owner().KeptOnLoad());
  EXPECT_EQ(&SoundManager::Instance(), &made);
  engine.RegisterScene("Other", [] {});
  engine.LoadScene("Other");
  EXPECT_EQ(&SoundManager::Instance(), &made);
}

TEST_F(SceneItems, MonoSingletonTakesTheFirstOfTwoAndOnlyTheUtilsCopyLogs) {
  // Both copies exist before Instance is first called, so the lookup has to choose between them
  // and takes the one created earlier.
  auto* first = engine.CreateObject("A")->AddComponent<SoundManager>();
  engine.CreateObject("B")->AddComponent<SoundManager>();
  auto* host = engine.CreateObject("C")->AddComponent<AdHost>();
  engine.CreateObject("D")->AddComponent<AdHost>();
  engine::LogCapture capture;
  EXPECT_EQ(&SoundManager::Instance(), first);
  EXPECT_EQ(&AdHost::Instance(), host);
  // Both types have a duplicate, yet one error is captured: the global template stays silent about
  // the second AdHost.
  EXPECT_EQ(capture.Errors(),
            (std::vector<std::string>{"MonoSingleton is more than one,please check"}));
  engine.Destroy(&first->Owner());
  EXPECT_NE(&SoundManager::Instance(), first);  // a destroyed one counts as absent
}

TEST_F(SceneItems, SceneLevelFollowsTheMainScene) {
  auto& levels = SceneLevelManager::Instance();
  engine.RegisterScene("MainScene", [] {});
  engine.RegisterScene("Other", [] {});
  engine.LoadScene("Other");
  // Both lookups expect level_1, since another scene leaves the default in place and MainScene
  // stands for that same level.
  EXPECT_EQ(levels.GetCurrentSceneLevel(), SceneLevelManager::LevelId::level_1);
  engine.LoadScene("MainScene");
  EXPECT_EQ(levels.GetCurrentSceneLevel(), SceneLevelManager::LevelId::level_1);
  EXPECT_EQ(SceneLevelManager::GetLevelName(SceneLevelManager::LevelId::level_1), "MainScene");
  // A number without a known level gives an empty name, not an error.
  EXPECT_EQ(SceneLevelManager::GetLevelName(static_cast<SceneLevelManager::LevelId>(2)), "");
}

}  // namespace
