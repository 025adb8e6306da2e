// GroupUtils' saved half: reads and writes the player store and the device identifier; apart so
// that the number rules link without the store.
#include "data/store/CommonDataHanadler.h"
#include "engine/device.h"
#include "online/events/GroupUtils.h"

namespace Utils {

void GroupUtils::GroupingUser() {
  auto& data = CommonDataHanadler::Instance();
  int saved = data.UserGroup();
  int fixed = Group(saved, engine::Device().deviceId);
  if (fixed != saved) data.SetUserGroup(fixed);
}

void GroupUtils::InitQeBeNum() {
  auto& data = CommonDataHanadler::Instance();
  int saved = data.QeBeEventPercentNum();
  int fixed = SampleNumber(saved, engine::Device().deviceId);
  if (fixed != saved) data.SetQeBeEventPercentNum(fixed);
}

}  // namespace Utils
