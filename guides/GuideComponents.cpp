/*
 * Ties the tutorial's component classes to the names and members that layouts set, all through the
 * one component registry. The file-local templates each add a group of fields shared by several
 * classes, and RegisterGuideComponents chains them: a presenter goes through Presenter first, and
 * its binder is then handed to the helper for its family. Field names are plain strings paired
 * with member pointers, so the compiler checks the member but not the spelling a layout uses.
 */
#include "guides/GuideComponents.h"

#include "engine/ui/layout.h"
#include "guides/CustomNav.h"
#include "guides/GuidePresenters.h"
#include "guides/GuideView.h"
#include "guides/WeakGuides.h"
#include "shell/WindowComponents.h"

namespace {

// Registers T with what the presenters share: the step kind, set by its name, and the two
// GuideExpression references. The member pointers belong to GuideExpression, so T has to derive
// from it. Returning the binder lets the caller add more fields to the same registration.
template <class T>
engine::ComponentBinder<T> Presenter(const char* name) {
  auto binder = engine::ComponentRegistry::Instance().Register<T>(name);
  binder
      .Enum("SetpType", &GuideExpression::SetpType,
            {{"BaseIntro", GuideSetpType::BaseIntro},
             {"BaseClick", GuideSetpType::BaseClick},
             {"BaseDrag", GuideSetpType::BaseDrag},
             {"DragTowerIntro", GuideSetpType::DragTowerIntro}})
      .Field("_GuideMask", &GuideExpression::_GuideMask)
      .Field("_GuideLogics", &GuideExpression::_GuideLogics);
  return binder;
}

template <class T>
void IntroFields(engine::ComponentBinder<T> binder) {
  binder.Field("_Mask", &BaseIntro::_Mask)
      .Field("_BuilderMask", &BaseIntro::_BuilderMask)
      .Field("_Dialog", &BaseIntro::_Dialog)
      .Field("_IntroContent", &BaseIntro::_IntroContent);
}

template <class T>
void GestureFields(engine::ComponentBinder<T> binder) {
  binder.Field("_Hand", &GuideGesture::_Hand)
      .Field("_HandOffset", &GuideGesture::_HandOffset)
      .Field("_Circle", &GuideGesture::_Circle)
      .Field("circleSprite", &GuideGesture::circleSprite)
      .Field("_CircleOffset", &GuideGesture::_CircleOffset)
      .Field("_TargetCenter", &GuideGesture::_TargetCenter);
}

// The pointers are taken from T itself, unlike in GestureFields, so the two weak forms need
// members of these names but no common base class.
template <class T>
void WeakFormFields(engine::ComponentBinder<T> binder) {
  binder.Field("_Hand", &T::_Hand)
      .Field("_HandOffset", &T::_HandOffset)
      .Field("_Circle", &T::_Circle)
      .Field("circleSprite", &T::circleSprite)
      .Field("_CircleOffset", &T::_CircleOffset);
}

}  // namespace

void RegisterGuideComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  // "GuideView" stands for the whole set: once that name is found, everything below is skipped. It
  // is therefore registered first, and a component added to this function is covered by the same
  // check.
  if (registry.Find("GuideView") != nullptr) return;
  WindowComponents::RegisterWindow<GuideView>("GuideView");
  registry.Register<GuideLogicManager>("GuideLogicManager");
  registry.Register<AddMoney>("AddMoney");
  registry.Register<SetGuideSortOrderMax>("SetGuideSortOrderMax")
      .Field("_GuideView", &SetGuideSortOrderMax::_GuideView);
  registry.Register<CustomNav>("CustomNav")
      .Field("_Nav", &CustomNav::_Nav)
      .Field("_GuideMask", &CustomNav::_GuideMask)
      .Field("_Radius", &CustomNav::_Radius)
      .Field("_AllCanClick", &CustomNav::_AllCanClick)
      .Field("_AllCanNotClick1", &CustomNav::_AllCanNotClick1)
      .Field("_AllCanNotClick2", &CustomNav::_AllCanNotClick2);
  registry.Register<UIMaskWidget>("UIMaskWidget")
      .Field("width", &UIMaskWidget::width)
      .Field("height", &UIMaskWidget::height)
      .Field("depth", &UIMaskWidget::depth);
  // DragTowerIntro takes the same intro fields as BaseIntro, so a field added to IntroFields
  // reaches both layouts.
  IntroFields(Presenter<BaseIntro>("BaseIntro"));
  IntroFields(Presenter<DragTowerIntro>("DragTowerIntro"));
  registry.Register<DragTowerIntroAnim>("DragTowerIntroAnim")
      .Field("_panel", &DragTowerIntroAnim::_panel)
      .Field("_Enemy", &DragTowerIntroAnim::_Enemy)
      .Field("_ShotAnimation", &DragTowerIntroAnim::_ShotAnimation)
      .Field("_GuideAnima", &DragTowerIntroAnim::_GuideAnima);
  registry.Register<DragTowerIntroShot>("DragTowerIntroShot")
      .Field("_BulletAnim", &DragTowerIntroShot::_BulletAnim)
      .Field("_EnemyItem", &DragTowerIntroShot::_EnemyItem);
  GestureFields(Presenter<BaseClick>("BaseClick"));
  GestureFields(Presenter<BaseDrag>("BaseDrag"));
  registry.Register<WeakGuidesContent>("WeakGuidesContent")
      .Field("_WeakDrag", &WeakGuidesContent::_WeakDrag)
      .Field("_WeakClick", &WeakGuidesContent::_WeakClick);
  WeakFormFields(registry.Register<WeakGuideFormDrag>("WeakGuideFormDrag"));
  WeakFormFields(registry.Register<WeakGuideFormClick>("WeakGuideFormClick"));
}
