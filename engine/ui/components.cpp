// The engine's components as layouts name them, with the fields a layout may set.
#include "engine/ui/animation.h"
#include "engine/ui/collider.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {

// Binds the fields that Widget and the types built on it share. Members are named through Widget,
// so T has to be Widget or derive from it. Nothing is returned, so the call must wrap the whole
// chain, with a type's own fields bound inside the argument.
template <class T>
void WidgetFields(ComponentBinder<T> b) {
  b.Field("width", &Widget::width)
      .Field("height", &Widget::height)
      .Field("pivot", &Widget::pivot)
      .Field("depth", &Widget::depth)
      .Field("color", &Widget::color)
      .Field("material", &Widget::material)
      .Field("anchorTarget", &Widget::anchorTarget)
      .Field("leftAnchor", &Widget::leftAnchor)
      .Field("bottomAnchor", &Widget::bottomAnchor)
      .Field("rightAnchor", &Widget::rightAnchor)
      .Field("topAnchor", &Widget::topAnchor)
      .Custom("alpha", [](T& w, const Json& j, LayoutContext& ctx, std::string& error) {
        // alpha has no member of its own: it is read as a float straight into color.a and leaves
        // red, green and blue alone. The reader's result is passed on, so a value it refuses fails
        // this field.
        return layout_detail::Reader<float>::Read(j, w.color.a, ctx, error);
      });
}

// Unlike WidgetFields this hands the binder back, because from and to are bound per concrete tween
// and have to follow on the same chain.
template <class T>
ComponentBinder<T> TweenFields(ComponentBinder<T> b) {
  // The strings are the spellings a layout uses, so changing one breaks layouts that contain it;
  // the enumerators behind them can be renamed freely.
  b.Enum(
       "style", &Tweener::style,
       {{"Once", TweenStyle::Once}, {"Loop", TweenStyle::Loop}, {"PingPong", TweenStyle::PingPong}})
      .Field("duration", &Tweener::duration)
      .Field("delay", &Tweener::delay)
      .Field("animationCurve", &Tweener::animationCurve)
      .Field("ignoreTimeScale", &Tweener::ignoreTimeScale);
  return b;
}

}  // namespace

// Register takes the name a layout uses for the component, and each binding takes the key of one
// value. Field binds a member directly, Setter goes through a method so that its checks and side
// effects run, and Custom takes a lambda for JSON that needs its own reading or error text. A new
// member stays out of a layout's reach until it is bound here.
void RegisterEngineComponents(ComponentRegistry& r) {
  r.Register<UiRoot>("UiRoot");
  r.Register<Panel>("Panel")
      .Field("depth", &Panel::depth)
      .Field("sortingOrder", &Panel::sortingOrder)
      .Field("alpha", &Panel::alpha)
      .Field("clipping", &Panel::clipping)
      .Field("clipCenter", &Panel::clipCenter)
      .Field("clipSize", &Panel::clipSize);

  WidgetFields(r.Register<Widget>("Widget"));
  WidgetFields(r.Register<Sprite>("Sprite")
                   .Field("atlas", &Sprite::atlas)
                   .Field("spriteName", &Sprite::spriteName)
                   .Field("fillAmount", &Sprite::fillAmount));
  WidgetFields(r.Register<Texture>("Texture")
                   .Field("textureName", &Texture::textureName)
                   .Field("uvRect", &Texture::uvRect));
  WidgetFields(r.Register<Label>("Label")
                   .Setter("text", &Label::SetText)
                   .Field("fontSize", &Label::fontSize)
                   .Field("wrap", &Label::wrap)
                   .Enum("alignment", &Label::alignment,
                         {{"Left", TextAlign::Left},
                          {"Center", TextAlign::Center},
                          {"Right", TextAlign::Right}})
                   .Enum("overflow", &Label::overflow,
                         {{"ResizeHeight", Label::Overflow::ResizeHeight},
                          {"ResizeFreely", Label::Overflow::ResizeFreely},
                          {"Clamp", Label::Overflow::Clamp}}));

  r.Register<Collider>("Collider")
      .Field("center", &Collider::center)
      .Field("size", &Collider::size);
  // No fields: the callbacks are std::function members, which JSON cannot carry, so a layout can
  // only add the listener and code subscribes later.
  r.Register<EventListener>("EventListener");
  r.Register<Button>("Button")
      .Field("isEnabled", &Button::isEnabled)
      .Field("pressedScale", &Button::pressedScale);

  TweenFields(r.Register<TweenPosition>("TweenPosition"))
      .Field("from", &TweenPosition::from)
      .Field("to", &TweenPosition::to)
      .Field("worldSpace", &TweenPosition::worldSpace);
  TweenFields(r.Register<TweenScale>("TweenScale"))
      .Field("from", &TweenScale::from)
      .Field("to", &TweenScale::to);
  TweenFields(r.Register<TweenAlpha>("TweenAlpha"))
      .Field("from", &TweenAlpha::from)
      .Field("to", &TweenAlpha::to);
  TweenFields(r.Register<TweenRotation>("TweenRotation"))
      .Field("from", &TweenRotation::from)
      .Field("to", &TweenRotation::to);

  // SetValue works with what is set at that moment, so numberOfSteps, foreground and thumb belong
  // before value. With numberOfSteps at 5 a value of 0.6 becomes 0.5; applied while numberOfSteps
  // is still 0 it stays 0.6.
  r.Register<Slider>("Slider")
      .Field("foreground", &Slider::foreground)
      .Field("thumb", &Slider::thumb)
      .Field("numberOfSteps", &Slider::numberOfSteps)
      .Setter("value", &Slider::SetValue);
  r.Register<ScrollView>("ScrollView")
      .Enum("movement", &ScrollView::movement,
            {{"Horizontal", ScrollView::Movement::Horizontal},
             {"Vertical", ScrollView::Movement::Vertical}})
      .Field("restrictWithinPanel", &ScrollView::restrictWithinPanel);
  r.Register<DragScrollView>("DragScrollView").Field("scrollView", &DragScrollView::scrollView);
  // These values are only inputs: Start lays the children out with them, and code that changes
  // them later has to call Reposition itself. The same goes for Table.
  r.Register<Grid>("Grid")
      .Enum("arrangement", &Grid::arrangement,
            {{"Horizontal", Grid::Arrangement::Horizontal},
             {"Vertical", Grid::Arrangement::Vertical}})
      .Field("cellWidth", &Grid::cellWidth)
      .Field("cellHeight", &Grid::cellHeight)
      .Field("maxPerLine", &Grid::maxPerLine)
      .Field("hideInactive", &Grid::hideInactive);
  r.Register<Table>("Table")
      .Field("columns", &Table::columns)
      .Field("padding", &Table::padding)
      .Field("hideInactive", &Table::hideInactive);
  // SetValue cuts with the characterLimit in force at that moment, so the limit belongs before
  // value. The label may be bound later, since Start refreshes it from the stored value.
  r.Register<TextInput>("TextInput")
      .Field("label", &TextInput::label)
      .Field("caret", &TextInput::caret)
      .Field("characterLimit", &TextInput::characterLimit)
      .Setter("value", &TextInput::SetValue);
  r.Register<PopupList>("PopupList")
      .Field("items", &PopupList::items)
      .Field("itemHeight", &PopupList::itemHeight)
      .Field("fontSize", &PopupList::fontSize)
      .Custom("value", [](PopupList& p, const Json& j, LayoutContext&, std::string& error) {
        // SetValue accepts only a text already in items, hence the order the message asks for. The
        // type test comes first so that get is reached only with a string.
        if (j.is_string() && p.SetValue(j.get<std::string>())) return true;
        error = "expected one of the items (set \"items\" first)";
        return false;
      });

  r.Register<SpriteAnimation>("SpriteAnimation")
      .Field("frames", &SpriteAnimation::frames)
      .Field("framesPerSecond", &SpriteAnimation::framesPerSecond)
      .Field("loop", &SpriteAnimation::loop)
      .Field("playOnStart", &SpriteAnimation::playOnStart);
  r.Register<Animation>("Animation")
      .Custom("clips",
              [](Animation& a, const Json& j, LayoutContext&, std::string& error) {
                if (!j.is_array()) {
                  error = "expected an array of clips";
                  return false;
                }
                // The array replaces the clips the component had instead of adding to them.
                a.clips.clear();
                for (const Json& c : j) {
                  // FromJson gets the address of error for its own message. Reading stops at the
                  // first bad clip: with three clips and a bad second one, clips is left holding
                  // the first.
                  auto clip = AnimationClip::FromJson(c, &error);
                  if (!clip) return false;
                  a.clips.push_back(std::move(*clip));
                }
                return true;
              })
      .Field("defaultClip", &Animation::defaultClip)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("speed", &Animation::speed);
  WidgetFields(r.Register<ParticleEmitter>("ParticleEmitter")
                   .Field("emissionRate", &ParticleEmitter::emissionRate)
                   .Field("burstCount", &ParticleEmitter::burstCount)
                   .Field("lifetime", &ParticleEmitter::lifetime)
                   .Field("startSpeed", &ParticleEmitter::startSpeed)
                   .Field("spreadDegrees", &ParticleEmitter::spreadDegrees)
                   .Field("directionDegrees", &ParticleEmitter::directionDegrees)
                   .Field("startSize", &ParticleEmitter::startSize)
                   .Field("gravity", &ParticleEmitter::gravity)
                   .Field("maxParticles", &ParticleEmitter::maxParticles)
                   .Field("looping", &ParticleEmitter::looping)
                   .Field("emitDuration", &ParticleEmitter::emitDuration)
                   .Field("playOnAwake", &ParticleEmitter::playOnAwake));
  WidgetFields(r.Register<SkeletonAnimation>("SkeletonAnimation")
                   .Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset)
                   .Field("initialSkinName", &SkeletonAnimation::initialSkinName)
                   .Field("startingAnimation", &SkeletonAnimation::startingAnimation)
                   .Field("startingLoop", &SkeletonAnimation::startingLoop)
                   .Setter("timeScale", &SkeletonAnimation::SetTimeScale)
                   .Setter("sortingOrder", &SkeletonAnimation::SetSortingOrder));
}

}  // namespace engine
