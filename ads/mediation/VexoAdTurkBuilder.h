#pragma once
// ads/mediation/VexoAdTurkBuilder.h — one adapter per ad network, made once per process.
//
// The builder holds the adapters in its fixed order and hands a format's configuration to each
// of them (PrepareTurks): the network's settings and its placement ids from every list of the
// model. There is no adapter for fyber. The six served networks' adapters are added by
// ads/adapters/ (RegisterServedTurks); until one is there its network is skipped. Tests may put
// their own adapter in a network's place (SetTurk). Main thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ads/mediation/VexoAdDebug.h"
#include "ads/mediation/VexoAdTurk.h"

class VexoAdTurkBuilder : public VexoAdsHelper::Singleton<VexoAdTurkBuilder> {
 public:
  VexoAdTurk* GetAdTurk(VexoMonetizationAdsPlatform network) const;
  void PrepareTurks(VexoMonetizationAdsFormat format,
                    const std::optional<VexoMonetizationAdsInitializationModel>& model,
                    IVexoMonetizationAdsManager* manager);
  // Puts `turk` in the place of its network (keeping the network's position in the order).
  void SetTurk(std::unique_ptr<VexoAdTurk> turk);
  std::vector<VexoMonetizationAdsPlatform> Networks() const;

  // Makes the adapters of the served networks; set by ads/adapters/ at start-up. The builder
  // calls it once when it is made.
  using TurkFactory = std::function<std::vector<std::unique_ptr<VexoAdTurk>>()>;
  static void SetServedTurkFactory(TurkFactory factory);

 protected:
  VexoAdTurkBuilder();

 private:
  // (network, adapter or null), in the builder's order.
  std::vector<std::pair<VexoMonetizationAdsPlatform, std::unique_ptr<VexoAdTurk>>> mTurks;
};
