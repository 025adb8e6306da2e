#pragma once
// ads/mediation/VexoMonetizationAdsRequestStrategy.h — which placement ids a request pass loads.
//
// The configuration-order strategy walks the format's "global" list in order, keeps the ids that
// may be requested (idle, not cached, cap left, the adapter agrees) and gives each network as
// many of them as it has free slots: the least of its request limit and its placement limit,
// less what it has cached and requesting. The result is grouped by network, in the order of each
// network's first appearance. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/mediation/VexoMonetizationAdsCache.h"
#include "ads/mediation/VexoMonetizationAdsRequestState.h"

using VexoMonetizationAdsConfigMap =
    std::map<VexoMonetizationAdsFormat, std::optional<VexoMonetizationAdsInitializationModel>>;

class VexoMonetizationAdsRequestAbstractStrategy {
 public:
  using Format = VexoMonetizationAdsFormat;
  using IdModel = VexoMonetizationAdsPlacementIdModel;
  virtual ~VexoMonetizationAdsRequestAbstractStrategy() = default;

  virtual void ConfigComponents(const VexoMonetizationAdsConfigMap* config,
                                VexoMonetizationAdsRequestState* requestState,
                                VexoMonetizationAdsCache* cache) {
    config_ = config;
    requestState_ = requestState;
    cache_ = cache;
  }
  virtual std::vector<IdModel> OrderedRequestCandidates(
      Format format, const std::string& placementKey, const std::optional<IdModel>& preferred) = 0;
  virtual bool CanRequest(Format format, const std::string& placementKey, const IdModel& id) = 0;
  virtual int GetPlacementIdOrder(Format format, const std::string& placementKey,
                                  const std::string& placementId) const = 0;

 protected:
  const VexoMonetizationAdsPlacementModel* PlacementList(Format format,
                                                         const std::string& placementKey) const;

  const VexoMonetizationAdsConfigMap* config_ = nullptr;
  VexoMonetizationAdsRequestState* requestState_ = nullptr;
  VexoMonetizationAdsCache* cache_ = nullptr;
};

class VexoMonetizationAdsRequestStrategyByConfigOrder
    : public VexoMonetizationAdsRequestAbstractStrategy {
 public:
  std::vector<IdModel> OrderedRequestCandidates(Format format, const std::string& placementKey,
                                                const std::optional<IdModel>& preferred) override;
  bool CanRequest(Format format, const std::string& placementKey, const IdModel& id) override;
  int GetPlacementIdOrder(Format format, const std::string& placementKey,
                          const std::string& placementId) const override;
};
