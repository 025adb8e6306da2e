#pragma once
// ads/mediation/MonetizationAdsEnumToQeEventHelper.h — the mediation's networks and formats as
// the event package names them (by member name; every mediation member has a twin).

#include "ads/mediation/VexoMonetizationAdsTypes.h"
#include "online/events/QeEventTracker.h"

class MonetizationAdsEnumToQeEventHelper {
 public:
  static QeEventAdPlatformEnum ConvertPlatform(VexoMonetizationAdsPlatform network) {
    return engine::ValueOf(kQeEventAdPlatformNames, ToString(network))
        .value_or(QeEventAdPlatformEnum::count);
  }
  static QeAdFormatNameEnum ConvertAdFormat(VexoMonetizationAdsFormat format) {
    return engine::ValueOf(kQeAdFormatNames, ToString(format)).value_or(QeAdFormatNameEnum::native);
  }
};
