#pragma once
// guides/GuideComponents.h — the layout names of the tutorial's window, presenters, spotlight and
// idle-hint item.
//
// RegisterGuideComponents() (idempotent) adds "GuideView", "GuideLogicManager", "AddMoney",
// "SetGuideSortOrderMax", "CustomNav", "UIMaskWidget", "BaseIntro", "DragTowerIntro",
// "DragTowerIntroAnim", "DragTowerIntroShot", "BaseClick", "BaseDrag", "WeakGuidesContent",
// "WeakGuideFormDrag" and "WeakGuideFormClick" with the fields their layouts set.

void RegisterGuideComponents();
