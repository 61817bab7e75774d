#pragma once
// The sky box: a textured cube around the camera, drawn behind everything,
// turned by fixed angles and optionally spinning slowly. There is one sky
// box: its state lives in this unit.
#include "platform/d3d/qv_d3dx8.h"

#include <cstdint>
#include <string>
#include <vector>

class TSkyBox {
public:
    TSkyBox();
    ~TSkyBox();

    // The six faces (north, east, south, west, up, down): with
    // SingleTexture each one the file Base + Ext, else Base + "N" + Ext and
    // so on, unscrambled with the key of its name and base Key; a face whose
    // file is missing or unreadable is drawn white. Then the cube of
    // half-size Size. What each white face lacks, naming its file.
    std::vector<std::string> Load(const std::string& Base, const std::string& Ext, float Size, int32_t Key,
                                  bool SingleTexture);
    // Draws the box centred on CamPos, turned by the angles, spinning by
    // the spin speeds (radians per second).
    void Render(const D3DXVECTOR3& CamPos, float SpinX, float SpinY, float SpinZ, float AngleX, float AngleY,
                float AngleZ);
    void ResetRotation();
    // Releases the face textures and the buffer.
    void Destroy();

    // The spin angles as they stand (radians).
    static D3DXVECTOR3 SpinAngles();
};

extern TSkyBox* SkyBox;
