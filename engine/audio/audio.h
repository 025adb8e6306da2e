#pragma once
// engine/audio/audio.h — the engine's audio: one music source and one-shot effects, by clip name.
//
// Offers: AudioBackend (null and SDL2), Audio() for the process's current backend. The game has no
// sound files: the SDL2 backend plays a short generated tone per clip, its pitch chosen from a hash
// of the clip name, and loops a soft two-note figure for music. Volumes are 0..1.
// The null backend plays nothing; made for a test it records what was asked. The process's default
// (no device, the headless game) keeps no record: a long run plays an effect on every hit.
// Not here: the game's switches and clip names (the shell's sound manager), 3D sound, streaming.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `clip` as the music (replacing any), looping or once.
  virtual void PlayMusic(std::string_view clip, bool loop) = 0;
  virtual void StopMusic() = 0;
  virtual void PauseMusic(bool paused) = 0;
  virtual std::string CurrentMusic() const = 0;  // empty when none
  virtual void SetMusicVolume(float volume) = 0;
  virtual float MusicVolume() const = 0;
  // A one-shot effect at `volume` (times the effects volume).
  virtual void PlayEffect(std::string_view clip, float volume = 1.0f) = 0;
  virtual void SetEffectsVolume(float volume) = 0;
  virtual float EffectsVolume() const = 0;
};

class NullAudio final : public AudioBackend {
 public:
  explicit NullAudio(bool record = true) : record_(record) {}
  void PlayMusic(std::string_view clip, bool loop) override;
  void StopMusic() override { music_.clear(); }
  void PauseMusic(bool paused) override { paused_ = paused; }
  std::string CurrentMusic() const override { return music_; }
  void SetMusicVolume(float volume) override;
  float MusicVolume() const override { return musicVolume_; }
  void PlayEffect(std::string_view clip, float volume = 1.0f) override;
  void SetEffectsVolume(float volume) override;
  float EffectsVolume() const override { return effectsVolume_; }

  // What was asked, in order: "music:NAME", "effect:NAME" (empty when not recording).
  const std::vector<std::string>& Played() const { return played_; }
  bool MusicPaused() const { return paused_; }
  bool MusicLoops() const { return loop_; }

 private:
  std::string music_;
  bool loop_ = false;
  bool paused_ = false;
  bool record_ = true;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  std::vector<std::string> played_;
};

// Null (logged) when no audio device opens; callers then keep the null backend.
std::unique_ptr<AudioBackend> MakeSdlAudio();

// The process's backend (null until set).
AudioBackend& Audio();
void SetAudio(std::unique_ptr<AudioBackend> backend);

// The tone of a clip: frequency in Hz and length in seconds (exposed for tests).
struct Tone {
  float frequency;
  float seconds;
};
Tone ToneFor(std::string_view clip);

}  // namespace engine
