// The device: creation, back buffer, present, reset, loss, clearing, the
// state setters and getters, resource creation and render targets.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/d3d/display_modes.h"
#include "platform/d3d/gl_api.h"
#include "platform/d3d/qv_d3d8_device_state.h"
#include "platform/d3d/qv_d3d8_internal.h"
#include "platform/win/win_window.h"

namespace {

// The display's rate where it tells none (a virtual X server).
constexpr int DefaultRefreshRate = 60;
// Swaps in a row well within a display period after which the swap is taken
// not to wait for the display: a second and a half at 60 Hz, which no
// driver that paces its swaps comes near.
constexpr int UnpacedSwaps = 90;

bool IsFullScreen(const D3DPRESENT_PARAMETERS& pp)
{
    return pp.Windowed == 0;
}

// Full screen is the window at desktop size showing the back buffer scaled;
// the application deactivated by the focus leaving it, or the window
// minimised, loses the device, as a full-screen device is lost.
int SDLCALL WatchWindowEvents(void* userData, SDL_Event* event)
{
    // The pointer is the device state itself, registered in the constructor. The destructor takes
    // the watch off with the same pair of function and pointer, so it has to do so before that
    // state is freed.
    auto& s = *static_cast<D3DDeviceState*>(userData);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != s.WindowID)
        return 0;
    // In a window neither losing the focus nor being minimised costs the device anything.
    if (!IsFullScreen(s.Present))
        return 0;
    const Uint8 what = event->window.event;
    // FocusLossDeactivates governs the two focus events alone; minimising and restoring change the
    // state whatever it says.
    const bool focus = what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_FOCUS_GAINED;
    if (focus && !FocusLossDeactivates())
        return 0;
    if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_MINIMIZED) {
        // A device already waiting for its Reset (NotReset) keeps that state when the window loses
        // the focus or is minimised once more.
        if (s.Loss == TDeviceLoss::None)
            s.Loss = TDeviceLoss::Lost;
    } else if (what == SDL_WINDOWEVENT_FOCUS_GAINED || what == SDL_WINDOWEVENT_RESTORED) {
        // The focus can come back while the window is still minimised. The device then stays Lost
        // until a later event finds the window shown.
        const bool minimised = (SDL_GetWindowFlags(s.Window) & SDL_WINDOW_MINIMIZED) != 0;
        // Coming back does not make the device usable: it goes from Lost to NotReset, and Reset
        // has to succeed before the state is None again.
        if (s.Loss == TDeviceLoss::Lost && !minimised)
            s.Loss = TDeviceLoss::NotReset;
    }
    // SDL ignores what an event watch returns, so the event still reaches the queue.
    return 0;
}

// The size counts four bytes a pixel for any format, as the storage made in this file is GL_RGBA8
// or GL_DEPTH24_STENCIL8. A 640 by 480 surface gives 640 * 480 * 4 = 1228800 bytes, for a 16-bit
// format too.
D3DSURFACE_DESC SurfaceDesc(D3DFORMAT format, uint32_t usage, uint32_t width, uint32_t height,
                            D3DMULTISAMPLE_TYPE samples)
{
    return {format, D3DRTYPE_SURFACE, usage, D3DPOOL_DEFAULT, width * height * 4, samples, width, height};
}

// Zero samples gives ordinary single-sample storage, so one call serves both kinds. The caller
// owns the name returned, and the renderbuffer binding is left at 0.
GLuint MakeRenderbuffer(GLenum format, uint32_t width, uint32_t height, uint32_t samples)
{
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), format,
                                     static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return rb;
}

// Says what may be asked for, not what is stored: each of these formats is given
// GL_DEPTH24_STENCIL8 storage, so a D16 surface in fact has 24 depth bits and a stencil.
bool IsDepthFormat(D3DFORMAT f)
{
    return f == D3DFMT_D16 || f == D3DFMT_D16_LOCKABLE || f == D3DFMT_D24X8 || f == D3DFMT_D24S8 || f == D3DFMT_D32
           || f == D3DFMT_D15S1 || f == D3DFMT_D24X4S4;
}

bool HasAlpha(D3DFORMAT f)
{
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_A4R4G4B4;
}

// The back buffer can be the window's own framebuffer when nothing tells the
// two apart: a single sample, the window's size in pixels, and the depth,
// stencil and alpha bits the back buffer has.
bool BackBufferFitsWindow(const D3DDeviceState& s)
{
    const D3DPRESENT_PARAMETERS& pp = s.Present;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.Window, &w, &h);
    // glClipControl is needed because the window's rows run bottom up while the device works top
    // row first; without it the frame could not be drawn upright straight into the window.
    // Multisample types 0 and 1 both count as a single sample, as in BuildBackBuffer. With an 800
    // by 600 back buffer and a drawable of 1600 by 1200 the sizes differ, so the frame is drawn
    // offscreen and scaled by Present.
    return s.ClipControl && pp.MultiSampleType < 2 && static_cast<uint32_t>(w) == pp.BackBufferWidth
           && static_cast<uint32_t>(h) == pp.BackBufferHeight && (!pp.EnableAutoDepthStencil || s.WindowDepthStencil)
           && (!HasAlpha(pp.BackBufferFormat) || s.WindowAlpha);
}

// The frame drawn so far, its depth and stencil too, leaves the window for
// the offscreen back buffer (stored top row first), which the frame is then
// drawn on and presented from.
void MoveBackBufferOffscreen(D3DDeviceState& s)
{
    const auto w = static_cast<GLint>(s.Present.BackBufferWidth), h = static_cast<GLint>(s.Present.BackBufferHeight);
    // The scissor test also cuts blits, so a rectangle left from earlier would copy just a part of
    // the frame.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.BackFramebuffer);
    // BackDepth is 0 when no automatic depth surface was asked for, and the offscreen framebuffer
    // then has nothing to take depth or stencil.
    const GLbitfield depth = s.BackDepth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0;
    // The target's rows go from h down to 0, which turns the picture over: the window's top row, h
    // - 1, lands in row 0. Both rectangles have the same size, and GL allows no filter but
    // GL_NEAREST when depth or stencil is copied.
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT | depth, GL_NEAREST);
    // From here BindRenderTarget chooses an offscreen framebuffer. Present decides anew for the
    // next frame.
    s.BackInWindow = false;
}

// IMMEDIATE presents at once; every other interval (DEFAULT in a window)
// waits for the display: adaptively where the driver can (a frame that is
// late does not wait for the next one), else each swap waits.
void ChoosePresentation(D3DDeviceState& s)
{
    s.PacedPresent = s.Present.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    s.SwapPaces = false;
    // Interval -1 is SDL's adaptive swap and 1 the plain one; SDL returns 0 for success, so the
    // second is tried when the first is refused. If both are refused SwapPaces stays false and
    // PaceSwap sleeps from the first frame on.
    if (s.PacedPresent)
        s.SwapPaces = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    // The interval belongs to the context and outlives a Reset, so one set for an earlier back
    // buffer has to be turned off explicitly.
    if (!s.PacedPresent)
        SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(s.Window);
    // A rate of 0 means that SDL does not know it. The test for a rate above zero also keeps the
    // division below from dividing by zero.
    const int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                         ? mode.refresh_rate
                         : DefaultRefreshRate;
    // The period is in ticks of the performance counter: at 1000000000 ticks a second and 144 Hz
    // it is 6944444 ticks.
    s.RefreshPeriod = SDL_GetPerformanceFrequency() / static_cast<uint64_t>(rate);
    s.QuickSwaps = 0;
    // With 0 here the first present that is paced by sleeping finds its time already past, so it
    // does not wait and starts the count.
    s.NextPresent = 0;
}

// After a paced swap. A driver that took the swap interval but whose swaps
// come back well within the display's period many times in a row does not
// pace them (a software path): from then on the device sleeps them out.
void PaceSwap(D3DDeviceState& s)
{
    uint64_t now = SDL_GetPerformanceCounter();
    // While the driver is trusted to wait, this branch just measures it and returns without
    // sleeping.
    if (s.SwapPaces) {
        // Counts quick swaps in a row, measured from the end of one to the end of the next. At 60
        // Hz a gap under about 8.3 ms adds one, and a single longer gap puts the count back to 0,
        // so a few fast frames do not turn the driver's pacing down.
        s.QuickSwaps = now - s.LastPresent < s.RefreshPeriod / 2 ? s.QuickSwaps + 1 : 0;
        s.LastPresent = now;
        if (s.QuickSwaps < UnpacedSwaps)
            return;
        // The swap that brings the count to UnpacedSwaps falls through to the sleeping below.
        // SwapPaces stays false until ChoosePresentation runs again with the next back buffer.
        s.SwapPaces = false;
    }
    // The next present one period after this one; a frame later than that
    // starts the count anew instead of hurrying after.
    if (now < s.NextPresent && s.NextPresent - now <= s.RefreshPeriod) {
        // The condition above keeps the unsigned difference from wrapping and the wait to one
        // period at most.
        const double seconds =
            static_cast<double>(s.NextPresent - now) / static_cast<double>(SDL_GetPerformanceFrequency());
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        // The planned time is taken, not the time of waking: a sleep that ends 1 ms late would
        // otherwise push each later present back by that much as well.
        now = s.NextPresent;
    }
    s.NextPresent = now + s.RefreshPeriod;
    s.LastPresent = SDL_GetPerformanceCounter();
}

} // namespace

// Needs the GL context to be current. It asks what the window's framebuffer offers and makes the
// objects that outlive a Reset; the state tables and the back buffer come from Initialise, which
// has to succeed before anything can be drawn.
IDirect3DDevice8::IDirect3DDevice8(SDL_Window* window, void* glContext, uint32_t behaviour, uint32_t maxSamples,
                                   bool bumpEnvMap)
    : s_(std::make_unique<D3DDeviceState>())
{
    s_->Window = window;
    s_->WindowID = SDL_GetWindowID(window);
    s_->Context = glContext;
    s_->Behaviour = behaviour;
    s_->MaxSamples = maxSamples;
    SDL_AddEventWatch(WatchWindowEvents, s_.get());
    GLint depthBits = 0, stencilBits = 0, alphaBits = 0;
    // The bit counts are those of the bound framebuffer, so the window's own has to be bound
    // before they are asked for.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    // 24 and 8 bits are what the offscreen depth buffer has, so moving between the window and the
    // offscreen buffer loses no precision.
    s_->WindowDepthStencil = depthBits >= 24 && stencilBits >= 8;
    s_->WindowAlpha = alphaBits >= 8;
    // When this pointer is null BackBufferFitsWindow answers no, and each frame is then drawn
    // offscreen and copied.
    if (SDL_GL_ExtensionSupported("GL_ARB_clip_control"))
        s_->ClipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"));
    const uint8_t white[4] = {255, 255, 255, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // One opaque white texel: a stage that multiplies by it leaves the other colour as it was.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    s_->WhiteTexture = name;
    // The result is not looked at, since a failed build leaves Program at 0, which tells that
    // there is none.
    if (bumpEnvMap)
        BuildBumpProgram(s_->Bump);
}

IDirect3DDevice8::~IDirect3DDevice8()
{
    // The watch goes first, so that no window event reaches the state while it is being taken
    // apart.
    SDL_DelEventWatch(WatchWindowEvents, s_.get());
    ReleaseBackBuffer();
    const GLuint white = s_->WhiteTexture;
    glDeleteTextures(1, &white);
    DeleteBumpProgram(s_->Bump);
    // The context goes last because the deletions above are GL calls that need it. The state is
    // freed after this body, so surfaces released in ReleaseBackBuffer can still call back into
    // the device.
    SDL_GL_DeleteContext(s_->Context);
}

void IDirect3DDevice8::ResourceCreated(const D3DResource& resource)
{
    // This count makes Reset refuse while a default-pool resource lives, so each call here needs
    // its match in ResourceDestroyed.
    if (resource.Pool() == D3DPOOL_DEFAULT)
        ++s_->DefaultPoolAlive;
    ++s_->LiveByType.at(resource.Type());
}

uint32_t IDirect3DDevice8::LiveResources(D3DRESOURCETYPE Type) const
{
    // A type beyond the table answers 0, where the at() used for counting would throw.
    return Type < s_->LiveByType.size() ? s_->LiveByType[Type] : 0;
}

void IDirect3DDevice8::ResourceDestroyed(const D3DResource& resource)
{
    if (resource.Pool() == D3DPOOL_DEFAULT)
        --s_->DefaultPoolAlive;
    --s_->LiveByType.at(resource.Type());
    D3DDeviceState& s = *s_;
    // SetStreamSource and SetIndices store plain pointers without taking a reference. A buffer
    // destroyed while bound has to be unbound here, or the next draw would read freed memory.
    if (&resource == s.Stream)
        s.Stream = nullptr;
    if (&resource == s.Indices)
        s.Indices = nullptr;
}

void IDirect3DDevice8::SurfaceDestroyed(const IDirect3DSurface8& surface)
{
    D3DDeviceState& s = *s_;
    // Cached framebuffers are found by the GL name of their renderbuffer. GL may give a deleted
    // name out again, and a stale entry would then be taken for the new buffer.
    if (surface.SurfaceKind() == IDirect3DSurface8::Kind::DepthStencil)
        ForgetFramebuffers(0, surface.GLObject());
    // Asked before the pointers below change, as afterwards neither would match the surface any
    // more.
    const bool bound = &surface == s.RenderTarget || &surface == s.DepthStencil;
    if (&surface == s.DepthStencil)
        s.DepthStencil = nullptr;
    // Drawing falls back to the back buffer. While ReleaseBackBuffer runs that pointer is already
    // null, and BindRenderTarget then returns at once.
    if (&surface == s.RenderTarget)
        s.RenderTarget = s.BackBuffer;
    if (bound)
        BindRenderTarget();
}

void IDirect3DDevice8::TextureDestroyed(const IDirect3DTexture8& texture)
{
    // The same texture may be set in several stages, so the loop goes through them all. SetTexture
    // takes no reference, which is why the pointers have to be cleared here.
    for (IDirect3DTexture8*& bound : s_->Textures) {
        if (bound == &texture)
            bound = nullptr;
    }
    ForgetFramebuffers(texture.GLTexture(), 0);
}

// Drops the framebuffer objects made for a texture or depth buffer.
void IDirect3DDevice8::ForgetFramebuffers(uint32_t colourTexture, uint32_t depthRenderbuffer)
{
    auto& list = s_->Framebuffers;
    for (auto it = list.begin(); it != list.end();) {
        // A name of 0 as argument means none and must match nothing: entries hold colour 0 for the
        // back buffer and depth 0 for no depth surface, and those would otherwise go with any
        // texture destroyed.
        const bool uses = (colourTexture && it->ColourTexture == colourTexture)
                          || (depthRenderbuffer && it->DepthRenderbuffer == depthRenderbuffer);
        if (!uses) {
            ++it;
            continue;
        }
        const GLuint fbo = it->Framebuffer;
        glDeleteFramebuffers(1, &fbo);
        // erase gives the entry after the one removed, so the loop advances by itself in the other
        // case alone.
        it = list.erase(it);
    }
}

// Checks everything before it changes anything, so a refusal leaves the state, Present included,
// as it was. It expects the former back buffer to have been released, since it overwrites the
// names and pointers.
HRESULT IDirect3DDevice8::BuildBackBuffer(const D3DPRESENT_PARAMETERS& pp)
{
    D3DDeviceState& s = *s_;
    const uint32_t w = pp.BackBufferWidth, h = pp.BackBufferHeight;
    // Types 0 and 1 mean no multisampling; from 2 on the type's value is the number of samples, so
    // type 4 gives 4.
    const uint32_t samples = pp.MultiSampleType >= 2 ? uint32_t{pp.MultiSampleType} : 0u;
    if (w == 0 || h == 0 || samples > s.MaxSamples)
        return D3DERR_INVALIDCALL;
    if (pp.EnableAutoDepthStencil && !IsDepthFormat(pp.AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    s.Present = pp;
    s.BackColour = MakeRenderbuffer(GL_RGBA8, w, h, samples);
    glGenFramebuffers(1, &s.BackFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s.BackFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.BackColour);
    // Callers of GetDesc see X8R8G8B8 where no format was given, while Present keeps the format as
    // it was passed.
    const D3DFORMAT colourFormat = pp.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : pp.BackBufferFormat;
    const auto sampleType = static_cast<D3DMULTISAMPLE_TYPE>(samples);
    s.BackBuffer = new IDirect3DSurface8(this, IDirect3DSurface8::Kind::BackBuffer,
                                         SurfaceDesc(colourFormat, D3DUSAGE_RENDERTARGET, w, h, sampleType), nullptr,
                                         s.BackColour, true);
    if (pp.EnableAutoDepthStencil) {
        s.BackDepth = MakeRenderbuffer(GL_DEPTH24_STENCIL8, w, h, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.BackDepth);
        s.AutoDepth =
            new IDirect3DSurface8(this, IDirect3DSurface8::Kind::DepthStencil,
                                  SurfaceDesc(pp.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL, w, h, sampleType),
                                  nullptr, s.BackDepth, true);
    }
    // GL resolves a multisampled buffer between rectangles of equal size, without scaling.
    // Presenting and reading back therefore go through this single-sample copy.
    if (samples) {
        s.ResolveColour = MakeRenderbuffer(GL_RGBA8, w, h, 0);
        glGenFramebuffers(1, &s.ResolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, s.ResolveFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.ResolveColour);
    }
    s.RenderTarget = s.BackBuffer;
    s.DepthStencil = s.AutoDepth;
    // The window has to take its mode first, because the next line compares the drawable's size
    // with the back buffer's, and BindRenderTarget depends on the answer.
    ApplyWindowMode();
    s.BackInWindow = BackBufferFitsWindow(s);
    BindRenderTarget();
    ChoosePresentation(s);
    return S_OK;
}

// Can be called with nothing built, or twice in a row, as Reset does after a failure: names of 0
// and null surfaces are passed over. Afterwards there is no render target until BuildBackBuffer
// succeeds.
void IDirect3DDevice8::ReleaseBackBuffer()
{
    D3DDeviceState& s = *s_;
    // Every cached framebuffer is made again when used: some hold the old
    // back buffer's colour or depth.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (const TFramebufferEntry& entry : s.Framebuffers)
        glDeleteFramebuffers(1, &entry.Framebuffer);
    s.Framebuffers.clear();
    for (GLuint* fbo : {&s.BackFramebuffer, &s.ResolveFramebuffer}) {
        if (*fbo)
            glDeleteFramebuffers(1, fbo);
        *fbo = 0;
    }
    for (GLuint* rb : {&s.BackColour, &s.ResolveColour}) {
        if (*rb)
            glDeleteRenderbuffers(1, rb);
        *rb = 0;
    }
    for (IDirect3DSurface8** surface : {&s.BackBuffer, &s.AutoDepth}) {
        if (!*surface)
            continue;
        // The member is cleared before the release, so that SurfaceDestroyed, when the release
        // reaches it, finds no back buffer to fall back to and binds nothing half taken apart.
        IDirect3DSurface8* old = *surface;
        *surface = nullptr;
        old->Release(); // the depth surface deletes its renderbuffer
    }
    // Just forgotten, not deleted, as the name belonged to the depth surface released above.
    s.BackDepth = 0;
    s.RenderTarget = nullptr;
    s.DepthStencil = nullptr;
    s.BackInWindow = false;
    s.DrawingToWindow = false;
}

// The window follows the mode: full screen covers the desktop.
void IDirect3DDevice8::ApplyWindowMode()
{
    const bool wantFull = IsFullScreen(s_->Present);
    // The window is left alone when it already has the wanted mode, so a Reset that changes
    // something else does not switch it.
    if (wantFull != IsShownFullScreen(s_->Window))
        ShowFullScreen(s_->Window, wantFull);
}

// Binds the framebuffer of the current render target and depth surface.
void IDirect3DDevice8::BindRenderTarget()
{
    D3DDeviceState& s = *s_;
    // There is no target while the back buffer is being released, so there is nothing to bind.
    if (!s.RenderTarget)
        return;
    // Without a depth surface the window's is left alone: depth and stencil
    // tests are off then.
    const bool windowDepth = s.DepthStencil == s.AutoDepth || !s.DepthStencil;
    // A depth surface of the application's cannot be attached to the window's framebuffer. What
    // was drawn so far is moved offscreen first, and the frame goes on there with the new depth
    // surface.
    if (s.RenderTarget == s.BackBuffer && s.BackInWindow && !windowDepth)
        MoveBackBufferOffscreen(s);
    const bool toWindow = s.RenderTarget == s.BackBuffer && s.BackInWindow;
    // The upper-left origin turns the picture over as it is drawn into the window, so the same
    // vertices give rows in the right order on both paths. The depth range stays GL's own, -1 to
    // 1. This has to be set again whenever the target changes between the window and an offscreen
    // buffer.
    if (s.ClipControl)
        s.ClipControl(toWindow ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    // Clear and ReadRenderTarget read this to know which way the rows run.
    s.DrawingToWindow = toWindow;
    if (toWindow) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // BackFramebuffer already has both of these attached; other pairs are made on first use and
    // kept in the list.
    if (s.RenderTarget == s.BackBuffer && s.DepthStencil == s.AutoDepth) {
        glBindFramebuffer(GL_FRAMEBUFFER, s.BackFramebuffer);
        return;
    }
    // Colour 0 stands for the back buffer, whose colour is a renderbuffer and not a texture. This
    // is the case of the back buffer drawn with a depth surface of the application's, or with
    // none.
    const uint32_t colour = s.RenderTarget->Texture() ? s.RenderTarget->GLObject() : 0;
    const uint32_t depth = s.DepthStencil ? s.DepthStencil->GLObject() : 0;
    auto found = std::find_if(s.Framebuffers.begin(), s.Framebuffers.end(), [&](const TFramebufferEntry& e) {
        return e.ColourTexture == colour && e.DepthRenderbuffer == depth;
    });
    if (found == s.Framebuffers.end()) {
        TFramebufferEntry entry{colour, depth, 0};
        glGenFramebuffers(1, &entry.Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, entry.Framebuffer);
        if (colour) {
            // Level 0 of the texture is what gets drawn on, whatever other levels it has.
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        } else {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.BackColour);
        }
        if (depth)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        s.Framebuffers.push_back(entry);
        // The new framebuffer is still bound from its making, so nothing more is needed.
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, found->Framebuffer);
}

HRESULT IDirect3DDevice8::Initialise(const D3DPRESENT_PARAMETERS& pp)
{
    // The tables go back to their defaults even when the back buffer cannot be built, so a Reset
    // that fails loses the application's states too.
    ResetDeviceStateTables(*s_);
    // New depth storage holds undefined values until it is cleared.
    s_->DepthContent = D3DDeviceState::TDepthContent::Unknown;
    const HRESULT hr = BuildBackBuffer(pp);
    // The viewport takes its size from the render target, which exists only after a build that
    // succeeded.
    if (SUCCEEDED(hr))
        FullViewport();
    return hr;
}

void IDirect3DDevice8::FullViewport()
{
    // Used after a new back buffer and after each change of render target: a 640 by 480 target
    // gives the rectangle 0, 0, 640, 480 with depths 0 to 1, and any viewport set before is lost.
    D3DSURFACE_DESC desc;
    s_->RenderTarget->GetDesc(&desc);
    s_->Viewport = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
}

// Reports the state and changes nothing. Lost tells the caller to wait, NotReset to call Reset.
HRESULT IDirect3DDevice8::TestCooperativeLevel()
{
    switch (s_->Loss) {
    case TDeviceLoss::Lost:
        return D3DERR_DEVICELOST;
    case TDeviceLoss::NotReset:
        return D3DERR_DEVICENOTRESET;
    default:
        return S_OK;
    }
}

HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* PresentationParameters)
{
    D3DDeviceState& s = *s_;
    if (!PresentationParameters)
        return D3DERR_INVALIDCALL;
    // The window has to come back before a reset can work; until then the caller keeps asking
    // TestCooperativeLevel.
    if (s.Loss == TDeviceLoss::Lost)
        return D3DERR_DEVICELOST;
    // One reference is the device's own. A second one is held by someone who got the surface from
    // a getter such as GetBackBuffer and would be left with a surface of the old buffer.
    const bool extraReferences =
        (s.BackBuffer && s.BackBuffer->RefCount() > 1) || (s.AutoDepth && s.AutoDepth->RefCount() > 1);
    // Refused before anything is released, so the device goes on with its present back buffer.
    if (s.DefaultPoolAlive > 0 || extraReferences)
        return D3DERR_INVALIDCALL;
    // A copy, because it is handed to Initialise below, which writes to s.Present itself.
    const D3DPRESENT_PARAMETERS previous = s.Present;
    ReleaseBackBuffer();
    HRESULT hr = Initialise(*PresentationParameters);
    if (FAILED(hr)) {
        // As with Direct3D the device then waits for a reset that succeeds;
        // the previous back buffer stays so that drawing meanwhile is harmless.
        ReleaseBackBuffer();
        Initialise(previous);
        s.Loss = TDeviceLoss::NotReset;
        return hr;
    }
    // A scene left open does not survive the reset, so the next BeginScene is accepted.
    s.InScene = false;
    s.Loss = TDeviceLoss::None;
    return S_OK;
}

// The rectangles, the window and the dirty region are not used: the whole back buffer goes to the
// device's own window.
HRESULT IDirect3DDevice8::Present(const RECT*, const RECT*, SDL_Window*, const void*)
{
    D3DDeviceState& s = *s_;
    // Lost and NotReset give the same answer here; TestCooperativeLevel tells the two apart.
    if (s.Loss != TDeviceLoss::None)
        return D3DERR_DEVICELOST;
    // When the frame was drawn straight into the window it is already in place and the swap alone
    // shows it.
    if (!s.BackInWindow)
        PresentOffscreenBackBuffer();
    SDL_GL_SwapWindow(s.Window);
    if (s.PacedPresent)
        PaceSwap(s);
    // The window may have changed its size or mode: the next frame is drawn
    // where the back buffer now fits.
    s.BackInWindow = BackBufferFitsWindow(s);
    BindRenderTarget();
    return S_OK;
}

// Copies the offscreen back buffer (resolved when multisampled) to the
// window, scaled to the window's size.
void IDirect3DDevice8::PresentOffscreenBackBuffer()
{
    D3DDeviceState& s = *s_;
    const GLint w = static_cast<GLint>(s.Present.BackBufferWidth), h = static_cast<GLint>(s.Present.BackBufferHeight);
    GLuint source = s.BackFramebuffer;
    // A leftover scissor rectangle would cut both blits below.
    glDisable(GL_SCISSOR_TEST);
    if (s.ResolveFramebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.BackFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.ResolveFramebuffer);
        // The samples are resolved at the same size first; scaling and turning over are left to
        // the second blit.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = s.ResolveFramebuffer;
    }
    int drawW = 0, drawH = 0;
    SDL_GL_GetDrawableSize(s.Window, &drawW, &drawH);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The back buffer is stored top row first; the window wants it bottom up.
    const GLenum filter = (drawW == w && drawH == h) ? GL_NEAREST : GL_LINEAR;
    // The target's rows run from drawH down to 0, so row 0 of the back buffer comes out at the top
    // of the window. A 640 by 480 buffer in a 1280 by 960 drawable is doubled with linear
    // filtering, while equal sizes are copied exactly.
    glBlitFramebuffer(0, 0, w, h, 0, drawH, drawW, 0, GL_COLOR_BUFFER_BIT, filter);
}

HRESULT IDirect3DDevice8::GetBackBuffer(uint32_t BackBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface8** Surface)
{
    // There is one back buffer, number 0. The surface comes with a reference that the caller has
    // to release, and while it is held Reset refuses.
    if (!Surface || BackBuffer != 0)
        return D3DERR_INVALIDCALL;
    s_->BackBuffer->AddRef();
    *Surface = s_->BackBuffer;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetDisplayMode(D3DDISPLAYMODE* Mode) const
{
    if (!Mode)
        return D3DERR_INVALIDCALL;
    // Full screen does not switch the display here, so the back buffer's size and format are
    // reported as if it had, with a fixed rate of 60.
    if (IsFullScreen(s_->Present)) {
        *Mode = {s_->Present.BackBufferWidth, s_->Present.BackBufferHeight, 60, s_->Present.BackBufferFormat};
    } else {
        *Mode = display_modes::DesktopMode(display_modes::CurrentDesktop());
    }
    return S_OK;
}

HRESULT IDirect3DDevice8::Clear(uint32_t Count, const D3DRECT* Rects, uint32_t Flags, D3DCOLOR Color, float Z,
                                uint32_t Stencil)
{
    D3DDeviceState& s = *s_;
    GLbitfield bits = 0;
    if (Flags & D3DCLEAR_TARGET)
        bits |= GL_COLOR_BUFFER_BIT;
    if ((Flags & D3DCLEAR_ZBUFFER) && s.DepthStencil) {
        bits |= GL_DEPTH_BUFFER_BIT;
        // Clearing part of it keeps what the rest holds.
        if (!(Count && Rects))
            s.DepthContent = D3DDeviceState::TDepthContent::Cleared;
    }
    if ((Flags & D3DCLEAR_STENCIL) && s.DepthStencil)
        bits |= GL_STENCIL_BUFFER_BIT;
    // Depth and stencil flags are dropped when no depth surface is set. If nothing is left of the
    // flags given, the call is refused; flags of 0 succeed and clear nothing. Target and depth
    // together without a depth surface still clear the colour.
    if (bits == 0)
        return Flags ? D3DERR_INVALIDCALL : S_OK;
    // Clearing ignores the write masks; the next draw sets them again.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    float colour[4];
    ColourOf(Color, colour);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClearDepth(Z);
    glClearStencil(static_cast<GLint>(Stencil));
    glEnable(GL_SCISSOR_TEST);
    const D3DVIEWPORT8& v = s.Viewport;
    // The viewport bounds every clear, with rectangles or without.
    const D3DRECT whole{static_cast<int32_t>(v.X), static_cast<int32_t>(v.Y), static_cast<int32_t>(v.X + v.Width),
                        static_cast<int32_t>(v.Y + v.Height)};
    const uint32_t n = (Count && Rects) ? Count : 1;
    for (uint32_t i = 0; i < n; ++i) {
        const D3DRECT r = (Count && Rects) ? Rects[i] : whole;
        // Each rectangle is cut to the viewport: with a viewport of 640 by 480, a rectangle from x
        // -10 to 100 becomes 0 to 100. One that lies wholly outside comes out empty and is passed
        // over, as glScissor takes no negative size.
        const int32_t x1 = std::max(r.x1, whole.x1), y1 = std::max(r.y1, whole.y1);
        const int32_t x2 = std::min(r.x2, whole.x2), y2 = std::min(r.y2, whole.y2);
        if (x2 <= x1 || y2 <= y1)
            continue;
        // Render targets are stored top row first; the window's rows run bottom up.
        const int32_t bottom = s.DrawingToWindow ? static_cast<int32_t>(s.Present.BackBufferHeight) - y2 : y1;
        // In a back buffer 480 rows high, rows 100 to 200 start at 480 - 200 = 280 in the window
        // and at 100 offscreen; the height is 100 in both.
        glScissor(x1, bottom, x2 - x1, y2 - y1);
        glClear(bits);
    }
    glDisable(GL_SCISSOR_TEST);
    return S_OK;
}

HRESULT IDirect3DDevice8::BeginScene()
{
    // Scenes do not nest, and EndScene wants one open. The draw methods do not ask for an open
    // scene.
    if (s_->InScene)
        return D3DERR_INVALIDCALL;
    s_->InScene = true;
    return S_OK;
}

HRESULT IDirect3DDevice8::EndScene()
{
    if (!s_->InScene)
        return D3DERR_INVALIDCALL;
    s_->InScene = false;
    return S_OK;
}

HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE State, uint32_t Value)
{
    if (State >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    // Just the table is written and no GL call made, so a value has no effect until a draw reads
    // it.
    s_->RenderStates[State] = Value;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE State, uint32_t* Value) const
{
    if (State >= D3DRS_COUNT || !Value)
        return D3DERR_INVALIDCALL;
    *Value = s_->RenderStates[State];
    return S_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(uint32_t Stage, D3DTEXTURESTAGESTATETYPE Type, uint32_t Value)
{
    if (Stage >= D3DSTAGE_COUNT || Type >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    s_->StageStates[Stage][Type] = Value;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetTextureStageState(uint32_t Stage, D3DTEXTURESTAGESTATETYPE Type, uint32_t* Value) const
{
    if (Stage >= D3DSTAGE_COUNT || Type >= D3DTSS_COUNT || !Value)
        return D3DERR_INVALIDCALL;
    *Value = s_->StageStates[Stage][Type];
    return S_OK;
}

HRESULT IDirect3DDevice8::SetTexture(uint32_t Stage, IDirect3DTexture8* Texture)
{
    if (Stage >= D3DSTAGE_COUNT)
        return D3DERR_INVALIDCALL;
    // No reference is taken; TextureDestroyed empties the slot when the texture goes. Null takes
    // the texture off the stage.
    s_->Textures[Stage] = Texture;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetTexture(uint32_t Stage, IDirect3DTexture8** Texture) const
{
    if (Stage >= D3DSTAGE_COUNT || !Texture)
        return D3DERR_INVALIDCALL;
    *Texture = s_->Textures[Stage];
    // Unlike the setter, the getter adds a reference, which the caller has to release. An empty
    // stage is a success with null.
    if (*Texture)
        (*Texture)->AddRef();
    return S_OK;
}

// Gives setter and getter the same place for a matrix, or null for a state that is not kept, which
// both turn into a refusal. The method is const but the matrix can be written, since the state
// lies behind a pointer.
D3DMATRIX* IDirect3DDevice8::TransformSlot(D3DTRANSFORMSTATETYPE State) const
{
    D3DDeviceState& s = *s_;
    switch (State) {
    case D3DTS_WORLD:
        return &s.World;
    case D3DTS_VIEW:
        return &s.View;
    case D3DTS_PROJECTION:
        return &s.Projection;
    default:
        // The texture states are consecutive, so D3DTS_TEXTURE0 + 2 gives slot 2.
        if (State >= D3DTS_TEXTURE0 && State <= D3DTS_TEXTURE7)
            return &s.TextureTransforms[State - D3DTS_TEXTURE0];
        return nullptr;
    }
}

HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* Matrix)
{
    D3DMATRIX* slot = TransformSlot(State);
    if (!slot || !Matrix)
        return D3DERR_INVALIDCALL;
    *slot = *Matrix;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* Matrix) const
{
    const D3DMATRIX* slot = TransformSlot(State);
    if (!slot || !Matrix)
        return D3DERR_INVALIDCALL;
    *Matrix = *slot;
    return S_OK;
}

HRESULT IDirect3DDevice8::SetMaterial(const D3DMATERIAL8* Material)
{
    if (!Material)
        return D3DERR_INVALIDCALL;
    s_->Material = *Material;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetMaterial(D3DMATERIAL8* Material) const
{
    if (!Material)
        return D3DERR_INVALIDCALL;
    *Material = s_->Material;
    return S_OK;
}

HRESULT IDirect3DDevice8::SetLight(uint32_t Index, const D3DLIGHT8* Light)
{
    if (!Light)
        return D3DERR_INVALIDCALL;
    // Both lists grow together, so an index valid in one is valid in the other. Setting light 5
    // first makes six entries; lights 0 to 4 get default values, and all six are off.
    if (Index >= s_->Lights.size()) {
        s_->Lights.resize(Index + 1);
        s_->LightsOn.resize(Index + 1, false);
    }
    s_->Lights[Index] = *Light;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetLight(uint32_t Index, D3DLIGHT8* Light) const
{
    if (!Light || Index >= s_->Lights.size())
        return D3DERR_INVALIDCALL;
    *Light = s_->Lights[Index];
    return S_OK;
}

HRESULT IDirect3DDevice8::LightEnable(uint32_t Index, uint32_t Enable)
{
    if (Index >= s_->Lights.size()) {
        // Enabling a light never set gives Direct3D's default light.
        D3DLIGHT8 light;
        light.Diffuse = {1, 1, 1, 0};
        light.Direction = {0, 0, 1};
        // Going through SetLight also lengthens LightsOn, which the lines below index.
        SetLight(Index, &light);
    }
    const auto enabled = static_cast<uint32_t>(std::count(s_->LightsOn.begin(), s_->LightsOn.end(), true));
    // At most eight lights are on at once. Enabling one that is already on succeeds even then, and
    // a light refused here stays in the list, switched off.
    if (Enable && !s_->LightsOn[Index] && enabled >= 8)
        return D3DERR_INVALIDCALL;
    s_->LightsOn[Index] = Enable != 0;
    return S_OK;
}

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* Viewport)
{
    if (!Viewport)
        return D3DERR_INVALIDCALL;
    s_->Viewport = *Viewport;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* Viewport) const
{
    if (!Viewport)
        return D3DERR_INVALIDCALL;
    *Viewport = s_->Viewport;
    return S_OK;
}

HRESULT IDirect3DDevice8::SetVertexShader(uint32_t FVF)
{
    // The shader handle is kept as a vertex format code; the draws use it to tell whether
    // positions are already in screen coordinates.
    s_->FVF = FVF;
    return S_OK;
}

HRESULT IDirect3DDevice8::SetStreamSource(uint32_t StreamNumber, IDirect3DVertexBuffer8* StreamData, uint32_t Stride)
{
    if (StreamNumber != 0)
        return D3DERR_INVALIDCALL;
    // Stored without a reference, and null is accepted: the draws that need a stream then refuse.
    s_->Stream = StreamData;
    s_->StreamStride = Stride;
    return S_OK;
}

HRESULT IDirect3DDevice8::SetIndices(IDirect3DIndexBuffer8* IndexData, uint32_t BaseVertexIndex)
{
    s_->Indices = IndexData;
    // The base vertex is kept with the indices and applied when drawing, by moving the start of
    // the vertices.
    s_->BaseVertex = BaseVertexIndex;
    return S_OK;
}

HRESULT IDirect3DDevice8::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, uint32_t StartVertex, uint32_t PrimitiveCount)
{
    D3DDeviceState& s = *s_;
    const uint32_t count = VertexCountOf(PrimitiveType, PrimitiveCount);
    if (!s.Stream || s.StreamStride == 0)
        return D3DERR_INVALIDCALL;
    if (uint64_t{StartVertex + count} * s.StreamStride > s.Stream->Length())
        return D3DERR_INVALIDCALL;
    // The box is asked for by stride alone, so it is that of the buffer's positions and not of the
    // range drawn: the extent noted may be larger than what the draw covers.
    NoteDepthWrites(s, LayoutIsScreen(s.FVF), s.Stream->PositionBox(s.StreamStride));
    // The vertex pointer is already moved to StartVertex, and the null pointer with size 0 means
    // drawing without indices.
    DrawWithState(s, PrimitiveType, count, s.Stream->Bytes() + StartVertex * s.StreamStride, s.StreamStride, nullptr,
                  0);
    return S_OK;
}

// The unnamed parameter, Direct3D's lowest vertex index, is not used.
HRESULT IDirect3DDevice8::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, uint32_t, uint32_t NumVertices,
                                               uint32_t StartIndex, uint32_t PrimitiveCount)
{
    D3DDeviceState& s = *s_;
    if (!s.Stream || !s.Indices || s.StreamStride == 0)
        return D3DERR_INVALIDCALL;
    const uint32_t count = VertexCountOf(PrimitiveType, PrimitiveCount);
    const uint32_t indexSize = s.Indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    if (uint64_t{StartIndex + count} * indexSize > s.Indices->Length())
        return D3DERR_INVALIDCALL;
    if (uint64_t{s.BaseVertex + NumVertices} * s.StreamStride > s.Stream->Length())
        return D3DERR_INVALIDCALL;
    NoteDepthWrites(s, LayoutIsScreen(s.FVF), s.Stream->PositionBox(s.StreamStride));
    // Base vertex 10 with a stride of 32 moves the vertices by 320 bytes, so index 0 reads vertex
    // 10. StartIndex 6 with 16-bit indices moves the indices by 12 bytes.
    DrawWithState(s, PrimitiveType, count, s.Stream->Bytes() + s.BaseVertex * s.StreamStride, s.StreamStride,
                  s.Indices->Bytes() + StartIndex * indexSize, indexSize);
    return S_OK;
}

HRESULT IDirect3DDevice8::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, uint32_t PrimitiveCount,
                                          const void* VertexData, uint32_t VertexStride)
{
    if (!VertexData || VertexStride == 0)
        return D3DERR_INVALIDCALL;
    // Like Direct3D, drawing from memory leaves no stream source set.
    s_->Stream = nullptr;
    s_->StreamStride = 0;
    const uint32_t count = VertexCountOf(PrimitiveType, PrimitiveCount);
    const auto* vertices = static_cast<const uint8_t*>(VertexData);
    // Finding the box means going through the vertices on each call, so it is left out when the
    // draw writes no depth or when the content is Unknown anyway.
    if (s_->RenderStates[D3DRS_ZWRITEENABLE] && s_->DepthContent != D3DDeviceState::TDepthContent::Unknown) {
        D3DVECTOR box[2];
        PositionsBox(vertices, count, VertexStride, box);
        NoteDepthWrites(*s_, LayoutIsScreen(s_->FVF), box);
    }
    DrawWithState(*s_, PrimitiveType, count, vertices, VertexStride, nullptr, 0);
    return S_OK;
}

HRESULT IDirect3DDevice8::CreateVertexBuffer(uint32_t Length, uint32_t Usage, uint32_t FVF, D3DPOOL Pool,
                                             IDirect3DVertexBuffer8** VertexBuffer)
{
    if (!VertexBuffer || Length == 0)
        return D3DERR_INVALIDCALL;
    *VertexBuffer = new IDirect3DVertexBuffer8(this, Length, Usage, FVF, Pool);
    return S_OK;
}

HRESULT IDirect3DDevice8::CreateIndexBuffer(uint32_t Length, uint32_t Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DIndexBuffer8** IndexBuffer)
{
    // DrawIndexedPrimitive takes any format but INDEX32 as two bytes an index, so no other format
    // may get in here.
    if (!IndexBuffer || Length == 0 || (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    *IndexBuffer = new IDirect3DIndexBuffer8(this, Length, Usage, Format, Pool);
    return S_OK;
}

HRESULT IDirect3DDevice8::CreateTexture(uint32_t Width, uint32_t Height, uint32_t Levels, uint32_t Usage,
                                        D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture8** Texture)
{
    if (!Texture || Width == 0 || Height == 0 || Width > 4096 || Height > 4096)
        return D3DERR_INVALIDCALL;
    // A render target is thus a default-pool resource and has to be released before a Reset.
    if ((Usage & D3DUSAGE_RENDERTARGET) && Pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    uint32_t chain = 1;
    // Counts the levels down to 1 by 1 from the longer side: for 256 by 64, 256 >> 8 is still 1
    // and 256 >> 9 is 0, so the chain has 9 levels.
    while ((std::max(Width, Height) >> chain) > 0)
        ++chain;
    // Levels of 0 asks for the full chain, and a number beyond it is cut to it.
    const uint32_t levels = (Levels == 0 || Levels > chain) ? chain : Levels;
    *Texture = new IDirect3DTexture8(this, Width, Height, levels, Usage, Format, Pool);
    return S_OK;
}

HRESULT IDirect3DDevice8::CreateDepthStencilSurface(uint32_t Width, uint32_t Height, D3DFORMAT Format,
                                                    D3DMULTISAMPLE_TYPE MultiSample, IDirect3DSurface8** Surface)
{
    if (!Surface || Width == 0 || Height == 0 || !IsDepthFormat(Format))
        return D3DERR_INVALIDCALL;
    const uint32_t samples = MultiSample >= 2 ? uint32_t{MultiSample} : 0u;
    if (samples > s_->MaxSamples)
        return D3DERR_INVALIDCALL;
    const GLuint rb = MakeRenderbuffer(GL_DEPTH24_STENCIL8, Width, Height, samples);
    *Surface =
        new IDirect3DSurface8(this, IDirect3DSurface8::Kind::DepthStencil,
                              SurfaceDesc(Format, D3DUSAGE_DEPTHSTENCIL, Width, Height, MultiSample), nullptr, rb);
    return S_OK;
}

HRESULT IDirect3DDevice8::GetRenderTarget(IDirect3DSurface8** RenderTarget)
{
    if (!RenderTarget)
        return D3DERR_INVALIDCALL;
    s_->RenderTarget->AddRef();
    *RenderTarget = s_->RenderTarget;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetDepthStencilSurface(IDirect3DSurface8** ZStencilSurface)
{
    // When no depth surface is set the caller's pointer is set to null as well as D3DERR_NOTFOUND
    // returned. Otherwise the surface comes with a reference to release.
    if (!ZStencilSurface)
        return D3DERR_INVALIDCALL;
    *ZStencilSurface = s_->DepthStencil;
    if (!*ZStencilSurface)
        return D3DERR_NOTFOUND;
    (*ZStencilSurface)->AddRef();
    return S_OK;
}

HRESULT IDirect3DDevice8::SetRenderTarget(IDirect3DSurface8* RenderTarget, IDirect3DSurface8* NewZStencil)
{
    D3DDeviceState& s = *s_;
    // A null target keeps the present one, while a null depth surface takes depth away: the two
    // arguments do not treat null alike.
    IDirect3DSurface8* target = RenderTarget ? RenderTarget : s.RenderTarget;
    const bool colourOk = target->SurfaceKind() == IDirect3DSurface8::Kind::BackBuffer
                          || (target->Texture() && target->Desc().Usage & D3DUSAGE_RENDERTARGET);
    if (!colourOk)
        return D3DERR_INVALIDCALL;
    if (NewZStencil) {
        const D3DSURFACE_DESC colour = target->Desc(), depth = NewZStencil->Desc();
        // The depth surface may be larger than the target but not smaller, and the sample counts
        // have to agree, or the framebuffer made from the two would not be complete.
        const bool depthOk = NewZStencil->SurfaceKind() == IDirect3DSurface8::Kind::DepthStencil
                             && depth.Width >= colour.Width && depth.Height >= colour.Height
                             && depth.MultiSampleType == colour.MultiSampleType;
        if (!depthOk)
            return D3DERR_INVALIDCALL;
    }
    // What is noted about depth belongs to one surface. Changing to another, or to none, forgets
    // it, and setting the first one again does not bring it back.
    if (NewZStencil != s.DepthStencil)
        s.DepthContent = D3DDeviceState::TDepthContent::Unknown;
    // All refusals lie above, so a failed call leaves target, depth and viewport alone. Both
    // pointers are stored without a reference; SurfaceDestroyed replaces them when a surface goes.
    s.RenderTarget = target;
    s.DepthStencil = NewZStencil;
    BindRenderTarget();
    FullViewport();
    return S_OK;
}

void IDirect3DDevice8::SimulateDeviceLoss()
{
    s_->Loss = TDeviceLoss::Lost;
}

void IDirect3DDevice8::RestoreLostDevice()
{
    if (s_->Loss == TDeviceLoss::Lost)
        s_->Loss = TDeviceLoss::NotReset;
}

std::vector<uint32_t> IDirect3DDevice8::ReadRenderTarget(uint32_t* Width, uint32_t* Height)
{
    D3DDeviceState& s = *s_;
    const D3DSURFACE_DESC desc = s.RenderTarget->Desc();
    GLuint source = 0;
    // Takes the framebuffer that is bound for drawing as the render target's; it is 0 while the
    // frame is drawn in the window.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, reinterpret_cast<GLint*>(&source));
    const GLint w = static_cast<GLint>(desc.Width), h = static_cast<GLint>(desc.Height);
    // glReadPixels cannot read a multisampled framebuffer, so the samples are resolved first.
    if (s.RenderTarget == s.BackBuffer && s.ResolveFramebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.ResolveFramebuffer);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = s.ResolveFramebuffer;
    }
    std::vector<uint32_t> pixels(desc.Width * desc.Height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA bytes are ARGB words on a little-endian machine. Rows come top
    // first, or bottom up from the window's framebuffer and are turned.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    if (s.DrawingToWindow) {
        // Swaps rows from the outside in: of 480 rows, 0 with 479, then 1 with 478. With an odd
        // height the middle row stays where it is.
        for (GLint top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels.begin() + top * w, pixels.begin() + (top + 1) * w, pixels.begin() + bottom * w);
    }
    // The read and draw bindings were changed above; this puts the render target back for the next
    // draw.
    BindRenderTarget();
    if (Width)
        *Width = desc.Width;
    if (Height)
        *Height = desc.Height;
    return pixels;
}

POINT IDirect3DDevice8::WindowToBackBuffer(POINT windowPixel) const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(s_->Window, &w, &h);
    // A window without a size gives no scale, so the point comes back as it is, without a division
    // by zero.
    if (w <= 0 || h <= 0)
        return windowPixel;
    // Scales by the window's size in SDL's window units, not in drawable pixels. In a 1280 by 960
    // window with a 640 by 480 back buffer, the point 641, 100 becomes 320, 50, as the division
    // drops the fraction. The product is 64 bits wide so that large coordinates do not overflow.
    return {static_cast<int32_t>(int64_t{windowPixel.x} * s_->Present.BackBufferWidth / w),
            static_cast<int32_t>(int64_t{windowPixel.y} * s_->Present.BackBufferHeight / h)};
}

HRESULT IDirect3DDevice8::GetDepthExtent(D3DVECTOR* Min, D3DVECTOR* Max) const
{
    if (!Min || !Max)
        return D3DERR_INVALIDCALL;
    // Depth that is Unknown or just Cleared has no box to report, and the caller's vectors are
    // then left untouched.
    if (s_->DepthContent != D3DDeviceState::TDepthContent::Box)
        return D3DERR_NOTFOUND;
    *Min = s_->DepthBox[0];
    *Max = s_->DepthBox[1];
    return S_OK;
}

bool D3DLayer::BackBufferInWindow(const IDirect3DDevice8& device)
{
    return device.s_->BackInWindow;
}
