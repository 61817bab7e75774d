#pragma once
// The engine the game talks to: the scene base filled with the framework's
// standard work (input, camera, font, sprites, device states, clearing and
// scene bracketing), frame timing, the frame limiter, the frames-per-second
// count, the brightness quad, and the twelve callbacks through which the game
// hears of everything.
#include "framework/u_camera.h"
#include "framework/u_font.h"
#include "framework/u_input.h"
#include "framework/u_scene.h"
#include "framework/u_surface.h"
#include "framework/u_texture.h"
#include "framework/u_typedefs.h"
#include "platform/rtl/com_ptr.h"

#include <cstdint>
#include <memory>

// Bits: 1 shift, 2 alt, 4 ctrl, 8 left button, 16 right button, 32 middle.
using TShiftState = uint8_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;

using TNotifyProc = void (*)();
using TCloseQueryProc = void (*)(bool& CanClose);
using TMouseButtonProc = void (*)(int Button, TShiftState Shift, int X, int Y);
using TMouseMoveProc = void (*)(TShiftState Shift, int X, int Y);
using TKeyProc = void (*)(uint16_t Key, TShiftState Shift);

class TQVEngine : public TBasisScene {
public:
    TQVEngine();
    ~TQVEngine() override;

    HRESULT Initialize();
    HRESULT RequestQuit();
    // One frame-time measurement, smoothed: 0.9 x the last + 0.1 x the new.
    float GetFrameTime();
    // Returns once MinSeconds have passed since the previous return,
    // sleeping through most of the wait.
    void WaitFrame(float MinSeconds);
    // The last part of a wait that WaitFrame spends reading the clock: a
    // sleep of the system may end later than asked by about this much.
    static constexpr double SpinTime = 0.0015;
    // Counts a frame; the count of the last full second.
    int32_t GetFPS();

    // The brightness quad laid over the frame: brighter (Value > 0) or darker.
    void SetBrightness(int32_t Value);
    void DrawBrightness();

    // Render states of the drawing code (qv_engine_render.cpp).
    void FogOn();
    void FogOff();
    // Colour, start and end of linear fog (table fog where the device has it); does not switch fog on.
    void SetFog(uint32_t Color, float FogStart, float FogEnd);
    // Sets light Index (range, constant attenuation 1) and enables it.
    void SetDirectionalLight(const D3DCOLORVALUE& Diffuse, const D3DCOLORVALUE& Ambient, const D3DCOLORVALUE& Specular,
                             const D3DXVECTOR3& Direction, float Range, int32_t Index);
    void SetPointLight(const D3DCOLORVALUE& Diffuse, const D3DCOLORVALUE& Ambient, const D3DCOLORVALUE& Specular,
                       const D3DXVECTOR3& Position, float Range, int32_t Index);
    void SetLighting(bool Enable);
    void BindTexture(int32_t Stage, const TQVTexture& Texture);
    void UnbindTexture(int32_t Stage);
    // The stage samples its texture at each pixel's screen position, modulated
    // (Mode 1: x2, Mode 2: x4) with what the stages before it made.
    void EnableScreenProjection(int32_t Stage, const D3DXMATRIX& Projection, uint8_t Mode);
    void DisableScreenProjection(int32_t Stage);

    HRESULT InitApp() override;
    HRESULT CreateDeviceObjects() override;
    HRESULT SetupDeviceState() override;
    HRESULT UpdateFrame() override;
    HRESULT RenderFrame() override;
    HRESULT ReleaseDeviceState() override;
    HRESULT DestroyDeviceObjects() override;
    HRESULT ShutdownApp() override;
    LRESULT HandleMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) override;

    double SecondsPerTick = 0.001;
    int64_t LastCounter = 0;
    int64_t WaitCounter = 0;
    int64_t WaitStart = 0;
    uint8_t UsePerfCounter = 0;
    int32_t FPS = 0;
    int32_t FrameCount = 0;
    float FPSTime = 0;
    TScreenVertex QuadVertices[4]{};
    TComPtr<IDirect3DVertexBuffer8> QuadBuffer;
    uint8_t QuadReady = 0;
    std::unique_ptr<TQVInputEngine> Input;
    std::unique_ptr<TQVSpriteEngine> Sprites;
    std::unique_ptr<TSimpleFont> Font;
    float ElapsedTime = 0;
    float Time = 0;
    D3DMATERIAL8 Material{};
    D3DCOLOR ClearColor = 0xFF000000;
    int32_t QuadBrightness = 0;

    TNotifyProc OnCreateWindow = nullptr;
    TNotifyProc OnFinalCleanup = nullptr;
    TCloseQueryProc OnCloseQuery = nullptr;
    TNotifyProc OnRender = nullptr;
    TNotifyProc OnInitDeviceObjects = nullptr;
    TNotifyProc OnRestoreDeviceObjects = nullptr;
    TNotifyProc OnInvalidateDeviceObjects = nullptr;
    TMouseButtonProc OnMouseDown = nullptr;
    TMouseMoveProc OnMouseMove = nullptr;
    TMouseButtonProc OnMouseUp = nullptr;
    TKeyProc OnKeyDown = nullptr;
    TKeyProc OnKeyUp = nullptr;

private:
    int64_t ReadClock() const;
    void SetupStages();
    void BuildQuad();
    void HandleClose();
};

// The one engine of the program.
extern TQVEngine* Engine;
