/*
 * Assembles the shop window, scrolls its list to a section on request and runs the separate
 * special-deal window. Showing the shop first settles whether the deal section is visible, which
 * also fixes the offset that later scroll targets are built on, and then creates the diamond rows
 * from a pluggable source. Add buttons, context data and messages from other windows all end in
 * StartScroll, which keeps a single scroll routine running. The deal window fills its labels
 * through the helpers it shares with the shop section.
 */
#include "screens/shop/ShopView.h"

#include <cmath>
#include <utility>

#include "data/managers/BoxRewardModel.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/SpecialDealManager.h"
#include "engine/engine.h"
#include "engine/ui/layout.h"
#include "screens/ShopViewModel.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/PoolManager.h"

using Message::MessageName;

namespace {

// A function-local static, created on first use and shared by all shop views. Until a source is
// set it is empty, and InitDiamondItems then shows the network label.
ShopView::DiamondPackSource& PackSource() {
  static ShopView::DiamondPackSource source;
  return source;
}

}  // namespace

// Takes effect the next time InitDiamondItems runs; rows already on screen are not rebuilt.
void ShopView::SetDiamondPackSource(DiamondPackSource source) {
  PackSource() = std::move(source);
}

// ==== showing ====================================================================================

void ShopView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  // Has to come before the scroll below: it sets plusScrollPosY, which ScrollToBrushContent adds
  // to its target.
  InitView();
  ScreenUtils::SendTrigger(GuideTrigger::OnClickShopBtn);
  if (auto model = std::dynamic_pointer_cast<ShopViewModel>(contextData);
      model && model->IsScrollCurrency) {
    ScrollToBrushContent();
  }
  ScreenUtils::LogEvent(EventNameConst::open_shop, "action", "times");
}

void ShopView::InitView() {
  UpdateSpecialDealContent();
  InitDiamondItems();
  engine::Handle<ShopView> self = this;
  ScreenUtils::BindClick(_CloseBtn.Get(), [self] {
    if (ShopView* view = self.Get()) view->CloseView();
  });
  ScreenUtils::BindClick(_GemsAddBtn.Get(), [self] {
    if (ShopView* view = self.Get()) view->ClickGemsAddBtn();
  });
  ScreenUtils::BindClick(_BrushAddBtn.Get(), [self] {
    if (ShopView* view = self.Get()) view->ClickBrushAddBtn();
  });
}

void ShopView::UpdateSpecialDealContent() {
  SpecialDealManager* deals = InstanceDataManager::Instance().SpecialDealManager();
  const bool show = deals != nullptr && deals->ShowSpecialDeal();
  ScreenUtils::SetShown(_SpecialDealContent, show);
  // The deal section takes up room in the list, so the scroll targets below it shift while it is
  // shown. If the shift were 300 and a section's own target 900, the list would scroll to 1200
  // with a deal and to 900 without.
  plusScrollPosY = show ? PLUS_SCROLL_END_POS_Y : 0.0f;
  // Repositioned after the section is shown or hidden, so that the other sections close the gap or
  // make room.
  if (engine::Table* table = _ContentItemTable.Get()) table->Reposition();
}

void ShopView::InitDiamondItems() {
  LayoutAsset layout = PoolManager::Instance().LoadPrefab(PoolConst::SHOP_ITEM, true);
  std::optional<std::vector<DiamondPackModel>> packs;
  if (PackSource()) packs = PackSource()();
  engine::Table* table = _GemsItemTable.Get();
  // A missing source, row layout or table all show the network label. An empty list of packs is
  // not such a case: the label is hidden and no rows appear.
  if (!packs || layout == nullptr || table == nullptr) {
    ScreenUtils::SetShown(_NetworkLabel, true);
    return;
  }
  ScreenUtils::SetShown(_NetworkLabel, false);
  const engine::Panel* panel = Owner().GetComponent<engine::Panel>();
  // Passed to the rows so that their effects can be placed above this window; without a panel they
  // count from 0.
  const int sortingOrder = panel != nullptr ? panel->sortingOrder : 0;
  for (std::size_t i = 0; i < packs->size(); ++i) {
    engine::GameObject* row =
        engine::Layouts::Instantiate(*layout, &table->Owner(), PoolConst::SHOP_ITEM);
    if (row == nullptr) continue;
    if (auto* item = row->GetComponent<ShopItem>()) {
      // Positions count from 1, so the fifth pack has i = 4 and position 5, which selects sprite
      // diamond_5 and the second effect.
      item->InitItem((*packs)[i], static_cast<int>(i) + 1, sortingOrder);
    }
  }
  table->Reposition();
}

// ==== scrolling ==================================================================================

void ShopView::ClickGemsAddBtn() {
  ScreenUtils::PlayButton();
  ScrollToGemsContent();
}

void ShopView::ClickBrushAddBtn() {
  ScreenUtils::PlayButton();
  ScrollToBrushContent();
}

void ShopView::ScrollToGemsContent() {
  StartScroll(plusScrollPosY + GEMS_SCROLL_END_POS_Y);
}

void ShopView::ScrollToBrushContent() {
  StartScroll(plusScrollPosY + BRUSH_SCROLL_END_POS_Y);
}

void ShopView::StartScroll(float endY) {
  // A scroll still under way is stopped first, or two routines would move the list in the same
  // frames.
  if (!scrollRoutine_.Empty()) StopRoutine(scrollRoutine_);
  // Done before the new routine is created, so that it takes its start position and step from a
  // list already brought within bounds.
  if (engine::ScrollView* view = _ScrollView.Get()) view->RestrictWithinBounds();
  scrollRoutine_ = StartRoutine(ScrollView(endY));
}

// Moves the list by a tenth of the distance per frame and stops once it is within 5 units. From 0
// to 100 it takes ten steps of 10; from 0 to 40 it takes nine steps of 4 and rests at 36. A
// distance of 5 or less does not move it. The pace follows the frame rate, not the time.
engine::Routine ShopView::ScrollView(float endY) {
  engine::ScrollView* view = _ScrollView.Get();
  if (view == nullptr) co_return;
  // Held as a handle because the list may be destroyed while the routine waits for a frame; it is
  // looked up again after each wait.
  engine::Handle<engine::GameObject> list = &view->Owner();
  float current = list->LocalPosition().y;
  const float step = (endY - current) / 10.0f;
  while (std::fabs(endY - current) > 5.0f) {
    co_await engine::NextFrame();
    engine::GameObject* object = list.Get();
    if (object == nullptr) co_return;
    current += step;
    object->SetLocalPosition({0.0f, current, 0.0f});
    // The clip offset is the negative of the position, so the visible area stays in place while
    // the list moves beneath it. The two have to be set together.
    if (auto* panel = object->GetComponent<engine::Panel>()) panel->clipOffset = {0.0f, -current};
  }
}

void ShopView::CloseView() {
  if (IsClosing()) return;
  ScreenUtils::PlayButton();
  GameUIUtils::CloseWindow(WindowID::ShopView);
}

std::vector<MessageName>& ShopView::AddMessage() {
  // Every name listed here has its case in HandleMessage; a new message needs both.
  notifyList.push_back(MessageName::NoEnoughDiamond);
  notifyList.push_back(MessageName::ClickAddBrush);
  notifyList.push_back(MessageName::SpecialDealFinish);
  return notifyList;
}

void ShopView::HandleMessage(const Message::MessageBody& body) {
  switch (body.name) {
    case MessageName::NoEnoughDiamond:
      ScrollToGemsContent();
      break;
    case MessageName::ClickAddBrush:
      ScrollToBrushContent();
      break;
    case MessageName::SpecialDealFinish:
      // Also resets the scroll offset, so that scrolls started after the deal has ended aim at the
      // shortened list.
      UpdateSpecialDealContent();
      break;
    default:
      break;
  }
}

// ==== SpecialDealView ============================================================================

void SpecialDealView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>&) {
  curretTime = engine::Engine::Current().UnscaledTime();
  // No box sprite is passed, and FillSpecialDeal skips labels that are null; this window names the
  // box type in text below instead.
  FillSpecialDeal(
      {_CountDown.Get(), _DiamondLabel.Get(), _PriceLabel.Get(), _BoxNameLabel.Get(), nullptr},
      "D: ");
  SpecialDealManager* deals = InstanceDataManager::Instance().SpecialDealManager();
  // The deal is optional: without one the type label keeps its text, as do the labels
  // FillSpecialDeal would have filled.
  if (auto deal = deals != nullptr ? deals->SpecialDealConfigModel() : std::nullopt) {
    if (auto* type = _BoxTypeLabel.Get())
      type->SetText(ToString(static_cast<BoxType>(deal->BoxType)));
  }
  engine::Handle<SpecialDealView> self = this;
  ScreenUtils::BindClick(_CloseBtn.Get(), [self] {
    SpecialDealView* view = self.Get();
    // The null test comes first, so IsClosing is asked only of a view that still exists; a second
    // tap during closing is ignored.
    if (view == nullptr || view->IsClosing()) return;
    ScreenUtils::PlayButton();
    GameUIUtils::CloseWindow(WindowID::SpecialDealView);
  });
}

// Refreshes the countdown text alone, spaced like the shop's deal section; the diamond amount and
// box name stay as they were when the window was shown.
void SpecialDealView::OnWindowUpdateIgnorePause() {
  const float now = engine::Engine::Current().UnscaledTime();
  if (now - curretTime <= REFRESH_TIME_INTERVAL) return;
  curretTime = now;
  RefreshSpecialDealCountDown(_CountDown.Get());
}
