// The table enumerations' names: every member's name reads back as that member, a value without a
// member prints as its number (and does not parse), and the spellings the data files use stay.

#include <gtest/gtest.h>

#include <string>

#include "data/tables/TableEnums.h"
#include "tests/engine/enum_round_trip.h"

namespace {

TEST(TableEnums, NamesReadBackAsTheirMembers) {
  ExpectNamesRoundTrip<TurretType>(0, 9);
  ExpectNamesRoundTrip<TurretRarity>(-2, 5);
  ExpectNamesRoundTrip<CardType>(100, 103);
  ExpectNamesRoundTrip<CardType>(1000, 1004);
  ExpectNamesRoundTrip<AttributeCardType>(2000, 2009);
  ExpectNamesRoundTrip<EnemyOrder>(-1, 3);
}

TEST(TableEnums, SpellingsAndNumbers) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {ToString(TurretType::Magnet_Sunflower), "Magnet_Sunflower"},
      {ToString(TurretRarity::None), "None"},
      {ToString(CardType::Card), "Card"},
      {ToString(static_cast<CardType>(1004)), "1004"},  // a tower card without a member
      {ToString(AttributeCardType::FreebonusTower), "FreebonusTower"},
      {ToString(EnemyOrder::Order_Middle), "Order_Middle"},
      {ToString(static_cast<EnemyOrder>(3)), "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
  EXPECT_FALSE(Parse<TurretType>("doom_cannon").has_value());
  EXPECT_FALSE(Parse<TurretRarity>("").has_value());
}

}  // namespace
