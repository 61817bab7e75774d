// The Direct3D object's queries, device loss and reset, and full screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "platform/d3d/display_modes.h"
#include "platform/d3d/qv_d3d8_internal.h"
#include "platform/d3d/qv_d3dx8.h"
#include "support/gl_test_window.h"
#include "support/scoped_env.h"

namespace {

// Width and height of both the test window and its back buffer; their being equal is what lets the
// back buffer live in the window.
constexpr uint32_t Size = 32;

// GoogleTest builds a new fixture for each test, so a lost device, changed states or a resized
// window do not carry over to the next one.
class DeviceTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use device_
    // without checking it for null.
    void SetUp() override
    {
        ASSERT_NE(rig_.Device(), nullptr) << "no device: " << std::hex << rig_.CreateResult();
        device_ = rig_.Device();
    }

    // Parameters that match the rig's own size, for a reset that changes nothing else.
    D3DPRESENT_PARAMETERS Windowed() const { return gltest::WindowedParameters(rig_.Window(), Size, Size); }

    // The colour of the top-left pixel after clearing to colour and presenting.
    uint32_t ClearAndRead(D3DCOLOR colour)
    {
        // The read comes after the present, so the colour must still be readable once the frame
        // has been shown. The alpha byte is masked off: clearing to 0xFF123456 gives 0x123456.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        device_->Present(nullptr, nullptr, nullptr, nullptr);
        return device_->ReadRenderTarget(nullptr, nullptr)[0] & 0xFFFFFF;
    }

    // SDL calls its event watchers from within SDL_PushEvent, so the event has to take effect
    // there. The flush then drops it from the queue, along with other window events still waiting.
    void SendWindowEvent(SDL_WindowEventID what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(what);
        e.window.windowID = SDL_GetWindowID(rig_.Window());
        SDL_PushEvent(&e);
        SDL_FlushEvent(SDL_WINDOWEVENT);
    }

    // The rig comes before the pointer taken from it. The fixture does not release device_, so a
    // test must leave the reference count as it found it.
    gltest::TTestDevice rig_{Size, Size};
    IDirect3DDevice8* device_ = nullptr;
};

TEST_F(DeviceTest, LostDeviceIsReportedUntilResetAndDrawsNothingMeanwhile)
{
    EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
    device_->SimulateDeviceLoss();
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS pp = Windowed();
    EXPECT_EQ(device_->Reset(&pp), D3DERR_DEVICELOST); // not while still lost
    // Getting the device back makes it ready for a reset, not usable: the state goes from lost to
    // not reset, and presenting still reports a loss until Reset succeeds.
    device_->RestoreLostDevice();
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Reset(&pp), S_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
    EXPECT_EQ(ClearAndRead(0xFF123456), 0x123456u);
}

TEST_F(DeviceTest, ResetRefusesWhileDefaultPoolObjectsLive)
{
    // One object at a time stands in the way of the reset and is released before the next is made,
    // so each refusal has a single cause. The managed buffer lives through all of them, and the
    // last reset shows that it does not count.
    D3DPRESENT_PARAMETERS pp = Windowed();
    IDirect3DVertexBuffer8* quad = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(112, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, Size, D3DPOOL_DEFAULT, &quad),
              S_OK);
    IDirect3DVertexBuffer8* managed = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(576, D3DUSAGE_WRITEONLY, 0x142, D3DPOOL_MANAGED, &managed), S_OK);
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
    quad->Release();

    IDirect3DSurface8* back = nullptr;
    // GetBackBuffer adds a reference, which the caller must release before a reset can succeed.
    device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL); // a reference to the back buffer is held
    back->Release();

    IDirect3DTexture8* target = nullptr;
    // A render target lives in the default pool, so as a texture it blocks the reset just as the
    // vertex buffer did.
    ASSERT_EQ(D3DXCreateTexture(device_, 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
              S_OK);
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
    target->Release();

    EXPECT_EQ(device_->Reset(&pp), S_OK); // managed buffers may stay
    managed->Release();
}

TEST_F(DeviceTest, ResetBringsBackDirect3DDefaults)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), S_OK);
    // Each changed value differs from the default, so a state that the reset left alone would be
    // noticed.
    const struct {
        D3DRENDERSTATETYPE state;
        uint32_t changed, defaultValue;
    } states[] = {
        {D3DRS_LIGHTING, 0, 1},
        {D3DRS_CULLMODE, D3DCULL_NONE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_ALWAYS, D3DCMP_LESSEQUAL},
        {D3DRS_ZENABLE, D3DZB_FALSE, D3DZB_TRUE},
        {D3DRS_TEXTUREFACTOR, 0, 0xFFFFFFFF},
        {D3DRS_AMBIENT, 0xFF000000, 0},
        {D3DRS_FOGENABLE, 1, 0},
        {D3DRS_STENCILWRITEMASK, 0, 0xFFFFFFFF},
    };
    for (const auto& s : states)
        device_->SetRenderState(s.state, s.changed);
    // Stage 1 is used because its default is DISABLE. Stage 0 starts with MODULATE, where this
    // change would not show.
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTexture(0, texture);
    device_->BeginScene(); // a reset may come from inside a frame

    D3DPRESENT_PARAMETERS pp = Windowed();
    ASSERT_EQ(device_->Reset(&pp), S_OK);
    for (const auto& s : states) {
        uint32_t value = 0;
        device_->GetRenderState(s.state, &value);
        EXPECT_EQ(value, s.defaultValue) << "state " << s.state;
    }
    uint32_t op = 0;
    device_->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, uint32_t{D3DTOP_DISABLE});
    // Starts out as the texture and not as null, so the check passes only if GetTexture itself
    // writes null.
    IDirect3DTexture8* bound = texture;
    device_->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL); // the reset ended the scene
    D3DSURFACE_DESC desc;
    EXPECT_EQ(texture->GetLevelDesc(0, &desc), S_OK); // managed textures survive
    EXPECT_EQ(desc.Width, 4u);
    texture->Release();
}

TEST_F(DeviceTest, RenderStatesRoundTripFloatsIncluded)
{
    // Float states travel as the bits of the float in a 32-bit integer. A numeric cast would turn
    // 12.5 into 12; memcpy keeps the bits and breaks no aliasing rule.
    const float start = 12.5f;
    uint32_t bits = 0;
    std::memcpy(&bits, &start, 4);
    device_->SetRenderState(D3DRS_FOGSTART, bits);
    uint32_t back = 0;
    device_->GetRenderState(D3DRS_FOGSTART, &back);
    float got = 0;
    std::memcpy(&got, &back, 4);
    EXPECT_EQ(got, start);
}

TEST_F(DeviceTest, ResetChangesSizeAndMultisampling)
{
    // The back buffer becomes larger than the 32 by 32 window in one direction and smaller in the
    // other, so the window's size cannot pass for it.
    D3DPRESENT_PARAMETERS pp = gltest::WindowedParameters(rig_.Window(), 48, 24);
    pp.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(4);
    // The support query comes first: if four samples were not offered, the test would stop here
    // and not at a puzzling reset error.
    ASSERT_EQ(rig_.D3D()->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1, pp.MultiSampleType), S_OK);
    ASSERT_EQ(device_->Reset(&pp), S_OK);
    IDirect3DSurface8* back = nullptr;
    device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    // Released before the next reset, which a held back buffer would make fail for the wrong
    // reason.
    back->Release();
    EXPECT_EQ(desc.Width, 48u);
    EXPECT_EQ(desc.Height, 24u);
    EXPECT_EQ(desc.MultiSampleType, pp.MultiSampleType);
    EXPECT_EQ(ClearAndRead(0xFF00FF00), 0x00FF00u); // resolved for reading and presenting

    // The query and the reset must agree that 64 samples are not to be had. The failed reset
    // leaves the device waiting for another, and the same parameters without multisampling bring
    // it back.
    pp.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(64);
    EXPECT_EQ(rig_.D3D()->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1, pp.MultiSampleType),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET); // until a reset succeeds
    EXPECT_EQ(ClearAndRead(0xFF0000FF), 0x0000FFu);                    // the old back buffer stays usable meanwhile
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    EXPECT_EQ(device_->Reset(&pp), S_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
}

// The back buffer is the window's own framebuffer while nothing tells the
// two apart, else it is offscreen and copied when presented; a frame reads
// back the same either way. A window that changes its size changes the way
// from the next frame on.
TEST_F(DeviceTest, TheBackBufferIsTheWindowWhileItFitsTheWindow)
{
    const auto four = static_cast<D3DMULTISAMPLE_TYPE>(4);
    // The back buffer is in the window when the sizes match and there is one sample per pixel;
    // having a depth buffer or not makes no difference.
    const struct {
        const char* name;
        uint32_t width, height;
        D3DMULTISAMPLE_TYPE samples;
        BOOL depth;
        bool inWindow;
    } cases[] = {
        {"the window's size", Size, Size, D3DMULTISAMPLE_NONE, 1, true},
        {"without a depth buffer", Size, Size, D3DMULTISAMPLE_NONE, 0, true},
        {"another size", 48, 24, D3DMULTISAMPLE_NONE, 1, false},
        {"multisampled", Size, Size, four, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        D3DPRESENT_PARAMETERS pp = gltest::WindowedParameters(rig_.Window(), c.width, c.height);
        pp.MultiSampleType = c.samples;
        pp.EnableAutoDepthStencil = c.depth;
        ASSERT_EQ(device_->Reset(&pp), S_OK);
        EXPECT_EQ(D3DLayer::BackBufferInWindow(*device_), c.inWindow);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // Red goes into the top-left quarter, 24 by 12 pixels for the 48 by 24 case. As OpenGL
        // counts rows from the bottom, this also catches a picture that is upside down in one of
        // the two ways.
        const D3DRECT topLeft{0, 0, static_cast<int32_t>(c.width / 2), static_cast<int32_t>(c.height / 2)};
        device_->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        const std::vector<uint32_t> pixels = device_->ReadRenderTarget(nullptr, nullptr);
        EXPECT_EQ(pixels.front() & 0xFFFFFF, 0xFF0000u);
        // The pixels come row by row from the top, so index width - 1 is the top-right corner and
        // the last one is the bottom-right.
        EXPECT_EQ(pixels[c.width - 1] & 0xFFFFFF, 0u);
        EXPECT_EQ(pixels.back() & 0xFFFFFF, 0u);
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    }

    // Starts from a back buffer that does not fit the 32 by 32 window, then makes the window fit
    // it.
    D3DPRESENT_PARAMETERS pp = gltest::WindowedParameters(rig_.Window(), 48, 24);
    ASSERT_EQ(device_->Reset(&pp), S_OK);
    SDL_SetWindowSize(rig_.Window(), 48, 24);
    // Lets SDL take in the new size before the device is asked again.
    SDL_PumpEvents();
    // The sizes match by now, but the current frame stays offscreen. The present inside
    // ClearAndRead ends it, and the next check finds the back buffer in the window.
    EXPECT_FALSE(D3DLayer::BackBufferInWindow(*device_));
    EXPECT_EQ(ClearAndRead(0xFF00FF00), 0x00FF00u);
    EXPECT_TRUE(D3DLayer::BackBufferInWindow(*device_));
    EXPECT_EQ(ClearAndRead(0xFF0000FF), 0x0000FFu);
    // The same in the other direction: the window no longer fits, and the present moves the back
    // buffer offscreen. The colour must be right although it is read after the change.
    SDL_SetWindowSize(rig_.Window(), Size, Size);
    SDL_PumpEvents();
    EXPECT_EQ(ClearAndRead(0xFF00FF00), 0x00FF00u);
    EXPECT_FALSE(D3DLayer::BackBufferInWindow(*device_));
}

// The window's depth buffer goes with the back buffer only: with a depth
// surface of its own the frame drawn so far, its depth too, moves offscreen
// and goes on there.
TEST_F(DeviceTest, ADepthSurfaceOfItsOwnTakesTheFrameOffscreen)
{
    // The test is about leaving the window, so it has no meaning unless the frame starts there.
    ASSERT_TRUE(D3DLayer::BackBufferInWindow(*device_));
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Two opposite quarters. The first is cleared to red with depth 0, while the rest of the
    // window keeps black with depth 1.
    const D3DRECT topLeft{0, 0, Size / 2, Size / 2}, bottomRight{Size / 2, Size / 2, Size, Size};
    device_->Clear(1, &topLeft, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 0.0f, 0);
    IDirect3DSurface8 *back = nullptr, *autoDepth = nullptr, *depth = nullptr;
    device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    // Keeps a reference to the window's own depth buffer, so that it can be bound again after the
    // separate one.
    device_->GetDepthStencilSurface(&autoDepth);
    ASSERT_EQ(device_->CreateDepthStencilSurface(Size, Size, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &depth), S_OK);
    ASSERT_EQ(device_->SetRenderTarget(back, depth), S_OK);
    EXPECT_FALSE(D3DLayer::BackBufferInWindow(*device_));
    // Drawn offscreen, next to what came over from the window: the red quarter must still be
    // there, and the top-right corner must still be black.
    device_->Clear(1, &bottomRight, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
    std::vector<uint32_t> pixels = device_->ReadRenderTarget(nullptr, nullptr);
    EXPECT_EQ(pixels.front() & 0xFFFFFF, 0xFF0000u); // drawn in the window before
    EXPECT_EQ(pixels.back() & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pixels[Size - 1] & 0xFFFFFF, 0u);
    ASSERT_EQ(device_->SetRenderTarget(back, autoDepth), S_OK);
    // The rest of the frame stays offscreen, on the depth drawn in the window:
    // a quad at depth 0.5 is hidden where the depth was cleared to 0.
    const gltest::TScreenVertex quad[4] = {{0, 0, 0.5f, 1, 0xFF0000FF, 0, 0},
                                           {Size, 0, 0.5f, 1, 0xFF0000FF, 0, 0},
                                           {0, Size, 0.5f, 1, 0xFF0000FF, 0, 0},
                                           {Size, Size, 0.5f, 1, 0xFF0000FF, 0, 0}};
    // By default a pixel passes if its depth is less than or equal to the stored one. 0.5 fails
    // against 0, so the top left stays red; it passes against 1, so the bottom right turns from
    // green to blue. The depth of 1 there comes from the first clear, as the later one went to the
    // other surface.
    device_->SetVertexShader(gltest::ScreenFVF);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(gltest::TScreenVertex));
    pixels = device_->ReadRenderTarget(nullptr, nullptr);
    EXPECT_EQ(pixels.front() & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels.back() & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_TRUE(D3DLayer::BackBufferInWindow(*device_)); // the next frame is in the window again
    // Gives back the reference from the create call and the two from the getters.
    depth->Release();
    autoDepth->Release();
    back->Release();
}

// In a window presenting waits for the display (the X server here tells no
// rate, which counts as 60 Hz): a dozen frames take eleven periods at least;
// with the IMMEDIATE interval they go at once.
TEST_F(DeviceTest, PresentingInAWindowKeepsToTheDisplaysRate)
{
    constexpr int Frames = 12;
    constexpr double Period = 1.0 / 60;
    // Returns the seconds that the counted frames take. The reset is what puts the new interval
    // into effect.
    auto presenting = [&](uint32_t interval) {
        D3DPRESENT_PARAMETERS pp = Windowed();
        pp.FullScreen_PresentationInterval = interval;
        EXPECT_EQ(device_->Reset(&pp), S_OK);
        // One present before the clock starts, so that the time the reset takes and the first wait
        // stay out of the measurement.
        device_->Present(nullptr, nullptr, nullptr, nullptr);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Frames; ++i) {
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            device_->Present(nullptr, nullptr, nullptr, nullptr);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Eleven periods of 1/60 s are about 0.183 s: a lower bound for the first run and an upper
    // bound for the second.
    EXPECT_GE(presenting(D3DPRESENT_INTERVAL_DEFAULT), (Frames - 1) * Period);
    EXPECT_LT(presenting(D3DPRESENT_INTERVAL_IMMEDIATE), (Frames - 1) * Period);
}

// What the depth buffer holds, as a box in world space: the draws that
// write depth since its clear, each carried by its world matrix.
TEST_F(DeviceTest, TheDepthExtentBoxesWhatWroteDepthSinceTheClear)
{
    // Three packed floats, the layout that D3DFVF_XYZ describes.
    struct TPoint {
        float x, y, z;
    };
    // The box of these points is x 0 to 1, y 0 to 2 and z -1 to 0. Each axis has its own range, so
    // mixed-up axes would show.
    const TPoint triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, -1}};
    // Identity with a move. Direct3D multiplies row vectors, so the move stands in the fourth row,
    // and x 0 to 1 becomes 10 to 11.
    D3DMATRIX moved{};
    moved._11 = moved._22 = moved._33 = moved._44 = 1;
    moved._41 = 10; // x + 10
    // Draws the same triangle with or without depth writes. It sets the vertex format again on
    // each call, because the screen quad below changes it.
    auto draw = [&](bool depthWrites) {
        device_->SetRenderState(D3DRS_ZWRITEENABLE, depthWrites ? 1 : 0);
        device_->SetTransform(D3DTS_WORLD, &moved);
        device_->SetVertexShader(D3DFVF_XYZ);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(TPoint));
    };
    D3DVECTOR lo{}, hi{};
    // Without a clear the depth buffer's contents are unknown, so there is no box to give.
    EXPECT_EQ(device_->GetDepthExtent(&lo, &hi), D3DERR_NOTFOUND) << "not cleared yet";
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    EXPECT_EQ(device_->GetDepthExtent(&lo, &hi), D3DERR_NOTFOUND) << "nothing drawn";
    // The triangle is drawn, but with depth writes off it leaves nothing in the depth buffer and
    // must not enter the box.
    draw(false);
    EXPECT_EQ(device_->GetDepthExtent(&lo, &hi), D3DERR_NOTFOUND) << "no depth written";
    draw(true);
    ASSERT_EQ(device_->GetDepthExtent(&lo, &hi), S_OK);
    EXPECT_FLOAT_EQ(lo.x, 10);
    EXPECT_FLOAT_EQ(hi.x, 11);
    EXPECT_FLOAT_EQ(lo.y, 0);
    EXPECT_FLOAT_EQ(hi.y, 2);
    EXPECT_FLOAT_EQ(lo.z, -1);
    EXPECT_FLOAT_EQ(hi.z, 0);

    // Screen vertices that write depth could lie anywhere in the view.
    const gltest::TScreenVertex quad[3] = {
        {0, 0, 0.5f, 1, 0xFF0000FF, 0, 0}, {Size, 0, 0.5f, 1, 0xFF0000FF, 0, 0}, {0, Size, 0.5f, 1, 0xFF0000FF, 0, 0}};
    // These vertices are already in screen space and have no place in the world. The box known so
    // far is given up rather than kept too small, until a clear starts it afresh.
    device_->SetVertexShader(gltest::ScreenFVF);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad, sizeof(gltest::TScreenVertex));
    EXPECT_EQ(device_->GetDepthExtent(&lo, &hi), D3DERR_NOTFOUND);
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    draw(true);
    EXPECT_EQ(device_->GetDepthExtent(&lo, &hi), S_OK) << "known again after a clear";

    // Another depth surface holds what nobody has told.
    IDirect3DSurface8 *back = nullptr, *depth = nullptr;
    device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    ASSERT_EQ(device_->CreateDepthStencilSurface(Size, Size, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &depth), S_OK);
    ASSERT_EQ(device_->SetRenderTarget(back, depth), S_OK);
    // The new surface has not been cleared, so a draw that writes depth is not enough to make the
    // extent known.
    draw(true);
    EXPECT_EQ(device_->GetDepthExtent(&lo, &hi), D3DERR_NOTFOUND);
    depth->Release();
    back->Release();
}

TEST_F(DeviceTest, FullScreenScalesTheBackBufferAndLosesTheDeviceWithTheFocus)
{
    // The size of the screen is not known here, so the checks use points that hold for any scale.
    D3DPRESENT_PARAMETERS pp = gltest::WindowedParameters(rig_.Window(), 640, 480);
    pp.Windowed = 0;
    pp.BackBufferFormat = D3DFMT_R5G6B5; // 16-bit modes render into 32-bit surfaces too
    pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(device_->Reset(&pp), S_OK);
    // Lets SDL take in the change to full screen before the window is measured.
    SDL_PumpEvents();
    int w = 0, h = 0;
    SDL_GetWindowSize(rig_.Window(), &w, &h);
    // The middle of the window falls on the middle of the 640 by 480 back buffer, (320, 240),
    // however much the picture is scaled.
    const POINT centre = device_->WindowToBackBuffer({w / 2, h / 2});
    EXPECT_EQ(centre.x, 320);
    EXPECT_EQ(centre.y, 240);
    EXPECT_EQ(ClearAndRead(0xFFFF0000), 0xFF0000u);

    {
        // Takes the headless setting away for this block, so that the focus counts as it does for
        // a player. The block ends before the headless part sets the variable again.
        testenv::TScopedEnv player("STACKVALE_HEADLESS", nullptr);
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
        // Getting the focus back is not enough to go on drawing; the device asks for a reset
        // first.
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        D3DPRESENT_PARAMETERS windowed = Windowed();
        ASSERT_EQ(device_->Reset(&windowed), S_OK);
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); // a window is never lost
        EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
    }

    // Headless, the focus going to another program's window keeps the
    // device; minimising still loses it.
    testenv::TScopedEnv headless("STACKVALE_HEADLESS", "1");
    // Back to full screen, since the block above left the device in a window, where losing the
    // focus has no effect.
    ASSERT_EQ(device_->Reset(&pp), S_OK);
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
    SendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    SendWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
}

TEST_F(DeviceTest, AdapterQueriesFollowTheModeProvider)
{
    IDirect3D8* d3d = rig_.D3D();
    // A made-up desktop of 1024 by 768 at 24 bits and 60 Hz, so that the mode list does not depend
    // on the machine running the test.
    display_modes::OverrideDesktop(display_modes::TDesktop{1024, 768, 24, 60, {}});
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0), 6u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->EnumAdapterModes(0, 3, &mode), S_OK);
    EXPECT_EQ(mode.Width, 640u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // Valid indices run from 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(d3d->EnumAdapterModes(0, 6, &mode), D3DERR_INVALIDCALL);
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), S_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8); // a 24-bit desktop counts as 32
    // Takes the made-up desktop away again, since it is set for the whole process and not for this
    // device.
    display_modes::OverrideDesktop(std::nullopt);

    D3DCAPS8 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), S_OK);
    EXPECT_TRUE(caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    // The bump-environment stage is offered (by a fragment program), its luminance variant not.
    EXPECT_TRUE(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP);
    EXPECT_FALSE(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAPLUMINANCE);

    // Of these formats D16, D24X8 and D24S8 are offered. Both queries below are asked about each
    // format and must give the same answer.
    const struct {
        D3DFORMAT format;
        HRESULT expected;
    } depthFormats[] = {{D3DFMT_D16, S_OK},   {D3DFMT_D15S1, D3DERR_NOTAVAILABLE},   {D3DFMT_D24X8, S_OK},
                        {D3DFMT_D24S8, S_OK}, {D3DFMT_D24X4S4, D3DERR_NOTAVAILABLE}, {D3DFMT_D32, D3DERR_NOTAVAILABLE}};
    for (const auto& f : depthFormats) {
        EXPECT_EQ(
            d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, f.format),
            f.expected)
            << f.format;
        EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, f.format), f.expected)
            << f.format;
    }
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, 0), S_OK);
    // Of the 16-bit formats, 5-6-5 is accepted for the display and back buffer and 1-5-5-5 is not.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, 0), D3DERR_NOTAVAILABLE);
}

// Every object made by a device, or handed out by it, holds the device: the
// device goes with the last of them, whatever the order of the releases.
TEST(Direct3D, EveryObjectKeepsItsDeviceAlive)
{
    // This test counts the device's references, so it makes a device of its own instead of using
    // the fixture's. The window is destroyed at the end of the scope, after the last release has
    // taken the device.
    gltest::TGLTestWindow window(16, 16);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = gltest::WindowedParameters(window.Window(), 16, 16);
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window.Window(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
              S_OK);
    IDirect3DTexture8* texture = nullptr;
    // Asking for 0 levels makes the full chain down to one pixel: 8, 4, 2, 1.
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), S_OK);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), S_OK);
    IDirect3DVertexBuffer8* vertices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vertices), S_OK);
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), S_OK);
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &depth), S_OK);
    IDirect3DSurface8 *back = nullptr, *target = nullptr, *autoDepth = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    // This is the back buffer again, so the test holds two references to one surface.
    ASSERT_EQ(device->GetRenderTarget(&target), S_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&autoDepth), S_OK);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(device, &sprite), S_OK);
    ID3DXFont* font = gltest::CreateTestFont(device);
    ASSERT_NE(font, nullptr) << "no font";
    // A glyph texture would be one more object on the device and would spoil the count below.
    font->OnLostDevice(); // the font without its glyph texture

    // The test gives up its own reference. Left are the texture, its level surface, both buffers,
    // three surfaces for depth, back buffer and automatic depth, the sprite and the font. Nothing
    // below may use the device pointer directly.
    EXPECT_EQ(device->Release(), 9u); // one for each object (the render target is the back buffer)
    depth->Release();
    indices->Release();
    vertices->Release();
    D3DSURFACE_DESC desc;
    // Level 3 is the last of the chain, one pixel wide. The query shows that the texture still
    // works after the test has let go of the device.
    EXPECT_EQ(texture->GetLevelDesc(3, &desc), S_OK);
    EXPECT_EQ(desc.Width, 1u);
    texture->Release(); // the surface of its level holds it
    EXPECT_EQ(level->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Width, 8u);
    level->Release();
    back->Release();
    // One of the two references went with back; the surface has to stay for the other.
    EXPECT_EQ(target->GetDesc(&desc), S_OK); // the back buffer, still there
    EXPECT_EQ(desc.Width, 16u);
    target->Release();
    autoDepth->Release();
    // Begin and End work on the device, so they would fail if the sprite did not hold it.
    EXPECT_EQ(sprite->Begin(), S_OK); // the sprite still talks to the device
    EXPECT_EQ(sprite->End(), S_OK);
    sprite->Release();
    EXPECT_EQ(font->OnResetDevice(), S_OK); // and the font makes its texture on it
    font->Release();                        // the device goes with it
    d3d->Release();
}

TEST(Direct3D, CreateDeviceNeedsAnOpenGLWindow)
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Made without the OpenGL flag, which is the one thing this window lacks for a device.
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = gltest::WindowedParameters(plain, 16, 16);
    IDirect3DDevice8* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, plain, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
              D3DERR_INVALIDCALL);
    // A failed call must leave no device behind, so there is nothing to release but the Direct3D
    // object.
    EXPECT_EQ(device, nullptr);
    d3d->Release();
    SDL_DestroyWindow(plain);
    EXPECT_EQ(Direct3DCreate8(219), nullptr); // another SDK version
}

} // namespace
