#pragma once
// What the game does not check in a level but relies on: numbering, texts the
// bitmap font can draw, message blocks that split evenly into languages,
// stone styles, symmetry rows and the order of silhouette kinds.
#include <string>
#include <vector>

#include "game/u_LevelFile.h"

// The errors of level `number` for a set with `languages` languages: what the
// game refuses or cannot play as meant.
std::vector<std::string> CheckLevel(const TLevelFile& level, int number, size_t languages);

// The warnings: the level is legal, but something is lost on screen (a letter
// the bitmap font has no glyph for, decoration lines past the three used).
std::vector<std::string> LevelWarnings(const TLevelFile& level, size_t languages);

// Every kind's shape must be one of the described stones (its meshes and
// collision file have no fallback).
std::vector<std::string> CheckShapes(const TLevelFile& level, const std::vector<int>& described);

// The level numbers of one set must run from the lowest to the highest
// without a gap, within -5..200.
std::vector<std::string> CheckNumbering(std::vector<int> numbers);
