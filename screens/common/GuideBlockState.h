#pragma once
// screens/common/GuideBlockState.h — whether a tutorial block is finished, by the block's number.
//
// The saved-data header and the trigger header each declare the block enumeration, so no file
// may include both; this seam keeps the saved-data side in its own source.

namespace GuideBlockState {

bool IsBlockFinished(int block);
void SetBlockFinished(int block, bool finished);

}  // namespace GuideBlockState
