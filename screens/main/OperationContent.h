#pragma once
// screens/main/OperationContent.h — swaps the buy button for the trash can while a tower is
// dragged or no merge position is free, and places the pair for the current chapter.

#include "engine/handle.h"
#include "shell/ItemBase.h"

class OperationContent : public ItemBase {
 public:
  engine::Handle<engine::GameObject> _TurretBtn;
  engine::Handle<engine::GameObject> _TrashObj;

  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

  void UpdateState(bool show);
  void UpdateTransform();

 private:
  static bool HasNormalEmptyPos();
};
