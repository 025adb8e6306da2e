/*
 * Reacts to frames, drag events and chapter messages to keep small visuals and the merge-area
 * corners up to date. The sprite and collider parts change only their own or linked objects;
 * NoPlayRangeContent looks its corners up by chapter id at start and on each ChapterChange
 * message.
 */
#include "battle/EmplacementParts.h"

#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "shell/Debugger.h"

void EmplacementBGSprite::Update() {
  engine::Sprite* bg = _BG.Get();
  if (bg == nullptr) return;
  engine::GameObject* tower = _Tower.Get();
  // ActiveInHierarchy also counts parents, so a tower under a hidden parent shows the empty
  // pedestal.
  bg->spriteName = tower != nullptr && tower->ActiveInHierarchy() ? BATTERY_IN : BATTERY;
}

void EmplacementCollinder::Start() {
  if (engine::GameObject* parent = Owner().Parent()) Owner().SetName(parent->Name());
}

void EmplacementCollinder::OnDragOver(engine::GameObject& dragged) {
  if (!dragged.CompareTag("Tower")) return;
  if (auto* shade = _AirItemShade.Get()) shade->SetActive(true);
}

void EmplacementCollinder::OnDragOut(engine::GameObject& dragged) {
  if (!dragged.CompareTag("Tower")) return;
  if (auto* shade = _AirItemShade.Get()) shade->SetActive(false);
}

namespace {
struct Corners {
  float lbX, lbY, rtX, rtY;
};
// The row index is the chapter id minus 1, with x and y of _LB first, then of _RT: chapter 2 puts
// _RT at (389, -264). A seventh row also needs the limit of 6 in UpdateRange raised.
constexpr Corners kCorners[] = {
    {-535, -957, 535, -357}, {-535, -957, 389, -264}, {-100, -957, 507, -180},
    {-535, -957, 535, -357}, {-367, -957, 535, -287}, {-227, -258, 227, 433},
};
}  // namespace

void NoPlayRangeContent::UpdateRange(int chapterId) {
  if (chapterId < 1 || chapterId > 6) return;
  const Corners& c = kCorners[chapterId - 1];
  if (auto* lb = _LB.Get()) lb->SetLocalPosition({c.lbX, c.lbY, 0.0f});
  if (auto* rt = _RT.Get()) rt->SetLocalPosition({c.rtX, c.rtY, 0.0f});
}

void NoPlayRangeContent::UpdateForCurrentChapter() {
  auto* chapters = InstanceDataManager::Instance().ChapterDataManager();
  const ::ChapterDataModel* row = chapters ? chapters->ChapterDataModel() : nullptr;
  if (row == nullptr) {
    Utils::Debugger::LogError("NoPlayRangeContent: no chapter row; the corners stay");
    return;
  }
  UpdateRange(row->ChapterId);
}

void NoPlayRangeContent::OnItemStart() {
  UpdateForCurrentChapter();
}

std::vector<Message::MessageName>& NoPlayRangeContent::AddMessage() {
  notifyList.push_back(Message::MessageName::ChapterChange);
  return notifyList;
}

void NoPlayRangeContent::HandleMessage(const Message::MessageBody& body) {
  if (body.name == Message::MessageName::ChapterChange) UpdateForCurrentChapter();
}
