#pragma once
// The readable source of a target tower (data/levels/<set>/TGR/<n>.target):
// one "stone <shape> <column> <row> [<quarter turns>]" line per stone on a
// grid of unit cells in front of the base (row 0 on the base). The cells
// the stones cover are the silhouette to fill. Shared by the target tool and
// the painter of the level previews.
#include <string>
#include <vector>

#include "game/u_RecordFile.h"
#include "stone_shapes.h"

// The target file of a source: its stones (their shape numbers and matrices)
// and their cells. Throws std::runtime_error naming the source and the line
// of a stone that shares a cell, stands on nothing or leaves the grid.
TTargetFile BuildTarget(const std::string& text, const std::string& source,
                        const std::vector<stoneshapes::StoneShape>& shapes);
