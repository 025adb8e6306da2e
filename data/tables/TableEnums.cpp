/*
 * Maps the table enums to their member names and back. One constexpr array per enum holds the
 * value and name pairs, and both directions read it: ToString goes through NameOf, Parse through
 * ValueOf. The two therefore cannot disagree on a spelling, and a change to an enum is followed by
 * a change to its array alone.
 */
#include "data/tables/TableEnums.h"

#include "engine/enum_names.h"

namespace {

using engine::NameOf;
using engine::ValueOf;

// A new member needs a pair here, or it prints as its number and its name does not parse.
constexpr engine::EnumName<TurretType> kTurretTypes[] = {
    {TurretType::Doom_Cannon, "Doom_Cannon"},   {TurretType::Poison_Bottle, "Poison_Bottle"},
    {TurretType::Ice_Pot, "Ice_Pot"},           {TurretType::Arcane_Jewelry, "Arcane_Jewelry"},
    {TurretType::Mortal_Glove, "Mortal_Glove"}, {TurretType::Purple_Chomper, "Purple_Chomper"},
    {TurretType::Threepeater, "Threepeater"},   {TurretType::Magnet_Sunflower, "Magnet_Sunflower"},
};

// None is a real member with value -1, so parsing "None" yields a value, not an empty optional. A
// value-initialized rarity is 0, which has no pair.
constexpr engine::EnumName<TurretRarity> kTurretRarities[] = {
    {TurretRarity::None, "None"},           {TurretRarity::Normal, "Normal"},
    {TurretRarity::Rare, "Rare"},           {TurretRarity::Epic, "Epic"},
    {TurretRarity::Legendary, "Legendary"},
};

// Spelled without the underscore of TurretType: "Doom_Cannon" is no CardType name.
constexpr engine::EnumName<CardType> kCardTypes[] = {
    {CardType::TurretBuilder, "TurretBuilder"},
    {CardType::TurretSpace, "TurretSpace"},
    {CardType::DoomCannon, "DoomCannon"},
    {CardType::PoisonBottle, "PoisonBottle"},
    {CardType::Card, "Card"},
};

constexpr engine::EnumName<AttributeCardType> kAttributeCardTypes[] = {
    {AttributeCardType::ATK, "ATK"},
    {AttributeCardType::FiringRate, "FiringRate"},
    {AttributeCardType::SpeedCutValue, "SpeedCutValue"},
    {AttributeCardType::AoeRange, "AoeRange"},
    {AttributeCardType::BuyTowerReduce, "BuyTowerReduce"},
    {AttributeCardType::OfflineUp, "OfflineUp"},
    {AttributeCardType::FreebonusMoney, "FreebonusMoney"},
    {AttributeCardType::FreebonusTower, "FreebonusTower"},
};

constexpr engine::EnumName<EnemyOrder> kEnemyOrders[] = {
    {EnemyOrder::Order_Middle, "Order_Middle"},
    {EnemyOrder::Order_1, "Order_1"},
    {EnemyOrder::Order_2, "Order_2"},
};

}  // namespace

std::string ToString(TurretType value) {
  return NameOf(kTurretTypes, value);
}
std::string ToString(TurretRarity value) {
  return NameOf(kTurretRarities, value);
}
std::string ToString(CardType value) {
  return NameOf(kCardTypes, value);
}
std::string ToString(AttributeCardType value) {
  return NameOf(kAttributeCardTypes, value);
}
std::string ToString(EnemyOrder value) {
  return NameOf(kEnemyOrders, value);
}

// The enum cannot be deduced from the text, so callers name it, as in Parse<TurretType>(text). The
// header gives the template no general body; an enum without a specialization fails to link.
template <>
std::optional<TurretType> Parse<TurretType>(std::string_view text) {
  return ValueOf(kTurretTypes, text);
}
template <>
std::optional<TurretRarity> Parse<TurretRarity>(std::string_view text) {
  return ValueOf(kTurretRarities, text);
}
template <>
std::optional<CardType> Parse<CardType>(std::string_view text) {
  return ValueOf(kCardTypes, text);
}
template <>
std::optional<AttributeCardType> Parse<AttributeCardType>(std::string_view text) {
  return ValueOf(kAttributeCardTypes, text);
}
template <>
std::optional<EnemyOrder> Parse<EnemyOrder>(std::string_view text) {
  return ValueOf(kEnemyOrders, text);
}
