#pragma once
// battle/BattlePlaySetup.h — the layout names of the battle's fighting components.
//
// RegisterComponents (idempotent) registers "EnemyCounter", "EnemyItem", "HpSlider",
// "NormalBullet", "TrackBullet", "BombBullet", "CircleWaveBullet", "FuncLabel", "ShakeCamera" and
// "InPlayTowerShooter" with their fields; call it beside BattleSetup::RegisterComponents, before
// the first battle layout is built.

namespace BattlePlaySetup {

void RegisterComponents();

}  // namespace BattlePlaySetup
