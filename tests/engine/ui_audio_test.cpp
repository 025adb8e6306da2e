#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

TEST(Audio, NullBackendRecordsAndClampsVolumes) {
  NullAudio audio;
  audio.PlayMusic("BGM_Normal", true);
  audio.PlayEffect("Clip_Merge");
  audio.SetMusicVolume(3.0f);
  audio.SetEffectsVolume(-1.0f);
  EXPECT_EQ(audio.Played(), (std::vector<std::string>{"music:BGM_Normal", "effect:Clip_Merge"}));
  EXPECT_EQ(audio.CurrentMusic(), "BGM_Normal");
  EXPECT_EQ(audio.MusicVolume(), 1.0f);
  EXPECT_EQ(audio.EffectsVolume(), 0.0f);
  audio.StopMusic();
  EXPECT_EQ(audio.CurrentMusic(), "");
}

// The default backend of a run without a device (the headless game) hears an effect on every hit
// for hours: it keeps the music's state but no list of what was played.
TEST(Audio, DefaultBackendKeepsNoRecord) {
  SetAudio(nullptr);
  auto* audio = dynamic_cast<NullAudio*>(&Audio());
  ASSERT_NE(audio, nullptr);
  audio->PlayMusic("BGM_Normal", true);
  for (int i = 0; i < 1000; ++i) audio->PlayEffect("Clip_Shoot");
  EXPECT_TRUE(audio->Played().empty());
  EXPECT_EQ(audio->CurrentMusic(), "BGM_Normal");
  EXPECT_TRUE(audio->MusicLoops());
}

TEST(Audio, SdlBackendOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto audio = MakeSdlAudio();
  ASSERT_NE(audio, nullptr);
  audio->PlayMusic("BGM_Up", true);
  for (int i = 0; i < 40; ++i) audio->PlayEffect("Clip_Shoot", 0.5f);  // more than the voice cap
  audio->PauseMusic(true);
  EXPECT_EQ(audio->CurrentMusic(), "BGM_Up");
  SetAudio(std::move(audio));
  EXPECT_EQ(Audio().CurrentMusic(), "BGM_Up");
  SetAudio(nullptr);  // back to the null backend, device closed
  EXPECT_EQ(Audio().CurrentMusic(), "");
}

TEST(Audio, TonesAreStablePerClip) {
  const Tone a = ToneFor("Clip_Merge");
  EXPECT_EQ(a.frequency, ToneFor("Clip_Merge").frequency);
  EXPECT_GE(a.frequency, 220.0f);
  EXPECT_LE(a.seconds, 0.2f);
}

}  // namespace
}  // namespace engine
