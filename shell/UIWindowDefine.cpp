/*
 * Converts window types and collider modes to and from text, with one table per enum serving both
 * directions so that they cannot disagree.
 */
#include "shell/UIWindowDefine.h"

#include "engine/enum_names.h"

namespace {

constexpr engine::EnumName<UIWindowType> kTypes[] = {
    {UIWindowType::Normal, "Normal"},
    {UIWindowType::Fixed, "Fixed"},
    {UIWindowType::PopUp, "PopUp"},
};
constexpr engine::EnumName<UIWindowColliderMode> kColliderModes[] = {
    {UIWindowColliderMode::None, "None"},
    {UIWindowColliderMode::Normal, "Normal"},
    {UIWindowColliderMode::WithBg, "WithBg"},
};

using engine::NameOf;
using engine::ValueOf;

}  // namespace

std::string ToString(UIWindowType type) {
  return NameOf(kTypes, type);
}
std::string ToString(UIWindowColliderMode mode) {
  return NameOf(kColliderModes, mode);
}

// The header only declares the general Parse, so each enum read from text needs its own
// specialization like this one.
template <>
std::optional<UIWindowType> Parse<UIWindowType>(std::string_view text) {
  return ValueOf(kTypes, text);
}
template <>
std::optional<UIWindowColliderMode> Parse<UIWindowColliderMode>(std::string_view text) {
  return ValueOf(kColliderModes, text);
}
