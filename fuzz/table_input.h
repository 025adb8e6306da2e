#pragma once
// fuzz/table_input.h — one fuzzing input through the CSV reader and every table reader.
//
// The bytes are a table text: parsed as the loader parses a resource, then handed to each
// reader of the shipped tables. A broken table may only end in CSVLoadError; anything else that
// escapes, and any crash, leak or undefined behaviour the sanitizers see, is a finding. Shared by
// the libFuzzer target (fuzz/tables_fuzz.cpp) and its smoke test in tests/fuzz/.

#include <string_view>

#include "data/tables/CSVLoader.h"
#include "data/tables/ChapterTableReaders.h"
#include "data/tables/TowerTableReaders.h"

namespace fuzz {

inline void ReadTableInput(std::string_view text) {
  CSVTable table;
  try {
    table = CSVLoader::Parse(text, "CSVData/Main/Fuzz");
  } catch (const CSVLoadError&) {
    return;
  }
  using Read = void (*)(const CSVTable&);
  static constexpr Read kReaders[] = {
      [](const CSVTable& t) { TurretAttributeReader::Read(t); },
      [](const CSVTable& t) { TurretBaseInfoReader::Read(t); },
      [](const CSVTable& t) { TurretBuilderReader::Read(t); },
      [](const CSVTable& t) { TurretCardLevelUpReader::Read(t); },
      [](const CSVTable& t) { TurretNormalSpaceReader::Read(t); },
      [](const CSVTable& t) { PedestalReader::Read(t); },
      [](const CSVTable& t) { UnitsCSVReader::Read(t); },
      [](const CSVTable& t) { ChapterCardsInfoReader::Read(t); },
      [](const CSVTable& t) { ChapterCongfigReader::ReadChapters(t); },
      [](const CSVTable& t) { ChapterCongfigReader::ReadEnemies(t); },
      [](const CSVTable& t) { ChapterCongfigReader::ReadSkills(t); },
      [](const CSVTable& t) { AttributeCardReader::ReadCards(t); },
      [](const CSVTable& t) { AttributeCardReader::ReadNames(t); },
      [](const CSVTable& t) { BoxInfoReader::Read(t); },
      [](const CSVTable& t) { BoxRewardReader::ReadRewardInfo(t); },
      [](const CSVTable& t) { BoxRewardReader::ReadRewardPool(t); },
      [](const CSVTable& t) { BoxRewardReader::ReadCardPool(t); },
      [](const CSVTable& t) { BoxRewardReader::ReadMapBoxes(t); },
      [](const CSVTable& t) { CompensationReader::Read(t); },
      [](const CSVTable& t) { ShopBrushReader::Read(t); },
  };
  for (Read read : kReaders) {
    try {
      read(table);
    } catch (const CSVLoadError&) {
    }
  }
}

}  // namespace fuzz
