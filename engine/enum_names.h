#pragma once
// engine/enum_names.h — the one name table behind every enumeration whose member names are
// stored or sent.
//
// Each such enumeration keeps, beside itself, a constexpr array of {value, name} pairs
// (`constexpr engine::EnumName<E> kNames[] = {{E::A, "A"}, ...};`) and writes its `ToString` /
// `Parse<E>` as one line over NameOf / ValueOf. NameOf gives the first name of a
// value, or the value's number when it has none; ValueOf gives the first value of a name, or none.
// Not here: reflection of members the table leaves out, case folding, trimming.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <typename E>
struct EnumName {
  E value;
  std::string_view name;
};

// The member name of `value`; a value without a member prints as its number.
template <typename E, std::size_t N>
std::string NameOf(const EnumName<E> (&names)[N], E value) {
  for (const EnumName<E>& entry : names) {
    if (entry.value == value) return std::string(entry.name);
  }
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The member called `text` (exact, case-sensitive); none for an unknown name.
template <typename E, std::size_t N>
std::optional<E> ValueOf(const EnumName<E> (&names)[N], std::string_view text) {
  for (const EnumName<E>& entry : names) {
    if (entry.name == text) return entry.value;
  }
  return std::nullopt;
}

}  // namespace engine
