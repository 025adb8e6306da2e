#pragma once
// Shared set-up of the tutorial tests: the battle-screen fixture (fresh engine, headless UI,
// in-memory preferences, the game's resources, level 1 of a fresh player) with the install
// version of a first start at 1.1.0, the guide manager built, and helpers that start a block by
// its enter trigger and read its saved state.

#include <string>

#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "guides/GuideBlocks.h"
#include "guides/GuideEventListener.h"
#include "guides/GuideManager.h"
#include "guides/GuidePresenters.h"
#include "guides/GuideView.h"
#include "screens/screens_fixture.h"

namespace guides_test {

class GuideTest : public screens_test::ScreenTest {
 protected:
  explicit GuideTest(const char* installVersion = "1.1.0") {
    CommonDataHanadler::Instance().SetInstallVersion(installVersion);
  }
  void InitGuides() { GuideManager::Instance().InitGuideManager(); }

  static void Send(GuideTrigger t) { GuideEventListener::SnedTrigger(t); }
  static GuideManager& Guides() { return GuideManager::Instance(); }
  static bool Finished(GuideBlock b) { return GuideDataHandler::Instance().IsBlockFinished(b); }
  static std::string Saved(GuideBlock b) {
    return GuideDataHandler::Instance().GetBlockStepsState(b);
  }
  static GuideView* View() {
    return GameUIUtils::GetGameShownWindow<GuideView>(WindowID::GuideView);
  }
  static std::string CurrentStepName() {
    BaseGuideBlock* block = GuideManager::Instance().CurrentBlock();
    const StepName* step = block != nullptr ? block->CurrentStep() : nullptr;
    return step != nullptr ? step->stepName : "";
  }
  // The presenter of the shown step once its hand or tap is ready (at most `seconds`).
  GuideExpression* WaitForStep(double seconds = 3.0) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      GuideView* view = View();
      GuideExpression* e = view != nullptr ? view->CurrentExpression() : nullptr;
      if (e != nullptr && e->Step().stepName != CurrentStepName()) e = nullptr;  // still ending
      if (auto* intro = dynamic_cast<BaseIntro*>(e); intro && intro->CanTap()) return e;
      if (auto* g = dynamic_cast<GuideGesture*>(e);
          g && g->_Hand.Alive() && g->_Hand->ActiveSelf()) {
        return e;
      }
      Frames(1);
    }
    return nullptr;
  }
  std::vector<std::string> Errors() const { return log.Errors(); }
};

}  // namespace guides_test
