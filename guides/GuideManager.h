#pragma once
// guides/GuideManager.h — what the shell, the data and the battle ask of the tutorial.
//
// Offers: IsGuiding (a block runs: the guide window is shown and a block is held; a shown guide
// window without a block is closed and the answer is false), CurrentBlock (the block entered last,
// kept after it finished), InitGuideManager (builds the unfinished blocks; nothing yet).
// The guide blocks themselves, their steps and saved states come with the tutorial; until then no
// block is ever entered and IsGuiding answers false.

#include <memory>

#include "guides/GuideTrigger.h"
#include "shell/Singleton.h"

class BaseGuideBlock {
 public:
  explicit BaseGuideBlock(::GuideBlock block) : guideBlock_(block) {}
  virtual ~BaseGuideBlock() = default;
  ::GuideBlock GuideBlock() const { return guideBlock_; }

 private:
  ::GuideBlock guideBlock_;
};

class GuideManager : public Utils::Singleton<GuideManager> {
 public:
  void InitGuideManager() {}
  bool IsGuiding();
  BaseGuideBlock* CurrentBlock() const { return currentBlock_.get(); }
  // Held from the moment a block is entered; the tutorial sets it.
  void SetCurrentBlock(std::shared_ptr<BaseGuideBlock> block) { currentBlock_ = std::move(block); }

 protected:
  GuideManager() = default;

 private:
  std::shared_ptr<BaseGuideBlock> currentBlock_;
};
