/*
 * Acts only for a BossToastModel with the flag set, swapping the banner's parts for the plain
 * plane; otherwise the window's layout stays untouched.
 */
#include "screens/level/BossToastView.h"

#include "screens/common/ScreenUtils.h"
#include "screens/level/LevelWindowModels.h"

void BossToastView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  const auto model = std::dynamic_pointer_cast<BossToastModel>(contextData);
  if (model == nullptr || !model->IsRedScreenEffect) return;
  ScreenUtils::SetShown(_ToastLine, false);
  ScreenUtils::SetShown(_ToastPlaneBoss, false);
  ScreenUtils::SetShown(_ToastPlane, true);
}
