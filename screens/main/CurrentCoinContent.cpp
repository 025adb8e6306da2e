/*
 * Keeps the coin counter current and reacts to landing coins. The balance label is refreshed at
 * the start and on CurrentCoinsChanged; a landing brings AddCoins, which plays the gain clip, then
 * AddCoinsAnimEnd, which pops the icon. UpdateEndPos is the link to the coin flight: it publishes
 * the position that CoinAnimItem reads when a coin sets off for the counter.
 */
#include "screens/main/CurrentCoinContent.h"

#include "data/managers/CoinsDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "screens/common/ScreenUtils.h"
#include "shell/AnimCurveUtil.h"
#include "shell/PoolManager.h"

using Message::MessageName;

void CurrentCoinContent::OnItemStart() {
  UpdateCurrentCoinsLabel();
}

std::vector<MessageName>& CurrentCoinContent::AddMessage() {
  notifyList.push_back(MessageName::CurrentCoinsChanged);
  notifyList.push_back(MessageName::AddCoins);
  notifyList.push_back(MessageName::AddCoinsAnimEnd);
  return notifyList;
}

void CurrentCoinContent::HandleMessage(const Message::MessageBody& body) {
  switch (body.name) {
    case MessageName::CurrentCoinsChanged:
      UpdateCurrentCoinsLabel();
      break;
    case MessageName::AddCoins:
      // A message without an int plays no clip but still refreshes the landing point.
      if (const int* amount = body.Get<int>(0)) AddCoinsAnim(*amount);
      UpdateEndPos();
      break;
    case MessageName::AddCoinsAnimEnd:
      ShowCoinAnim();
      break;
    default:
      break;
  }
}

void CurrentCoinContent::UpdateCurrentCoinsLabel() {
  const CoinsDataManager* coins = InstanceDataManager::Instance().CoinsDataManager();
  if (engine::Label* label = _CurentCoinsLabel.Get(); label != nullptr && coins != nullptr) {
    label->SetText(ScreenUtils::CountText(coins->CurrentUserCoins()));
  }
  UpdateEndPos();
  if (engine::Widget* anchor = _CoinAnchor.Get()) anchor->UpdateAnchors();
}

// Without a target object the last published position stays in use.
void CurrentCoinContent::UpdateEndPos() {
  if (const engine::GameObject* target = _CoinsTransform.Get()) {
    PoolManager::Instance().CoinsAnimEndPos = target->Position();
  }
}

void CurrentCoinContent::AddCoinsAnim(int addCoins) {
  if (engine::Label* label = _AddCoinsLabel.Get()) {
    label->SetText(ScreenUtils::Prefixed("+", ScreenUtils::CountText(addCoins)));
  }
  if (engine::Animation* animation = _CoinsAnimation.Get()) animation->Play(animation->defaultClip);
}

void CurrentCoinContent::ShowCoinAnim() {
  engine::GameObject* icon = _CoinsAnim.Get();
  if (icon == nullptr) return;
  // Coins can land faster than the 0.2 s pop lasts. Scale and old tween are cleared first, so that
  // pops neither overlap nor start from an enlarged icon. A TweenScale put on the icon for another
  // use would be destroyed here too.
  icon->SetLocalScale(engine::Vec3::One());
  if (engine::TweenScale* old = icon->GetComponent<engine::TweenScale>()) {
    engine::Engine::Current().Destroy(old);
  }
  auto* tween = icon->AddComponent<engine::TweenScale>();
  tween->from = engine::Vec3::One();
  tween->to = {1.3f, 1.3f, 1.3f};
  tween->duration = 0.2f;
  tween->animationCurve = AnimCurveUtil::Instance().GetAnimCurveByName(AnimCurveType::Bomb4);
  engine::Handle<engine::GameObject> iconHandle = icon;
  engine::Handle<engine::TweenScale> tweenHandle = tween;
  tween->AddOnFinished(
      [iconHandle, tweenHandle] {
        // Puts the icon back to normal size whatever value the curve ends on.
        if (engine::GameObject* o = iconHandle.Get()) o->SetLocalScale(engine::Vec3::One());
        engine::Engine::Current().Destroy(tweenHandle.Get());
      },
      true);
  tween->PlayForward();
}
