#pragma once
// data/managers/InstanceDataManager.h — the data managers of each scene level.
//
// A scene level has one container of managers (coins, tables, cards, positions, towers, chapters,
// boosts, shop boxes, special deals), made on the level's first InitGameData in a fixed order and
// kept until the process ends; the getters hand out the current container's managers, or nullptr
// for one not (yet) made. Each slot's manager is made by its factory, installed by the manager's
// owner with SetFactory (the table manager's is built in); a slot without a factory stays empty.
// The new container is current while it is filled, so a constructor reaches the managers made
// before it. A constructor that throws leaves no trace: the previous container is current again,
// the level is not entered, the error reaches the caller and the next InitGameData tries again.
// Main thread only.
//
// AppInfoManager holds the app's identity settings from "Config/AppInfoConfig" (application name
// and analytics keys). A missing resource logs "请创建相关的配置信息" and throws AppInfoMissing
// from Instance(); the keys are never logged.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "shell/Singleton.h"

class CoinsDataManager;
class CSVModelManager;
class TurretCardDataManager;
class AttributeCardManager;
class BattlePosManager;
class ChapterDataManager;
class PositionManager;
class TurretDataManager;
class FireRateUpManager;
class ProfitUpManager;
class ShopBoxManager;
class SpecialDealManager;

class InstanceDataManager : public Utils::Singleton<InstanceDataManager> {
 public:
  // The slots of a container, in creation order.
  enum class Slot : int {
    CoinsDataManager,
    CSVModelManager,
    TurretCardDataManager,
    AttributeCardManager,
    BattlePosManager,
    ChapterDataManager,
    PositionManager,
    TurretDataManager,
    FireRateUpManager,
    ProfitUpManager,
    ShopBoxManager,
    SpecialDealManager,
  };
  static constexpr int kSlotCount = 12;

  // Installs how the manager of `slot` is made, with any set-up step that follows its constructor
  // (the coin manager's InitUserCoins, the battle positions' InitBattleEmptyPos). nullptr removes
  // it.
  template <typename T>
  void SetFactory(Slot slot, std::function<std::unique_ptr<T>()> make) {
    if (!make) {
      factories_[Index(slot)] = nullptr;
      return;
    }
    factories_[Index(slot)] = [make = std::move(make)]() -> std::shared_ptr<void> {
      return std::shared_ptr<T>(make());
    };
  }

  // Makes the level's container current, creating it and its managers on the level's first call.
  void InitGameData(int level);

  // The current container's manager of a slot, or nullptr.
  void* Get(Slot slot) const;
  template <typename T>
  T* Get(Slot slot) const {
    return static_cast<T*>(Get(slot));
  }

  ::PositionManager* PositionManager() const {
    return Get<::PositionManager>(Slot::PositionManager);
  }
  ::TurretDataManager* TurretDataManager() const {
    return Get<::TurretDataManager>(Slot::TurretDataManager);
  }
  ::CoinsDataManager* CoinsDataManager() const {
    return Get<::CoinsDataManager>(Slot::CoinsDataManager);
  }
  ::CSVModelManager* CSVModelManager() const {
    return Get<::CSVModelManager>(Slot::CSVModelManager);
  }
  ::ChapterDataManager* ChapterDataManager() const {
    return Get<::ChapterDataManager>(Slot::ChapterDataManager);
  }
  ::TurretCardDataManager* TurretCardDataManager() const {
    return Get<::TurretCardDataManager>(Slot::TurretCardDataManager);
  }
  ::FireRateUpManager* FireRateUpManager() const {
    return Get<::FireRateUpManager>(Slot::FireRateUpManager);
  }
  ::ProfitUpManager* ProfitUpManager() const {
    return Get<::ProfitUpManager>(Slot::ProfitUpManager);
  }
  ::ShopBoxManager* ShopBoxManager() const { return Get<::ShopBoxManager>(Slot::ShopBoxManager); }
  ::SpecialDealManager* SpecialDealManager() const {
    return Get<::SpecialDealManager>(Slot::SpecialDealManager);
  }
  ::BattlePosManager* BattlePosManager() const {
    return Get<::BattlePosManager>(Slot::BattlePosManager);
  }
  ::AttributeCardManager* AttributeCardManager() const {
    return Get<::AttributeCardManager>(Slot::AttributeCardManager);
  }

  // One level's managers; destroyed newest first.
  struct ManagerContainer {
    std::array<std::shared_ptr<void>, kSlotCount> managers;
    ~ManagerContainer();
  };

 protected:
  InstanceDataManager();

 private:
  static constexpr std::size_t Index(Slot slot) { return static_cast<std::size_t>(slot); }

  std::array<std::function<std::shared_ptr<void>()>, kSlotCount> factories_;
  std::map<int, std::shared_ptr<ManagerContainer>> managerMap_;
  std::shared_ptr<ManagerContainer> curManagerContainer_;
};

// The app information resource is missing.
class AppInfoMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AppInfoManager : public Utils::Singleton<AppInfoManager> {
 public:
  struct AppInfoConfig {
    std::string AnUmengKey;
    std::string IosUmengKey;
    std::string AnAppName;
    std::string IosAppName;
    std::string AppsFlyer;
    std::string AnFacebookAppId;
    std::string IosFacebookAppId;
  };

  const std::string& UnmegAppKey() const { return configModel_.AnUmengKey; }
  const std::string& AppName() const { return configModel_.AnAppName; }
  const std::string& AppsFlyer() const { return configModel_.AppsFlyer; }
  const std::string& FacebookAppId() const { return configModel_.AnFacebookAppId; }

 protected:
  AppInfoManager();

 private:
  AppInfoConfig configModel_;
};
