/*
 * Connects layout data to the shell's components. The Reader turns the JSON of one open-animation
 * model into a WindowTweenModel, WindowIdNames lists the names a window id can have, and
 * RegisterShellComponents enters each component type under its name with the fields a layout can
 * fill. Field names are plain strings that must match the layouts exactly, odd spellings included.
 */
#include "shell/WindowComponents.h"

#include <optional>

#include "engine/enum_names.h"
#include "shell/AnimCurveUtil.h"
#include "shell/PoolManager.h"
#include "shell/SoundManager.h"
#include "shell/SplashView.h"
#include "shell/ToastView.h"
#include "shell/UICenterMasterManager.h"
#include "shell/WindowTweenAnim.h"

namespace engine::layout_detail {

// One open-animation model: an object with the model's field names; missing fields keep their
// made values.
template <>
struct Reader<WindowTweenModel> {
  static bool Read(const Json& j, WindowTweenModel& out, LayoutContext& ctx, std::string& error) {
    if (!j.is_object()) {
      error = "expected an object";
      return false;
    }
    // Reads one optional field, with the Reader chosen by the type of the target member. A failure
    // puts the field name in front of the message, so a bad duration reports "duration: " and then
    // the cause.
    auto field = [&](const char* name, auto& value) {
      auto it = j.find(name);
      if (it == j.end()) return true;
      using V = std::remove_reference_t<decltype(value)>;
      if (!Reader<V>::Read(*it, value, ctx, error)) {
        error = std::string(name) + ": " + error;
        return false;
      }
      return true;
    };
    if (auto type = j.find("animType"); type != j.end()) {
      // Layouts name the type or give its number.
      static constexpr engine::EnumName<TweenType> kTypes[] = {{TweenType::Alpha, "Alpha"},
                                                               {TweenType::Scale, "Scale"},
                                                               {TweenType::Rotate, "Rotate"},
                                                               {TweenType::Position, "Position"}};
      // Stays empty for an unknown name, a number outside the table or any other JSON type, and
      // all three end in the same error below.
      std::optional<TweenType> known;
      if (type->is_string()) {
        known = engine::ValueOf(kTypes, type->get<std::string>());
      } else if (type->is_number_integer()) {
        const int number = type->get<int>();
        for (const auto& entry : kTypes) {
          // Compares with the listed values instead of casting the number, so an undefined
          // TweenType can never be stored.
          if (static_cast<int>(entry.value) == number) known = entry.value;
        }
      }
      if (!known) {
        error = "animType: unknown tween type";
        return false;
      }
      out.animType = *known;
    }
    // The chain stops at the first field that fails, so the error names that one. Fields read
    // before it have already been written to out, which is then only partly filled.
    return field("tweenObj", out.tweenObj) && field("startDelay", out.startDelay) &&
           field("duration", out.duration) && field("curve", out.curve) &&
           field("alphaFrom", out.alphaFrom) && field("alphaTo", out.alphaTo) &&
           field("scaleFrom", out.scaleFrom) && field("scaleTo", out.scaleTo) &&
           field("rotateFrom", out.rotateFrom) && field("rotateTo", out.rotateTo) &&
           field("positionFrom", out.positionFrom) && field("positionTo", out.positionTo);
  }
};

}  // namespace engine::layout_detail

namespace WindowComponents {

std::vector<std::pair<std::string, WindowID>> WindowIdNames() {
  // Invaild is added by hand because WindowIds leaves it out; with the 38 managed ids the list has
  // 39 pairs.
  std::vector<std::pair<std::string, WindowID>> names{{"Invaild", WindowID::Invaild}};
  for (WindowID id : UIResourceDefine::WindowIds()) names.emplace_back(ToString(id), id);
  return names;
}

}  // namespace WindowComponents

void RegisterShellComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  // The manager is the first type registered below, so finding it means an earlier call has done
  // the work, and calling again is harmless.
  if (registry.Find("UICenterMasterManager") != nullptr) return;
  // Curves named in layouts ("curve": "Bomb") come from the game's curve table.
  if (!registry.GetCurveLookup()) {
    // Set only when no lookup exists, so one installed earlier stays in force. The curve table is
    // fetched at each lookup, not at registration.
    registry.SetCurveLookup(
        [](std::string_view name) { return AnimCurveUtil::Instance().GetAnimCurveByName(name); });
  }

  // Each Field ties a layout name to a member pointer; renaming the string breaks the layouts that
  // use it, while renaming the member does not.
  registry.Register<UICenterMasterManager>("UICenterMasterManager")
      .Field("UIRoot", &UICenterMasterManager::UIRoot)
      .Field("UINormalWindowRoot", &UICenterMasterManager::UINormalWindowRoot)
      .Field("UIFixedWidowRoot", &UICenterMasterManager::UIFixedWidowRoot)
      .Field("UIPopUpWindowRoot", &UICenterMasterManager::UIPopUpWindowRoot);
  registry.Register<WindowTweenAnim>("WindowTweenAnim").Field("models", &WindowTweenAnim::models);

  // Windows go through RegisterWindow rather than the plain Register, and add only the fields of
  // their own class here.
  WindowComponents::RegisterWindow<PlaceholderWindow>("PlaceholderWindow");
  WindowComponents::RegisterWindow<SplashView>("SplashView")
      .Field("_Slider", &SplashView::_Slider)
      .Field("_Progress", &SplashView::_Progress)
      .Field("_BossSkeletonAnim", &SplashView::_BossSkeletonAnim)
      .Field("flashShowTime", &SplashView::flashShowTime);
  WindowComponents::RegisterWindow<ToastView>("ToastView")
      .Field("_DesLanel", &ToastView::_DesLanel);

  registry.Register<SoundManager>("SoundManager")
      .Field("volume", &SoundManager::volume)
      .Field("startClip", &SoundManager::startClip);
  // The pools are registered without fields, so a layout can place them but sets no values through
  // this table.
  registry.Register<BulletPool>("BulletPool");
  registry.Register<FuncLabelPool>("FuncLabelPool");
  registry.Register<CollectCoinsPool>("CollectCoinsPool");
}
