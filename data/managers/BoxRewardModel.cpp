#include "data/managers/BoxRewardModel.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 5> kBoxTypeNames{"free_box", "rare_box", "epic_box",
                                                        "wave_box", "stage_box"};
}

std::string ToString(PropType type) {
  switch (type) {
    case PropType::Currency:
      return "Currency";
    case PropType::Card:
      return "Card";
    case PropType::AttributeCard:
      return "AttributeCard";
  }
  return std::to_string(static_cast<int>(type));
}

std::string ToString(BoxType type) {
  const int value = static_cast<int>(type);
  if (value >= 0 && value < static_cast<int>(kBoxTypeNames.size())) {
    return std::string(kBoxTypeNames[static_cast<std::size_t>(value)]);
  }
  return std::to_string(value);
}

template <>
std::optional<BoxType> Parse<BoxType>(std::string_view text) {
  for (std::size_t i = 0; i < kBoxTypeNames.size(); ++i) {
    if (kBoxTypeNames[i] == text) return static_cast<BoxType>(i);
  }
  return std::nullopt;
}
