/*
 * Fills the two vertex records field by field, without scaling or converting the values.
 */
#include "framework/u_typedefs.h"

TLitVertex MakeLitVertex(float x, float y, float z, uint32_t Colour, float tu, float tv)
{
    return TLitVertex{x, y, z, Colour, tu, tv};
}

TScreenVertex MakeScreenVertex(float x, float y, float z, float rhw, uint32_t Colour, float tu, float tv)
{
    return TScreenVertex{x, y, z, rhw, Colour, tu, tv};
}
