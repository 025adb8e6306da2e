#include "battle/FuncLabel.h"

#include "engine/engine.h"
#include "shell/ColorUtils.h"

namespace {
engine::Color ToColor(const ColorUtils::Color32& c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}
}  // namespace

void FuncLabel::UpdateLabel(const std::string& text, const engine::GameObject& target,
                            TurretType type, FuncLabelType labelType) {
  funcLabelType = labelType;
  if (engine::GameObject* layer = PoolManager::Instance().FuncLabelContent.Get()) {
    Owner().SetParent(layer, false);
  }
  Owner().SetPosition(target.Position());
  if (engine::Label* label = _FuncLabel.Get()) label->SetText(text);
  SetFunLabelColor(type);
  if (auto* t = _TweenPos.Get()) {
    t->ResetToBeginning();
    t->PlayForward();
  }
  if (auto* t = _TweenScale.Get()) {
    t->ResetToBeginning();
    t->PlayForward();
  }
  if (auto* t = _TweenAlpha.Get()) {
    t->ResetToBeginning();
    t->PlayForward();
  }
  StartRoutine(RecycleLater());
}

void FuncLabel::SetFunLabelColor(TurretType type) {
  static constexpr ColorUtils::Color32 kColors[] = {
      ColorUtils::FuncDamageColor1, ColorUtils::FuncDamageColor2, ColorUtils::FuncDamageColor3,
      ColorUtils::FuncDamageColor4, ColorUtils::FuncDamageColor5, ColorUtils::FuncDamageColor6,
      ColorUtils::FuncDamageColor7, ColorUtils::FuncDamageColor8};
  const int index = static_cast<int>(type);
  engine::Label* label = _FuncLabel.Get();
  if (label == nullptr || index < 1 || index > 8) return;
  const float alpha = label->color.a;
  label->color = ToColor(kColors[index - 1]);
  label->color.a = alpha;
}

engine::Routine FuncLabel::RecycleLater() {
  co_await engine::WaitSeconds(SHOW_TIME);
  RecycleFuncLabel();
}

void FuncLabel::RecycleFuncLabel() {
  if (auto* t = _TweenPos.Get()) t->ResetToBeginning();
  if (auto* t = _TweenScale.Get()) t->ResetToBeginning();
  if (auto* t = _TweenAlpha.Get()) t->ResetToBeginning();
  Owner().SetActive(false);
  PoolManager::Instance().RecyclePoolGo(&Owner(), PoolType::FuncLabel,
                                        {static_cast<int>(funcLabelType)});
}
