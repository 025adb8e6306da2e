/*
 * Turns clip names into short generated tones, with pitch and length taken from a hash of the
 * name. In the SDL backend the public calls only change state under a mutex; the sound is made
 * later, when SDL calls back into Mix, which moves each playing voice forward and drops the
 * finished effects. The silent backend keeps the same settings and can log the requests instead.
 * One backend is current for the process, a silent one until SetAudio replaces it.
 */
#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "engine/log.h"

namespace engine {

namespace {
// NaN is caught first because std::clamp would hand it back unchanged, and it would then spread
// into the mixed samples.
float Clamp01(float v) {
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Bytes are read as unsigned so that characters above 127 hash the same whether or not plain char
// is signed.
std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}
}  // namespace

Tone ToneFor(std::string_view clip) {
  // A pentatonic note from A3 up two octaves, so any two clips sound agreeable together.
  static constexpr int kSteps[] = {0, 2, 4, 7, 9};
  const std::uint32_t h = Fnv1a(clip);
  // Separate bits of the hash pick the step, the octave and the length. For example, step 7 in
  // octave 1 is note 19, about 659 Hz; lengths run from 0.08 to 0.20 seconds.
  const int note = kSteps[h % 5] + 12 * static_cast<int>((h >> 8) % 3);
  return {220.0f * std::pow(2.0f, static_cast<float>(note) / 12.0f),
          0.08f + 0.04f * static_cast<float>((h >> 16) % 4)};
}

// ---------------------------------------------------------------------------------------------
// Null backend
// ---------------------------------------------------------------------------------------------

void NullAudio::PlayMusic(std::string_view clip, bool loop) {
  music_ = std::string(clip);
  loop_ = loop;
  paused_ = false;
  if (record_) played_.push_back("music:" + music_);
}
void NullAudio::SetMusicVolume(float volume) {
  musicVolume_ = Clamp01(volume);
}
void NullAudio::PlayEffect(std::string_view clip, float /*volume*/) {
  if (record_) played_.push_back("effect:" + std::string(clip));
}
void NullAudio::SetEffectsVolume(float volume) {
  effectsVolume_ = Clamp01(volume);
}

// ---------------------------------------------------------------------------------------------
// SDL2 backend: a callback mixes the live voices under a lock
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kRate = 44100;

struct Voice {
  float frequency;
  std::int64_t length;  // samples; music loops over it
  std::int64_t pos = 0;
  float volume;
};

class SdlAudio final : public AudioBackend {
 public:
  // Closing the device first ends the callbacks before the mutex and voices they use are
  // destroyed. The two checks also let this undo an Open that failed halfway.
  ~SdlAudio() override {
    if (device_) SDL_CloseAudioDevice(device_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("audio: no audio subsystem: ") + SDL_GetError());
      return false;
    }
    started_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // With no obtained spec and no allowed changes, SDL converts to whatever the device needs, so
    // Mix can count on mono floats at kRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
      Log::Warning(std::string("audio: no audio device: ") + SDL_GetError());
      return false;
    }
    // SDL opens a device paused; callbacks deliver sound only from here on.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void PlayMusic(std::string_view clip, bool loop) override {
    std::lock_guard lock(mutex_);
    music_ = std::string(clip);
    musicLoop_ = loop;
    musicPaused_ = false;
    const Tone tone = ToneFor(clip);
    musicVoice_ = Voice{tone.frequency / 2.0f, kRate, 0, 1.0f};  // two half-second notes
  }
  void StopMusic() override {
    std::lock_guard lock(mutex_);
    // An empty name is what tells Mix that there is no music.
    music_.clear();
  }
  void PauseMusic(bool paused) override {
    std::lock_guard lock(mutex_);
    musicPaused_ = paused;
  }
  std::string CurrentMusic() const override {
    std::lock_guard lock(mutex_);
    return music_;
  }
  void SetMusicVolume(float volume) override {
    std::lock_guard lock(mutex_);
    musicVolume_ = Clamp01(volume);
  }
  float MusicVolume() const override {
    std::lock_guard lock(mutex_);
    return musicVolume_;
  }
  void PlayEffect(std::string_view clip, float volume) override {
    const Tone tone = ToneFor(clip);
    std::lock_guard lock(mutex_);
    // The cap bounds the work done in one callback, however many effects are asked for.
    if (effects_.size() >= 16) effects_.erase(effects_.begin());  // oldest goes first
    effects_.push_back(
        {tone.frequency, static_cast<std::int64_t>(tone.seconds * kRate), 0, Clamp01(volume)});
  }
  void SetEffectsVolume(float volume) override {
    std::lock_guard lock(mutex_);
    effectsVolume_ = Clamp01(volume);
  }
  float EffectsVolume() const override {
    std::lock_guard lock(mutex_);
    return effectsVolume_;
  }

 private:
  // The envelope rises over 5 ms and falls linearly to zero at the voice's length: halfway through
  // a 0.1 second tone it is 0.5.
  static float Sample(const Voice& v, std::int64_t pos) {
    // Sine with a short attack and a decay, so tones start and end without clicks.
    const float t = static_cast<float>(pos) / kRate;
    const float len = static_cast<float>(v.length) / kRate;
    const float env = std::min(1.0f, t / 0.005f) * std::max(0.0f, 1.0f - t / len);
    return std::sin(6.2831853f * v.frequency * t) * env;
  }

  static void Callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(sizeof(float)));
  }

  void Mix(float* out, int count) {
    std::lock_guard lock(mutex_);
    std::fill(out, out + count, 0.0f);
    for (Voice& v : effects_) {
      // The position lives in the voice, so an effect carries on over several callbacks: one of
      // about 3528 samples needs four buffers of 1024.
      for (int i = 0; i < count && v.pos < v.length; ++i, ++v.pos) {
        out[i] += 0.25f * effectsVolume_ * v.volume * Sample(v, v.pos);
      }
    }
    std::erase_if(effects_, [](const Voice& v) { return v.pos >= v.length; });
    if (!music_.empty() && !musicPaused_) {
      const std::int64_t half = musicVoice_.length / 2;
      for (int i = 0; i < count; ++i) {
        if (musicVoice_.pos >= musicVoice_.length) {
          // Music played once ends by clearing its name, so CurrentMusic turns empty and the rest
          // of the buffer holds effects only.
          if (!musicLoop_) {
            music_.clear();
            break;
          }
          musicVoice_.pos = 0;
        }
        // Two notes a fifth apart, each with its own envelope.
        Voice note = musicVoice_;
        note.length = half;
        std::int64_t p = musicVoice_.pos;
        // A clip tone of 440 Hz plays as 220 Hz for the first 22050 samples, then as 330 Hz with
        // its position counted from zero again.
        if (p >= half) {
          note.frequency *= 1.5f;
          p -= half;
        }
        out[i] += 0.12f * musicVolume_ * Sample(note, p);
        ++musicVoice_.pos;
      }
    }
  }

  // Guards the music and effect state shared with SDL's callback; mutable so that the const
  // getters can lock it too.
  mutable std::mutex mutex_;
  SDL_AudioDeviceID device_ = 0;
  bool started_ = false;
  std::string music_;
  bool musicLoop_ = false;
  bool musicPaused_ = false;
  Voice musicVoice_{0, 1, 0, 1};
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  std::vector<Voice> effects_;
};

std::unique_ptr<AudioBackend>& Current() {
  static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudio>(false);
  return backend;
}

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudio() {
  auto audio = std::make_unique<SdlAudio>();
  if (!audio->Open()) return nullptr;
  return audio;
}

AudioBackend& Audio() {
  return *Current();
}

// Destroys the previous backend, so a reference kept from Audio() must not be used afterwards.
// Null puts a silent backend in place, which keeps Audio() valid to dereference.
void SetAudio(std::unique_ptr<AudioBackend> backend) {
  Current() = backend ? std::move(backend) : std::make_unique<NullAudio>(false);
}

}  // namespace engine
