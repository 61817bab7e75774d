#pragma once
// The readable description of the default meshes (data/meshes/MESHES.txt):
// one line per mesh file, turned into 3DS models by the shapes of
// mesh_shapes.h. The stones come from the stone shape description.
#include "meshgen/mesh_shapes.h"
#include "stone_shapes.h"
#include "write3ds/write3ds.h"

#include <string>
#include <vector>

namespace meshgen {

struct MeshFile {
    std::string path; // the program's path, e.g. "MESHES\STONES\DUMMY1.K4M"
    write3ds::Model model;
};

// Parses the description and builds every mesh it names. Throws
// std::runtime_error "<source>:<line>: ..." for a malformed line.
std::vector<MeshFile> BuildMeshes(const std::string& text, const std::string& source,
                                  const std::vector<stoneshapes::StoneShape>& shapes);

// The stone of a shape as a prism of unit cells centred on its bounding box,
// one unit deep, exactly the cells of the shape description.
Prism StonePrism(const stoneshapes::StoneShape& shape);

} // namespace meshgen
