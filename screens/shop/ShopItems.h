#pragma once
// screens/shop/ShopItems.h — the rows and sections of the shop list: a box for diamonds
// (ShopBoxItem), a card-currency pack for diamonds (ShopBrushItem), a diamond pack (ShopItem),
// the special deal on show (ShopSpecialDealItem) and the free box (FreeShopBoxItem).
//
// Rows change no data: a tap opens the matching info window, which spends the diamonds; the free
// box goes through ShopBoxManager and, for its video, VideoAdsManager. The countdowns are polled
// once a second from the per-frame hook.

#include <cstdint>
#include <string>
#include <vector>

#include "ads/VideoAdsManager.h"
#include "data/managers/BoxRewardModel.h"
#include "data/managers/SpecialDealManager.h"
#include "data/tables/TableModels.h"
#include "engine/handle.h"
#include "engine/ui/collider.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class ShopBoxManager;

// One diamond pack for sale (sold through the phone's store, which this build has not).
struct DiamondPackModel {
  std::string Title;
  std::string Price;  // the store's price text
  int Diamond = 0;
  int Off = 0;  // discount percent; 0 for none
};

// The price in the colour of what the player can pay: NoEnoughGemColor when short, else white.
void SetPriceColour(engine::Label* label, int price);

// A shop row priced in gems: its price colour follows the gem balance (DiamondChange).
class GemPricedItem : public ItemBase {
 public:
  virtual void UpdateLabelState() = 0;

 protected:
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;
};

class ShopBoxItem : public GemPricedItem {
 public:
  BoxType _ShopboxId = BoxType::free_box;
  engine::Handle<engine::Label> _DiamonLabel;
  engine::Handle<engine::Label> _ShopBoxName;

  void ClickBtn();
  void UpdateLabelState() override;
  const ShopBoxModel& Model() const { return shopBoxModel; }

 protected:
  void OnItemAwake() override;
  void OnItemStart() override {}

 private:
  ShopBoxModel shopBoxModel;
};

class ShopBrushItem : public GemPricedItem {
 public:
  int _BrushIndex = 0;
  engine::Handle<engine::Label> _BrushNum;
  engine::Handle<engine::Label> _GemPrice;

  void ClickObj();
  void UpdateLabelState() override;
  const ShopBrushModel& Model() const { return brushModel; }

 protected:
  void OnItemAwake() override;
  void OnItemStart() override {}

 private:
  ShopBrushModel brushModel;
};

class ShopItem : public ItemBase {
 public:
  engine::Handle<engine::Label> _TitleLabel;
  engine::Handle<engine::Label> _PriceLabel;
  engine::Handle<engine::Label> _DiamondLabel;
  engine::Handle<engine::Label> _DisCountLabel;
  engine::Handle<engine::GameObject> _DisCountObj;
  engine::Handle<engine::Sprite> _DiamondSpr;
  std::vector<engine::Handle<engine::GameObject>> _ParticleList;

  // `position` counts from 1; packs from 4 on light their effect above the window.
  void InitItem(const DiamondPackModel& pack, int position, int windowSortingOrder);

 protected:
  void OnItemStart() override {}

 private:
  DiamondPackModel pack_;
};

// Shared by the shop's special-deal section and the special-deal window.
struct SpecialDealLabels {
  engine::Label* countDown = nullptr;
  engine::Label* diamond = nullptr;
  engine::Label* price = nullptr;
  engine::Label* boxName = nullptr;
  engine::Sprite* boxSprite = nullptr;
};
// Fills the labels from the deal on show; false when no deal is current.
bool FillSpecialDeal(const SpecialDealLabels& labels, const std::string& diamondPrefix);
void RefreshSpecialDealCountDown(engine::Label* countDown);

class ShopSpecialDealItem : public ItemBase {
 public:
  static constexpr float REFRESH_TIME_INTERVAL = 1.0f;
  engine::Handle<engine::Label> _CountDown;
  engine::Handle<engine::Label> _DiamondLabel;
  engine::Handle<engine::Sprite> _BoxSprite;
  engine::Handle<engine::Label> _PriceLabel;
  engine::Handle<engine::Label> _BoxNameLabel;

 protected:
  void OnItemAwake() override;
  void OnItemStart() override {}
  void Update() override;

 private:
  float curretTime = 0.0f;
};

class FreeShopBoxItem : public ItemBase {
 public:
  static constexpr float TIME_INTERVAL = 1.0f;
  BoxType _ShopBoxId = BoxType::free_box;  // set by the layout, not read
  engine::Handle<engine::GameObject> _BoxCollider;
  engine::Handle<engine::Label> _CountDownLabel;
  engine::Handle<engine::GameObject> _FreeLabelObj;
  engine::Handle<engine::GameObject> _VideoLabelObj;
  engine::Handle<engine::GameObject> _ClaimBgObj;
  engine::Handle<engine::Sprite> _BgSpr;  // not read

  void ClickGameObj();
  void UpdateButton();
  int64_t CountDown() const { return countDown; }

 protected:
  void OnItemAwake() override;
  void OnItemStart() override {}
  void Update() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void UpdateCountDown();
  void UpdateBgSpr(bool claimable);
  void ShowVideo();
  void HandleAdResult(AdResult result, const std::string& network, const std::string& placeName,
                      const std::string& placementId);
  void PlayVideoInfo(const std::string& network, const std::string& placementId);

  float currentTime = 0.0f;
  int64_t countDown = 0;
};
