/*
 * Runs the chapter map from opening to closing, either as a plain view or as the unlocking
 * sequence after a finished chapter. The opening reads the current chapter and the context, and
 * IsUnlocking then decides where the map glides, which tags show and when the close button
 * appears. The sequence has two halves: DelayShowBoxAnim ends the first by raising a
 * GameStateManager flag, and the CloseOpenBoxView message starts the second, with the glide, the
 * close button and the tag animation for the new chapter.
 */
#include "screens/map/MapView.h"

#include <string>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "guides/GuideManager.h"
#include "screens/MapViewModel.h"
#include "screens/common/ScreenUtils.h"
#include "screens/main/BossBoxContent.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/UIPopWindowsDefine.h"

using Message::MessageName;

void MapView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    if (const ChapterDataModel* row = chapters->ChapterDataModel()) currentChapter = row->ChapterId;
  }
  if (LevelItemOf(currentChapter) == nullptr) {
    Utils::Debugger::LogError("MapView: the map has no node for chapter " +
                              std::to_string(currentChapter));
  }
  // A context of another type, or none, leaves model null, which IsUnlocking reads as an opening
  // by hand. The cast has to precede UpdateView, because the glide's target depends on it.
  model = std::dynamic_pointer_cast<MapViewModel>(contextData);
  UpdateView();
  if (IsUnlocking()) {
    // These tags replace the ones UpdateView has just set, so they must follow it. With chapter 4
    // newly reached, node 3 gets the box and node 4 keeps the tag of a chapter ahead while the box
    // is pending.
    SetTag(currentChapter - 1, false, false, true);
    SetTag(currentChapter, true, false, false);
    if (!ScreenUtils::GuideBlockFinished(GuideBlock::NewMap)) {
      ScreenUtils::SendTrigger(GuideTrigger::OpenMapView);
    }
    StartRoutine(DelayShowBoxAnim());
  } else {
    ShowCloseButton();
  }
  ScreenUtils::LogEvent(EventNameConst::open_map, "action", "times");
}

bool MapView::IsUnlocking() const {
  return model && model->isUnlockChapter;
}

// Chapter 3 is entry 2 of the vector. Chapter 0 gives nullptr too: currentChapter stays 0 without
// a chapter row, and currentChapter - 1 is 0 at chapter 1. Callers then skip their step.
MapLevelItem* MapView::LevelItemOf(int chapter) const {
  if (chapter < 1 || chapter > static_cast<int>(_MapLevels.size())) return nullptr;
  return _MapLevels[static_cast<std::size_t>(chapter - 1)].Get();
}

void MapView::SetTag(int chapter, bool isUnlock, bool isGoing, bool isBox) {
  if (MapLevelItem* item = LevelItemOf(chapter)) item->UpdateTagItem(isUnlock, isGoing, isBox);
}

void MapView::UpdateView() {
  engine::GameObject* guide = _GuidePos.Get();
  if (MapLevelItem* item = LevelItemOf(currentChapter); item != nullptr && guide != nullptr) {
    guide->SetPosition(item->Owner().Position() + engine::Vec3{0.0f, 0.04f, 0.0f});
  }
  ScreenUtils::SetShown(_CloseBtn, false);
  UpdateLevelItems();
}

void MapView::UpdateLevelItems() {
  for (int chapter = 1; chapter <= static_cast<int>(_MapLevels.size()); ++chapter) {
    if (chapter == currentChapter) {
      SetTag(chapter, false, true, false);
    } else {
      // isUnlock is true for chapters beyond the current one: at chapter 4, node 5 gets it, while
      // nodes 1 to 3 get three false flags.
      SetTag(chapter, chapter > currentChapter, false, false);
    }
  }
  GlideTo(IsUnlocking() ? currentChapter - 1 : currentChapter);
}

void MapView::GlideTo(int chapter) {
  MapDirector* director = _Director.Get();
  MapLevelItem* item = LevelItemOf(chapter);
  if (director == nullptr || item == nullptr) return;
  const engine::GameObject* parent = director->Owner().Parent();
  if (parent == nullptr) return;
  const engine::Vec3 from = director->Owner().LocalPosition();
  // Both points are taken in the parent's space, where the content's local position also lies, so
  // their difference can be added to it. With from.y -500, the node at 300 and the centre at 100,
  // to.y is -300; the content moves by -200 and the node ends at 100, if the range allows it.
  const engine::Vec3 node = parent->InverseTransformPoint(item->Owner().Position());
  const engine::Vec3 centre = parent->InverseTransformPoint(Owner().Position());
  // The director moves the content by (from - to); the node comes to the middle of the screen.
  const engine::Vec3 to = from + (node - centre);
  const OnDragMap* drag = _OnDragMap.Get();
  director->PlayMapMove(from, to, drag != nullptr ? drag->maxMoveRange : engine::Vec2{});
}

void MapView::ShowCloseButton() {
  ScreenUtils::SetShown(_CloseBtn, true);
  ScreenUtils::BindClick(_CloseBtn.Get(), [this] { CloseView(); });
}

void MapView::CloseView() {
  if (IsClosing()) return;
  ScreenUtils::PlayButton();
  ScreenUtils::SendTrigger(GuideTrigger::OnClickCloseMap);
  GameUIUtils::CloseWindow(WindowID::MapView);
}

std::vector<MessageName>& MapView::AddMessage() {
  notifyList.push_back(MessageName::CloseOpenBoxView);
  return notifyList;
}

void MapView::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::CloseOpenBoxView || !IsUnlocking()) return;
  GlideTo(currentChapter);
  SetTag(currentChapter - 1, false, false, false);
  StartRoutine(DelaySetClose());
  StartRoutine(DelayPlayTagAnim());
}

engine::Routine MapView::DelayShowBoxAnim() {
  co_await engine::WaitSeconds(1.0f);
  co_await engine::WaitWhile(
      [] { return GuideManager::Instance().IsBlockGuiding(GuideBlock::NewMapIntro); });
  // The chest opens at the finished chapter; the chapter flow shows the box when it has.
  BossBoxContent* chest = _BossBoxContent.Get();
  // The node's position is read only after the waits above, because the opening glide moves it in
  // the meantime.
  if (MapLevelItem* finished = LevelItemOf(currentChapter - 1); chest != nullptr && finished) {
    chest->PlayAnim(finished->Owner().Position() + engine::Vec3{0.0f, 0.05f, 0.0f});
  }
  // The wait and the flag follow even without a chest or node, so the chapter flow still gets its
  // signal.
  co_await engine::WaitSeconds(3.5f);
  GameStateManager::Instance().IsShowMapBox = true;
}

engine::Routine MapView::DelaySetClose() {
  // Longer than the one-second glide started with it, so the button comes up after the map has
  // stopped.
  co_await engine::WaitSeconds(1.5f);
  ShowCloseButton();
}

engine::Routine MapView::DelayPlayTagAnim() {
  co_await engine::WaitSeconds(0.5f);
  co_await engine::WaitWhile([] { return UIPopWindowsDefine::Instance().IsReadyShowWindow(); });
  if (MapLevelItem* item = LevelItemOf(currentChapter)) item->ShowTagAnim();
  co_await engine::WaitSeconds(0.5f);
  ScreenUtils::SendTrigger(GuideTrigger::OpenNewMapLevel);
}

void MapView::OnDestroyWindow() {
  GameStateManager& state = GameStateManager::Instance();
  if (!state.AutoShowMapView) return;
  state.AutoShowMapView = false;
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    chapters->CheckBuilder();
  }
}
