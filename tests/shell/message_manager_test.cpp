/*
 * Fixes the delivery rules of MessageManager: the order of listeners, what registering and
 * removing do during a send, nested sends, dead owners, exceptions and payload access. Recorder
 * objects share one log, so its contents show both who was called and in what order. Listeners are
 * registered as delegates under a message name, and a send calls them one after another before it
 * returns. The manager is a singleton, so the fixture resets it after each test to drop the
 * registrations.
 */
#include "shell/MessageManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Message::MessageBody;
using Message::MessageDelegate;
using Message::MessageManager;
using Message::MessageName;

// A listener that records "<id>:<name>" and then runs its reaction, if any.
class Recorder {
 public:
  // The log is held by reference, so it must outlive the recorder; sharing it is what makes the
  // order between recorders visible.
  Recorder(std::string id, std::vector<std::string>& log) : id_(std::move(id)), log_(log) {}
  void HandleMessage(const MessageBody& body) {
    // Logged before the reaction runs, so the entry is there even if the reaction throws or sends
    // another message.
    log_.push_back(id_ + ":" + std::to_string(static_cast<int>(body.name)));
    if (react) react(body);
  }
  void Other(const MessageBody&) { log_.push_back(id_ + ":other"); }
  // Builds a new delegate on each call. Removal still works with a fresh one, because delegates
  // match by object and method, not by identity.
  MessageDelegate Delegate() { return MessageDelegate::Bind(this, &Recorder::HandleMessage); }

  std::function<void(const MessageBody&)> react;

 private:
  std::string id_;
  std::vector<std::string>& log_;
};

class Bus : public ::testing::Test {
 protected:
  void TearDown() override { Utils::SingletonRegistry::ResetAll(); }
  MessageManager& bus = MessageManager::Instance();
  std::vector<std::string> log;
};

constexpr auto kCoins = MessageName::CurrentCoinsChanged;  // 8
constexpr auto kEnemy = MessageName::CreateEnemy;          // 10

TEST_F(Bus, SendReachesListenersInRegistrationOrderAndIgnoresUnknownNames) {
  bus.SendMessage(kCoins);  // nobody listens: nothing happens
  EXPECT_FALSE(bus.HasMessageListener(kCoins));
  Recorder a("a", log), b("b", log);
  bus.RegisterMessage(kCoins, a.Delegate());
  bus.RegisterMessage(kCoins, b.Delegate());
  bus.SendMessage(kCoins);
  bus.SendMessage(kEnemy);
  EXPECT_EQ(log, (std::vector<std::string>{"a:8", "b:8"}));
}

// The same delegate may be registered more than once and is then called once per registration. A
// removal takes out one registration, searching from the end.
TEST_F(Bus, RegistrationsCountAndRemovalTakesTheLastEqualOne) {
  Recorder a("a", log), b("b", log);
  bus.RegisterMessage(kCoins, a.Delegate());
  bus.RegisterMessage(kCoins, b.Delegate());
  bus.RegisterMessage(kCoins, a.Delegate());
  bus.RegisterMessage(kCoins, MessageDelegate::Bind(&a, &Recorder::Other));
  bus.SendMessage(kCoins);
  EXPECT_EQ(log, (std::vector<std::string>{"a:8", "b:8", "a:8", "a:other"}));

  log.clear();
  bus.RemoveMessageListener(kCoins, a.Delegate());  // the second registration of a
  bus.RemoveMessageListener(kEnemy, a.Delegate());  // unknown name: ignored
  bus.SendMessage(kCoins);
  // The list was a, b, a, other. Taking out the first a would have given b, a, other, so this
  // order proves that the last one went.
  EXPECT_EQ(log, (std::vector<std::string>{"a:8", "b:8", "a:other"}));

  bus.RemoveMessageListener(kCoins, a.Delegate());
  bus.RemoveMessageListener(kCoins, a.Delegate());  // no longer registered: ignored
  bus.RemoveMessageListener(kCoins, b.Delegate());
  EXPECT_TRUE(bus.HasMessageListener(kCoins));  // a's other method is still there
  bus.RemoveMessageListener(kCoins, MessageDelegate::Bind(&a, &Recorder::Other));
  EXPECT_FALSE(bus.HasMessageListener(kCoins));

  bus.RegisterMessage(kEnemy, a.Delegate());
  bus.RegisterMessage(kEnemy, b.Delegate());
  // Without a delegate, the call drops all listeners of that name.
  bus.RemoveMessageListener(kEnemy);
  EXPECT_FALSE(bus.HasMessageListener(kEnemy));
}

// Changes made by a listener take effect from the next send. In the first send b is still called
// after its removal, because its owner is alive, and late is not called although it is already
// registered.
TEST_F(Bus, ASendKeepsTheListItBeganWith) {
  Recorder a("a", log), b("b", log), late("late", log);
  bool first = true;
  a.react = [&](const MessageBody&) {
    if (!first) return;
    first = false;
    bus.RemoveMessageListener(kCoins, a.Delegate());  // removes itself
    bus.RemoveMessageListener(kCoins, b.Delegate());  // and b, still alive
    bus.RegisterMessage(kCoins, late.Delegate());
  };
  bus.RegisterMessage(kCoins, a.Delegate());
  bus.RegisterMessage(kCoins, b.Delegate());
  bus.SendMessage(kCoins);
  EXPECT_EQ(log, (std::vector<std::string>{"a:8", "b:8"}));  // late waits for the next send
  log.clear();
  bus.SendMessage(kCoins);
  EXPECT_EQ(log, (std::vector<std::string>{"late:8"}));
}

TEST_F(Bus, NestedSendsAreDeliveredDepthFirst) {
  Recorder a("a", log), b("b", log), c("c", log);
  // The name check keeps this from recursing without end, since a also listens to the message it
  // sends here.
  a.react = [&](const MessageBody& body) {
    if (body.name == kCoins) bus.SendMessage(kEnemy);
  };
  bus.RegisterMessage(kCoins, a.Delegate());
  bus.RegisterMessage(kCoins, b.Delegate());
  bus.RegisterMessage(kEnemy, c.Delegate());
  bus.RegisterMessage(kEnemy, a.Delegate());
  bus.SendMessage(kCoins);
  // The inner send reaches both of its listeners before the outer one moves on to b.
  EXPECT_EQ(log, (std::vector<std::string>{"a:8", "c:10", "a:10", "b:8"}));
}

// The running send still has the removed entry in its list, so the removal alone would not stop
// the call. Binding to a shared_ptr lets the delegate notice that the owner is gone, and it must
// not keep the owner alive itself.
TEST_F(Bus, ListenerWhoseOwnerIsDestroyedDuringTheSendIsSkipped) {
  Recorder a("a", log), c("c", log);
  auto doomed = std::make_shared<Recorder>("doomed", log);
  a.react = [&](const MessageBody&) {
    // The owner removes its listener as it is destroyed, as items and windows do.
    bus.RemoveMessageListener(kCoins, MessageDelegate::Bind(doomed, &Recorder::HandleMessage));
    // Must come after the removal, which needs the pointer to build a matching delegate.
    doomed.reset();
  };
  bus.RegisterMessage(kCoins, a.Delegate());
  bus.RegisterMessage(kCoins, MessageDelegate::Bind(doomed, &Recorder::HandleMessage));
  bus.RegisterMessage(kCoins, c.Delegate());
  bus.SendMessage(kCoins);
  EXPECT_EQ(log, (std::vector<std::string>{"a:8", "c:8"}));
}

// The check is asked again at each send, and a false answer skips the call without dropping the
// registration, so the listener works once alive turns true.
TEST_F(Bus, ListenerWithAFalseAliveCheckIsNotCalled) {
  Recorder a("a", log);
  bool alive = false;
  bus.RegisterMessage(
      kCoins, MessageDelegate::Bind(&a, &Recorder::HandleMessage, [&alive] { return alive; }));
  bus.SendMessage(kCoins);
  EXPECT_TRUE(log.empty());
  alive = true;
  bus.SendMessage(kCoins);
  EXPECT_EQ(log, (std::vector<std::string>{"a:8"}));
}

TEST_F(Bus, AListenersExceptionStopsTheSendAndReachesTheSender) {
  Recorder a("a", log), b("b", log);
  a.react = [](const MessageBody&) { throw std::runtime_error("broken listener"); };
  bus.RegisterMessage(kCoins, a.Delegate());
  bus.RegisterMessage(kCoins, b.Delegate());
  EXPECT_THROW(bus.SendMessage(kCoins), std::runtime_error);
  // The entry for a was written before it threw; b comes later in the list and is not reached.
  EXPECT_EQ(log, (std::vector<std::string>{"a:8"}));
}

// Get returns a pointer to the value at a position, or null when the type differs or the position
// is past the end. Here position 0 holds an int, so asking for a string gives null, as does
// position 5 of a payload of two.
TEST_F(Bus, PayloadIsReadByPositionAndType) {
  Recorder a("a", log);
  int position = 0;
  const bool* freeBonus = nullptr;
  bool wrongTypeIsNull = false;
  a.react = [&](const MessageBody& body) {
    position = *body.Get<int>(0);
    freeBonus = body.Get<bool>(1);
    wrongTypeIsNull = body.Get<std::string>(0) == nullptr && body.Get<int>(5) == nullptr;
    // Tested inside the listener because the pointer refers to the message body, which need not
    // outlive the send.
    EXPECT_TRUE(freeBonus && *freeBonus);
  };
  bus.RegisterMessage(MessageName::AddTurret, a.Delegate());
  bus.SendMessage(MessageName::AddTurret, {103, true});
  EXPECT_EQ(position, 103);
  EXPECT_TRUE(wrongTypeIsNull);
}

TEST(MessageName, NamesPrintAsMembersOrNumbers) {
  EXPECT_EQ(Message::ToString(MessageName::AttributeCardLevelUp), "AttributeCardLevelUp");
  EXPECT_EQ(Message::ToString(MessageName::RefreshFreeShopBox), "RefreshFreeShopBox");
  EXPECT_EQ(Message::ToString(MessageName::NoEnoughDiamond), "NoEnoughDiamond");
  // 50 and 66 belong to no member, so the number itself is printed.
  EXPECT_EQ(Message::ToString(static_cast<MessageName>(50)), "50");
  EXPECT_EQ(Message::ToString(static_cast<MessageName>(66)), "66");
}

}  // namespace
