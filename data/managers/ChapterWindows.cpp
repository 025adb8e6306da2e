#include "data/managers/ChapterWindows.h"

#include "engine/log.h"

namespace {

class LoggingChapterWindows : public ChapterWindows {
 public:
  void ShowBuilderLevelUp(int targetBuilderLevel) override {
    engine::Log::Warning("No window framework: BuilderLevelUpView (builder level " +
                         std::to_string(targetBuilderLevel) + ") not shown");
  }
  void ShowMap() override { engine::Log::Warning("No window framework: MapView not shown"); }
  void ShowOpenBox(const PassBox& box) override {
    engine::Log::Warning("No window framework: OpenBoxView (" + box.rewardStr + ") not shown");
  }
  bool IsPopUpQueued() const override { return false; }
};

std::shared_ptr<ChapterWindows>& Installed() {
  static std::shared_ptr<ChapterWindows> installed;
  return installed;
}

}  // namespace

ChapterWindows& ChapterWindows::Current() {
  static LoggingChapterWindows fallback;
  return Installed() ? *Installed() : fallback;
}

void ChapterWindows::Install(std::shared_ptr<ChapterWindows> windows) {
  Installed() = std::move(windows);
}
