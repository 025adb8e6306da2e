#pragma once
// ads/adapters/VexoAdStubTurks.h — the adapters of networks the game does not serve.
//
// Each names its network and keeps the base's behaviour: its Init logs that the format is not
// integrated, it never loads or shows, so a configuration that lists one of these networks is
// accepted and its placements are never requested. Mintegral also limits requests to one at a
// time for video and interstitials. There is no adapter for fyber.

#include "ads/mediation/VexoAdTurk.h"
#include "ads/mediation/VexoAdTurkMonetizationAdsStoreHelper.h"

template <VexoMonetizationAdsPlatform kNetwork>
class VexoAdStubTurk : public VexoAdTurk {
 public:
  VexoMonetizationAdsPlatform Platform() const override { return kNetwork; }
};

using VexoAdAdColonyTurk = VexoAdStubTurk<VexoMonetizationAdsPlatform::adcolony>;
using VexoAdChartBoostTurk = VexoAdStubTurk<VexoMonetizationAdsPlatform::chartboost>;
using VexoAdBytedanceUnionTurk = VexoAdStubTurk<VexoMonetizationAdsPlatform::bytedance_union>;
using VexoAdTapjoyTurk = VexoAdStubTurk<VexoMonetizationAdsPlatform::tapjoy>;

// Holds an ad store it never fills.
class VexoAdSenTurk : public VexoAdTurk {
 public:
  VexoMonetizationAdsPlatform Platform() const override { return VexoMonetizationAdsPlatform::sen; }

 private:
  struct NoAd {};
  VexoAdTurkMonetizationAdsStoreHelper<NoAd, NoAd> store_;
};

class VexoAdMintegralTurk : public VexoAdTurk {
 public:
  VexoMonetizationAdsPlatform Platform() const override {
    return VexoMonetizationAdsPlatform::mintegral;
  }
  std::map<VexoMonetizationAdsFormat, int> MaxRequestConcurrentNumber() const override {
    return {{VexoMonetizationAdsFormat::video, 1}, {VexoMonetizationAdsFormat::interstitials, 1}};
  }
};
