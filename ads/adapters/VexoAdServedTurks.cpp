// The served adapters, handed to the builder.
#include "ads/adapters/VexoAdServedTurks.h"

#include <memory>
#include <vector>

#include "ads/adapters/VexoAdAdmobTurk.h"
#include "ads/adapters/VexoAdApplovinTurk.h"
#include "ads/adapters/VexoAdEngineNetTurk.h"
#include "ads/adapters/VexoAdFacebookTurk.h"
#include "ads/adapters/VexoAdIronSourceTurk.h"
#include "ads/adapters/VexoAdVungleTurk.h"
#include "ads/mediation/VexoAdTurkBuilder.h"

// Hands the builder a factory that makes a new set of six adapters on each call and passes their
// ownership to the caller. The factory captures nothing, so registering it creates no adapter and
// touches no network; each adapter looks up its network only when it is constructed.
void VexoAdServedTurks::Register() {
  VexoAdTurkBuilder::SetServedTurkFactory([] {
    std::vector<std::unique_ptr<VexoAdTurk>> turks;
    turks.push_back(std::make_unique<VexoAdVungleTurk>());
    turks.push_back(std::make_unique<VexoAdIronSourceTurk>());
    turks.push_back(std::make_unique<VexoAdAdmobTurk>());
    turks.push_back(std::make_unique<VexoAdFacebookTurk>());
    turks.push_back(std::make_unique<VexoAdApplovinTurk>());
    turks.push_back(std::make_unique<VexoAdEngineNetTurk>());
    return turks;
  });
}
