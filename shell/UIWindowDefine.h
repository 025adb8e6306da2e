#pragma once
// shell/UIWindowDefine.h — the window framework's enumerations and plain records.
//
// Offers: UIWindowType (which layer root and depth floor a window gets), the show, navigation and
// collider modes (kept per window; every window of the game uses DoNothing / IgnoreNavigation and
// no step acts on the collider mode), WindowCoreData (the per-window copy of those), ShowWindowData
// (one show request) and BaseWindowContextData (the base of every payload handed to a window).
// Not here: back navigation. No window of the game takes part in it, so it is left out.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class UIWindowType { Normal = 0, Fixed = 1, PopUp = 2 };
enum class UIWindowShowMode { DoNothing = 0, HideOtherWindow = 1, DestoryOtherWindow = 2 };
enum class UIWindowNavigationMode { IgnoreNavigation = 0, NormalNavigation = 1 };
enum class UIWindowColliderMode { None = 0, Normal = 1, WithBg = 2 };

std::string ToString(UIWindowType type);
std::string ToString(UIWindowColliderMode mode);
template <typename E>
std::optional<E> Parse(std::string_view text);
template <>
std::optional<UIWindowType> Parse<UIWindowType>(std::string_view text);
template <>
std::optional<UIWindowColliderMode> Parse<UIWindowColliderMode>(std::string_view text);

// The base of every window payload; each window that takes data derives its own record from it and
// reads the payload as that record. A window shown without payload receives none.
struct BaseWindowContextData {
  virtual ~BaseWindowContextData() = default;
};

struct WindowCoreData {
  bool forceClearNavigation = false;
  UIWindowType windowType = UIWindowType::Normal;
  UIWindowShowMode showMode = UIWindowShowMode::DoNothing;
  UIWindowColliderMode colliderMode = UIWindowColliderMode::None;
  UIWindowNavigationMode navigationMode = UIWindowNavigationMode::IgnoreNavigation;
};

// One show request. The game only ever fills in contextData; a show without payload passes none.
struct ShowWindowData {
  bool forceResetWindow = false;
  bool forceClearBackSeqData = false;
  std::shared_ptr<BaseWindowContextData> contextData;
  bool executeNavLogic = true;
  bool checkNavigation = false;
  bool ignoreAddNavData = false;
};
