/*
 * Keeps one name table per enum for ToString to read; Parse reads the BoxType table the other way,
 * so every listed name parses back to the value that prints it.
 */
#include "data/managers/BoxRewardModel.h"

#include "engine/enum_names.h"

namespace {
constexpr engine::EnumName<PropType> kPropTypeNames[] = {
    {PropType::Currency, "Currency"},
    {PropType::Card, "Card"},
    {PropType::AttributeCard, "AttributeCard"},
};
// Serves both directions: a value without a row prints as its number.
constexpr engine::EnumName<BoxType> kBoxTypeNames[] = {
    {BoxType::free_box, "free_box"},   {BoxType::rare_box, "rare_box"},
    {BoxType::epic_box, "epic_box"},   {BoxType::wave_box, "wave_box"},
    {BoxType::stage_box, "stage_box"},
};
}  // namespace

std::string ToString(PropType type) {
  return engine::NameOf(kPropTypeNames, type);
}

std::string ToString(BoxType type) {
  return engine::NameOf(kBoxTypeNames, type);
}

template <>
std::optional<BoxType> Parse<BoxType>(std::string_view text) {
  return engine::ValueOf(kBoxTypeNames, text);
}
