// The 3DS writer's files read by lib3ds, an independent reader: the data
// set's meshes are standard 3DS files, in the file's frame (z up).
#include <gtest/gtest.h>

#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include "meshgen/mesh_description.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the line ends as they are. A file that does not open gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes each generated mesh to the same scratch file, loads it with lib3ds and compares it with
// the model in memory. A failed ASSERT ends the whole test, so later meshes then go unchecked.
TEST(Write3dsWithLib3ds, EveryMeshOfTheDataSetReadsAsStandard3ds)
{
    const auto shapes = stoneshapes::LoadShapes(STACKVALE_STONE_SHAPES_FILE);
    const auto files = meshgen::BuildMeshes(ReadText(STACKVALE_MESH_DESCRIPTION_FILE), "MESHES.txt", shapes);
    const std::filesystem::path dir = std::filesystem::path(STACKVALE_TEST_OUTPUT_DIR) / "lib3ds";
    std::filesystem::create_directories(dir);
    for (const meshgen::MeshFile& mesh : files) {
        SCOPED_TRACE(mesh.path);
        const std::string path = (dir / "mesh.3ds").string();
        write3ds::WriteFile(mesh.model, path);
        Lib3dsFile* file = lib3ds_file_load(path.c_str());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->segment_from, static_cast<int32_t>(mesh.model.segmentStart));
        EXPECT_EQ(file->segment_to, static_cast<int32_t>(mesh.model.segmentEnd));
        // The reader's mesh list is walked in step with the model's objects, so names, order and
        // number must all agree.
        const Lib3dsMesh* read = file->meshes;
        for (const write3ds::Object& object : mesh.model.objects) {
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(std::string(read->name), object.name);
            ASSERT_EQ(read->points, object.positions.size());
            for (size_t i = 0; i < object.positions.size(); ++i) {
                // The model has y up, so y and z change places: (1, 2, 3) is read as (1, 3, 2).
                EXPECT_EQ(read->pointL[i].pos[0], object.positions[i].x);
                EXPECT_EQ(read->pointL[i].pos[1], object.positions[i].z);
                EXPECT_EQ(read->pointL[i].pos[2], object.positions[i].y);
                EXPECT_EQ(read->texelL[i][0], object.uvs[i].u);
                // The file counts v from the opposite edge. The subtraction may round, hence the
                // tolerant comparison; the other values must match exactly.
                EXPECT_FLOAT_EQ(read->texelL[i][1], 1.0f - object.uvs[i].v);
            }
            ASSERT_EQ(read->faces, object.faces.size());
            // Swapping two axes mirrors the mesh, so the corners are stored in reverse to keep the
            // faces' outer side: {0, 1, 2} is read as {2, 1, 0}.
            for (size_t f = 0; f < object.faces.size(); ++f)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(read->faceL[f].points[k], object.faces[f][2 - k]);
            EXPECT_NE(lib3ds_file_node_by_name(file, object.name.c_str(), LIB3DS_OBJECT_NODE), nullptr);
            read = read->next;
        }
        // The list must end here, or the file holds more meshes than the model.
        EXPECT_EQ(read, nullptr);
        lib3ds_file_free(file);
    }
}

} // namespace
