// The splash and toast windows and the sound switches, on the game's own layouts and scene.

#include <gtest/gtest.h>

#include "data/store/CommonDataHanadler.h"
#include "data/managers/InstanceDataManager.h"
#include "guides/GuideEventListener.h"
#include "shell/GameStart.h"
#include "shell/SoundManager.h"
#include "shell/SplashView.h"
#include "shell/ToastView.h"
#include "tests/shell/windows_fixture.h"

namespace windows_test {
namespace {

using W = WindowID;

// The real splash, toast and sound code runs in the game's own scene, with time stepped by hand
// and a recording audio backend to ask what was played. The splash mutes all sound, fills its bar,
// then closes and raises EnterGame; a toast closes itself after a fixed time. The sound tests
// switch the shared SoundManager and read back both the audio and the saved switches. Time limits
// are checked from both sides, just before and just after the expected moment.
class SplashAndToast : public ShellSceneTest {
 protected:
  SplashAndToast() {
    GuideEventListener::Instance().AddListener(GuideTrigger::EnterGame,
                                               [this](GuideTrigger) { ++enterGame; });
  }
  // Counts the EnterGame triggers, so a test can tell one entry from a repeated one.
  int enterGame = 0;
};

// Every window of the game opens on its own layout with the game's real components and the data
// managers of a fresh player behind it.
TEST_F(SplashAndToast, TheSceneObjectsAndEveryWindowLayoutLoad) {
  ASSERT_TRUE(built);
  // The layouts name the game's components, and those read the data managers. Registration,
  // factories and player data therefore have to be in place before the first window is shown.
  RegisterGameComponents();
  InstallDataManagerFactories();
  InstanceDataManager::Instance().InitGameData(1);
  EXPECT_NE(engine.Find("UIRoot/UIPopUpWindowRoot"), nullptr);
  EXPECT_NE(engine.Find("ResourcePool"), nullptr);
  for (W id : UIResourceDefine::WindowIds()) {
    SCOPED_TRACE(ToString(id));
    // (A window that needs its payload closes again at once; it was still made and shown.)
    EXPECT_EQ(GameUIUtils::ToShowWindow(id, nullptr), ShowWindowResult::Shown);
    // Closes each window before the next one, so that no window is tested on top of another.
    GameUIUtils::CloseWindow(id);
  }
  // Gives errors raised after the show, in later frames, a chance to reach the log before it is
  // read.
  engine.RunFrames(6);
  // Windows shown without the payload they need say so, as the game does: the free-bonus window
  // with no bonus on offer and the shop box window without its row.
  std::vector<std::string> errors;
  for (const std::string& line : log.Errors()) {
    if (line.find("FreeBonusView :  model is ") == std::string::npos &&
        line != "ShopBoxViewModel is null, please check!") {
      errors.push_back(line);
    }
  }
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SplashAndToast, TheSplashFillsInAboutTwoPointSevenSecondsAndEntersTheGameOnce) {
  GameUIUtils::ShowWindow(W::SplashView);
  auto* splash = GameUIUtils::GetGameShownWindow<SplashView>(W::SplashView);
  ASSERT_NE(splash, nullptr);
  // The splash is destroyed during the test, so the raw pointer must not be used after the close.
  // The handle can still be asked whether its target lives.
  engine::Handle<SplashView> handle(splash);

  // The bar runs at 4/3.5 per second up to 0.3, about 0.26 s, and the remaining 0.7 at 1/3.5 per
  // second takes 2.45 s. That is about 2.7 s, between the checks at 2.6 s and 2.8 s.
  Seconds(2.6);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(W::SplashView));
  EXPECT_GT(splash->_Slider->Value(), 0.9f);
  EXPECT_EQ(enterGame, 0);
  Seconds(0.2);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::SplashView));
  EXPECT_EQ(enterGame, 1);
  Seconds(1.0);
  EXPECT_EQ(enterGame, 1) << "the frames of the fade do not close it again";
  EXPECT_FALSE(handle.Alive());
}

TEST_F(SplashAndToast, AHalfSecondFrameEarlyOnAddsFourTimesItsShare) {
  GameUIUtils::ShowWindow(W::SplashView);
  auto* splash = GameUIUtils::GetGameShownWindow<SplashView>(W::SplashView);
  Seconds(0.1);  // progress about 0.11
  const float before = splash->Progress();
  // The fourfold rate holds only while the progress is at most 0.3, so the long frame has to start
  // below that.
  ASSERT_LE(before, 0.3f);
  // One frame covers the whole half second. Its rate is chosen from the progress at its start, so
  // all of it counts fourfold, although the bar passes 0.3 on the way.
  engine.Manual()->AdvanceSeconds(0.5);
  engine.Frame();
  EXPECT_NEAR(splash->Progress() - before, 0.5f / 3.5f * 4.0f, 1e-4f);  // 0.57
}

TEST_F(SplashAndToast, TheSplashHoldsBackAllSoundUntilItIsFull) {
  auto& sound = SoundManager::Instance();
  ASSERT_EQ(audio->CurrentMusic(), "BGM_Normal") << "the scene's clip plays from the start";
  GameUIUtils::ShowWindow(W::SplashView);
  // The music stops within the show call, before any frame has run.
  EXPECT_EQ(audio->CurrentMusic(), "");
  sound.PlayAudioClip(AudioName::Button);
  EXPECT_EQ(Played("effect:Clip_Button"), 0) << "muted although the effects switch is on";

  Seconds(3.0);
  // The music comes back by itself when the splash ends; no switch is touched here.
  EXPECT_EQ(audio->CurrentMusic(), "BGM_Normal");
  sound.PlayAudioClip(AudioName::Button);
  EXPECT_EQ(Played("effect:Clip_Button"), 1);
}

TEST_F(SplashAndToast, AToastShowsItsTextForTwoAndAHalfSeconds) {
  GameUIUtils::ShowWindow(W::ToastView, std::make_shared<ToastModel>("No enough money."));
  auto* toast = GameUIUtils::GetGameShownWindow<ToastView>(W::ToastView);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->_DesLanel->Text(), "No enough money.");

  // A second toast while one is visible is not shown.
  GameUIUtils::ShowWindow(W::ToastView, std::make_shared<ToastModel>("No enough position."));
  EXPECT_EQ(GameUIUtils::GetGameShownWindow<ToastView>(W::ToastView)->ToastText(),
            "No enough money.");

  Seconds(2.45);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(W::ToastView));
  Seconds(0.1);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::ToastView));
}

TEST_F(SplashAndToast, AToastClosedEarlyDoesNotCloseItsSuccessor) {
  GameUIUtils::ShowWindow(W::ToastView, std::make_shared<ToastModel>("No enough money."));
  Seconds(2.0);
  GameUIUtils::CloseWindow(W::ToastView);
  GameUIUtils::ShowWindow(W::ToastView, std::make_shared<ToastModel>("No enough diamonds."));
  // The second toast opens at 2.0 s. At 3.0 s the first one's time, 2.5 s, has passed and must not
  // have closed it; at 4.6 s its own time, 2.0 + 2.5 = 4.5 s, is over.
  Seconds(1.0);  // past the first toast's 2.5 s
  ASSERT_TRUE(GameUIUtils::IsShowWindow(W::ToastView));
  EXPECT_EQ(GameUIUtils::GetGameShownWindow<ToastView>(W::ToastView)->ToastText(),
            "No enough diamonds.");
  Seconds(1.6);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(W::ToastView));
}

TEST_F(SplashAndToast, TheSwitchesGovernMusicAndEffects) {
  auto& sound = SoundManager::Instance();
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string music;  // playing afterwards
    bool effects;       // an effect plays afterwards
  };
  // The steps share one SoundManager and build on each other. The temporary silence stops effects
  // even though their switch is on, and switching the music on lifts it for both. In the last step
  // the music switch is still off, so BgmSlowDown starts nothing.
  const std::vector<Step> steps{
      {"effects off leave the music", [&] { sound.ChangeSoundState(false); }, "BGM_Normal", false},
      {"effects on again", [&] { sound.ChangeSoundState(true); }, "BGM_Normal", true},
      {"the temporary silence", [&] { sound.ChangeTmpMusicState(false); }, "", false},
      {"the music switch clears the silence", [&] { sound.ChangeMusicState(true); }, "BGM_Normal",
       true},
      {"music off", [&] { sound.ChangeMusicState(false); }, "", true},
      {"the normal music waits for the switch", [&] { sound.BgmSlowDown(); }, "", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(audio->CurrentMusic(), step.music);
    // The count covers the whole test, so each step looks at the difference.
    const int before = Played("effect:Clip_MergeTower");
    sound.PlayAudioClip(AudioName::MergeTower);
    EXPECT_EQ(Played("effect:Clip_MergeTower") - before, step.effects ? 1 : 0);
  }
  EXPECT_FALSE(CommonDataHanadler::Instance().CurrentMusicState()) << "the switch is saved";
  // The temporary silence also stopped the effects, but it is not saved as a switch: the stored
  // value is still the one set in the second step.
  EXPECT_TRUE(CommonDataHanadler::Instance().CurrentSoundState());
}

}  // namespace
}  // namespace windows_test
