/*
 * Converts sound clips to their names and back through one shared table, so both directions agree.
 */
#include "shell/AudioName.h"

#include "engine/enum_names.h"

namespace {
// A new enum member needs a row here, or it prints as its number and its name does not parse.
// Since clips load by these names, changing a text also changes which clip is asked for.
constexpr engine::EnumName<AudioName> kNames[] = {
    {AudioName::BGM_Normal, "BGM_Normal"},
    {AudioName::BGM_Up, "BGM_Up"},
    {AudioName::AtkEnemy_1, "AtkEnemy_1"},
    {AudioName::AtkEnemyCrit, "AtkEnemyCrit"},
    {AudioName::Button, "Button"},
    {AudioName::CardLevelUp, "CardLevelUp"},
    {AudioName::ConsumeCard, "ConsumeCard"},
    {AudioName::GetBoxReward, "GetBoxReward"},
    {AudioName::GetEnemyCoins, "GetEnemyCoins"},
    {AudioName::MergeTower, "MergeTower"},
    {AudioName::OpenBox, "OpenBox"},
    {AudioName::UnlockMap, "UnlockMap"},
    {AudioName::UpgradeCard, "UpgradeCard"},
    {AudioName::QuickBuy, "QuickBuy"},
    {AudioName::Vectory, "Vectory"},
    {AudioName::Defeated, "Defeated"},
};
}  // namespace

std::string ToString(AudioName name) {
  return engine::NameOf(kNames, name);
}

template <>
std::optional<AudioName> Parse<AudioName>(std::string_view text) {
  return engine::ValueOf(kNames, text);
}
