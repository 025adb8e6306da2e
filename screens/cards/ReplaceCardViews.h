#pragma once
// screens/cards/ReplaceCardViews.h — the windows that change the selection of tower cards: the
// replacement (window 30), its retain-or-remove choice (window 33) and the chapter's recommended
// cards (window 32).
//
// Window 30 shows the four selected cards and, below them, the card being put in ("ready"). A
// tap on a selected card flies the ready card there and swaps the two; the confirm (green once a
// card was chosen) asks the battle field for the retaining swap through
// ChangeTurretCardSelectedShow, and the field changes the selection. The replacement state lives
// in GameStateManager; taps are ignored while a card flies.

#include <functional>
#include <memory>
#include <vector>

#include "data/managers/TurretCardDataManager.h"
#include "data/tables/TableEnums.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"
#include "shell/UIWindowBase.h"

class CardBody;
struct ReplaceConfirmViewModel;
enum class AdResult : int;

class SelectedCardItem : public ItemBase {
 public:
  using ReplaceCallback = std::function<void(const engine::Vec3&)>;

  engine::Handle<engine::GameObject> _CardBtn;
  engine::Handle<engine::Sprite> _CardSprite;
  engine::Handle<CardBody> _CardBody;

  void UpdateItem(TurretType type, TurretType target, ReplaceCallback onClick, bool isCanClick);
  void UpdateView(TurretType type);
  void CloseView();
  TurretType ShowType() const { return showType; }

  void OnClickSlot();

 protected:
  void OnItemStart() override {}

 private:
  TurretType turretType{};
  TurretCardDataModel cardDataModel;
  TurretType targetType{};
  TurretType showType{};
  ReplaceCallback onClickReplaceBtn;
};

class ReplaceCardView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::Sprite> _Confirm;
  std::vector<engine::Handle<SelectedCardItem>> cardItems;
  engine::Handle<SelectedCardItem> _ReadyCard;

  void OnClickReplaceCard(const engine::Vec3& target);
  void Confirm();

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
};

class ReplaceConfirmView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _VideoBtn;
  engine::Handle<engine::GameObject> _NormalBtn;

  // The rewarded video's result: keeps the towers on success, unless the window is closing.
  void OnVideoResult(AdResult result, const std::string& network, const std::string& name,
                     const std::string& placementId);

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  void ClickVideo();
  void ClickNormal();
  void SuccessStep();
  void DeepClose();
  void CloseStep();

  bool isTryShowAD = false;
  std::shared_ptr<ReplaceConfirmViewModel> model;
};

class RecommendCardInfo : public engine::Component {
 public:
  engine::Handle<engine::Label> _CardName;
  engine::Handle<engine::Sprite> _CardSprite;
  void UpdateCardInfo(TurretType turretType);
};

class RecommendCardsView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _StartBtn;
  engine::Handle<engine::GameObject> _UserSelectBtn;
  std::vector<engine::Handle<RecommendCardInfo>> _CardInfoList;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
};
