/*
 * Runs a barrel on the field and the window that pays it out; both read the current bonus from
 * GameStateManager, and in both a type of 2 means money. A CreateFreeBonus message makes the
 * barrel re-read that bonus and pass its validity to UpdateFreebonus, while the overrides supply
 * the tweens, the replay loop and the visibility. A tap opens the window, which takes its own copy
 * of the bonus and settles on coins or towers. From there control runs from the video button to
 * the video callback and on to GetReward, which pays, sends RewardFreeBonus and closes.
 */
#include "screens/bonus/FreeBonusView.h"

#include <string>
#include <utility>

#include "data/managers/AttributeCardManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/tables/TableEnums.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/bonus/BonusVideo.h"
#include "screens/common/ScreenUtils.h"
#include "shell/AnimCurveUtil.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"

namespace {

using Message::MessageName;

constexpr char kBagAnimation[] = "animation";
constexpr float kReplayInterval = 3.0f;

}  // namespace

// --- the barrel
// ------------------------------------------------------------------------------------

void FreeBonusBag::OnItemStart() {
  ScreenUtils::BindClick(_FreebonusBtn.Get(), [this] { OnClick_FreeBonusBtn(); });
  // Brings the button and both barrels into line with the item's state at the start, before a
  // message has arrived.
  ApplyVisibility();
}

// Each call appends another entry to notifyList, so calling it twice would list CreateFreeBonus
// twice.
std::vector<MessageName>& FreeBonusBag::AddMessage() {
  notifyList.push_back(MessageName::CreateFreeBonus);
  return notifyList;
}

// Nothing but the name is taken from the message. The bonus itself is read from GameStateManager,
// so it has to be stored there before the message is sent.
void FreeBonusBag::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::CreateFreeBonus) return;
  const FreeBonusSaveModel& bonus = GameStateManager::Instance().CurrentFreeBonus();
  UpdateFreebonus(bonus.IsValid());
}

void FreeBonusBag::OnClick_FreeBonusBtn() {
  ScreenUtils::PlayButton();
  GameStateManager& state = GameStateManager::Instance();
  QeBehaviorEventTracker::TrackClickFreeBonus();
  // A barrel already on its way out offers nothing.
  if (!state.CurrentFreeBonus().IsValid()) return;
  // A second tap while the window is already up does not ask for it again.
  if (!GameUIUtils::IsShowWindow(WindowID::FreeBonusView)) {
    GameUIUtils::ShowWindow(WindowID::FreeBonusView);
  }
}

// The tween component is added once and then reused, so the callbacks of the previous run are
// cleared first; otherwise they would pile up with each appearance. The caller still has to set
// the curve and then enable, rewind and play the tween.
engine::TweenScale& FreeBonusBag::GetNewScaleAnim(float base) {
  Owner().SetLocalScale({base, base, base});
  engine::TweenScale* tween = Owner().GetComponent<engine::TweenScale>();
  if (tween == nullptr) tween = Owner().AddComponent<engine::TweenScale>();
  tween->ClearOnFinished();
  // The callback holds a handle instead of the raw pointer, and does nothing if the handle no
  // longer yields a tween.
  engine::Handle<engine::TweenScale> self = tween;
  tween->AddOnFinished([self] {
    if (engine::TweenScale* t = self.Get()) t->SetEnabled(false);
  });
  return *tween;
}

void FreeBonusBag::ShowFreebonusAppearAnim() {
  engine::TweenScale& tween = GetNewScaleAnim(0.0f);
  AnimCurveUtil::Instance().SetBomb6ScaleAnim(tween, APPEAR_TIME, 0.0f);
  tween.SetEnabled(true);
  // The tween is shared by both animations, so it is rewound before playing; it may still stand
  // where the last run left it.
  tween.ResetToBeginning();
  tween.PlayForward();
}

void FreeBonusBag::ShowFreebonusDisappearAnim() {
  engine::TweenScale& tween = GetNewScaleAnim(1.0f);
  AnimCurveUtil::Instance().SetBombScaleDisappearAnim(tween, DISAPPEAR_TIME, 0.0f);
  tween.SetEnabled(true);
  tween.ResetToBeginning();
  tween.PlayForward();
}

void FreeBonusBag::SetFreebonusType(int type) {
  // The base handles the new type first, because ApplyVisibility picks the barrel from
  // ShownType().
  FreeBonusItem::SetFreebonusType(type);
  ApplyVisibility();
}

// Plays the animation once at once, since ShowBagAnim waits before its first replay: the barrel
// moves at about 0, 3, 6 seconds and so on.
void FreeBonusBag::RestartBagLoop() {
  if (engine::SkeletonAnimation* bag = ShownBag()) bag->SetAnimation(0, kBagAnimation, false);
  StartRoutine(ShowBagAnim());
}

engine::Routine FreeBonusBag::ShowBagAnim() {
  while (true) {
    co_await engine::WaitSeconds(kReplayInterval);
    // The barrel is looked up again on each round, so a change of type is followed without
    // restarting the loop.
    if (engine::SkeletonAnimation* bag = ShownBag()) bag->SetAnimation(0, kBagAnimation, false);
  }
}

void FreeBonusBag::OnBagVisibleChanged(bool) {
  ApplyVisibility();
}

engine::SkeletonAnimation* FreeBonusBag::ShownBag() const {
  // Each type other than 2 falls to the tower barrel, 0 included.
  return ShownType() == 2 ? _MoneybonusBag.Get() : _TurretbonusBag.Get();
}

// Visible with type 2 gives button and money barrel on, tower barrel off. When not visible, the
// last block turns both barrels off whatever the type.
void FreeBonusBag::ApplyVisibility() {
  const bool visible = IsBagVisible();
  const bool money = ShownType() == 2;
  ScreenUtils::SetShown(_FreebonusBtn, visible);
  if (engine::SkeletonAnimation* bag = _MoneybonusBag.Get()) bag->Owner().SetActive(money);
  if (engine::SkeletonAnimation* bag = _TurretbonusBag.Get()) bag->Owner().SetActive(!money);
  if (!visible) {
    if (engine::SkeletonAnimation* bag = _MoneybonusBag.Get()) bag->Owner().SetActive(false);
    if (engine::SkeletonAnimation* bag = _TurretbonusBag.Get()) bag->Owner().SetActive(false);
  }
}

// --- the window
// ------------------------------------------------------------------------------------

void FreeBonusView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>&) {
  if (UpdateData()) UpdateView();
}

bool FreeBonusView::UpdateData() {
  currentModel = GameStateManager::Instance().CurrentFreeBonus();
  manager = std::make_unique<FreeBonusManager>();
  // Bound before the type check, so the window can still be closed when there is no bonus; the
  // video button is bound only after the check.
  ScreenUtils::BindClick(_CloseBtn.Get(), [this] { OnClick_CloseBtn(); });
  if (currentModel.Type == 0) {
    Utils::Debugger::LogError(
        "FreeBonusView :  model is {\"StartTime\":" + std::to_string(currentModel.StartTime) +
        ",\"Type\":" + std::to_string(currentModel.Type) + "}");
    return false;
  }
  // Fixed from the window's own copy, so the kind of reward shown is also the kind paid, even if
  // the current bonus changes while a video plays.
  isRewardCoin = currentModel.Type == 2;
  ScreenUtils::BindClick(_ADRewardBtn.Get(), [this] { OnClick_ADRewardBtn(); });
  return true;
}

void FreeBonusView::UpdateView() {
  ScreenUtils::SetShown(_RewardCoin, isRewardCoin);
  ScreenUtils::SetShown(_RewardTurret, !isRewardCoin);
  if (engine::Label* label = _RewardCoinNumber.Get()) {
    label->SetText("$ " + std::to_string(manager->RewardCoinNumber()));
  }
  if (engine::Label* label = _TitleLabel.Get()) {
    label->SetText(isRewardCoin ? "MONEY BARREL" : "TOWER BARREL");
  }
  ScreenUtils::LogEvent(EventNameConst::show_freebouns_page, "action",
                        isRewardCoin ? "coins" : "turret");
  const AttributeCardType card =
      isRewardCoin ? AttributeCardType::FreebonusMoney : AttributeCardType::FreebonusTower;
  const float bonus = AttributeCardUtils::GetAttributeNumber(static_cast<int>(card));
  // A bonus of exactly 0 hides the badge; its text and picture are filled in regardless.
  ScreenUtils::SetShown(_TipObj, bonus != 0.0f);
  if (engine::Label* tip = _TipLabelNumber.Get()) tip->SetText(BonusVideo::BonusText(bonus));
  if (engine::Sprite* sprite = _TipSprite.Get()) {
    sprite->spriteName = isRewardCoin ? "bag/additive_tip_money" : "bag/additive_tip_tower";
  }
}

void FreeBonusView::OnClick_CloseBtn() {
  ScreenUtils::PlayButton();
  CloseView();
}

void FreeBonusView::CloseView() {
  if (GameUIUtils::IsShowWindow(WindowID::FreeBonusView)) {
    GameUIUtils::CloseWindow(WindowID::FreeBonusView);
  }
}

void FreeBonusView::OnClick_ADRewardBtn() {
  ScreenUtils::PlayButton();
  // No further video starts once the reward is paid or while the window is closing.
  if (rewarded_ || IsClosing()) return;
  QeBehaviorEventTracker::TrackClickAdFreeBonus();
  BonusVideo::Play(this, AdPlaceName::free_bonus, std::nullopt, &FreeBonusView::ShowedVideoCallBack,
                   &FreeBonusView::PlayVideoInfo);
}

void FreeBonusView::PlayVideoInfo(const std::string& network, const std::string& placementId) {
  QeBehaviorEventTracker::TrackFreeBonusVideo(QeEventName::play_video_freebouns, network,
                                              placementId);
}

void FreeBonusView::ShowedVideoCallBack(AdResult result, const std::string& network,
                                        const std::string& placeText,
                                        const std::string& placementId) {
  // A result other than success leaves before anything is logged or paid, and rewarded_ makes a
  // repeated success callback do nothing.
  if (result != AdResult::AD_SUCCESS || rewarded_) return;
  ScreenUtils::LogEvent(EventNameConst::watch_video_freebouns, "action",
                        isRewardCoin ? "coins" : "turret");
  BonusVideo::LogWatchVideo(AdPlaceName::free_bonus, placeText, placementId);
  QeBehaviorEventTracker::TrackFreeBonusVideo(QeEventName::complete_video_freebouns, network,
                                              placementId);
  GetReward();
}

void FreeBonusView::GetReward() {
  // Set before paying, so a callback arriving during the payout cannot pay again. The message
  // follows the payout, so its listeners run with the reward already handed over.
  rewarded_ = true;
  if (isRewardCoin) {
    manager->GetRewardCoin();
  } else {
    manager->GetRewardTurrets();
  }
  Message::MessageManager::Instance().SendMessage(MessageName::RewardFreeBonus);
  CloseView();
}
