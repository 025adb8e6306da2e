#pragma once
// screens/bonus/FreeBonusView.h — the free-bonus barrel on the battle field and window 11, which
// grants the barrel for a rewarded video.
//
// FreeBonusBag is the screen's look of the data's FreeBonusItem (layout name "FreeBonusItem"):
// the money or tower barrel pops in and out with scale tweens, replays its animation every 3 s,
// and a tap opens FreeBonusView (a tap on a barrel that is already leaving does nothing).
// FreeBonusView shows the barrel's reward with its attribute-card badge; a rewarded video pays
// it through FreeBonusManager (coins fly, towers wait as presents), sends RewardFreeBonus and
// closes the window. Opened while no bonus is current it logs an error and its video button
// does nothing. The bonus's timing and rewards belong to data/managers/FreeBonusManager.

#include <memory>
#include <string>

#include "ads/VideoAdsManager.h"
#include "data/managers/FreeBonusManager.h"
#include "data/managers/FreeBonusSaveModel.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

class FreeBonusBag : public FreeBonusItem {
 public:
  engine::Handle<engine::GameObject> _FreebonusBtn;
  engine::Handle<engine::SkeletonAnimation> _MoneybonusBag;
  engine::Handle<engine::SkeletonAnimation> _TurretbonusBag;

  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;
  void OnClick_FreeBonusBtn();

 protected:
  void ShowFreebonusAppearAnim() override;
  void ShowFreebonusDisappearAnim() override;
  void SetFreebonusType(int type) override;
  void RestartBagLoop() override;
  void OnBagVisibleChanged(bool visible) override;

 private:
  // Sets the item's scale to `base` and restarts its one scale tween.
  engine::TweenScale& GetNewScaleAnim(float base);
  engine::Routine ShowBagAnim();
  engine::SkeletonAnimation* ShownBag() const;
  void ApplyVisibility();
};

class FreeBonusView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _RewardCoin;
  engine::Handle<engine::Label> _RewardCoinNumber;
  engine::Handle<engine::Label> _TitleLabel;
  engine::Handle<engine::GameObject> _RewardTurret;
  engine::Handle<engine::GameObject> _ADRewardBtn;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::GameObject> _TipObj;
  engine::Handle<engine::Sprite> _TipSprite;
  engine::Handle<engine::Label> _TipLabelNumber;

  void OnClick_CloseBtn();
  void CloseView();
  void OnClick_ADRewardBtn();
  void PlayVideoInfo(const std::string& network, const std::string& placementId);
  void ShowedVideoCallBack(AdResult result, const std::string& network,
                           const std::string& placeText, const std::string& placementId);
  bool IsRewardCoin() const { return isRewardCoin; }

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override {}

 private:
  bool UpdateData();
  void UpdateView();
  void GetReward();

  FreeBonusSaveModel currentModel;
  std::unique_ptr<FreeBonusManager> manager;
  bool isRewardCoin = true;
  bool rewarded_ = false;
};
