#pragma once
// data/tables/TableEnums.h — the enumerations the static tables and the card code share.
//
// Values are part of the tables and of the saved data. Each has `ToString` (a value without a
// member prints as its number) and `Parse<E>` (member name -> value, none for an unknown name).

#include <optional>
#include <string>
#include <string_view>

enum class TurretType {
  Doom_Cannon = 1,
  Poison_Bottle = 2,
  Ice_Pot = 3,
  Arcane_Jewelry = 4,
  Mortal_Glove = 5,
  Purple_Chomper = 6,
  Threepeater = 7,
  Magnet_Sunflower = 8,
};

enum class TurretRarity { None = -1, Normal = 1, Rare = 2, Epic = 3, Legendary = 4 };

// Kind of a card by its id; tower cards are addressed by their turret id (1001 and up), of which
// only these three have members.
enum class CardType {
  TurretBuilder = 101,
  TurretSpace = 102,
  DoomCannon = 1001,
  PoisonBottle = 1002,
  Card = 1003,
};

enum class AttributeCardType {
  ATK = 2001,
  FiringRate = 2002,
  SpeedCutValue = 2003,
  AoeRange = 2004,
  BuyTowerReduce = 2005,
  OfflineUp = 2006,
  FreebonusMoney = 2007,
  FreebonusTower = 2008,
};

// The three enemy tracks of a level: the keys of a chapter row's wave texts. The member names
// also name enemy objects and track assets; any other value walks the middle track.
enum class EnemyOrder { Order_Middle = 0, Order_1 = 1, Order_2 = 2 };

std::string ToString(TurretType value);
std::string ToString(TurretRarity value);
std::string ToString(CardType value);
std::string ToString(AttributeCardType value);
std::string ToString(EnemyOrder value);

template <typename E>
std::optional<E> Parse(std::string_view text);

template <>
std::optional<TurretType> Parse<TurretType>(std::string_view text);
template <>
std::optional<TurretRarity> Parse<TurretRarity>(std::string_view text);
template <>
std::optional<CardType> Parse<CardType>(std::string_view text);
template <>
std::optional<AttributeCardType> Parse<AttributeCardType>(std::string_view text);
template <>
std::optional<EnemyOrder> Parse<EnemyOrder>(std::string_view text);
