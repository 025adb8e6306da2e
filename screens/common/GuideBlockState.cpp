/*
 * Converts plain block numbers to the saved-data enumeration and forwards to GuideDataHandler; the
 * casts check no range, so callers must pass valid numbers.
 */
#include "screens/common/GuideBlockState.h"

#include "data/store/SceneDataHandler.h"

namespace GuideBlockState {

bool IsBlockFinished(int block) {
  return GuideDataHandler::Instance().IsBlockFinished(static_cast<GuideBlock>(block));
}

void SetBlockFinished(int block, bool finished) {
  GuideDataHandler::Instance().SaveBlockFinished(static_cast<GuideBlock>(block), finished);
}

}  // namespace GuideBlockState
