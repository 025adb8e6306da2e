#pragma once
// screens/bonus/BoostViews.h — windows 16 and 17: the attack-speed and double-coin boosts, four
// hours more for each rewarded video, up to sixteen.
//
// Both show the time left as a countdown (refreshed once a second, also while the game is
// paused) and as a bar whose full length is the sixteen-hour cap. On show the bar runs up from
// empty; after a reward it runs from the old time to the new one at half speed after 0.2 s.
// A video result changes nothing unless it is a success, and the window stays open after one.
// SpeedUpView also shows the icons of the selected towers and, while the tutorial block SpeedUp
// runs, a guide button that gives a quarter of an hour and closes the window.
// The boosts themselves (time, saving, messages) belong to FireRateUpManager and ProfitUpManager.

#include <cstdint>
#include <memory>
#include <string>

#include <vector>
#include "online/events/EventNameConst.h"

#include "ads/VideoAdsManager.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/widget.h"
#include "online/events/QeEventEnums.h"
#include "shell/UIWindowBase.h"

// What the two windows share; each boost fills in its names and its manager.
class BoostViewBase : public WindowBase {
 public:
  static constexpr float REFRESH_TIME_INTERVAL = 1.0f;
  static constexpr float FULL_BAR_SECONDS = 57600.0f;

  engine::Handle<engine::Label> _CountDownLabel;
  engine::Handle<engine::GameObject> _ClsoeBtn;
  engine::Handle<engine::Sprite> _TimeSlider;

  bool IsTryShowAD() const { return isTryShowAD; }
  bool IsAnim() const { return isAnim; }

  void OnClick_CloseBtn();
  void HandleAdResult(AdResult result, const std::string& network, const std::string& placeText,
                      const std::string& placementId);
  void PlayVideoInfo(const std::string& network, const std::string& placementId);

 protected:
  struct Names {
    WindowID window;
    AdPlaceName place;
    EventNameConst tryEvent;    // analytics of the video button
    EventNameConst watchEvent;  // analytics of a rewarded video
    EventNameConst closeEvent;  // analytics of the close button
    // The boost's behaviour events.
    void (*trackShow)();
    void (*trackClickAd)();
    void (*trackVideo)(QeEventName, const std::string&, const std::string&);
    void (*trackGetReward)();
    QeEventName playVideo;
    QeEventName completeVideo;
  };
  virtual const Names& Boost() const = 0;
  virtual int64_t LeftTime() const = 0;
  virtual void Grant() = 0;

  void OnCreatWindow() override {}
  void OnDestroyWindow() override {}
  void OnWindowUpdateIgnorePause() override;

  // Binds the video button and the close button, shows the time, runs the bar up from empty.
  void ShowBoost(engine::GameObject* videoBtn);
  void OnClickVideoBtn();
  void OnSucceed();
  void UpdateLabel();
  void UpdateBar();
  // Runs the bar up from `j` seconds to the time left (`animSpeed` 1: 720 s per fixed step).
  void StartBar(int64_t j, float waitTime, float animSpeed);

  bool isTryShowAD = false;
  bool isAnim = false;
  float curTime = 0.0f;

 private:
  engine::Routine BarAnim(int64_t j, float waitTime, float animSpeed);
  engine::RoutineHandle barRoutine_;
};

class SpeedUpView : public BoostViewBase {
 public:
  engine::Handle<engine::GameObject> _SpeedUpBtn;
  engine::Handle<engine::GameObject> _GuideSpeedUpBtn;
  std::vector<engine::Handle<engine::Sprite>> _CountDownList;

  void OnClickSpeedUpBtn() { OnClickVideoBtn(); }
  void OnClick_GuideSpeedUpBtn();

 protected:
  const Names& Boost() const override;
  int64_t LeftTime() const override;
  void Grant() override;
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  void UpdateView();
};

class MoneyUpView : public BoostViewBase {
 public:
  engine::Handle<engine::GameObject> _ProfitBtn;

  void OnClickProfitBtn() { OnClickVideoBtn(); }

 protected:
  const Names& Boost() const override;
  int64_t LeftTime() const override;
  void Grant() override;
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
};
