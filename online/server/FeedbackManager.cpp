#include "online/server/FeedbackManager.h"

#include "data/store/CommonDataHanadler.h"

void FeedbackManager::Init() {
  auto& self = Instance();
  if (self.initialized_) return;
  self.initialized_ = true;
  self.records_ = CommonDataHanadler::Instance().FeedbackMailRecords();
}
