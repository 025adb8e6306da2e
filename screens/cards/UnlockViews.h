#pragma once
// screens/cards/UnlockViews.h — the two unlock notices: a new tower card (window 31) and a new
// attribute card (window 37). Both are queued pop-ups.
//
// Neither can be closed during its first 2 s: the closing tap is bound only then. Closing the
// tower notice marks the card as new in the card list and tells the tutorial when a fifth tower
// card is unlocked. A notice shown without its payload closes at once.

#include <memory>
#include <vector>

#include "data/tables/TableEnums.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

class CardBody;
class TowerAttributeInfo;

class UnlockTurretView : public WindowBase {
 public:
  engine::Handle<engine::Label> _Title;
  engine::Handle<CardBody> _Card;
  engine::Handle<engine::Label> _DpsNumber;
  engine::Handle<engine::Label> _Des;
  std::vector<engine::Handle<TowerAttributeInfo>> _InfoList;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::Sprite> _CardSprite;

  void ClickClose();

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  void CloseStep();
  engine::Routine DelaySetClose();

  bool hasPayload_ = false;
  TurretType turretType{};
};

class UnlockAttributeCardView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _PanelObj;
  engine::Handle<engine::Sprite> _CardSprite;
  engine::Handle<engine::Label> _CardName;
  engine::Handle<engine::Label> _CardNumber;
  engine::Handle<engine::Label> _CardDes;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  engine::Routine DelaySetClose();

  int m_cardID = 0;
};
