/*
 * Assembles 3DS records in memory from given vertices and faces, so that model tests need no model
 * file.
 */
#include "support/model_records.h"

namespace model_records {

T3DObject Object(const std::string& name, std::vector<std::array<float, 3>> verts,
                 std::vector<std::array<int32_t, 3>> faces)
{
    T3DObject o;
    o.Name = name;
    o.ParentId = -1;
    o.Verts = std::move(verts);
    o.Faces = std::move(faces);
    o.PosKeys = {T3DVectorKey{}};
    // The frame comes first, then the scale along x, y and z.
    o.ScaleKeys = {T3DVectorKey{0, 1, 1, 1}};
    o.RotKeys = {T3DRotationKey{}};
    return o;
}

T3DModel OneObject(T3DObject object)
{
    T3DModel model;
    model.Objects.push_back(std::move(object));
    return model;
}

} // namespace model_records
