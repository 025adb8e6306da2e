/*
 * Translates triggers and tutorial blocks between enum values and text by looking them up in name
 * tables. ToString and Parse for triggers share one table, so a name written by one is the name
 * the other looks for.
 */
#include "guides/GuideTrigger.h"

#include "engine/enum_names.h"

namespace {

// Has one row for each GuideTrigger member and must be extended by hand with the enum; a member
// without a row cannot be found by name. The strings copy the members' spelling, including "Leval"
// and "Motral", so correcting a string here would break any text that uses the present one.
constexpr engine::EnumName<GuideTrigger> kTriggers[] = {
    {GuideTrigger::EnterGame, "EnterGame"},
    {GuideTrigger::OnClickGuideIntro, "OnClickGuideIntro"},
    {GuideTrigger::OnClickBuyTurret, "OnClickBuyTurret"},
    {GuideTrigger::OnMoveToBattleTurret, "OnMoveToBattleTurret"},
    {GuideTrigger::OnMergeToBattleTurret, "OnMergeToBattleTurret"},
    {GuideTrigger::UnlockNewEmplacement, "UnlockNewEmplacement"},
    {GuideTrigger::TurretBuilderLevelUp, "TurretBuilderLevelUp"},
    {GuideTrigger::FailInClearance, "FailInClearance"},
    {GuideTrigger::OnSuccessInClearanceToBoss, "OnSuccessInClearanceToBoss"},
    {GuideTrigger::OnClickBossFlight, "OnClickBossFlight"},
    {GuideTrigger::OpenNewMapLevel, "OpenNewMapLevel"},
    {GuideTrigger::OnClickCloseMap, "OnClickCloseMap"},
    {GuideTrigger::KillAllEnemy, "KillAllEnemy"},
    {GuideTrigger::OnOpenCardView, "OnOpenCardView"},
    {GuideTrigger::OnClickBuilderCard, "OnClickBuilderCard"},
    {GuideTrigger::OnClickLevelUpBuilderCard, "OnClickLevelUpBuilderCard"},
    {GuideTrigger::OnCardCanLevelUp, "OnCardCanLevelUp"},
    {GuideTrigger::OnClickNormalCard, "OnClickNormalCard"},
    {GuideTrigger::OnClickItemLevalUpNormalCardBtn, "OnClickItemLevalUpNormalCardBtn"},
    {GuideTrigger::OnClickInfoLevelUpNormalCardBtn, "OnClickInfoLevelUpNormalCardBtn"},
    {GuideTrigger::On5CardUnlock, "On5CardUnlock"},
    {GuideTrigger::OnClickMortalGloveCard, "OnClickMortalGloveCard"},
    {GuideTrigger::OnClickMotralGloveUseBtn, "OnClickMotralGloveUseBtn"},
    {GuideTrigger::OnChangeSelectCard, "OnChangeSelectCard"},
    {GuideTrigger::OnCloseChangeSelectCardView, "OnCloseChangeSelectCardView"},
    {GuideTrigger::OnConfirmChangeSelectCard, "OnConfirmChangeSelectCard"},
    {GuideTrigger::OnBoss3Die, "OnBoss3Die"},
    {GuideTrigger::OnClickShopBtn, "OnClickShopBtn"},
    {GuideTrigger::OnClickFreeBoxBtn, "OnClickFreeBoxBtn"},
    {GuideTrigger::OnBuilderAnimFinished, "OnBuilderAnimFinished"},
    {GuideTrigger::FailInClearanceNoSpeedUp, "FailInClearanceNoSpeedUp"},
    {GuideTrigger::OnOpenSpeedUpView, "OnOpenSpeedUpView"},
    {GuideTrigger::OnClickSpeedUpBtn, "OnClickSpeedUpBtn"},
    {GuideTrigger::OpenMapView, "OpenMapView"},
    {GuideTrigger::ArriveLevel2, "ArriveLevel2"},
    {GuideTrigger::OnClickUnlockAttackPos, "OnClickUnlockAttackPos"},
};

}  // namespace

std::string ToString(GuideTrigger trigger) {
  return engine::NameOf(kTriggers, trigger);
}

// The argument does not reveal the enum, so callers must name it, as in Parse<GuideTrigger>(text),
// and be ready for an empty optional. The general template has no body: another enum needs its own
// specialisation or the program will not link.
template <>
std::optional<GuideTrigger> Parse<GuideTrigger>(std::string_view text) {
  return engine::ValueOf(kTriggers, text);
}

// Searches the block names only, so a trigger's name is looked up here as a block and not as a
// trigger.
template <>
std::optional<GuideBlock> Parse<GuideBlock>(std::string_view text) {
  return engine::ValueOf(kGuideBlockNames, text);
}
