#pragma once
// engine/ui/animation.h — the animation stand-ins: sprite-frame animations, keyframe clips with
// named events, a particle emitter and a skeletal-animation stand-in.
//
// All run in the UI's animation step (ui_system.h) while active and enabled, on game time.
// SpriteAnimation: swaps its Sprite's name through `frames` at `framesPerSecond`.
// Animation / AnimationClip: curves on properties of the object or of a child by path, and events
// at times; an event calls OnAnimationEvent on every running AnimationEventReceiver of the
// animated object, once each time play passes its time (an event at 0 fires on the first step).
// ParticleEmitter: bursts and a steady rate, particles with a lifetime; the live particles are
// readable and writable; IsAlive() answers whether it still emits or shows anything.
// SkeletonAnimation: named animations with durations from a JSON asset (no bones are moved; the
// figure is drawn as a placeholder), tracks with a current entry and a queue, loop, completion
// and end callbacks, sorting order.
// Not here: blending between clips or tracks, animation of arbitrary fields (only the listed
// properties), particle collisions.

#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/curve.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Sprite frames
// ---------------------------------------------------------------------------------------------

class SpriteAnimation : public Component, public Animated {
 public:
  std::vector<std::string> frames;
  float framesPerSecond = 30.0f;
  bool loop = true;
  bool playOnStart = true;
  std::function<void()> onFinished;

  void Play();
  void Pause() { playing_ = false; }
  // Back to the first frame (keeps playing or paused as it was).
  void ResetToBeginning();
  bool IsPlaying() const { return playing_; }
  int Frame() const { return frame_; }

  void Animate(double dt, double unscaledDt) override;

 protected:
  void Start() override;

 private:
  void Show();
  Handle<Sprite> sprite_;  // the object's first sprite, kept while it lives
  double time_ = 0.0;
  int frame_ = 0;
  bool playing_ = false;
};

// ---------------------------------------------------------------------------------------------
// Keyframe clips
// ---------------------------------------------------------------------------------------------

enum class ClipProperty {
  PositionX,
  PositionY,
  PositionZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  RotationZ,
  Alpha
};
enum class ClipWrap { Once, Loop, PingPong, ClampForever };

struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
};

struct AnimationClip {
  struct Track {
    std::string path;  // child path from the animated object; "" is the object itself
    ClipProperty property = ClipProperty::PositionX;
    AnimationCurve curve;
  };
  std::string name;
  float length = 1.0f;
  ClipWrap wrap = ClipWrap::Once;
  std::vector<Track> tracks;
  std::vector<AnimationEvent> events;  // sorted by time

  // {"name", "length", "wrap": "Once|Loop|PingPong|ClampForever", "tracks": [{"path",
  //  "property", "curve": {"keys": ...}}], "events": [{"time", "function", "string", "float",
  //  "int"}]}; nullopt with `error` on a broken clip.
  static std::optional<AnimationClip> FromJson(const nlohmann::ordered_json& json,
                                               std::string* error);
};

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

class Animation : public Component, public Animated {
 public:
  std::vector<AnimationClip> clips;
  std::string defaultClip;  // played on start when `playAutomatically`
  bool playAutomatically = true;
  float speed = 1.0f;

  // Plays the named clip from its start; false (logged) when there is no such clip.
  bool Play(std::string_view clip);
  void Stop();
  bool IsPlaying() const { return playing_; }
  bool IsPlaying(std::string_view clip) const;
  double Time() const { return time_; }
  // Applies the current clip at `time` seconds (no events).
  void SampleAt(double time);

  void Animate(double dt, double unscaledDt) override;

 protected:
  void Start() override;

 private:
  const AnimationClip* Current() const;
  void Apply(const AnimationClip& clip, double localTime);
  void FireEvents(const AnimationClip& clip, double from, double to, bool inclusiveFrom);

  int current_ = -1;
  double time_ = 0.0;
  bool playing_ = false;
  bool firstStep_ = false;
};

// ---------------------------------------------------------------------------------------------
// Particles
// ---------------------------------------------------------------------------------------------

struct Particle {
  Vec2 position;  // local units of the emitter
  Vec2 velocity;  // units per second
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 10.0f;
  Color color;
};

class ParticleEmitter : public Widget, public Animated {
 public:
  float emissionRate = 0.0f;  // per second while emitting
  int burstCount = 10;        // emitted at once by Play()
  float lifetime = 1.0f;
  float startSpeed = 200.0f;
  float spreadDegrees = 360.0f;  // around straight up
  float directionDegrees = 90.0f;
  float startSize = 12.0f;
  Vec2 gravity{0.0f, -300.0f};
  int maxParticles = 200;
  bool looping = false;       // keeps emitting at `emissionRate` until Stop
  float emitDuration = 0.0f;  // seconds of steady emission when not looping
  bool playOnAwake = false;
  unsigned seed = 1;

  void Play();
  // Stops emitting; live particles live out their lifetime.
  void Stop();
  void Clear() { particles_.clear(); }
  void Emit(int count);
  bool IsEmitting() const { return emitting_; }
  // Emitting or showing particles.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  std::vector<Particle>& Particles() { return particles_; }
  const std::vector<Particle>& Particles() const { return particles_; }

  void Animate(double dt, double unscaledDt) override;
  void Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) override;

 protected:
  void Awake() override;

 private:
  std::vector<Particle> particles_;
  std::mt19937 random_{1};
  bool emitting_ = false;
  double emitted_ = 0.0;  // fractional carry of the steady rate
  double emitTime_ = 0.0;
};

// ---------------------------------------------------------------------------------------------
// Skeletal-animation stand-in
// ---------------------------------------------------------------------------------------------

struct SkeletonData {
  std::string name;
  std::map<std::string, float, std::less<>> animations;  // name -> duration in seconds
  std::vector<std::string> skins;

  // {"animations": {"idle": 1.0, ...} or [{"name", "duration"}], "skins": ["default", ...]}.
  static std::optional<SkeletonData> FromJson(const nlohmann::ordered_json& json, std::string name,
                                              std::string* error);
  // The resource at `path` (cached per path for the process); null (logged) when missing/broken.
  static std::shared_ptr<const SkeletonData> Load(std::string_view path);
};

// A figure's step as the animation pass keeps it, apart from the figure (a crowd of walking
// figures then steps through one dense list): its sole track's time while it has exactly one
// track and nothing queued, the scales, and the times its step can move to without ending a pass
// or the animation. `quick`: such a step needs nothing else (the figure's depth is its sorting
// order already, the times are found).
struct FigureClock {
  double time = 0.0;
  double from = 0.0;  // [from, to): the times of the current pass, or before / after the end
  double to = 0.0;
  float figureScale = 1.0f;
  float entryScale = 1.0f;
  bool quick = false;
};

// What a track plays. Its time, scale, duration and loop are read and written through calls:
// while it is a figure's sole track its time lives in the figure's clock.
class TrackEntry {
 public:
  double TrackTime() const { return clock_ != nullptr ? clock_->time : trackTime_; }
  void SetTrackTime(double time);
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale);
  float Duration() const { return duration_; }
  void SetDuration(float seconds);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);

  float delay = 0.0f;
  std::string animation;
  std::function<void(TrackEntry&)> onComplete;  // each time a pass of the animation ends
  std::function<void(TrackEntry&)> onEnd;       // replaced, cleared, or (not looping) completed

 private:
  friend class SkeletonAnimation;
  // The clock's times are found again on its next step.
  void Changed() {
    if (clock_ != nullptr) clock_->quick = false;
  }
  double trackTime_ = 0.0;
  FigureClock* clock_ = nullptr;  // the figure's, while this is its sole track
  float timeScale_ = 1.0f;
  float duration_ = 0.0f;
  bool loop_ = false;
};

class SkeletonAnimation : public Widget, public Animated {
 public:
  SkeletonAnimation();
  ~SkeletonAnimation() override;
  SkeletonAnimation(const SkeletonAnimation&) = delete;
  SkeletonAnimation& operator=(const SkeletonAnimation&) = delete;

  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale);
  // Draws above widgets of lower sorting order in its panel: the figure's depth follows it on
  // its next step (set this, not the depth).
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);

 private:
  float timeScale_ = 1.0f;
  int sortingOrder_ = 0;
  TrackEntry* soleTrack_ = nullptr;
  FigureClock* clock_;  // the figure's own, in the figures' dense list; never null
  // The sole track's current pass of a looping animation: the times in [passFrom_, passTo_) are
  // those that share the pass of the last step's (floor(time / duration)), for `passDuration_`
  // (NaN: none found), so a step checks its new time without dividing.
  double passFrom_ = 0.0;
  double passTo_ = 0.0;
  float passDuration_ = std::numeric_limits<float>::quiet_NaN();

 public:
  std::string skeletonDataAsset;  // resource path of the SkeletonData; loaded on Awake
  std::string initialSkinName = "default";
  std::string startingAnimation;
  bool startingLoop = true;
  std::function<void(TrackEntry&)> onComplete;

  void SetData(std::shared_ptr<const SkeletonData> data);
  const SkeletonData* Data() const { return data_.get(); }
  bool HasAnimation(std::string_view name) const;

  // Replaces what the track plays; null (logged) for an unknown animation.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
  // Queues after the current entry (after it completes, plus `delay`).
  std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop,
                                           float delay);
  std::shared_ptr<TrackEntry> Current(int track) const;
  void ClearTrack(int track);
  void ClearTracks();
  const std::string& Skin() const { return skin_; }
  bool SetSkin(std::string_view skin);

  void Animate(double dt, double unscaledDt) override;
  DirectStep Direct() override;
  void Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) override;

 protected:
  void Awake() override;

 private:
  struct TrackState {
    std::shared_ptr<TrackEntry> current;
    std::deque<std::shared_ptr<TrackEntry>> queue;
  };
  std::shared_ptr<TrackEntry> MakeEntry(std::string_view name, bool loop);
  // Whether the sole track's step from `before` to `after` ends no pass (its fast path).
  bool StaysInPass(const TrackEntry& entry, double before, double after);
  // Every step that is not the usual figure's: tracks that complete, queue or are several.
  void StepTracks(double dt);
  void End(std::shared_ptr<TrackEntry> entry);
  // After every change of the tracks: the one track's current entry when there is exactly one
  // track and nothing queued on it, else nullptr; its time moves into the clock, the time of one
  // that stops being the sole track back into it.
  void RefreshSoleTrack();
  // Whether the clock's quick step serves from the sole track's time as it is now.
  void RefreshQuick();
  // Finds the pass of `time` for `entry` (the pass fields above); false when none is found.
  bool FindPass(const TrackEntry& entry, double time);
  // The figure's step from its clock when it needs nothing else.
  static bool QuickStep(void* clock, double dt);
  std::shared_ptr<const SkeletonData> data_;
  std::map<int, TrackState> tracks_;
  std::string skin_;
};

}  // namespace engine
