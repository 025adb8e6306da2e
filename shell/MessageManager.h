#pragma once
// shell/MessageManager.h — the message bus between the owners of data and the views of it.
//
// Data managers change data, save it and then SendMessage(name, payload); windows (while shown)
// and scene items (while they exist) listen for the names they handle. Delivery is synchronous
// and depth first: a message sent by a listener reaches all of its listeners before the outer
// message reaches its next one. A send walks the list its name had when the send began: a
// listener added meanwhile is first called by the next send, one removed meanwhile is still
// called by this one, unless its owner is gone by then: a listener never calls into an owner
// that its alive check reports as destroyed. Nothing catches a listener's exception: it stops
// the send and reaches the sender. Main thread only; no lock.

#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/handle.h"
#include "shell/Singleton.h"

namespace engine {
class GameObject;
}

namespace Message {

// Values are fixed: they are the names' numbers everywhere. 50 has no name.
enum class MessageName : int32_t {
  Default = 0,
  MergeTurret = 1,
  ExchangeTurretPos = 2,
  MoveTurret = 3,
  RemoveTurret = 4,
  AddTurret = 5,
  LevelUpTurret = 6,
  ChangeTurretCard = 7,
  CurrentCoinsChanged = 8,
  TotalCoinsChanged = 9,
  CreateEnemy = 10,
  EnemyDie = 11,
  ChapterLevelChange = 12,
  HitTarget = 13,
  CompleteThisLevel = 14,
  FailThisLevel = 15,
  NormalTurretSpaceLevelUp = 16,
  BattleTurretSpaceLevelUp = 17,
  NormalPositionNumChange = 18,
  TurretBuilderLevelUp = 19,
  DragTurretRelease = 20,
  DragTurretStart = 21,
  DiamondChange = 22,
  AddTurretCard = 23,
  AddNormalSpaceCard = 24,
  AddBuilderCard = 25,
  LevelupTurretCard = 26,
  TurretCurrencyChange = 27,
  ChangeTurretCardSelected = 28,
  ChangeTurretCardSelectedShow = 29,
  OpenCardItem = 30,
  ChapterChange = 31,
  CreateFreeBonus = 32,
  RewardFreeBonus = 33,
  ShowNextGuide = 34,
  FinishGuideBlock = 35,
  PauseGameMsg = 36,
  ReShowLevel = 37,
  SpeedUpStart = 38,
  SpeedUpEnd = 39,
  AddCoins = 40,
  AddCoinsAnimEnd = 41,
  ResetProfit = 42,
  AddProfit = 43,
  ClickMapItem = 44,
  CloseBuilderLevelUpView = 45,
  RemoteConfigCallBack = 46,
  FeedbackMSGCallBack = 47,
  FeedbackRefresh = 48,
  RefreshFreeShopBox = 49,
  NoEnoughDiamond = 51,
  BossDie = 52,
  UnlockShop = 53,
  ClickAddBrush = 54,
  StartDisarm = 55,
  EndDisarm = 56,
  EnemySplit = 57,
  EnemySummon = 58,
  EnemyDoll = 59,
  SpecialDealFinish = 60,
  CloseOpenBoxView = 61,
  FailInClearance = 62,
  Vectory3TimesInBoss = 63,
  UnlockBattle = 64,
  AttributeCardLevelUp = 65,
};

// The member name, or the number for a value without a member (for log lines).
std::string ToString(MessageName name);

// One delivered message. The payload's element order is fixed per name; receivers read it by
// position and type with Get<T>(i), which gives nullptr for a missing or differently typed
// element instead of throwing.
struct MessageBody {
  MessageName name = MessageName::Default;
  std::vector<std::any> param;
  // Always empty for messages sent through SendMessage.
  engine::Handle<engine::GameObject> sender;

  template <typename T>
  const T* Get(std::size_t index) const {
    return index < param.size() ? std::any_cast<T>(&param[index]) : nullptr;
  }
};

class MessageManager;

// A listener: an owner object and one of its methods taking the body. Two delegates are equal
// when both the owner and the method are. An optional alive check tells whether the owner still
// exists; a delegate whose owner is gone is skipped, never called.
class MessageDelegate {
 public:
  using AliveCheck = std::function<bool()>;

  template <typename Owner, typename Base>
  requires std::is_base_of_v<Base, Owner>
  static MessageDelegate Bind(Owner* owner, void (Base::*method)(const MessageBody&),
                              AliveCheck alive = {}) {
    Base* base = owner;
    MessageDelegate d;
    d.owner_ = static_cast<const void*>(base);
    d.ownerType_ = std::type_index(typeid(Base));
    d.method_.resize(sizeof method);
    std::memcpy(d.method_.data(), &method, sizeof method);
    d.call_ = [base, method](const MessageBody& body) { (base->*method)(body); };
    d.alive_ = base == nullptr ? AliveCheck([] { return false; }) : std::move(alive);
    return d;
  }

  // Bound through a weak reference: alive while the owner's shared_ptr lives.
  template <typename Owner, typename Base>
  requires std::is_base_of_v<Base, Owner>
  static MessageDelegate Bind(const std::shared_ptr<Owner>& owner,
                              void (Base::*method)(const MessageBody&)) {
    std::weak_ptr<Owner> weak = owner;
    return Bind(owner.get(), method, [weak] { return !weak.expired(); });
  }

  bool IsAlive() const { return !alive_ || alive_(); }
  void operator()(const MessageBody& body) const { call_(body); }

  friend bool operator==(const MessageDelegate& a, const MessageDelegate& b) {
    return a.owner_ == b.owner_ && a.ownerType_ == b.ownerType_ && a.method_ == b.method_;
  }

 private:
  MessageDelegate() : ownerType_(typeid(void)) {}

  const void* owner_ = nullptr;
  std::type_index ownerType_;
  std::string method_;  // the bytes of the member pointer
  std::function<void(const MessageBody&)> call_;
  AliveCheck alive_;
};

class MessageManager : public Singleton<MessageManager> {
 public:
  using MessageDelegate = Message::MessageDelegate;

  // Appends the listener; registering twice makes it run twice per message.
  void RegisterMessage(MessageName name, MessageDelegate listener);
  // Removes the last registration equal to `listener`; an unknown name or listener is ignored.
  void RemoveMessageListener(MessageName name, const MessageDelegate& listener);
  // Drops the name with all its listeners.
  void RemoveMessageListener(MessageName name);
  bool HasMessageListener(MessageName name) const;
  // Calls every listener of `name` with one body holding `param`; one lookup when none listens.
  void SendMessage(MessageName name, std::vector<std::any> param = {});

 private:
  using List = std::vector<MessageDelegate>;
  // A send holds its own reference to the list it began with: a listener registered or removed
  // during it replaces the name's list with a changed copy; with no send walking it, the list is
  // changed in place.
  std::unordered_map<MessageName, std::shared_ptr<List>> messageListeners_;
};

}  // namespace Message
