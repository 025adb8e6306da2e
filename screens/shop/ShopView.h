#pragma once
// screens/shop/ShopView.h — window 25, the shop, and window 27, the special deal on its own.
//
// The shop is one vertically scrolling list of sections stacked by a table: the special deal
// (only while one is on show), the free box, the boxes and the card-currency packs sold for
// diamonds, and the diamond packs. The diamond packs reach the shop from the phone's store
// (SetDiamondPackSource); without a list the notice _NetworkLabel shows instead and the rest of
// the shop works. The jump buttons, NoEnoughDiamond and ClickAddBrush glide the list a tenth of
// the way per frame to the card-currency and diamond sections (720, plus 630 while the deal
// shows). The shop changes no data itself.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "screens/shop/ShopItems.h"
#include "shell/UIWindowBase.h"

class ShopView : public WindowBase {
 public:
  static constexpr float GEMS_SCROLL_END_POS_Y = 720.0f;
  static constexpr float BRUSH_SCROLL_END_POS_Y = 720.0f;
  static constexpr float PLUS_SCROLL_END_POS_Y = 630.0f;

  engine::Handle<engine::ScrollView> _ScrollView;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::Table> _GemsItemTable;
  engine::Handle<engine::Table> _ContentItemTable;
  engine::Handle<engine::GameObject> _NetworkLabel;
  engine::Handle<engine::GameObject> _SpecialDealContent;
  engine::Handle<engine::GameObject> _GemsAddBtn;
  engine::Handle<engine::GameObject> _BrushAddBtn;

  using DiamondPackSource = std::function<std::optional<std::vector<DiamondPackModel>>()>;
  // The store's diamond packs; none installed (the desktop build): no list.
  static void SetDiamondPackSource(DiamondPackSource source);

  void ClickGemsAddBtn();
  void ClickBrushAddBtn();
  void ScrollToGemsContent();
  void ScrollToBrushContent();
  void CloseView();
  float PlusScrollPosY() const { return plusScrollPosY; }

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void InitView();
  void UpdateSpecialDealContent();
  void InitDiamondItems();
  void StartScroll(float endY);
  engine::Routine ScrollView(float endY);

  float plusScrollPosY = 0.0f;
  engine::RoutineHandle scrollRoutine_;
};

class SpecialDealView : public WindowBase {
 public:
  static constexpr float REFRESH_TIME_INTERVAL = 1.0f;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::Label> _CountDown;
  engine::Handle<engine::Label> _DiamondLabel;
  engine::Handle<engine::Label> _BoxTypeLabel;
  engine::Handle<engine::Label> _PriceLabel;
  engine::Handle<engine::Label> _BoxNameLabel;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnWindowUpdateIgnorePause() override;

 private:
  float curretTime = 0.0f;
};
