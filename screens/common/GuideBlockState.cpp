#include "screens/common/GuideBlockState.h"

#include "data/store/SceneDataHandler.h"

namespace GuideBlockState {

bool IsBlockFinished(int block) {
  return GuideDataHandler::Instance().IsBlockFinished(static_cast<GuideBlock>(block));
}

}  // namespace GuideBlockState
