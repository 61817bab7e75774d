#pragma once
// 3DS records for the model tests, as the reader would hand them over.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/u_qv3dsloader.h"

namespace model_records {

// An object without a parent, posed at the origin with scale 1 and no turn
// (one key each, frame 0).
T3DObject Object(const std::string& name, std::vector<std::array<float, 3>> verts,
                 std::vector<std::array<int32_t, 3>> faces);
// A model of that one object.
T3DModel OneObject(T3DObject object);

} // namespace model_records
