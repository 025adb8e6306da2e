#pragma once
// screens/shop/ShopInfoViews.h — windows 28 and 29: what a box or a card-currency pack of the
// shop holds, and buying it with diamonds.
//
// The diamonds are spent through DiamondDataManager::MinusUserDiamond, which runs the success
// callback (the box window, or the collect particles for card currency) before the window
// closes. A buy attempt always closes the window; short of diamonds the player gets the toast
// "No enough diamonds." and the shop scrolls to its diamond packs (NoEnoughDiamond). The bought
// card currency is written to the pending-reward journal before its collect window opens.

#include <memory>

#include "data/tables/TableModels.h"
#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

struct ShopBoxViewModel : BaseWindowContextData {
  explicit ShopBoxViewModel(::ShopBoxModel row) : ShopBoxModel(std::move(row)) {}
  ::ShopBoxModel ShopBoxModel;
};

struct ShopBrushViewModel : BaseWindowContextData {
  explicit ShopBrushViewModel(::ShopBrushModel row) : ShopBrushModel(std::move(row)) {}
  ::ShopBrushModel ShopBrushModel;
};

class ShopBoxInfoView : public WindowBase {
 public:
  static constexpr int EPIC_BOX_ID = 103;

  engine::Handle<engine::Label> _DiamonLabel;
  engine::Handle<engine::Label> _CardNumLabel;
  engine::Handle<engine::Label> _CoinsLabel;
  engine::Handle<engine::Label> _BrushLabel;
  engine::Handle<engine::Label> _BoxNameLabel;
  engine::Handle<engine::GameObject> _DiamondBtn;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::Sprite> _BoxSpr;

  void ClickDiamondBtn();
  void ClickCloseBtn();

  // "10|20" -> "10~20"; anything else as it stands.
  static std::string BrushRangeText(const std::string& rewardBrush);

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  void InitView();
  void GetReward();
  void CloseView();

  ::ShopBoxModel shopBoxModel;
};

class ShopBrushInfoView : public WindowBase {
 public:
  static constexpr int BRUSH_ID_2 = 2;
  static constexpr int BRUSH_ID_3 = 3;

  engine::Handle<engine::GameObject> _GemsBtn;
  engine::Handle<engine::Label> _GemsLabel;
  engine::Handle<engine::Label> _BrushNumLabel;
  engine::Handle<engine::Label> _BrushTitleLabel;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::Sprite> _BrushSpr;

  void ClickGemsBtn();
  void ClickCloseBtn();

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  void InitView();
  void GetReward();

  ::ShopBrushModel shopBrushModel;
};

// Toast "No enough diamonds." (replacing a toast on screen) and NoEnoughDiamond.
void OnCostDiamondFail();
