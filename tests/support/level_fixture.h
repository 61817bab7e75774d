#pragma once
// Small level files for the tests: a valid level of every mode to start from,
// written as the game reads it.
#include <string>

#include "game/u_LevelFile.h"

// Two kinds (shapes 1 and 2), three symmetry rows, the sequence 1, -2, 1,
// one intro, success and failure line per language (two languages), one
// decoration line, a mirrored level with the outline look.
TLevelFile SmallLevel();

// Writes the level scrambled as the game reads it, at its program path
// ("LEVELS\T\1.LVL") in the current data folder.
void PutLevel(const std::string& programPath, const TLevelFile& level);
