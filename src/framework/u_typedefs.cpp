#include "framework/u_typedefs.h"

TLitVertex MakeLitVertex(float x, float y, float z, uint32_t colour, float tu, float tv) {
    return {x, y, z, colour, tu, tv};
}

TScreenVertex MakeScreenVertex(float x, float y, float z, float rhw, uint32_t colour, float tu, float tv) {
    return {x, y, z, rhw, colour, tu, tv};
}
