// The adapter builder.
#include "ads/mediation/VexoAdTurkBuilder.h"

#include "ads/adapters/VexoAdStubTurks.h"

namespace {

// Builds an ordered table of network slots and fills it with adapters, first the six made here and
// then whatever a start-up factory returns. The factory is read only while the builder is being
// constructed, so it has to be set before the first use of the singleton. Preparing a format walks
// the table in order and passes adapters the settings and ids of their own network.
VexoAdTurkBuilder::TurkFactory& ServedFactory() {
  static VexoAdTurkBuilder::TurkFactory factory;
  return factory;
}

}  // namespace

void VexoAdTurkBuilder::SetServedTurkFactory(TurkFactory factory) {
  ServedFactory() = std::move(factory);
}

VexoAdTurkBuilder::VexoAdTurkBuilder() {
  using P = VexoMonetizationAdsPlatform;
  // Empty slots are laid down first so that the order is this list's, whichever adapter arrives
  // later.
  for (P network :
       {P::vungle, P::ironsource, P::admob, P::fb_an, P::applovin, P::chartboost, P::enginenet,
        P::bytedance_union, P::tapjoy, P::adcolony, P::sen, P::mintegral}) {
    mTurks.emplace_back(network, nullptr);
  }
  SetTurk(std::make_unique<VexoAdChartBoostTurk>());
  SetTurk(std::make_unique<VexoAdBytedanceUnionTurk>());
  SetTurk(std::make_unique<VexoAdTapjoyTurk>());
  SetTurk(std::make_unique<VexoAdAdColonyTurk>());
  SetTurk(std::make_unique<VexoAdSenTurk>());
  SetTurk(std::make_unique<VexoAdMintegralTurk>());
  if (ServedFactory()) {
    for (auto& turk : ServedFactory()()) SetTurk(std::move(turk));
  }
}

// Replacing an adapter destroys the one held before, so a pointer GetAdTurk gave out for that
// network dangles. Null is ignored, and a network without a slot goes to the end.
void VexoAdTurkBuilder::SetTurk(std::unique_ptr<VexoAdTurk> turk) {
  if (!turk) return;
  const VexoMonetizationAdsPlatform network = turk->Platform();
  for (auto& [slot, held] : mTurks) {
    if (slot == network) {
      held = std::move(turk);
      return;
    }
  }
  mTurks.emplace_back(network, std::move(turk));
}

VexoAdTurk* VexoAdTurkBuilder::GetAdTurk(VexoMonetizationAdsPlatform network) const {
  for (const auto& [slot, turk] : mTurks) {
    if (slot == network) return turk.get();
  }
  return nullptr;
}

std::vector<VexoMonetizationAdsPlatform> VexoAdTurkBuilder::Networks() const {
  std::vector<VexoMonetizationAdsPlatform> networks;
  for (const auto& [slot, turk] : mTurks) {
    if (turk) networks.push_back(slot);
  }
  return networks;
}

void VexoAdTurkBuilder::PrepareTurks(
    VexoMonetizationAdsFormat format,
    const std::optional<VexoMonetizationAdsInitializationModel>& model,
    IVexoMonetizationAdsManager* manager) {
  if (!model || model->placementModels.empty()) return;
  for (auto& [network, turk] : mTurks) {
    if (!turk) continue;
    const auto& settings = model->SDKs.GetSDKConfig(network);
    if (!settings) continue;
    VexoAdTurk::Ids ids;
    // Global ids precede negative ones, and an id in both lists is passed twice.
    for (const char* key : {"global", "negative"}) {
      const auto* list = model->Placement(key);
      if (list == nullptr) continue;
      for (const auto& id : list->placementIdModels) {
        if (id.platform == network) ids.push_back(id.placementId);
      }
    }
    // Set before the Init call, so that an outcome reported during it can reach the manager.
    turk->MonetizationAdsDelegate = manager;
    turk->InitMonetizationAds(format, settings, ids);
  }
}
