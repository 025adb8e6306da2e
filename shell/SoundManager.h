#pragma once
// shell/SoundManager.h — the background music and the sound effects, through one audio source.
//
// Two player switches (music, effects; both saved) and one temporary switch with which the splash
// screen holds back all sound while it shows. The music rule: the source plays its clip while the
// music switch and the temporary switch are both on, and stops otherwise. Effects play once over
// the music, only while the effects switch and the temporary switch are both on.
// Clips come from the pool manager's clip cache; a missing clip is logged there and plays nothing.
// The source drives the engine's audio backend (music channel and one-shot effects).
// Not here: the settings window that flips the switches, mixing and 3D sound.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/AudioName.h"
#include "shell/MonoSingleton.h"
#include "shell/PoolManager.h"

// The scene's one audio source: a clip, a volume, and whether it plays.
struct SoundSource {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;
  bool isPlaying = false;

  // Starts the clip as looping music (a source already playing that clip goes on).
  void Play();
  void Stop();
  // One effect over whatever plays; `volumeScale` multiplies the source volume.
  void PlayOneShot(const AudioClip& effect, float volumeScale) const;
};

class SoundManager : public Utils::MonoSingleton<SoundManager> {
 public:
  bool MusicState() const { return musicOpen; }
  bool SoundState() const { return soundOpen; }

  void ChangeMusicState(bool isMusicOpen);
  void ChangeSoundState(bool isSoundOpen);
  void ChangeTmpMusicState(bool isMusicOpen);
  void BgmSlowDown();
  void PlayAudioClip(AudioName name);
  void PlayAtkEnemyClip(bool isCrit);
  std::shared_ptr<const AudioClip> GetAudioClipByName(AudioName name, bool isBGM) const;

  // --- scene settings ---
  SoundSource _AudioSource;
  float volume = 1.0f;
  // The clip the scene gives the source before BgmSlowDown (a music clip's member name).
  std::string startClip;

  bool PlayNormalBGM = false;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void MusicRule();

  bool musicOpen = true;
  bool soundOpen = true;
  bool tmpMusic = true;
};
