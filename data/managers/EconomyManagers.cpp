/*
 * Registers with InstanceDataManager a factory for each of six economy managers. No manager is
 * built here: the lambdas capture nothing and make a fresh object, handed over as a unique_ptr,
 * when the registry calls them.
 */
#include "data/managers/EconomyManagers.h"

#include <memory>

#include "data/managers/AttributeCardManager.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"

namespace EconomyManagers {

// Each slot is paired with the type its factory makes, so a further manager needs its own slot and
// its own call here.
void InstallFactories() {
  using Slot = InstanceDataManager::Slot;
  auto& registry = InstanceDataManager::Instance();
  // The coin manager's constructor loads the coins (InitUserCoins).
  registry.SetFactory<CoinsDataManager>(Slot::CoinsDataManager,
                                        [] { return std::make_unique<CoinsDataManager>(); });
  registry.SetFactory<TurretCardDataManager>(
      Slot::TurretCardDataManager, [] { return std::make_unique<TurretCardDataManager>(); });
  registry.SetFactory<AttributeCardManager>(
      Slot::AttributeCardManager, [] { return std::make_unique<AttributeCardManager>(); });
  // The coin manager looks this one up only when a reset runs, not in its constructor, so it can
  // be made first.
  registry.SetFactory<ChapterDataManager>(Slot::ChapterDataManager,
                                          [] { return std::make_unique<ChapterDataManager>(); });
  registry.SetFactory<FireRateUpManager>(Slot::FireRateUpManager,
                                         [] { return std::make_unique<FireRateUpManager>(); });
  registry.SetFactory<ProfitUpManager>(Slot::ProfitUpManager,
                                       [] { return std::make_unique<ProfitUpManager>(); });
}

}  // namespace EconomyManagers
