#pragma once
// What the game's code relies on in its static tables, checked over a whole data set.

#include <string>
#include <vector>

class CSVModelManager;

// Merge positions laid out on the battle field of every chapter, and battle positions per chapter.
constexpr int kLaidOutMergePositions = 15;
constexpr int kLaidOutBattlePositions[] = {9, 12, 11, 11, 11, 11};  // chapters 1 to 6
constexpr int kThemes = 2;

// Every broken rule as one line naming the table and the row; empty when the data holds.
std::vector<std::string> CheckDataContract(CSVModelManager& tables);
