#pragma once
// The physics classes take the graphics maths' vectors and matrices
// (D3DXVECTOR3, D3DXMATRIX: row-major, the axes in rows 1 to 3 and the
// translation in row 4), the layout the engine reads and writes.
#include "platform/d3d/qv_d3dx8.h"

#include <vector>

// The points of a convex hull while a collision file is read.
using TPXVectorArray = std::vector<D3DXVECTOR3>;
