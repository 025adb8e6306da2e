/*
 * Decides what is heard and passes it to the engine's audio backend. Changes to the music switch,
 * the temporary switch or the background clip end in MusicRule, which starts or stops the source.
 * Effects are tested against their switches only when asked for, so switching them off does not
 * cut one already handed over. Awake reads the saved switches before it first applies the rule.
 */
#include "shell/SoundManager.h"

#include "data/store/CommonDataHanadler.h"
#include "engine/audio/audio.h"

// ==== the source ================================================================================

void SoundSource::Play() {
  if (clip == nullptr) return;
  engine::AudioBackend& audio = engine::Audio();
  // The flag alone is not enough: if the backend now plays another track, this clip is started
  // again, while the same track is left running.
  if (!isPlaying || audio.CurrentMusic() != clip->name) audio.PlayMusic(clip->name, true);
  isPlaying = true;
}

void SoundSource::Stop() {
  if (isPlaying) engine::Audio().StopMusic();
  isPlaying = false;
}

void SoundSource::PlayOneShot(const AudioClip& effect, float volumeScale) const {
  engine::Audio().PlayEffect(effect.name, volume * volumeScale);
}

// ==== the manager ===============================================================================

void SoundManager::Awake() {
  if (!startClip.empty()) {
    if (auto name = Parse<AudioName>(startClip))
      _AudioSource.clip = GetAudioClipByName(*name, true);
  }
  const CommonDataHanadler& saved = CommonDataHanadler::Instance();
  musicOpen = saved.CurrentMusicState();
  soundOpen = saved.CurrentSoundState();
  MusicRule();
}

void SoundManager::Start() {
  _AudioSource.volume = volume;
  engine::Audio().SetMusicVolume(volume);
}

void SoundManager::MusicRule() {
  if (musicOpen && tmpMusic) {
    _AudioSource.Play();
  } else {
    _AudioSource.Stop();
  }
}

void SoundManager::ChangeMusicState(bool isMusicOpen) {
  musicOpen = isMusicOpen;
  // Setting the music switch, on or off, also lifts a temporary hold, so effects can sound again
  // even with the music off.
  tmpMusic = true;
  CommonDataHanadler::Instance().SetCurrentMusicState(isMusicOpen);
  MusicRule();
}

void SoundManager::ChangeSoundState(bool isSoundOpen) {
  soundOpen = isSoundOpen;
  CommonDataHanadler::Instance().SetCurrentSoundState(isSoundOpen);
}

void SoundManager::ChangeTmpMusicState(bool isMusicOpen) {
  tmpMusic = isMusicOpen;
  MusicRule();
}

void SoundManager::BgmSlowDown() {
  PlayNormalBGM = true;
  auto clip = GetAudioClipByName(AudioName::BGM_Normal, true);
  // A missing clip is null here: the old music stops and Play then finds nothing to start.
  if (clip != _AudioSource.clip) {
    // A new clip on the source: it starts from the music rule.
    _AudioSource.Stop();
    _AudioSource.clip = std::move(clip);
  }
  MusicRule();
}

void SoundManager::PlayAudioClip(AudioName name) {
  if (!soundOpen || !tmpMusic) return;
  // With a source volume of 0.4 the effect goes out at 0.8; the product is not clamped here.
  if (auto clip = GetAudioClipByName(name, false)) _AudioSource.PlayOneShot(*clip, 2.0f);
}

void SoundManager::PlayAtkEnemyClip(bool isCrit) {
  PlayAudioClip(isCrit ? AudioName::AtkEnemyCrit : AudioName::AtkEnemy_1);
}

std::shared_ptr<const AudioClip> SoundManager::GetAudioClipByName(AudioName name,
                                                                  bool isBGM) const {
  return PoolManager::Instance().LoadAudioClip(name, isBGM);
}
