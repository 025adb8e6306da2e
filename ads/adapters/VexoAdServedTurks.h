#pragma once
// ads/adapters/VexoAdServedTurks.h — tells the adapter builder how to make the adapters of the
// networks the game serves (over the simulated networks of sdk/ads/SimAds.h). Call once before
// the builder is first used; calling again changes nothing.

namespace VexoAdServedTurks {
void Register();
}
