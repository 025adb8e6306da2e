#include "engine/ui/animation.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <span>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/collider.h"
#include "engine/ui/screen.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// SpriteAnimation
// ---------------------------------------------------------------------------------------------

void SpriteAnimation::Start() {
  if (playOnStart) Play();
  Show();
}

// Goes on from the present time and does not rewind. After a run that finished, ResetToBeginning
// has to come first, or the next step finds the time past the end and finishes again.
void SpriteAnimation::Play() {
  playing_ = true;
}

void SpriteAnimation::ResetToBeginning() {
  time_ = 0.0;
  frame_ = 0;
  Show();
}

void SpriteAnimation::Show() {
  if (frames.empty()) return;
  // Components are only ever added after the others: while the sprite found lives, it stays
  // the first one of the object.
  Sprite* s = sprite_.Get();
  // The lookup runs again whenever the handle yields no sprite, so one added later or put in place
  // of another is picked up.
  if (s == nullptr) {
    s = GetComponent<Sprite>();
    sprite_ = s;
  }
  if (s == nullptr) return;
  // The frame is clamped because the list may have become shorter since frame_ was computed.
  const std::string& name =
      frames[static_cast<std::size_t>(std::clamp(frame_, 0, static_cast<int>(frames.size()) - 1))];
  if (s->spriteName != name) s->spriteName = name;
}

void SpriteAnimation::Animate(double dt, double) {
  // A rate of zero or less has no frame length, and the wrap below divides by the rate.
  if (!playing_ || frames.empty() || framesPerSecond <= 0.0f) return;
  time_ += dt;
  const int count = static_cast<int>(frames.size());
  // The small addend makes up for rounding: a product that should be 3 but comes out as
  // 2.9999999999 still gives frame 3.
  auto index = static_cast<long long>(std::floor(time_ * framesPerSecond + 1e-9));
  if (index >= count) {
    if (loop) {
      // Frame and time wrap together. With 4 frames at 8 per second and a time of 0.55, the index
      // 4 becomes 0 and the time 0.05, so the surplus is kept and the clock stays small.
      index %= count;
      time_ = std::fmod(time_, static_cast<double>(count) / framesPerSecond);
    } else {
      frame_ = count - 1;
      Show();
      // Cleared before the callback, so that a callback which rewinds and plays again is not
      // switched off afterwards.
      playing_ = false;
      if (onFinished) onFinished();
      return;
    }
  }
  frame_ = static_cast<int>(index);
  Show();
}

// ---------------------------------------------------------------------------------------------
// Keyframe clips
// ---------------------------------------------------------------------------------------------

namespace {

// Looks a text up in a table of names, with case counting. On a value that is no text or an
// unknown name, out keeps what it had.
template <class E>
bool ParseName(const nlohmann::ordered_json& j, const std::vector<std::pair<const char*, E>>& names,
               E& out) {
  if (!j.is_string()) return false;
  for (const auto& [text, value] : names) {
    if (j.get<std::string>() == text) {
      out = value;
      return true;
    }
  }
  return false;
}

const std::vector<std::pair<const char*, ClipProperty>> kProperties = {
    {"position.x", ClipProperty::PositionX}, {"position.y", ClipProperty::PositionY},
    {"position.z", ClipProperty::PositionZ}, {"scale.x", ClipProperty::ScaleX},
    {"scale.y", ClipProperty::ScaleY},       {"scale.z", ClipProperty::ScaleZ},
    {"rotation.z", ClipProperty::RotationZ}, {"alpha", ClipProperty::Alpha}};
const std::vector<std::pair<const char*, ClipWrap>> kWraps = {
    {"Once", ClipWrap::Once},
    {"Loop", ClipWrap::Loop},
    {"PingPong", ClipWrap::PingPong},
    {"ClampForever", ClipWrap::ClampForever}};

}  // namespace

// Builds the clip piece by piece and gives up at the first malformed part, so a caller gets a
// whole clip or none. A missing name, length, wrap, track list or event list is accepted and
// leaves the member's default.
std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::ordered_json& j,
                                                     std::string* error) {
  auto fail = [error](std::string text) -> std::optional<AnimationClip> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  if (!j.is_object()) return fail("a clip is not an object");
  AnimationClip clip;
  if (j.contains("name")) {
    if (!j["name"].is_string()) return fail("\"name\" is not a text");
    clip.name = j["name"].get<std::string>();
  }
  if (j.contains("length")) {
    // Written as a negated comparison so that a NaN is refused along with negative lengths.
    if (!j["length"].is_number() || !(j["length"].get<float>() >= 0.0f)) {
      return fail("\"length\" is not a number of seconds");
    }
    clip.length = j["length"].get<float>();
  }
  if (j.contains("wrap") && !ParseName(j["wrap"], kWraps, clip.wrap))
    return fail("unknown \"wrap\"");
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) return fail("\"tracks\" is not an array");
    for (const auto& t : j["tracks"]) {
      Track track;
      if (!t.is_object()) return fail("a track is not an object");
      if (t.contains("path")) {
        if (!t["path"].is_string()) return fail("a track path is not a text");
        track.path = t["path"].get<std::string>();
      }
      if (!t.contains("property") || !ParseName(t["property"], kProperties, track.property)) {
        return fail("a track has no known \"property\"");
      }
      if (!t.contains("curve")) return fail("a track has no \"curve\"");
      // The curve parser's own text is passed on behind a prefix that says where it came from.
      std::string curveError;
      auto curve = AnimationCurve::FromJson(t["curve"], &curveError);
      if (!curve) return fail("track curve: " + curveError);
      track.curve = std::move(*curve);
      clip.tracks.push_back(std::move(track));
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) return fail("\"events\" is not an array");
    for (const auto& e : j["events"]) {
      AnimationEvent ev;
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() ||
          !e.contains("function") || !e["function"].is_string()) {
        return fail("an event needs a \"time\" and a \"function\"");
      }
      ev.time = e["time"].get<float>();
      ev.functionName = e["function"].get<std::string>();
      // The three parameters are optional: one of the wrong type is passed over and keeps its
      // default, while a wrong time or function name above rejects the clip.
      if (e.contains("string") && e["string"].is_string())
        ev.stringParameter = e["string"].get<std::string>();
      if (e.contains("float") && e["float"].is_number())
        ev.floatParameter = e["float"].get<float>();
      if (e.contains("int") && e["int"].is_number_integer()) ev.intParameter = e["int"].get<int>();
      clip.events.push_back(std::move(ev));
    }
    // FireEvents walks the list in its stored order, so sorting here makes events of one step fire
    // by time. The stable sort keeps events of equal time in the order of the JSON.
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  return clip;
}

// A clip that was started before Start ran is left playing instead of being replaced by the
// default one.
void Animation::Start() {
  if (playAutomatically && !defaultClip.empty() && !playing_) Play(defaultClip);
}

// The clip is held as an index and checked at each call, so a list that has become shorter gives
// nullptr instead of a stale element.
const AnimationClip* Animation::Current() const {
  return current_ >= 0 && current_ < static_cast<int>(clips.size())
             ? &clips[static_cast<std::size_t>(current_)]
             : nullptr;
}

// Starts the first clip of that name from time 0 and poses the objects at once, without waiting
// for the next step. Events at time 0 do not fire here: firstStep_ makes the next Animate include
// them. An unknown name is logged and leaves the clip that was playing untouched.
bool Animation::Play(std::string_view clip) {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == clip) {
      current_ = static_cast<int>(i);
      time_ = 0.0;
      playing_ = true;
      firstStep_ = true;
      Apply(clips[i], 0.0);
      return true;
    }
  }
  Log::Error("animation of '" + Owner().Name() + "': no clip \"" + std::string(clip) + "\"");
  return false;
}

// The clip stays the current one and the objects keep their pose, so SampleAt still works
// afterwards.
void Animation::Stop() {
  playing_ = false;
}

bool Animation::IsPlaying(std::string_view clip) const {
  const AnimationClip* c = Current();
  return playing_ && c != nullptr && c->name == clip;
}

// Poses the objects for a time without moving the clip's own clock and without firing events.
void Animation::SampleAt(double time) {
  if (const AnimationClip* c = Current()) Apply(*c, time);
}

// Maps the running time into the clip and writes the value of each track to its object. Paths are
// looked up at every call, so children may come and go; a track whose object is not found is
// passed over.
void Animation::Apply(const AnimationClip& clip, double time) {
  double local = time;
  const double length = clip.length;
  if (length > 0.0) {
    switch (clip.wrap) {
      case ClipWrap::Loop:
        local = std::fmod(time, length);
        break;
      case ClipWrap::PingPong: {
        // One cycle is forth and back, twice the length. With length 2, time 3 lies on the way
        // back and gives 4 - 3 = 1, and time 5 is 1 into the next cycle.
        const double m = std::fmod(time, 2.0 * length);
        local = m <= length ? m : 2.0 * length - m;
        break;
      }
      default:
        // Once and ClampForever both hold the last pose; they differ in whether Animate ends the
        // playing.
        local = std::min(time, length);
        break;
    }
  }
  const auto t = static_cast<float>(local);
  for (const AnimationClip::Track& track : clip.tracks) {
    GameObject* target = track.path.empty() ? &Owner() : Owner().FindChild(track.path);
    if (target == nullptr) continue;
    const float v = track.curve.Evaluate(t);
    // The setters take whole vectors while a track drives one component. The values are read
    // afresh for each track, so position.x and position.y tracks of one object add up instead of
    // undoing each other.
    Vec3 p = target->LocalPosition();
    Vec3 s = target->LocalScale();
    Vec3 r = target->LocalEulerAngles();
    switch (track.property) {
      case ClipProperty::PositionX:
        p.x = v;
        target->SetLocalPosition(p);
        break;
      case ClipProperty::PositionY:
        p.y = v;
        target->SetLocalPosition(p);
        break;
      case ClipProperty::PositionZ:
        p.z = v;
        target->SetLocalPosition(p);
        break;
      case ClipProperty::ScaleX:
        s.x = v;
        target->SetLocalScale(s);
        break;
      case ClipProperty::ScaleY:
        s.y = v;
        target->SetLocalScale(s);
        break;
      case ClipProperty::ScaleZ:
        s.z = v;
        target->SetLocalScale(s);
        break;
      case ClipProperty::RotationZ:
        r.z = v;
        target->SetLocalEulerAngles(r);
        break;
      case ClipProperty::Alpha:
        // Alpha goes to the object's widget if it has one, else to its panel; with neither, the
        // track has no effect.
        if (Widget* w = target->GetComponent<Widget>())
          w->color.a = v;
        else if (Panel* pn = target->GetComponent<Panel>())
          pn->alpha = v;
        break;
    }
  }
}

// Calls the owner's enabled receivers for the events in (from, to], or [from, to] when
// inclusiveFrom is set. The open start keeps neighbouring steps from firing an event twice: one at
// 0.5 fires in the step from 0.4 to 0.5 and not in the one from 0.5 to 0.6. Times are within the
// clip.
void Animation::FireEvents(const AnimationClip& clip, double from, double to, bool inclusiveFrom) {
  Handle<Component> self(this);
  for (const AnimationEvent& e : clip.events) {
    const double t = e.time;
    const bool inside = (inclusiveFrom ? t >= from : t > from) && t <= to;
    if (!inside) continue;
    for (Component* c : Owner().Components()) {
      auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
      if (receiver == nullptr || !c->IsActiveAndEnabled()) continue;
      Engine::Current().Guard("animation event " + e.functionName, c,
                              [&] { receiver->OnAnimationEvent(e); });
      // A receiver may have destroyed this component, and the owner and the clip read by the loop
      // would be gone with it.
      if (!self.Alive()) return;
    }
  }
}

void Animation::Animate(double dt, double) {
  const AnimationClip* clip = Current();
  if (!playing_ || clip == nullptr) return;
  // Remembered because a receiver may start another clip while events fire. The rest of this step
  // then must not fire the old clip's events or end the new one.
  const int playingIndex = current_;
  const double before = time_;
  time_ += dt * speed;
  const double length = clip->length;
  // True for the first step after Play, which takes in events at the very start of the clip.
  const bool first = std::exchange(firstStep_, false);
  Apply(*clip, time_);
  // Events by the time within the clip; a looping clip passes its events once per pass.
  if (clip->wrap == ClipWrap::Loop && length > 0.0) {
    // The step is cut at pass ends. With length 1 and a step from 0.9 to 2.2, the calls cover 0.9
    // to 1, then 0 to 1, then 0 to 0.2, so a long frame still fires the events of the passes it
    // jumps over.
    double a = before;
    bool inclusive = first;
    while (a < time_ && playing_ && current_ == playingIndex) {
      // The addend counts a quotient just under a whole number, such as 2.9999999999999996, as the
      // start of the next pass; otherwise rounding could leave a sliver of the old one.
      const double passStart = std::floor(a / length + 1e-12) * length;
      const double passEnd = std::min(time_, passStart + length);
      FireEvents(*clip, a - passStart, passEnd - passStart, inclusive);
      inclusive = true;  // the next pass starts at its time 0
      if (passEnd >= time_) break;
      a = passEnd;
    }
    return;
  }
  // Both ends are capped at the length. Once the time is past it, the interval is empty and
  // nothing more fires, also for a PingPong clip on its way back.
  FireEvents(*clip, std::min(before, length), std::min(time_, length), first);
  // The time is read again after the events: a receiver that restarted this same clip has set it
  // to 0, and the clip goes on playing.
  if (current_ == playingIndex && (clip->wrap == ClipWrap::Once) && time_ >= length)
    playing_ = false;
}

// ---------------------------------------------------------------------------------------------
// ParticleEmitter
// ---------------------------------------------------------------------------------------------

void ParticleEmitter::Awake() {
  // Seeded before Play, whose burst already draws from the generator, so equal seeds and settings
  // start with equal particles.
  random_.seed(seed);
  if (playOnAwake) Play();
}

// Restarts the emission clock and sends out the burst at once; particles already flying stay. With
// no looping and no duration the emitter gives just the burst, since emitting_ stays false.
void ParticleEmitter::Play() {
  emitting_ = looping || emitDuration > 0.0f;
  emitTime_ = 0.0;
  emitted_ = 0.0;
  Emit(burstCount);
}

// Ends the emission only; the particles in flight live out their time in Animate.
void ParticleEmitter::Stop() {
  emitting_ = false;
}

// Adds up to count particles and drops the surplus once maxParticles is reached. A count of zero
// or less adds nothing.
void ParticleEmitter::Emit(int count) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // The spread lies evenly around the direction: 90 degrees with a spread of 30 gives angles
    // from 75 to 105. Speeds come out between half and full startSpeed, lifetimes between three
    // quarters and all of lifetime.
    const float angle =
        (directionDegrees + (unit(random_) - 0.5f) * spreadDegrees) * 3.14159265f / 180.0f;
    const float speedScale = 0.5f + 0.5f * unit(random_);
    Particle p;
    p.velocity = {std::cos(angle) * startSpeed * speedScale,
                  std::sin(angle) * startSpeed * speedScale};
    p.lifetime = lifetime * (0.75f + 0.25f * unit(random_));
    p.size = startSize;
    p.color = color;
    particles_.push_back(p);
  }
}

// Moves and ages the old particles first, then removes the expired ones, then emits. That order
// frees places under maxParticles for the new ones and lets them be drawn once at age 0.
void ParticleEmitter::Animate(double dt, double) {
  const auto fdt = static_cast<float>(dt);
  for (Particle& p : particles_) {
    p.age += fdt;
    p.velocity.x += gravity.x * fdt;
    p.velocity.y += gravity.y * fdt;
    p.position.x += p.velocity.x * fdt;
    p.position.y += p.velocity.y * fdt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!emitting_) return;
  emitTime_ += dt;
  emitted_ += dt * emissionRate;
  // The fraction is carried over, so low rates work at high frame rates. At 20 a second and steps
  // of 0.03, the first step has 0.6 and emits none; the second reaches 1.2, emits one and keeps
  // 0.2.
  const int n = static_cast<int>(std::floor(emitted_));
  emitted_ -= n;
  Emit(n);
  if (!looping && emitTime_ >= emitDuration) emitting_ = false;
}

// Positions are local to the owner and transformed here, so the particles in flight move along
// with it. They fade linearly to nothing over their lifetime.
void ParticleEmitter::Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) {
  const Affine m = Owner().LocalToWorld();
  for (const Particle& p : particles_) {
    const float fade = p.lifetime > 0 ? 1.0f - p.age / p.lifetime : 0.0f;
    const Vec3 c = Screen::WorldToScreen(m.TransformPoint({p.position.x, p.position.y}));
    const Vec3 edge =
        Screen::WorldToScreen(m.TransformPoint({p.position.x + p.size, p.position.y}));
    // The size is measured on screen, between the centre and a point one size to its right, so
    // scale and camera count. It is the full width: points 10 apart give a radius of 5, and the
    // floor keeps the ellipse at least 1 wide.
    const float r = std::max(1.0f, std::fabs(edge.x - c.x)) / 2;
    DrawItem item;
    item.rect = {c.x - r, c.y - r, 2 * r, 2 * r};
    item.color = p.color;
    item.color.a = p.color.a * alpha * fade;
    item.shape = PlaceholderShape::Ellipse;
    item.clip = clip;
    list.items.push_back(std::move(item));
  }
}

// ---------------------------------------------------------------------------------------------
// Skeleton stand-in
// ---------------------------------------------------------------------------------------------

std::optional<SkeletonData> SkeletonData::FromJson(const nlohmann::ordered_json& j,
                                                   std::string name, std::string* error) {
  // Two layouts are accepted for the animations: an object of name and duration pairs, or an array
  // of objects with a name and a duration.
  auto fail = [error](std::string text) -> std::optional<SkeletonData> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  if (!j.is_object() || !j.contains("animations")) return fail("a skeleton needs \"animations\"");
  SkeletonData data;
  data.name = std::move(name);
  const auto& anims = j["animations"];
  // Refuses a duration that is negative or not finite, as a number too large for a float becomes.
  // For a name given twice, emplace keeps the first duration.
  auto add = [&](const std::string& n, const nlohmann::ordered_json& d) {
    if (!d.is_number() || !(d.get<float>() >= 0.0f) || !std::isfinite(d.get<float>())) return false;
    data.animations.emplace(n, d.get<float>());
    return true;
  };
  if (anims.is_object()) {
    for (const auto& [n, d] : anims.items()) {
      if (!add(n, d)) return fail("animation \"" + n + "\" has no duration in seconds");
    }
  } else if (anims.is_array()) {
    for (const auto& a : anims) {
      // The order of the tests matters: reading a missing key of a constant JSON object is
      // undefined, so contains has to come before the brackets.
      if (!a.is_object() || !a.contains("name") || !a["name"].is_string() ||
          !a.contains("duration") || !add(a["name"].get<std::string>(), a["duration"])) {
        return fail("an animation needs a \"name\" and a \"duration\" in seconds");
      }
    }
  } else {
    return fail("\"animations\" is neither an object nor an array");
  }
  if (j.contains("skins") && j["skins"].is_array()) {
    // Skins are read leniently: entries that are no texts are left out and do not fail the
    // skeleton.
    for (const auto& s : j["skins"]) {
      if (s.is_string()) data.skins.push_back(s.get<std::string>());
    }
  }
  if (data.skins.empty()) data.skins.push_back("default");
  return data;
}

// Hands out one shared copy per path, kept for the life of the program. The lock is held while
// loading, so two callers asking for the same path do not both parse it. Failures are not
// remembered: the next call tries, and logs, again.
std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto json = Resources::LoadJson(path);
  if (!json) {
    Log::Error("skeleton " + std::string(path) + ": missing or not JSON");
    return nullptr;
  }
  std::string error;
  auto data = FromJson(*json, std::string(path), &error);
  if (!data) {
    Log::Error("skeleton " + std::string(path) + ": " + error);
    return nullptr;
  }
  auto shared = std::make_shared<const SkeletonData>(std::move(*data));
  cache.emplace(std::string(path), shared);
  return shared;
}

namespace {

// The figures' clocks, side by side in chunks that never move, the freed ones handed out again:
// the animation pass steps a crowd of figures through a few kilobytes of them.
class FigureClocks {
 public:
  static FigureClocks& Get() {
    static FigureClocks clocks;
    return clocks;
  }
  FigureClock* Take() {
    if (free_.empty()) {
      chunks_.push_back(std::make_unique<FigureClock[]>(kChunk));
      FigureClock* chunk = chunks_.back().get();
      // Pushed from the last to the first, so that popping from the back hands out ascending
      // addresses and figures made together have neighbouring clocks.
      for (std::size_t i = kChunk; i-- > 0;) free_.push_back(chunk + i);
    }
    FigureClock* clock = free_.back();
    free_.pop_back();
    *clock = FigureClock{};
    return clock;
  }
  // The clock goes to the next caller of Take, which resets it, so the giver must hold no pointer
  // to it any longer.
  void Give(FigureClock* clock) { free_.push_back(clock); }

 private:
  static constexpr std::size_t kChunk = 128;
  std::vector<std::unique_ptr<FigureClock[]>> chunks_;
  std::vector<FigureClock*> free_;
};

}  // namespace

// The time has one home at a time: the figure's clock while this entry is its sole track, else the
// entry. Quick steps stop because their interval fits the old time. With duration 1 and the
// interval from 2 to 3, a time set to 1.95 and a step of 0.1 would land inside it and hide the
// completion at 2.
void TrackEntry::SetTrackTime(double time) {
  if (clock_ != nullptr) {
    clock_->time = time;
    clock_->quick = false;
  } else {
    trackTime_ = time;
  }
}

// Kept twice: Animate reads the entry's copy and QuickStep the clock's, so both must change
// together. The interval of a pass does not depend on the scale and stays valid.
void TrackEntry::SetTimeScale(float scale) {
  timeScale_ = scale;
  if (clock_ != nullptr) clock_->entryScale = scale;
}

// Unlike the scale, the duration and the loop flag decide where passes end, so both setters call
// Changed once the new value is stored.
void TrackEntry::SetDuration(float seconds) {
  duration_ = seconds;
  Changed();
}

void TrackEntry::SetLoop(bool loop) {
  loop_ = loop;
  Changed();
}

// The clock is held for the component's whole life, which lets Direct hand out its address.
SkeletonAnimation::SkeletonAnimation() : clock_(FigureClocks::Get().Take()) {}

SkeletonAnimation::~SkeletonAnimation() {
  // An entry held elsewhere keeps its time.
  if (soleTrack_ != nullptr) {
    soleTrack_->trackTime_ = clock_->time;
    soleTrack_->clock_ = nullptr;
  }
  // Given back after the entry has taken its time from it and let go, since the next figure may
  // get this clock.
  FigureClocks::Get().Give(clock_);
}

void SkeletonAnimation::SetTimeScale(float scale) {
  timeScale_ = scale;
  clock_->figureScale = scale;
}

void SkeletonAnimation::SetSortingOrder(int order) {
  sortingOrder_ = order;
  clock_->quick = false;  // the next step writes the depth
}

// Data handed over through SetData beforehand takes precedence over the asset name. The starting
// animation needs the data, so it comes after the loading.
void SkeletonAnimation::Awake() {
  if (!data_ && !skeletonDataAsset.empty()) data_ = SkeletonData::Load(skeletonDataAsset);
  skin_ = initialSkinName;
  if (!startingAnimation.empty() && data_) SetAnimation(0, startingAnimation, startingLoop);
}

// The tracks end first because their entries carry durations copied from the old data; their onEnd
// callbacks still see that data.
void SkeletonAnimation::SetData(std::shared_ptr<const SkeletonData> data) {
  ClearTracks();
  data_ = std::move(data);
}

bool SkeletonAnimation::HasAnimation(std::string_view name) const {
  return data_ && data_->animations.find(name) != data_->animations.end();
}

bool SkeletonAnimation::SetSkin(std::string_view skin) {
  if (!data_ || std::find(data_->skins.begin(), data_->skins.end(), skin) == data_->skins.end()) {
    return false;
  }
  skin_ = std::string(skin);
  return true;
}

// Makes an entry that belongs to no track yet and keeps its own time; RefreshSoleTrack ties it to
// the clock later if it becomes the sole track. An unknown name is logged and gives nullptr.
std::shared_ptr<TrackEntry> SkeletonAnimation::MakeEntry(std::string_view name, bool loop) {
  if (!HasAnimation(name)) {
    Log::Error("skeleton of '" + Owner().Name() + "': no animation \"" + std::string(name) + "\"");
    return nullptr;
  }
  auto entry = std::make_shared<TrackEntry>();
  entry->animation = std::string(name);
  entry->duration_ = data_->animations.find(name)->second;
  entry->loop_ = loop;
  return entry;
}

// The entry is taken by value, so it outlives a callback that drops the other references to it.
void SkeletonAnimation::End(std::shared_ptr<TrackEntry> entry) {
  if (entry && entry->onEnd) {
    Engine::Current().Guard("skeleton end", this, [&] { entry->onEnd(*entry); });
  }
}

// Replaces the track's entry and throws its queue away. An unknown name returns before anything is
// touched, so the old animation runs on.
std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, std::string_view name,
                                                            bool loop) {
  auto entry = MakeEntry(name, loop);
  if (!entry) return nullptr;
  TrackState& state = tracks_[track];
  // The old entries are moved out and held here for two reasons: RefreshSoleTrack still writes the
  // time back into the old sole entry, and onEnd may change this track again, so the new state
  // must be complete before End runs. state is not used after that.
  auto old = std::exchange(state.current, entry);
  auto queued = std::exchange(state.queue, {});
  RefreshSoleTrack();
  End(old);
  for (auto& q : queued) End(q);
  return entry;
}

// On an empty track the entry becomes current at once and its delay is not waited for; otherwise
// it joins the queue, which also takes the figure off the quick path. A negative delay counts as
// 0.
std::shared_ptr<TrackEntry> SkeletonAnimation::AddAnimation(int track, std::string_view name,
                                                            bool loop, float delay) {
  auto entry = MakeEntry(name, loop);
  if (!entry) return nullptr;
  entry->delay = std::max(0.0f, delay);
  TrackState& state = tracks_[track];
  if (!state.current) {
    state.current = entry;
  } else {
    state.queue.push_back(entry);
  }
  RefreshSoleTrack();
  return entry;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::Current(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.current;
}

void SkeletonAnimation::ClearTrack(int track) {
  auto it = tracks_.find(track);
  if (it == tracks_.end()) return;
  // As in SetAnimation, the local copy keeps the entries alive until the clock is detached and the
  // callbacks have run on a track that is already gone.
  TrackState state = std::move(it->second);
  tracks_.erase(it);
  RefreshSoleTrack();
  End(state.current);
  for (auto& q : state.queue) End(q);
}

void SkeletonAnimation::ClearTracks() {
  // The ids are copied because ClearTrack erases from the map and its callbacks may change it
  // further. A track that a callback adds under a new id is not cleared.
  std::vector<int> ids;
  for (const auto& [id, s] : tracks_) ids.push_back(id);
  for (int id : ids) ClearTrack(id);
}

namespace {

// Completions a track entry passes going from `before` to `after` (one per loop pass; a
// zero-length animation completes once).
int Completions(const TrackEntry& entry, double before, double after) {
  const double d = entry.Duration();
  if (d <= 0.0) return before == 0.0 && after > 0.0 ? 1 : 0;
  // Counts the pass ends between the two times: with duration 0.5, going from 0.9 to 1.6 gives 3 -
  // 1 = 2. Going back over a pass end gives a negative number, for which StepTracks calls nobody.
  if (entry.Loop()) return static_cast<int>(std::floor(after / d) - std::floor(before / d));
  return before < d && after >= d ? 1 : 0;
}

// The first time whose pass (floor(time / d)) is at least `pass`, or nullopt when the times
// near it are too coarse to find it in a few steps. The division rounds correctly, so the pass
// never falls as the time grows: the times of one pass are one interval.
std::optional<double> FirstTimeOfPass(double pass, double d) {
  // The product may miss the true border by rounding, so the search goes from one representable
  // number to the next until x is in the pass and its lower neighbour is not.
  double x = pass * d;
  for (int i = 0; i < 8; ++i) {
    if (std::floor(x / d) >= pass) {
      const double below = std::nextafter(x, -HUGE_VAL);
      if (std::floor(below / d) < pass) return x;
      x = below;
    } else {
      x = std::nextafter(x, HUGE_VAL);
    }
  }
  return std::nullopt;
}

}  // namespace

bool SkeletonAnimation::FindPass(const TrackEntry& entry, double time) {
  const double d = entry.Duration();
  if (passDuration_ == entry.Duration() && time >= passFrom_ && time < passTo_) return true;
  const double pass = std::floor(time / d);
  const std::optional<double> from = std::isfinite(pass) ? FirstTimeOfPass(pass, d) : std::nullopt;
  const std::optional<double> to = from ? FirstTimeOfPass(pass + 1.0, d) : std::nullopt;
  if (!to) {
    // A NaN equals nothing, so the test at the top cannot mistake the old interval for a valid
    // one.
    passDuration_ = std::numeric_limits<float>::quiet_NaN();
    return false;
  }
  passFrom_ = *from;
  passTo_ = *to;
  passDuration_ = entry.Duration();
  return true;
}

// Tells whether a step completes nothing. For a looping entry the kept interval answers it; where
// none can be found, or the entry does not loop, Completions is asked. A step backwards out of the
// pass counts as leaving it.
bool SkeletonAnimation::StaysInPass(const TrackEntry& entry, double before, double after) {
  if (!entry.Loop() || !(entry.Duration() > 0.0f)) return Completions(entry, before, after) == 0;
  if (!FindPass(entry, before)) return Completions(entry, before, after) == 0;
  return after >= passFrom_ && after < passTo_;
}

// Decides which entry, if there is one, keeps its time in the clock. It must run after each change
// to the tracks or queues and while the former sole entry is still alive, because soleTrack_ is a
// plain pointer that is written through here.
void SkeletonAnimation::RefreshSoleTrack() {
  const bool sole = tracks_.size() == 1 && tracks_.begin()->second.queue.empty();
  TrackEntry* now = sole ? tracks_.begin()->second.current.get() : nullptr;
  // With the same entry nothing is copied: the clock holds the running time, and the entry's own
  // trackTime_ is out of date. On a change, the old entry gets its time back before the clock is
  // overwritten.
  if (now != soleTrack_) {
    if (soleTrack_ != nullptr) {
      soleTrack_->trackTime_ = clock_->time;
      soleTrack_->clock_ = nullptr;
    }
    if (now != nullptr) {
      clock_->time = now->trackTime_;
      clock_->entryScale = now->timeScale_;
      now->clock_ = clock_;
    }
    soleTrack_ = now;
  }
  RefreshQuick();
}

// Works out the interval of times in which QuickStep may act alone. Quick stays off when there is
// no sole track, when the depth has yet to be written, or when the duration is not above 0.
void SkeletonAnimation::RefreshQuick() {
  FigureClock& clock = *clock_;
  clock.quick = false;
  const TrackEntry* entry = soleTrack_;
  if (entry == nullptr || depth != sortingOrder_) return;
  const double time = clock.time;
  const float d = entry->Duration();
  if (!(d > 0.0f)) return;
  if (entry->Loop()) {
    if (!FindPass(*entry, time)) return;
    clock.from = passFrom_;
    clock.to = passTo_;
  } else if (time < d) {
    // Before the end: a step that reaches it completes.
    clock.from = -HUGE_VAL;
    clock.to = d;
  } else if (time >= d) {
    // Past the end: nothing completes until the time goes back before it.
    clock.from = d;
    clock.to = HUGE_VAL;
  } else {
    return;  // not a number
  }
  clock.quick = true;
}

// Moves the time on using nothing but the clock, so the figure itself is not read. When it answers
// false the clock is unchanged, and the full step can start from the same time.
bool SkeletonAnimation::QuickStep(void* state, double dt) {
  FigureClock& clock = *static_cast<FigureClock*>(state);
  if (!clock.quick) return false;
  // As Animate's usual step: the same product in the same order.
  const double after = clock.time + dt * clock.figureScale * clock.entryScale;
  // Negated as a whole, so that a time that is not a number is refused too.
  if (!(after >= clock.from && after < clock.to)) return false;
  clock.time = after;
  return true;
}

Animated::DirectStep SkeletonAnimation::Direct() {
  // The qualified call names this class's Animate directly and so avoids the virtual call.
  return {[](Animated& a, double dt, double unscaledDt) {
            static_cast<SkeletonAnimation&>(a).SkeletonAnimation::Animate(dt, unscaledDt);
          },
          clock_, &SkeletonAnimation::QuickStep, clock_};
}

void SkeletonAnimation::Animate(double dt, double) {
  // Written only when it differs: most steps leave the widget's line clean.
  if (depth != sortingOrder_) depth = sortingOrder_;
  // The usual figure: one track, nothing queued, no pass ending in this step (looping, within
  // the pass found before: no division).
  if (TrackEntry* entry = soleTrack_) {
    const double before = clock_->time;
    const double after = before + dt * timeScale_ * entry->timeScale_;
    // A sole track's completion that nobody hears of only moves its time on, as the long way
    // would.
    if (StaysInPass(*entry, before, after) || (!entry->onComplete && !onComplete)) {
      // Written straight into the clock: SetTrackTime would do the same but switch quick steps
      // off. RefreshQuick then finds the interval for the new time, which may lie in another pass.
      clock_->time = after;
      RefreshQuick();
      return;
    }
  }
  StepTracks(dt);
}

void SkeletonAnimation::StepTracks(double dt) {
  // The tracks may change below (callbacks, queued entries); the sole track is found again
  // however this step ends.
  struct Refresh {
    SkeletonAnimation* self;
    ~Refresh() { self->RefreshSoleTrack(); }
  } refresh{this};
  // Most steps of most figures only move the track times on: those tracks advance here, and the
  // first track whose step completes a pass or has an entry queued goes the long way below, with
  // every track after it.
  auto first = tracks_.begin();
  for (; first != tracks_.end(); ++first) {
    TrackEntry* entry = first->second.current.get();
    if (entry == nullptr) continue;
    // A queued entry may be due to start in this step, which needs the comparison with its start
    // time below.
    if (!first->second.queue.empty()) break;
    const double before = entry->TrackTime();
    const double after = before + dt * timeScale_ * entry->timeScale_;
    if (Completions(*entry, before, after) != 0) break;
    entry->SetTrackTime(after);
  }
  if (first == tracks_.end()) return;
  Handle<Component> self(this);
  // The tracks as they are now (callbacks may add some); most figures have one or two.
  int few[4];
  std::vector<int> many;
  std::span<const int> ids;
  if (static_cast<std::size_t>(std::distance(first, tracks_.end())) <= std::size(few)) {
    std::size_t n = 0;
    // Ids are kept instead of iterators, since a callback may erase a track. The local array
    // spares an allocation for up to four tracks.
    for (auto t = first; t != tracks_.end(); ++t) few[n++] = t->first;
    ids = std::span<const int>(few, n);
  } else {
    for (auto t = first; t != tracks_.end(); ++t) many.push_back(t->first);
    ids = many;
  }
  for (int id : ids) {
    // Looked up again for each id: a callback of an earlier track may have cleared this one.
    auto it = tracks_.find(id);
    if (it == tracks_.end()) continue;
    // A shared copy, so the entry lives on while its callbacks replace or clear it.
    std::shared_ptr<TrackEntry> entry = it->second.current;
    if (!entry) continue;
    const double before = entry->TrackTime();
    entry->SetTrackTime(before + dt * timeScale_ * entry->timeScale_);
    const double d = entry->Duration();
    // Counted before the callbacks run, so one that changes the time or the duration does not
    // alter how many completions are reported. A long step over several passes reports each of
    // them.
    const int completions = Completions(*entry, before, entry->TrackTime());
    for (int i = 0; i < completions; ++i) {
      if (entry->onComplete)
        Engine::Current().Guard("skeleton complete", this, [&] { entry->onComplete(*entry); });
      if (!self.Alive()) return;
      if (onComplete)
        Engine::Current().Guard("skeleton complete", this, [&] { onComplete(*entry); });
      if (!self.Alive()) return;
    }
    // The next queued entry starts once the current one has completed a pass and its delay ran.
    it = tracks_.find(id);
    // If a callback put another entry on the track, the queue no longer waits for this one.
    if (it == tracks_.end() || it->second.current != entry || it->second.queue.empty()) continue;
    const double passEnd = d > 0.0 ? std::ceil(before / d + 1e-12) * d : 0.0;
    const double startAt = std::max(passEnd, d) + it->second.queue.front()->delay;
    if (entry->TrackTime() >= startAt) {
      auto next = it->second.queue.front();
      it->second.queue.pop_front();
      // The surplus carries over, so chained animations lose no time: with duration 2, no delay
      // and a step from 1.9 to 2.05, the next entry begins at 0.05.
      next->SetTrackTime(entry->TrackTime() - startAt);
      // Put in place before End, so that onEnd already finds the new entry as the current one.
      it->second.current = next;
      End(entry);
    }
  }
}

void SkeletonAnimation::Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) {
  const std::string& name = data_ ? data_->name : skeletonDataAsset;
  const PicturePtr look = name.empty() ? nullptr : ArtTable::Shared().Get("", name);
  // The stand-in's life: a looping animation bobs the figure, one hop a pass.
  float lift = 0.0f;
  auto it = tracks_.find(0);
  if (it != tracks_.end() && it->second.current && it->second.current->Loop() &&
      it->second.current->Duration() > 0.0f) {
    const TrackEntry& e = *it->second.current;
    // The share of the pass already played, from 0 up to 1. Half a sine wave over it lifts the
    // figure by a twentieth of its height in the middle, 10 for a height of 200, and brings it
    // back to 0 where the next pass starts, so the loop has no jump.
    const double phase = std::fmod(e.TrackTime() / e.Duration(), 1.0);
    lift = static_cast<float>(std::sin(phase * 3.14159265358979)) * ScreenBounds().h * 0.05f;
  }
  FillPicture(list, alpha, 1.0f, look, clip, lift);
}

}  // namespace engine
