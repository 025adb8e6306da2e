#pragma once
// screens/cards/TurretCardInfoView.h — window 6: one tower card with its picture, description,
// stars, card-count bar and attribute rows (the player's attack, fire-rate, slow and radius
// bonuses applied).
//
// Holding the real-data button shows the damage figures of the player's highest merged tower of
// the type instead. The level-up button levels the card up, or leads to the shop when cards or
// card currency are short. The window refreshes 0.2 s after each card message that concerns it.
// The hit-speed row shows the cooldown shortened by the fire-rate bonus (cooldown / (1 + bonus)),
// the same rate the DPS row uses.

#include <memory>
#include <optional>
#include <vector>

#include "data/managers/TurretCardDataManager.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

class CardBody;
class CardItemStarsMgr;
class TowerAttributeInfo;
class UpgradeBtn;
struct CardInfoViewModel;

class TurretCardInfoView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<UpgradeBtn> _LevelUpBtn;
  engine::Handle<engine::GameObject> _ShowRealDataBtn;
  engine::Handle<CardBody> _CardBody;
  engine::Handle<engine::Sprite> _Card;
  std::vector<engine::Handle<TowerAttributeInfo>> infoList;
  engine::Handle<engine::Label> _Title;
  engine::Handle<engine::Label> _Des;
  engine::Handle<CardItemStarsMgr> _StarMgr;
  engine::Handle<engine::GameObject> _Bottom;
  engine::Handle<engine::GameObject> _SelectedIcon;

  void UpdateView();
  void OnPress_ShowRealDataBtn(bool pressed);

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void LevelUpClick();
  void OpenShopView(bool isCurrency);
  void FillRows();
  // Rows 0 and 1, and row 4 of the poison tower: the ones the real-data button changes.
  void FillAttackRows(const TurretAttributeModel& r, TurretType t);
  void SetRow(std::size_t index, const std::string& title, const std::string& icon,
              const std::string& value, const std::string& unit);
  engine::Routine DelayUpdateView();

  std::shared_ptr<CardInfoViewModel> model;
  int cardLevel = 0;
  int cardNumber = 0;
  TurretCardDataModel dataModel;
  std::optional<TurretCardLevelUpModel> levelUpModel;
  bool isFullSlider = false;
  bool isMaxLevel = false;
};
