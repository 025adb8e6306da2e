/*
 * Runs the two timed boost windows, attack speed and double coins, on one shared base. The base
 * handles the video button, the reward, the countdown label and the animated bar, and asks the
 * subclass for its names through Boost(), its remaining seconds through LeftTime() and the actual
 * reward through Grant(). A click goes to BonusVideo::Play, whose successful result leads through
 * HandleAdResult to OnSucceed, which grants the time and restarts the bar. The isAnim flag decides
 * who draws the bar: the BarAnim routine while it is set, the periodic refresh otherwise.
 */
#include "screens/bonus/BoostViews.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/managers/BoostManagers.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/tables/TableEnums.h"
#include "engine/engine.h"
#include "guides/GuideManager.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/bonus/BonusVideo.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/TimeUtils.h"

namespace {

// Used only to space out refreshes; the boost time itself comes from LeftTime().
float EngineNow() {
  return engine::Engine::Current().EngineTime();
}

}  // namespace

// --- shared
// ----------------------------------------------------------------------------------------

void BoostViewBase::ShowBoost(engine::GameObject* videoBtn) {
  // Starting the interval now delays the first periodic refresh, so the subclass draws the label
  // itself when it opens.
  curTime = EngineNow();
  ScreenUtils::BindClick(videoBtn, [this] { OnClickVideoBtn(); });
  ScreenUtils::BindClick(_ClsoeBtn.Get(), [this] { OnClick_CloseBtn(); });
}

void BoostViewBase::OnClickVideoBtn() {
  ScreenUtils::PlayButton();
  Boost().trackClickAd();
  // Set on the click, before any result is known, so closing later logs "ad" even if the video
  // failed.
  isTryShowAD = true;
  BonusVideo::Play(this, Boost().place, Boost().tryEvent, &BoostViewBase::HandleAdResult,
                   &BoostViewBase::PlayVideoInfo);
}

void BoostViewBase::PlayVideoInfo(const std::string& network, const std::string& placementId) {
  Boost().trackVideo(Boost().playVideo, network, placementId);
}

void BoostViewBase::HandleAdResult(AdResult result, const std::string& network,
                                   const std::string& placeText, const std::string& placementId) {
  // Any other result ends here, with no reward and no completion events.
  if (result != AdResult::AD_SUCCESS) return;
  Boost().trackVideo(Boost().completeVideo, network, placementId);
  OnSucceed();
  ScreenUtils::LogEvent(Boost().watchEvent, "action", "times");
  BonusVideo::LogWatchVideo(Boost().place, placeText, placementId);
}

void BoostViewBase::OnSucceed() {
  // Read before Grant() raises it, because the bar has to climb from the old time to the new one.
  const int64_t before = LeftTime();
  Grant();
  Boost().trackGetReward();
  // Set already here, not just in BarAnim: during the 0.2 second wait a periodic refresh would
  // otherwise jump the bar straight to the new time.
  isAnim = true;
  UpdateLabel();
  StartBar(before, 0.2f, 0.5f);
}

void BoostViewBase::OnClick_CloseBtn() {
  ScreenUtils::PlayButton();
  // Stops a second click from closing and logging twice.
  if (IsClosing() || !GameUIUtils::IsShowWindow(Boost().window)) return;
  GameUIUtils::CloseWindow(Boost().window);
  ScreenUtils::LogEvent(Boost().closeEvent, "action", isTryShowAD ? "ad" : "close");
}

void BoostViewBase::OnWindowUpdateIgnorePause() {
  const float now = EngineNow();
  if (now - curTime <= REFRESH_TIME_INTERVAL) return;
  curTime = now;
  UpdateLabel();
  if (!isAnim) UpdateBar();
}

void BoostViewBase::UpdateLabel() {
  if (engine::Label* label = _CountDownLabel.Get()) {
    label->SetText(TimeUtils::GetTimeHour(static_cast<double>(LeftTime())));
  }
}

void BoostViewBase::UpdateBar() {
  if (engine::Sprite* bar = _TimeSlider.Get()) {
    // Time beyond FULL_BAR_SECONDS shows as a full bar, while the label still gives the whole
    // time.
    bar->fillAmount = std::clamp(static_cast<float>(LeftTime()) / FULL_BAR_SECONDS, 0.0f, 1.0f);
  }
}

void BoostViewBase::StartBar(int64_t j, float waitTime, float animSpeed) {
  // A reward during the opening run restarts the bar from the old time.
  if (!barRoutine_.Empty()) StopRoutine(barRoutine_);
  // Only one run may exist, as two would both write the fill. A stopped run never clears isAnim;
  // its replacement does so when it finishes.
  barRoutine_ = StartRoutine(BarAnim(j, waitTime, animSpeed));
}

engine::Routine BoostViewBase::BarAnim(int64_t j, float waitTime, float animSpeed) {
  co_await engine::WaitSeconds(waitTime);
  isAnim = true;
  int64_t target = LeftTime();
  // Boost seconds added per fixed step: 0.5 gives 360 and 1.0 gives 720. A speed below 1/720 would
  // truncate to 0 and j would stop advancing.
  const auto step = static_cast<int64_t>(std::trunc(animSpeed * 720.0f));
  while (j < target) {
    // Read again on each step because the boost keeps running down during the animation.
    target = LeftTime();
    if (engine::Sprite* bar = _TimeSlider.Get()) {
      bar->fillAmount = std::clamp(static_cast<float>(j) / FULL_BAR_SECONDS, 0.0f, 1.0f);
    }
    j += step;
    co_await engine::NextFixedStep();
  }
  isAnim = false;
  // The loop can end short of the target. From 0 to 1000 in steps of 360 it draws 0, 360 and 720,
  // then j is 1080, and this call draws the real value.
  UpdateBar();
}

// --- attack speed
// ----------------------------------------------------------------------------------

const BoostViewBase::Names& SpeedUpView::Boost() const {
  // Built once and shared by reference. The entries are positional, so swapping two event names of
  // the same type still compiles but logs the wrong event.
  static const Names names{WindowID::SpeedUpView,
                           AdPlaceName::speed_up,
                           EventNameConst::try_show_speedup,
                           EventNameConst::watch_video_speedup,
                           EventNameConst::open_speedup_page,
                           &QeBehaviorEventTracker::TrackShowSpeedUpView,
                           &QeBehaviorEventTracker::TrackClickAdSpeedUp,
                           &QeBehaviorEventTracker::TrackSpeedUpVideo,
                           &QeBehaviorEventTracker::TrackGetRewardSpeedUp,
                           QeEventName::play_video_attackspeed,
                           QeEventName::complete_video_attackspeed};
  return names;
}

int64_t SpeedUpView::LeftTime() const {
  FireRateUpManager* fire = InstanceDataManager::Instance().FireRateUpManager();
  return fire != nullptr ? fire->FireUpLeftTime() : 0;
}

void SpeedUpView::Grant() {
  if (FireRateUpManager* fire = InstanceDataManager::Instance().FireRateUpManager()) {
    fire->AddFireRateUpTime(false);
  }
}

void SpeedUpView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>&) {
  ScreenUtils::SetShown(_GuideSpeedUpBtn, false);
  ShowBoost(_SpeedUpBtn.Get());
  // During this guide step the guide button replaces the video button, so the boost is granted
  // without an ad.
  if (GuideManager::Instance().IsBlockGuiding(GuideBlock::SpeedUp)) {
    ScreenUtils::SetShown(_GuideSpeedUpBtn, true);
    ScreenUtils::BindClick(_GuideSpeedUpBtn.Get(), [this] { OnClick_GuideSpeedUpBtn(); });
    ScreenUtils::SetShown(_SpeedUpBtn, false);
  }
  UpdateLabel();
  UpdateView();
  StartBar(0, 0.0f, 1.0f);
  Boost().trackShow();
  ScreenUtils::SendTrigger(GuideTrigger::OnOpenSpeedUpView);
}

void SpeedUpView::OnClick_GuideSpeedUpBtn() {
  // The guide state is checked again at the click, since it may have changed after the window
  // opened.
  if (IsClosing() || !GuideManager::Instance().IsBlockGuiding(GuideBlock::SpeedUp)) return;
  const int64_t before = LeftTime();
  if (FireRateUpManager* fire = InstanceDataManager::Instance().FireRateUpManager()) {
    fire->AddFireRateUpTime(true);
  }
  isAnim = true;
  UpdateLabel();
  StartBar(before, 0.2f, 0.5f);
  ScreenUtils::SendTrigger(GuideTrigger::OnClickSpeedUpBtn);
  // isTryShowAD is not set on this path, so unless the video button was used the close is logged
  // as "close".
  OnClick_CloseBtn();
}

void SpeedUpView::UpdateView() {
  std::vector<TurretType> selected;
  if (const TurretCardDataManager* cards =
          InstanceDataManager::Instance().TurretCardDataManager()) {
    selected = cards->TurretCardUserSelected();
  }
  const std::size_t count = selected.size();
  static constexpr engine::Vec3 kThree[] = {{7.6f, 16.0f}, {-133.0f, 16.0f}, {130.0f, 16.0f}};
  static constexpr engine::Vec3 kFour[] = {
      {-64.0f, 16.0f}, {66.0f, 16.0f}, {-197.0f, 16.0f}, {199.0f, 16.0f}};
  // One or three icons use the table whose first slot is near the centre. Two or four use the
  // other, whose first two slots, at x -64 and 66, straddle it, so a pair looks centred.
  const bool three = count == 1 || count == 3;
  for (std::size_t i = 0; i < _CountDownList.size(); ++i) {
    engine::Sprite* icon = _CountDownList[i].Get();
    if (icon == nullptr) continue;
    // Icons beyond the selection are hidden; without a card manager the selection is empty and all
    // of them are.
    icon->Owner().SetActive(i < count);
    if (three && i < std::size(kThree)) icon->Owner().SetLocalPosition(kThree[i]);
    if (!three && i < std::size(kFour)) icon->Owner().SetLocalPosition(kFour[i]);
    if (i < count) icon->spriteName = "speed/" + ToString(selected[i]);
  }
}

// --- double coins
// ----------------------------------------------------------------------------------

const BoostViewBase::Names& MoneyUpView::Boost() const {
  static const Names names{WindowID::MoneyUpView,
                           AdPlaceName::money_up,
                           EventNameConst::try_show_doublecoins,
                           EventNameConst::watch_video_doublecoins,
                           EventNameConst::open_doublecoins_page,
                           &QeBehaviorEventTracker::TrackShowMoneyUpView,
                           &QeBehaviorEventTracker::TrackClickAdMoneyUp,
                           &QeBehaviorEventTracker::TrackMoneyUpVideo,
                           &QeBehaviorEventTracker::TrackGetRewardMoneyUp,
                           QeEventName::play_video_duoblecoins,
                           QeEventName::complete_video_duoblecoins};
  return names;
}

int64_t MoneyUpView::LeftTime() const {
  ProfitUpManager* profit = InstanceDataManager::Instance().ProfitUpManager();
  // Without a manager the time counts as 0, so the opening animation ends at once with an empty
  // bar.
  return profit != nullptr ? profit->ProfitUpLeftTime() : 0;
}

void MoneyUpView::Grant() {
  if (ProfitUpManager* profit = InstanceDataManager::Instance().ProfitUpManager()) {
    profit->AddProfitUpTime();
  }
}

void MoneyUpView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>&) {
  ShowBoost(_ProfitBtn.Get());
  UpdateLabel();
  // The opening run fills from 0 without a wait, at twice the step used after a reward.
  StartBar(0, 0.0f, 1.0f);
  Boost().trackShow();
}
