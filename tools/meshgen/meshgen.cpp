// meshgen DESCRIPTION SHAPES OUTDIR: builds every mesh of the data set.
//   DESCRIPTION  the mesh description (data/meshes/MESHES.txt)
//   SHAPES       the stone shape description (data/stones/SHAPES.txt)
//   OUTDIR       the 3DS files go to OUTDIR/<program path, '\' as '/'>
#include "meshgen/mesh_description.h"
#include "tool_files.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: meshgen DESCRIPTION SHAPES OUTDIR\n");
        return 2;
    }
    try {
        const auto shapes = stoneshapes::LoadShapes(argv[2]);
        const auto files = meshgen::BuildMeshes(toolfiles::ReadWholeFile(argv[1]), argv[1], shapes);
        for (const meshgen::MeshFile& file : files) {
            std::string relative = file.path;
            for (char& c : relative)
                if (c == '\\')
                    c = '/';
            const std::filesystem::path out = std::filesystem::path(argv[3]) / relative;
            std::filesystem::create_directories(out.parent_path());
            write3ds::WriteFile(file.model, out.string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "meshgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
