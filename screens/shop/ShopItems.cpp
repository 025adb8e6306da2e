/*
 * Builds the entries of the shop list and keeps their prices and countdowns current. The box and
 * card-currency rows copy a table row when they awake, colour their price by the diamond balance
 * and hand the row to an info window on a tap; diamond packs are filled from outside through
 * InitItem. The special-deal helpers serve both the shop section and the separate deal window. The
 * free box asks ShopBoxManager for its state whenever it redraws or is tapped, and takes its
 * reward either directly or after a video. Managers are looked up at each use and may be null,
 * which the code treats as nothing to show or claim.
 */
#include "screens/shop/ShopItems.h"
#include "ads/LoadingView.h"

#include <memory>

#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/ShopBoxManager.h"
#include "data/tables/CSVModelManager.h"
#include "engine/engine.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/common/ScreenUtils.h"
#include "screens/shop/ShopInfoViews.h"
#include "shell/ColorUtils.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/TimeUtils.h"

using Message::MessageName;

namespace {

// One clock for both countdown items; their stored times are only meaningful when compared with
// this value.
float Now() {
  return engine::Engine::Current().UnscaledTime();
}

// Returns a copy of the row, so the items do not depend on the table staying loaded. A null list
// and an index out of range take the same path: with 3 rows, both -1 and 3 log an error and give a
// default Row. Callers therefore need no check, but show default values in that case.
template <class Row>
Row RowAt(std::shared_ptr<const std::vector<Row>> rows, int index, const char* table) {
  if (rows && index >= 0 && static_cast<std::size_t>(index) < rows->size()) {
    return (*rows)[static_cast<std::size_t>(index)];
  }
  Utils::Debugger::LogError(std::string("shop: no ") + table + " row " + std::to_string(index));
  return Row{};
}

CSVModelManager* Tables() {
  return InstanceDataManager::Instance().CSVModelManager();
}

}  // namespace

// The comparison is strict: with a price of 50, a balance of 49 gives the warning colour and a
// balance of exactly 50 the normal one.
void SetPriceColour(engine::Label* label, int price) {
  if (label == nullptr) return;
  if (DiamondDataManager::Instance().DiamondCount() < price) {
    constexpr ColorUtils::Color32 c = ColorUtils::NoEnoughGemColor;
    // Color32 holds channels from 0 to 255 and the label wants 0 to 1, so 255 becomes 1.0.
    label->color = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  } else {
    label->color = engine::Color{};
  }
}

// ==== ShopBoxItem ================================================================================

void ShopBoxItem::OnItemAwake() {
  CSVModelManager* tables = Tables();
  // The BoxType value doubles as the zero-based row index, so the order of the ShopBox table has
  // to match the enum.
  shopBoxModel =
      RowAt(tables ? tables->ShopBoxModelList() : nullptr, static_cast<int>(_ShopboxId), "ShopBox");
  if (auto* price = _DiamonLabel.Get()) price->SetText(std::to_string(shopBoxModel.BoxPrice));
  if (auto* name = _ShopBoxName.Get()) name->SetText(shopBoxModel.BoxName);
  // Needs shopBoxModel loaded, as the colour is decided from its price. Later changes of the
  // balance come in through HandleMessage.
  UpdateLabelState();
  engine::Handle<ShopBoxItem> self = this;
  // The whole row object is the click area, not a separate button.
  ScreenUtils::BindClick(&Owner(), [self] {
    if (ShopBoxItem* item = self.Get()) item->ClickBtn();
  });
}

void ShopBoxItem::ClickBtn() {
  ScreenUtils::PlayButton();
  // The view model takes the row by value, so the info window sells from its own copy and does not
  // reach back into this item.
  GameUIUtils::ShowWindow(WindowID::ShopBoxInfoView,
                          std::make_shared<ShopBoxViewModel>(shopBoxModel));
}

void ShopBoxItem::UpdateLabelState() {
  SetPriceColour(_DiamonLabel.Get(), shopBoxModel.BoxPrice);
}

// Adds to the inherited notifyList and returns that same list. Each name added here needs its
// branch in HandleMessage.
std::vector<MessageName>& GemPricedItem::AddMessage() {
  notifyList.push_back(MessageName::DiamondChange);
  return notifyList;
}

// UpdateLabelState is virtual, so this one handler recolours box rows and card-currency rows
// alike.
void GemPricedItem::HandleMessage(const Message::MessageBody& body) {
  if (body.name == MessageName::DiamondChange) UpdateLabelState();
}

// ==== ShopBrushItem ==============================================================================

void ShopBrushItem::OnItemAwake() {
  CSVModelManager* tables = Tables();
  // _BrushIndex is a zero-based position in the table, while the info window works with the row's
  // Id; the two must not be mixed up.
  brushModel = RowAt(tables ? tables->ShopBrushModelList() : nullptr, _BrushIndex, "ShopBrush");
  if (auto* num = _BrushNum.Get()) num->SetText(std::to_string(brushModel.RewardNum));
  if (auto* price = _GemPrice.Get()) price->SetText(std::to_string(brushModel.Price));
  UpdateLabelState();
  engine::Handle<ShopBrushItem> self = this;
  ScreenUtils::BindClick(&Owner(), [self] {
    if (ShopBrushItem* item = self.Get()) item->ClickObj();
  });
}

void ShopBrushItem::ClickObj() {
  ScreenUtils::PlayButton();
  GameUIUtils::ShowWindow(WindowID::ShopBrushInfoView,
                          std::make_shared<ShopBrushViewModel>(brushModel));
}

// Runs once on awake and again on each DiamondChange, so a row can turn affordable or too dear
// while the shop is open.
void ShopBrushItem::UpdateLabelState() {
  SetPriceColour(_GemPrice.Get(), brushModel.Price);
}

// ==== ShopItem ===================================================================================

void ShopItem::InitItem(const DiamondPackModel& pack, int position, int windowSortingOrder) {
  pack_ = pack;
  if (auto* price = _PriceLabel.Get()) price->SetText(pack.Price);
  if (auto* diamonds = _DiamondLabel.Get()) diamonds->SetText(std::to_string(pack.Diamond));
  if (auto* title = _TitleLabel.Get()) title->SetText(pack.Title);
  if (auto* sprite = _DiamondSpr.Get()) sprite->spriteName = "diamond_" + std::to_string(position);
  // The discount text is written in either case; with Off at 0 it would read "0%", which is why
  // the object around it is hidden.
  ScreenUtils::SetShown(_DisCountObj, pack.Off > 0);
  if (auto* off = _DisCountLabel.Get()) off->SetText(std::to_string(pack.Off) + "%");
  // Effects start with the fourth pack: position 4 uses entry 0 of _ParticleList and position 6
  // entry 2. Positions beyond the end of the list, or entries that are not set, simply stay
  // without an effect.
  if (position < 4) return;
  const std::size_t effect = static_cast<std::size_t>(position - 4);
  if (effect >= _ParticleList.size()) return;
  engine::GameObject* object = _ParticleList[effect].Get();
  if (object == nullptr) return;
  object->SetActive(true);
  // The effect draws above the window.
  if (auto* panel = object->GetComponent<engine::Panel>()) {
    // The order is relative to the window's own panel: a window at 20 puts the effect at 30.
    panel->sortingOrder = windowSortingOrder + 10;
  }
}

// ==== special deal ===============================================================================

bool FillSpecialDeal(const SpecialDealLabels& labels, const std::string& diamondPrefix) {
  SpecialDealManager* deals = InstanceDataManager::Instance().SpecialDealManager();
  std::optional<::SpecialDealConfigModel> deal =
      deals != nullptr ? deals->SpecialDealConfigModel() : std::nullopt;
  // Without a deal the function leaves before touching any label, so they keep the text they had.
  if (!deal) return false;
  // The prefix is the caller's choice: for 500 diamonds the shop section passes "" and shows
  // "500", the deal window passes "D: " and shows "D: 500".
  if (labels.diamond) labels.diamond->SetText(diamondPrefix + std::to_string(deal->Diamond));
  RefreshSpecialDealCountDown(labels.countDown);
  CSVModelManager* tables = Tables();
  // BoxType is used twice with different bases: a value of 1 reads table row 1, counted from zero,
  // but picks the sprite special_box_2.
  const ShopBoxModel box =
      RowAt(tables ? tables->ShopBoxModelList() : nullptr, deal->BoxType, "ShopBox");
  if (labels.boxName) labels.boxName->SetText(box.BoxName);
  if (labels.boxSprite)
    labels.boxSprite->spriteName = "special_box_" + std::to_string(deal->BoxType + 1);
  // The offer records carry no store price text: the price label keeps its laid-out text.
  return true;
}

// Split from FillSpecialDeal so that the timers can refresh the time alone. A missing label or
// manager leaves the text as it is.
void RefreshSpecialDealCountDown(engine::Label* countDown) {
  SpecialDealManager* deals = InstanceDataManager::Instance().SpecialDealManager();
  if (countDown == nullptr || deals == nullptr) return;
  countDown->SetText(TimeUtils::GetTimeHour(static_cast<double>(deals->CountDown())));
}

void ShopSpecialDealItem::OnItemAwake() {
  // Starts the polling interval at the moment the labels are filled, so the first refresh in
  // Update does not follow at once.
  curretTime = Now();
  // The result is not needed here: ShopView hides the whole section when there is no deal to show.
  FillSpecialDeal({_CountDown.Get(), _DiamondLabel.Get(), _PriceLabel.Get(), _BoxNameLabel.Get(),
                   _BoxSprite.Get()},
                  "");
}

void ShopSpecialDealItem::Update() {
  // Refreshes only after strictly more than the interval. With a stored time of 10.0, a frame at
  // 10.9 is skipped and one at 11.25 refreshes; the next is then due after 12.25, so a slow frame
  // causes no burst of catch-up refreshes.
  if (Now() - curretTime <= REFRESH_TIME_INTERVAL) return;
  curretTime = Now();
  RefreshSpecialDealCountDown(_CountDown.Get());
}

// ==== FreeShopBoxItem ============================================================================

namespace {
// Can return null, so each caller checks it before use.
ShopBoxManager* Boxes() {
  return InstanceDataManager::Instance().ShopBoxManager();
}
}  // namespace

void FreeShopBoxItem::OnItemAwake() {
  currentTime = Now();
  // Read before UpdateButton below, which writes this value to the label when no box can be
  // claimed.
  countDown = Boxes() != nullptr ? Boxes()->FreeBoxCountDown() : 0;
  engine::Handle<FreeShopBoxItem> self = this;
  ScreenUtils::BindClick(_BoxCollider.Get(), [self] {
    if (FreeShopBoxItem* item = self.Get()) item->ClickGameObj();
  });
  // The shop dot is cleared as soon as this item is set up, whether or not a box can be claimed.
  GameStateManager::Instance().ShowShopDot = false;
  UpdateButton();
}

// Chooses one of three states: free box, video box or countdown. The daily box wins when both are
// available, and ClickGameObj tests in the same order, so the label shown matches what a tap does.
// Keep the two in step.
void FreeShopBoxItem::UpdateButton() {
  ShopBoxManager* boxes = Boxes();
  const bool daily = boxes != nullptr && boxes->ShowDailyButton();
  const bool video = boxes != nullptr && boxes->ShowVideoButton();
  const bool claimable = daily || video;
  if (engine::GameObject* area = _BoxCollider.Get()) {
    // In the countdown state the collider is off, so taps do not reach ClickGameObj at all.
    if (auto* collider = area->GetComponent<engine::Collider>()) collider->SetEnabled(claimable);
  }
  UpdateBgSpr(claimable);
  if (daily) {
    ScreenUtils::SetShown(_FreeLabelObj, true);
    ScreenUtils::SetShown(_VideoLabelObj, false);
    if (auto* label = _CountDownLabel.Get()) label->Owner().SetActive(false);
  } else if (video) {
    ScreenUtils::SetShown(_FreeLabelObj, false);
    ScreenUtils::SetShown(_VideoLabelObj, true);
    if (auto* label = _CountDownLabel.Get()) label->Owner().SetActive(false);
  } else {
    ScreenUtils::SetShown(_FreeLabelObj, false);
    ScreenUtils::SetShown(_VideoLabelObj, false);
    if (auto* label = _CountDownLabel.Get()) {
      // The countdown is revealed only once the time has been synchronised; until then the label's
      // visibility is left alone, though its text is still set.
      if (GameTimeManager::Instance().HasSyncTimeSuccess()) label->Owner().SetActive(true);
    }
    UpdateCountDown();
  }
}

void FreeShopBoxItem::UpdateBgSpr(bool claimable) {
  ScreenUtils::SetShown(_ClaimBgObj, claimable);
}

void FreeShopBoxItem::UpdateCountDown() {
  if (auto* label = _CountDownLabel.Get()) {
    // Zero and negative values give an empty text instead of a time.
    label->SetText(countDown <= 0 ? std::string()
                                  : TimeUtils::GetTimeHour(static_cast<double>(countDown)));
  }
}

void FreeShopBoxItem::ClickGameObj() {
  ScreenUtils::PlayButton();
  // Sent for every tap, before it is known whether a box can be claimed.
  ScreenUtils::SendTrigger(GuideTrigger::OnClickFreeBoxBtn);
  ShopBoxManager* boxes = Boxes();
  // The state is asked for again, since it may have changed since the button was last drawn.
  if (boxes != nullptr && boxes->ShowDailyButton()) {
    ScreenUtils::LogEvent(EventNameConst::click_free_box, "action", "times");
    boxes->GetFreeBoxReward(FreeBoxIndex::daily_box_index);
    QeBehaviorEventTracker::TrackClickFreeBox(QeEventName::click_free_box);
  } else if (boxes != nullptr && boxes->ShowVideoButton()) {
    ShowVideo();
    QeBehaviorEventTracker::TrackClickFreeBox(QeEventName::click_ad_box);
  }
  // Redraws after a daily box has been requested. For a video the reward comes later, so
  // HandleAdResult redraws again by itself.
  UpdateButton();
}

void FreeShopBoxItem::ShowVideo() {
  ScreenUtils::PlayButton();
  engine::Handle<FreeShopBoxItem> self = this;
  // The result can arrive long after the tap, so the item is looked up through its handle. If it
  // is gone, a finished video still grants the box, but the redraw and the event logging of
  // HandleAdResult are left out.
  auto callback = [self](AdResult result, VexoMonetizationAdsPlatform network,
                         const std::string& place, const std::string& placementId) {
    if (FreeShopBoxItem* item = self.Get()) {
      item->HandleAdResult(result, ToString(network), place, placementId);
    } else if (result == AdResult::AD_SUCCESS) {
      // The shop closed while the video played: the box is the player's all the same.
      if (ShopBoxManager* boxes = Boxes()) boxes->GetFreeBoxReward(FreeBoxIndex::video_box_index);
    }
  };
  // Called with the network and placement of the video; the item passes them on for tracking and
  // ignores the call once it is gone.
  auto start = [self](const std::string& network, const std::string& placementId) {
    if (FreeShopBoxItem* item = self.Get()) item->PlayVideoInfo(network, placementId);
  };
  VideoAdsManager& videos = VideoAdsManager::Instance();
  // Both ways out pass the same two callbacks and the same place, so a video shown at once and one
  // waited for end in the same handling.
  if (videos.CanShowVideoAd(AdPlaceName::shop_box, true)) {
    ScreenUtils::LogEvent(EventNameConst::click_watch_box, "action", "fill");
    videos.ShowVideo(callback, AdPlaceName::shop_box, start);
    return;
  }
  // No video yet: the ad-wait window waits for one.
  LoadingView::ShowFor(callback, AdPlaceName::shop_box, start);
}

void FreeShopBoxItem::HandleAdResult(AdResult result, const std::string& network,
                                     const std::string& placeName, const std::string& placementId) {
  // Any result but success gives no box, logs nothing and leaves the button as it was, so the
  // player can try again.
  if (result != AdResult::AD_SUCCESS) return;
  ScreenUtils::LogEvent(EventNameConst::watch_video_box, "action", "times");
  ScreenUtils::LogEvent(EventNameConst::watch_video, "action",
                        "shop_box_" + placeName + "_" + placementId);
  // The reward is requested before UpdateButton, so that the redraw asks the manager for its state
  // afterwards.
  if (ShopBoxManager* boxes = Boxes()) boxes->GetFreeBoxReward(FreeBoxIndex::video_box_index);
  UpdateButton();
  QeBehaviorEventTracker::TrackBoxVideo(QeEventName::complete_video_box, network, placementId);
}

// Reports the start of a video; HandleAdResult reports its completion with the same network and
// placement fields.
void FreeShopBoxItem::PlayVideoInfo(const std::string& network, const std::string& placementId) {
  QeBehaviorEventTracker::TrackBoxVideo(QeEventName::play_video_box, network, placementId);
}

// Polls the countdown with the same spacing rule as the special deal, but refreshes only the text.
// The switch to a claimable state comes from UpdateButton, through a tap or RefreshFreeShopBox.
void FreeShopBoxItem::Update() {
  if (Now() - currentTime <= TIME_INTERVAL) return;
  currentTime = Now();
  countDown = Boxes() != nullptr ? Boxes()->FreeBoxCountDown() : 0;
  UpdateCountDown();
}

std::vector<MessageName>& FreeShopBoxItem::AddMessage() {
  notifyList.push_back(MessageName::RefreshFreeShopBox);
  return notifyList;
}

void FreeShopBoxItem::HandleMessage(const Message::MessageBody& body) {
  // Lets other code ask for a redraw when the state of the free box changes, without knowing this
  // item.
  if (body.name == MessageName::RefreshFreeShopBox) UpdateButton();
}
