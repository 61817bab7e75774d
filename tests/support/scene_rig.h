#pragma once
// A shipped level drawn as the play frame draws its scene, for the rendered
// scene tests and the frame benchmark: a device and engine, the level and
// its resources loaded for real, a try at its start (the first stone's body
// made by the game) or a tower of stone bodies set by hand, a camera that
// stands where the test puts it, and one frame of the play frame's drawing:
// the game's scene passes, its hanging stone and its tower scan, which draw
// the stones. Nothing is stepped, so each stone stays where it was put.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_SkyBox.h"
#include "frontend/u_CheckSystem.h"
#include "game/u_MainGame.h"
#include "support/render_test_device.h"

struct TPixelPoint {
    int x, y;
};

class TSceneRig {
public:
    TSceneRig(int width, int height);
    ~TSceneRig();
    TSceneRig(const TSceneRig&) = delete;
    TSceneRig& operator=(const TSceneRig&) = delete;

    // Empty when the rig is ready, else why not.
    const std::string& Error() const { return error_; }

    // A full load of the level of BASICS and its resources, then a try at
    // its start (the first stone hanging, the sky still so that frames drawn
    // one after another compare). False, with Error set, when it fails.
    bool Load(int level);
    // The first shipped level whose data (and record or target tower)
    // passes the test; -1 for none.
    int FindLevel(const std::function<bool()>& wanted);
    // Count stones placed in columns of ten on the base, each a little off
    // the one below and every other one on its side, as a calm tower
    // stands; the next stone hangs above it.
    void BuildTower(int count);
    // Placed stone i of its sequence's kind at the pose (a body the scan reads).
    void Place(int i, const D3DXMATRIX& pose);
    // The game camera looking at the point from the distance, pitched by
    // the angle (degrees from straight down), from in front of the base.
    void PlaceCamera(float atX, float atY, float atZ, float distance, float pitch);

    // One frame of the play state's scene as the play frame draws it, the
    // camera placed (not moved); with a name the picture is saved as
    // test-output/game/<name>.png. Read back unless readBack is false (then
    // it only waits for the drawing to finish).
    void DrawFrame(const std::string& name = "", bool readBack = true);
    // The same meshes drawn plainly, the least a frame can cost: no sky,
    // passes, outline, shadows, shine or distortion.
    void DrawFloorFrame();

    // Where a world point lands on the screen.
    TPixelPoint OnScreen(float x, float y, float z) const;
    uint32_t At(TPixelPoint p) const { return device_.Pixel(p.x, p.y); }
    uint32_t Pixel(int x, int y) const { return device_.Pixel(x, y); }
    const std::vector<uint32_t>& Pixels() const { return device_.Pixels(); }
    // Pixels of a rectangle whose brightness differs by more than 30 between the frames.
    int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x1, int y1, int x2, int y2) const;
    TMainGame& Game() { return game_; }
    IDirect3DDevice8* Device() const { return device_.Device; }

    const int Width, Height;

private:
    void ResetTry();
    void Hang(float y);

    RenderTestDevice device_;
    TQVEngine engine_;
    TEncrypt encrypt_;
    TMainGame game_;
    TSkyBox sky_;
    TCheckSystem checks_;
    std::string error_;
    bool worldMade_ = false;
    bool firstLoad_ = true;
};

// Red + green + blue of an ARGB pixel.
int Lightness(uint32_t argb);
