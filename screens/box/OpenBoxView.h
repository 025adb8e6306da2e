#pragma once
// screens/box/OpenBoxView.h — window 4: the player taps through a box.
//
// The box opens (1 s), then each tap reveals the next reward as a big card with a count-up of
// what the player will own; after the last one a tap lays all rewards out as small cards and
// credits each once, through the pending-reward journal when the box has an entry there
// (OpenBoxModel::JournalId), else directly. A last tap closes the window and queues the windows
// of the new cards waiting in GameStateManager. Taps while something plays do nothing.
// Destroying the window credits whatever is still pending (a window closed early loses nothing),
// sends CloseOpenBoxView and, for a boss-level box (OpenPassBoxReward), enters the next level.
// Shown without a payload it closes itself after closeTime and credits nothing.

#include <memory>
#include <optional>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/widget.h"
#include "screens/box/OpenBoxParts.h"
#include "shell/PoolManager.h"
#include "shell/UIWindowBase.h"

struct OpenBoxModel;

struct PositionInfoModel {
  int Id = 0;
  int Positon_X = 0;
  int Positon_Y = 0;
};

class OpenBoxView : public WindowBase {
 public:
  static constexpr const char* CARD_SPRITE_FOLD_NAME = "Big/";
  static constexpr const char* ATTRIBUTE_CARD_SPRITE_FOLD_NAME = "AttributeCard/";
  static constexpr const char* CARD_POS_CONFIG = "Config/OpenBoxCard/";
  static constexpr const char* CARD_ITEM = "OpenBoxCard";

  engine::Handle<engine::Animation> _BoxAnima;
  engine::Handle<engine::GameObject> _CardAnima;
  engine::Handle<engine::GameObject> _CardShowRoom;
  engine::Handle<engine::Sprite> _CardSprite;
  engine::Handle<engine::Sprite> _BoxSprite;
  engine::Handle<engine::GameObject> _BgTexture;
  engine::Handle<engine::Label> _CardNumLabel;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::GameObject> _NewTag;
  engine::Handle<InfoAnimCtr> _InfoAnima;
  engine::Handle<engine::Sprite> _CurrencySpr;
  engine::Handle<engine::Label> _RewardNumLabel;
  engine::Handle<engine::GameObject> _CurrencyInfoObj;
  engine::Handle<engine::GameObject> _CardInfoObj;
  engine::Handle<engine::Sprite> _CardNumSlider;
  engine::Handle<engine::GameObject> _FullObj;
  engine::Handle<engine::GameObject> _UnFullObj;
  engine::Handle<engine::Label> _InfoTitle;

  float waitForSeconds = 0.4f;
  float closeTime = 0.1f;

  void ClickBg();
  void CloseView();

  int CurRewardCardNum() const { return curRewardCardNum; }
  bool IsShowCardAnim() const { return isShowCardAnim; }
  bool IsLayoutDone() const { return isShowdCardDisplayAnim; }

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override;

 private:
  void InitData();
  void InitView();
  void LoadCardPositions();
  void HideCardInfo();
  void ResetCardInfo();
  void FillInfo(const BoxRewardModel& reward);
  void Credit(std::size_t index);
  void ShowWaitingCardWindows();

  engine::Routine PlayBoxAnim();
  engine::Routine PlayCardAnim();
  engine::Routine ShowCardAnim(BoxRewardModel reward);
  engine::Routine PlayCardDiaplayAnim();
  engine::Routine DelayClose(bool showCards);

  std::vector<PositionInfoModel> openBoxCardPosList;
  LayoutAsset _CardPosobj;
  bool isShowCardAnim = false;
  bool isShowdCardDisplayAnim = false;
  bool layoutStarted_ = false;
  bool closeStarted_ = false;
  int curRewardCardNum = 0;
  std::vector<BoxRewardModel> rewardModels;
  std::vector<bool> credited_;
  std::shared_ptr<OpenBoxModel> openBoxModel;
};
