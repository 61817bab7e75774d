#pragma once
// The readable source of a level: "Name = value" lines (field names as the
// game names them, lists separated by commas), one section per language
// ("[ENGLISH]") holding the level's title and its messages. What a level
// leaves out takes the defaults of DefaultLevel.
#include <string>
#include <vector>

#include "game/u_LevelFile.h"

// The common values of a level of the default set.
TLevelFile DefaultLevel();

// Parses a source (UTF-8); languages are the names of LANGS.TXT in order.
// Throws std::runtime_error naming fileName and the line.
TLevelFile ReadLevelSource(const std::string& text, const std::string& fileName,
                           const std::vector<std::string>& languages);

// Every field of the level as a source that reads back to the same level.
std::string WriteLevelSource(const TLevelFile& level, const std::vector<std::string>& languages);
