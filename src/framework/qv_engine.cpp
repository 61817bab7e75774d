/*
 * Carries out the steps of a Direct3D 8 scene and hands window messages on to the game's
 * callbacks, each of which is tested for null first. UpdateFrame stores a smoothed ElapsedTime,
 * and both Time and the frames-per-second count are built from it. CreateDeviceObjects makes the
 * camera, font and sprites, while SetupDeviceState sets the render states and builds the
 * default-pool quad buffer. ReleaseDeviceState drops that buffer again, as Direct3D demands before
 * a device reset. QuadReady ties these together: while it is 0, the brightness methods do nothing.
 */
#include "framework/qv_engine.h"

#include "platform/win/win_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

// The constructor does not set this pointer. The sky box reaches Device and ElapsedTime through
// it, so it must be assigned before the sky box loads or draws.
TQVEngine* Engine = nullptr;

namespace {

// The WPARAM of a mouse message carries no flag for Alt, so ssAlt is never set here.
TShiftState MouseShift(WPARAM keys)
{
    TShiftState shift = 0;
    if (keys & MK_SHIFT)
        shift |= ssShift;
    if (keys & MK_CONTROL)
        shift |= ssCtrl;
    if (keys & MK_LBUTTON)
        shift |= ssLeft;
    if (keys & MK_RBUTTON)
        shift |= ssRight;
    if (keys & MK_MBUTTON)
        shift |= ssMiddle;
    return shift;
}

TShiftState KeyShift(LPARAM keyData)
{
    TShiftState shift = 0;
    // GetKeyState sets the high bit of its 16-bit result while the key is down, which makes the
    // value negative. It reports the state as of the message being handled, not of this instant.
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= ssCtrl;
    if (static_cast<uint32_t>(keyData) & (1u << 29))
        shift |= ssAlt;
    return shift;
}

int ButtonOf(UINT msg)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return 1;
    default:
        return 2;
    }
}

} // namespace

// The clock must be chosen before the first ReadClock, since UsePerfCounter decides which clock is
// read and SecondsPerTick must match it. Without a performance counter the ticks are the
// milliseconds of GetTickCount, hence 0.001.
TQVEngine::TQVEngine()
{
    int64_t frequency = 0;
    if (QueryPerformanceFrequency(&frequency) && frequency > 0) {
        UsePerfCounter = 1;
        SecondsPerTick = 1.0 / static_cast<double>(frequency);
    } else {
        SecondsPerTick = 0.001;
    }
    LastCounter = ReadClock();
    ElapsedTime = GetFrameTime();
    WaitCounter = LastCounter;
    WaitStart = LastCounter;
}

TQVEngine::~TQVEngine()
{
    // Within a destructor this runs this class's version, whatever a derived class overrides.
    // Calling it after an earlier DestroyDeviceObjects does no harm, because the pointers are then
    // null already.
    DestroyDeviceObjects();
    delete Camera;
    Camera = nullptr;
}

int64_t TQVEngine::ReadClock() const
{
    if (!UsePerfCounter)
        return static_cast<int64_t>(GetTickCount());
    int64_t counter = 0;
    QueryPerformanceCounter(&counter);
    return counter;
}

HRESULT TQVEngine::Initialize()
{
    return InitGraphics(GetModuleHandle(nullptr));
}

HRESULT TQVEngine::RequestQuit()
{
    QuitPending = 1;
    return S_OK;
}

// Blends with ElapsedTime but does not store the result; UpdateFrame does that. With ElapsedTime
// at 0.020 and a raw frame of 0.030 the result is 0.9 x 0.020 + 0.1 x 0.030 = 0.021. Each call
// moves LastCounter, so an extra call within a frame shortens what the next one measures.
float TQVEngine::GetFrameTime()
{
    const int64_t reading = ReadClock();
    const float raw = static_cast<float>(static_cast<double>(reading - LastCounter) * SecondsPerTick);
    const float result = static_cast<float>(0.9 * ElapsedTime + 0.1 * raw);
    LastCounter = reading;
    return result;
}

void TQVEngine::WaitFrame(float MinSeconds)
{
    // Sleeps through the wait but for its last part (at most SpinTime, and
    // never more than half of what was left when the wait began), which it
    // spends reading the clock, so the wait ends as exactly as a loop of
    // readings would end it and costs the processor little.
    double tail = -1;
    for (;;) {
        const double passed = std::fabs(static_cast<double>(WaitCounter - WaitStart) * SecondsPerTick);
        const double left = static_cast<double>(MinSeconds) - passed;
        if (left <= 0)
            break;
        // The tail is chosen once per wait, -1 meaning not chosen yet. Chosen anew on each pass it
        // would always be less than what is left, and the loop would go on sleeping in ever
        // shorter steps instead of reading the clock.
        if (tail < 0)
            tail = std::min(SpinTime, left / 2);
        if (left > tail)
            std::this_thread::sleep_for(std::chrono::duration<double>(left - tail));
        WaitCounter = ReadClock();
    }
    WaitStart = WaitCounter;
    FrameLimited = 1;
}

// Needs one call per frame, since each call counts a frame and adds the current ElapsedTime. At
// 0.25 seconds a frame the fourth call reaches 1.0 and publishes 4. Until the first second is full
// the result is 0, and time beyond the full second is dropped.
int32_t TQVEngine::GetFPS()
{
    ++FrameCount;
    FPSTime += ElapsedTime;
    if (FPSTime >= 1.0f) {
        FPS = FrameCount;
        FrameCount = 0;
        FPSTime = 0;
    }
    return FPS;
}

void TQVEngine::SetBrightness(int32_t Value)
{
    uint8_t* data = nullptr;
    // Returning here leaves QuadBrightness as it was, so a value given while there is no quad is
    // not remembered.
    if (!QuadReady || FAILED(QuadBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD)))
        return;
    QuadBrightness = Value;
    // The sign picks the colour and the amount goes into alpha: 64 gives 0x40FFFFFF, white to be
    // added, and -64 gives (255 + 64) & 0xFF = 63, so 0x3F000000, black to be blended over. Only
    // the low eight bits count: 256 wraps to alpha 0.
    const uint32_t colour = Value >= 0 ? (static_cast<uint32_t>(Value & 0xFF) << 24) | 0x00FFFFFFu
                                       : static_cast<uint32_t>((255 - Value) & 0xFF) << 24;
    for (TScreenVertex& v : QuadVertices)
        v.Colour = colour;
    // D3DLOCK_DISCARD gives up the old contents, so all four vertices are written again although
    // only their colour changed.
    std::copy_n(reinterpret_cast<const uint8_t*>(QuadVertices), sizeof(QuadVertices), data);
    QuadBuffer->Unlock();
}

void TQVEngine::DrawBrightness()
{
    if (!QuadReady)
        return;
    const bool brighten = QuadBrightness >= 0;
    // Brightening adds white x alpha to the frame, about a quarter of full scale for 64. Darkening
    // keeps 1 - alpha of the frame, about three quarters for -64; its source factor has no effect
    // because the source colour is black.
    Device->SetRenderState(D3DRS_SRCBLEND, brighten ? D3DBLEND_SRCALPHA : D3DBLEND_SRCALPHASAT);
    Device->SetRenderState(D3DRS_DESTBLEND, brighten ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    Device->SetTexture(0, nullptr);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    Device->SetStreamSource(0, QuadBuffer, sizeof(TScreenVertex));
    Device->SetVertexShader(D3DFVF_SCREENVERTEX);
    Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Only blending is switched back. The blend factors, the empty texture stage 0, the stream and
    // the vertex format stay as set here, so drawing code that follows must set its own.
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

HRESULT TQVEngine::InitApp()
{
    // Without input devices the engine still runs; the input then reports
    // nothing held and no movement.
    Input = std::make_unique<TQVInputEngine>(Wnd);
    return S_OK;
}

// Font and sprites that cannot be made draw nothing; the engine runs on.
HRESULT TQVEngine::CreateDeviceObjects()
{
    // The camera is not freed by DestroyDeviceObjects, so one left from an earlier run is deleted
    // here before the new one takes the current Device.
    delete Camera;
    Camera = new TCamera(Device);
    Font = std::make_unique<TSimpleFont>();
    Font->Init(Device);
    Sprites = std::make_unique<TQVSpriteEngine>();
    Sprites->Init(Device);
    // Called last, so the game finds Camera, Font and Sprites already made.
    if (OnInitDeviceObjects)
        OnInitDeviceObjects();
    return S_OK;
}

void TQVEngine::SetupStages()
{
    for (uint32_t stage = 0; stage < 8; ++stage) {
        Device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        Device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        Device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        Device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        Device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        Device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        Device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        // Stage 0 multiplies texture by vertex colour. The first disabled stage ends the texture
        // cascade, so the others do nothing until drawing code enables them.
        const uint32_t op = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        Device->SetTextureStageState(stage, D3DTSS_COLOROP, op);
        Device->SetTextureStageState(stage, D3DTSS_ALPHAOP, op);
    }
}

// Four screen vertices over the back buffer, in a default-pool buffer.
void TQVEngine::BuildQuad()
{
    QuadReady = 0;
    const float w = static_cast<float>(PresentParams.BackBufferWidth);
    const float h = static_cast<float>(PresentParams.BackBufferHeight);
    // The strip runs bottom left, top left, bottom right, top right, for 800 x 600 (0,600), (0,0),
    // (800,600), (800,0). That is clockwise on the screen, so the D3DCULL_CCW state keeps it.
    QuadVertices[0] = MakeScreenVertex(0, h, 0, 0.5f, 0x00FFFFFF, 0, 0);
    QuadVertices[1] = MakeScreenVertex(0, 0, 0, 0.5f, 0x00FFFFFF, 0, 0);
    QuadVertices[2] = MakeScreenVertex(w, h, 0, 0.5f, 0x00FFFFFF, 0, 0);
    QuadVertices[3] = MakeScreenVertex(w, 0, 0, 0.5f, 0x00FFFFFF, 0, 0);
    if (FAILED(Device->CreateVertexBuffer(sizeof(QuadVertices), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          D3DFVF_SCREENVERTEX, D3DPOOL_DEFAULT, QuadBuffer.Put())))
        return;
    uint8_t* data = nullptr;
    if (FAILED(QuadBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
        QuadBuffer.Reset();
        return;
    }
    std::copy_n(reinterpret_cast<const uint8_t*>(QuadVertices), sizeof(QuadVertices), data);
    QuadBuffer->Unlock();
    // Must come before SetBrightness, which returns at once while this is 0. That call then puts
    // the last accepted brightness into the new buffer.
    QuadReady = 1;
    SetBrightness(QuadBrightness);
}

HRESULT TQVEngine::SetupDeviceState()
{
    if (Camera != nullptr) {
        Camera->Apply();
        Camera->ApplyProjection();
    }
    Device->SetRenderState(D3DRS_DITHERENABLE, 1);
    Device->SetRenderState(D3DRS_SPECULARENABLE, 0);
    Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    SetupStages();
    Device->SetRenderState(D3DRS_AMBIENT, 0xFF000000);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (Font != nullptr)
        Font->OnResetDevice();
    if (Sprites != nullptr)
        Sprites->OnResetDevice();
    Material = D3DMATERIAL8{};
    Device->SetMaterial(&Material);
    BuildQuad();
    // Runs after all the states above, so whatever the game sets here overrides them.
    if (OnRestoreDeviceObjects)
        OnRestoreDeviceObjects();
    return S_OK;
}

HRESULT TQVEngine::UpdateFrame()
{
    ElapsedTime = GetFrameTime();
    Time += ElapsedTime;
    return S_OK;
}

HRESULT TQVEngine::RenderFrame()
{
    // Direct3D fails a Clear that names a depth or stencil buffer the device does not have, so
    // each flag depends on its bits having been asked for.
    uint32_t flags = D3DCLEAR_TARGET;
    if (MinDepthBits > 0)
        flags |= D3DCLEAR_ZBUFFER;
    if (MinStencilBits > 0)
        flags |= D3DCLEAR_STENCIL;
    Device->Clear(0, nullptr, flags, ClearColor, 1.0f, 0);
    // If the scene cannot begin, neither OnRender nor EndScene runs, yet the frame still counts as
    // a success.
    if (SUCCEEDED(Device->BeginScene())) {
        if (OnRender)
            OnRender();
        Device->EndScene();
    }
    return S_OK;
}

HRESULT TQVEngine::ReleaseDeviceState()
{
    if (Font != nullptr)
        Font->OnLostDevice();
    if (Sprites != nullptr)
        Sprites->OnLostDevice();
    QuadBuffer.Reset();
    QuadReady = 0;
    if (OnInvalidateDeviceObjects)
        OnInvalidateDeviceObjects();
    return S_OK;
}

HRESULT TQVEngine::DestroyDeviceObjects()
{
    Font.reset(); // releases the font object
    Sprites.reset();
    return S_OK;
}

HRESULT TQVEngine::ShutdownApp()
{
    // The input is gone before OnFinalCleanup runs, so that callback must not use it.
    Input.reset();
    if (OnFinalCleanup)
        OnFinalCleanup();
    return S_OK;
}

// The game decides whether the window may close, but only while frames can
// be drawn: its answer takes effect in a frame. A scene whose device can no
// longer be drawn with, or is lost (a minimised full-screen window), closes
// without asking; an inactive one becomes active, so the frame that acts on
// the answer is drawn.
void TQVEngine::HandleClose()
{
    bool canClose = true;
    if (CanDraw() && OnCloseQuery)
        OnCloseQuery(canClose);
    if (!canClose) {
        Active = 1;
        return;
    }
    // The handle is kept in a local, so DestroyWindow does not depend on what CloseDevice leaves
    // in Wnd.
    HWND wnd = Wnd;
    CloseDevice();
    DestroyWindow(wnd);
    Wnd = nullptr;
    PostQuitMessage(0);
}

LRESULT TQVEngine::HandleMessage(HWND, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    const int x = LOWORD(static_cast<uintptr_t>(LParam));
    const int y = HIWORD(static_cast<uintptr_t>(LParam));
    switch (Msg) {
    case WM_CREATE:
        if (OnCreateWindow)
            OnCreateWindow();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (OnMouseDown)
            OnMouseDown(ButtonOf(Msg), MouseShift(WParam), x, y);
        break;
    case WM_MOUSEMOVE:
        if (OnMouseMove)
            OnMouseMove(MouseShift(WParam), x, y);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (OnMouseUp)
            OnMouseUp(ButtonOf(Msg), MouseShift(WParam), x, y);
        break;
    case WM_KEYDOWN:
        // Windows repeats WM_KEYDOWN while a key is held, so OnKeyDown can come many times for one
        // OnKeyUp.
        if (OnKeyDown)
            OnKeyDown(static_cast<uint16_t>(WParam), KeyShift(LParam));
        break;
    case WM_KEYUP:
        if (OnKeyUp)
            OnKeyUp(static_cast<uint16_t>(WParam), KeyShift(LParam));
        break;
    case WM_CLOSE:
        HandleClose();
        // The close has been dealt with in full, whether refused or carried out, so 0 is returned;
        // other messages return 1 even when a callback took them.
        return 0;
    default:
        break;
    }
    return 1;
}
