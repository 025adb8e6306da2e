/*
 * The pair has two states, and one flag sets both objects, so exactly one of them is asked to show
 * at a time. Messages decide the flag: the start of a drag forces the trash can, while the other
 * messages ask the position manager afresh. Nothing is cached here, so a release and a change in
 * the number of positions end in the same state. Only a start or a chapter change moves the owner
 * object.
 */
#include "screens/main/OperationContent.h"

#include "battle/PositionManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "screens/common/ScreenUtils.h"

using Message::MessageName;

bool OperationContent::HasNormalEmptyPos() {
  // Without a position manager the answer is no, which shows the trash can.
  const PositionManager* positions = InstanceDataManager::Instance().PositionManager();
  return positions != nullptr && positions->HasNormalEmptyPos();
}

void OperationContent::OnItemStart() {
  UpdateState(HasNormalEmptyPos());
  UpdateTransform();
}

std::vector<MessageName>& OperationContent::AddMessage() {
  notifyList.push_back(MessageName::DragTurretStart);
  notifyList.push_back(MessageName::DragTurretRelease);
  notifyList.push_back(MessageName::NormalPositionNumChange);
  notifyList.push_back(MessageName::ChapterChange);
  return notifyList;
}

void OperationContent::HandleMessage(const Message::MessageBody& body) {
  switch (body.name) {
    case MessageName::DragTurretStart:
      UpdateState(false);
      break;
    case MessageName::DragTurretRelease:
    case MessageName::NormalPositionNumChange:
      UpdateState(HasNormalEmptyPos());
      break;
    case MessageName::ChapterChange:
      UpdateTransform();
      UpdateState(HasNormalEmptyPos());
      break;
    default:
      break;
  }
}

void OperationContent::UpdateState(bool show) {
  ScreenUtils::SetShown(_TurretBtn, show);
  ScreenUtils::SetShown(_TrashObj, !show);
}

void OperationContent::UpdateTransform() {
  const ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
  const ChapterDataModel* row = chapters != nullptr ? chapters->ChapterDataModel() : nullptr;
  if (row == nullptr) return;
  // Each place keeps the buy button and the trash can clear of every merge and battle slot of
  // that chapter's layouts, so a tower dropped on a slot never lands on the trash.
  static constexpr float kPlaces[][2] = {{238, -406}, {132, -354}, {311, -195},
                                         {385, -401}, {279, -345}, {0, -400}};
  if (row->ChapterId < 1 || row->ChapterId > 6) return;  // other chapters keep the layout's place
  // Chapter ids start at 1 and the table at 0: chapter 3 reads entry 2, which is (311, -195). The
  // check above keeps the index within 0 to 5, so its upper bound must grow with the table.
  const auto& p = kPlaces[row->ChapterId - 1];
  Owner().SetLocalPosition({p[0], p[1], 0.0f});
}
