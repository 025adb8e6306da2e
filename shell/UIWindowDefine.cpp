#include "shell/UIWindowDefine.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<UIWindowType, std::string_view>, 3> kTypes{{
    {UIWindowType::Normal, "Normal"},
    {UIWindowType::Fixed, "Fixed"},
    {UIWindowType::PopUp, "PopUp"},
}};
constexpr std::array<std::pair<UIWindowColliderMode, std::string_view>, 3> kColliderModes{{
    {UIWindowColliderMode::None, "None"},
    {UIWindowColliderMode::Normal, "Normal"},
    {UIWindowColliderMode::WithBg, "WithBg"},
}};

template <typename E, std::size_t N>
std::string NameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
  for (const auto& [member, name] : table) {
    if (member == value) return std::string(name);
  }
  return std::to_string(static_cast<int>(value));
}

template <typename E, std::size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, std::string_view>, N>& table,
                         std::string_view text) {
  for (const auto& [member, name] : table) {
    if (name == text) return member;
  }
  return std::nullopt;
}

}  // namespace

std::string ToString(UIWindowType type) {
  return NameOf(kTypes, type);
}
std::string ToString(UIWindowColliderMode mode) {
  return NameOf(kColliderModes, mode);
}

template <>
std::optional<UIWindowType> Parse<UIWindowType>(std::string_view text) {
  return ValueOf(kTypes, text);
}
template <>
std::optional<UIWindowColliderMode> Parse<UIWindowColliderMode>(std::string_view text) {
  return ValueOf(kColliderModes, text);
}
