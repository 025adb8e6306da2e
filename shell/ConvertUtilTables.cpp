// ConvertUtil's table-reading half, apart so that the conversions link without the tables.
#include <exception>

#include "data/tables/CSVModelManager.h"
#include "shell/ConvertUtil.h"
#include "shell/Debugger.h"

std::string ConvertUtil::Long2String(int64_t count, CSVModelManager& tables) {
  std::vector<std::string> units;
  if (count >= 1000) {
    try {
      for (const UnitsModel& row : *tables.UnitsList()) units.push_back(row.Units);
    } catch (const std::exception& e) {
      Utils::Debugger::LogError(std::string("ConvertUtil.Long2String : no unit suffixes: ") +
                                e.what());
    }
  }
  return Long2String(count, units);
}
