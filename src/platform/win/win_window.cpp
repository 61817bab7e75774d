/*
 * Runs a program written for Windows messages on top of SDL. SDL events are translated into
 * messages in one queue; PeekMessage and GetMessage hand them out, and DispatchMessage passes them
 * to the procedure of their window. Classes, windows, queue, timers and cursor state live in one
 * shared object without a lock, so the calls belong on one thread. A class must be registered
 * before a window of it is created, and creating a window starts SDL's video when nothing has done
 * so yet.
 */
#include "platform/win/win_window.h"

#include "platform/rtl/text1252.h"
#include "platform/win/win_clock.h"
#include "platform/win/win_keys.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// The state kept beside each SDL window. The windowed rectangle is left alone while the window is
// full screen, so that leaving full screen can restore it. The full-screen size is the one the
// program asked for and may differ from the size SDL shows.
struct WindowInfo {
    std::string className;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    RECT windowed{};                   // client area in screen coordinates while windowed
    int fullWidth = 0, fullHeight = 0; // client size while full screen
    bool fullScreen = false;
    // Full screen made by the window itself, for want of a window manager:
    // borderless over the whole display.
    bool covering = false;
};

// A timer is never queued; its WM_TIMER is made up when a reader finds it due. The due time counts
// on SDL_GetTicks64, not on the tick count stamped into messages.
struct Timer {
    HWND wnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    uint64_t due;
};

// What the system keeps for the program: classes, windows, the queue and the
// timers of the one thread that reads messages.
struct Desktop {
    bool videoReady = false;
    std::map<std::string, WNDCLASS> classes;
    // Map entries stay where they are when other windows come and go, so a WindowInfo pointer
    // holds until its own window is erased.
    std::map<HWND, WindowInfo> windows;
    std::deque<MSG> queue;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 1;
    // Quitting is a flag and not a queue entry, which lets messages already waiting be read first.
    bool quitPosted = false;
    int quitCode = 0;
    WPARAM buttons = 0; // MK_ flags of the mouse buttons held
    // The pointer can show only while this is 0 or more.
    int cursorCount = 0;
    HCURSOR cursor = nullptr;
    HCURSOR arrow = nullptr;
    HICON icon = nullptr;
};

Desktop& TheDesktop()
{
    static Desktop desktop;
    return desktop;
}

// A failed start leaves videoReady false, so the next call tries again. The hints are set before
// the video starts.
bool EnsureVideo()
{
    Desktop& d = TheDesktop();
    if (d.videoReady)
        return true;
    // With SDL's default, closing the last window would also raise SDL_QUIT, and Translate would
    // post a second WM_CLOSE for the same click.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, FocusLossDeactivates() ? "1" : "0");
    d.videoReady = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return d.videoReady;
}

// Doubles as the test for a live window: a handle that is unknown, destroyed or null gives
// nullptr. A window procedure may destroy its window, so look the entry up again after calling
// one.
WindowInfo* InfoOf(HWND wnd)
{
    auto it = TheDesktop().windows.find(wnd);
    return it == TheDesktop().windows.end() ? nullptr : &it->second;
}

// The origin is 0, 0, so right and bottom can be read as width and height.
RECT ClientOf(const WindowInfo& info)
{
    if (info.fullScreen)
        return RECT{0, 0, info.fullWidth, info.fullHeight};
    return RECT{0, 0, RectWidth(info.windowed), RectHeight(info.windowed)};
}

void Post(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = wnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    TheDesktop().queue.push_back(msg);
}

// Lets repeated expose events share one waiting WM_PAINT instead of filling the queue with them.
bool PaintQueued(HWND wnd)
{
    const auto& q = TheDesktop().queue;
    return std::any_of(q.begin(), q.end(), [wnd](const MSG& m) { return m.hwnd == wnd && m.message == WM_PAINT; });
}

// Whether an environment variable is set to something.
bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

bool Headless()
{
    return IsSet("STACKVALE_HEADLESS");
}

WPARAM ModifierFlags()
{
    const SDL_Keymod mod = SDL_GetModState();
    WPARAM flags = 0;
    if (mod & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

// Pointer position in client coordinates of the window's client size.
LPARAM ClientPoint(HWND wnd, const WindowInfo& info, int x, int y)
{
    int w = 0, h = 0;
    SDL_GetWindowSize(wnd, &w, &h);
    const RECT client = ClientOf(info);
    // Scales from the size SDL shows to the size the program believes in. With 800 x 600 shown
    // over 1920 x 1080, the point 960, 540 becomes 400, 300. The product is formed in 64 bits, and
    // the test keeps a zero size out of the division.
    if (w > 0 && h > 0) {
        x = static_cast<int>(static_cast<int64_t>(x) * client.right / w);
        y = static_cast<int>(static_cast<int64_t>(y) * client.bottom / h);
    }
    // Each coordinate keeps its low 16 bits: -5 is stored as 0xFFFB, so readers must take the
    // halves as signed.
    return MAKELPARAM(x, y);
}

WPARAM ButtonFlag(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return MK_MBUTTON;
    default:
        return 0;
    }
}

// Expects one of the three flags ButtonFlag gives; whatever is neither left nor right counts as
// the middle button.
UINT ButtonMessage(WPARAM flag, bool down)
{
    if (flag == MK_LBUTTON)
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (flag == MK_RBUTTON)
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
}

// Messages are posted and not sent, so the window procedure does not run while SDL's events are
// being read.
void TranslateWindowEvent(HWND wnd, WindowInfo& info, const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        if (!PaintQueued(wnd))
            Post(wnd, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(wnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: {
        // Reports the client size the program knows, which in full screen is its display mode and
        // not the size of the desktop.
        const RECT c = ClientOf(info);
        Post(wnd, WM_SIZE, e.event == SDL_WINDOWEVENT_RESTORED ? SIZE_RESTORED : SIZE_MAXIMIZED,
             MAKELPARAM(c.right, c.bottom));
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (FocusLossDeactivates())
            Post(wnd, WM_ACTIVATEAPP, e.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        // The user moved the window (it has no sizing frame, so every size
        // change is the program's own).
        if (!info.fullScreen && !info.covering && (e.data1 != info.windowed.left || e.data2 != info.windowed.top)) {
            // Only the position is taken from the event: 100, 100, 900, 700 moved to 300, 50
            // becomes 300, 50, 1100, 650. An event that repeats the stored position, as after the
            // program's own SetWindowPos, posts nothing.
            const RECT c = ClientOf(info);
            info.windowed = RECT{e.data1, e.data2, e.data1 + c.right, e.data2 + c.bottom};
            Post(wnd, WM_EXITSIZEMOVE, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Post(wnd, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// Builds the key message's bit field, leaving the scan code bits 0. Without Alt, a first press
// gives 0x00000001, an automatic repeat 0x40000001 and a release 0xC0000001.
LPARAM KeyParam(const SDL_KeyboardEvent& e)
{
    uint32_t bits = 1; // repeat count
    if (e.keysym.mod & KMOD_ALT)
        bits |= 1u << 29; // context code
    if (e.state == SDL_RELEASED)
        bits |= (1u << 30) | (1u << 31);
    else if (e.repeat)
        bits |= 1u << 30;
    return static_cast<LPARAM>(bits);
}

void TranslateKey(HWND wnd, const SDL_KeyboardEvent& e)
{
    const int vk = VirtualKeyOf(e.keysym.sym);
    if (vk == 0)
        return;
    const bool down = e.state == SDL_PRESSED;
    // VK_MENU is tested by itself because the Alt flag may already be gone when Alt is released.
    // Without that test its release could arrive as a plain WM_KEYUP after a WM_SYSKEYDOWN.
    const bool system = (e.keysym.mod & KMOD_ALT) || vk == VK_MENU || vk == VK_F10;
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (system)
        message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    Post(wnd, message, static_cast<WPARAM>(vk), KeyParam(e));
}

// Works in two passes: the first finds which window the event names, the second translates it.
// Events of other types, and events for windows that are not in the map, are dropped.
void Translate(const SDL_Event& e)
{
    Desktop& d = TheDesktop();
    if (e.type == SDL_QUIT) {
        // Posting only adds to the queue, so the map of windows cannot change during this loop.
        for (auto& [wnd, info] : d.windows)
            Post(wnd, WM_CLOSE, 0, 0);
        return;
    }
    Uint32 windowId = 0;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        windowId = e.window.windowID;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        windowId = e.key.windowID;
        break;
    case SDL_MOUSEMOTION:
        windowId = e.motion.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        windowId = e.button.windowID;
        break;
    default:
        return;
    }
    HWND wnd = SDL_GetWindowFromID(windowId);
    WindowInfo* info = InfoOf(wnd);
    if (info == nullptr)
        return;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(wnd, *info, e.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(wnd, e.key);
        break;
    case SDL_MOUSEMOTION:
        // The cursor message goes ahead of the move, so the class cursor is set before the program
        // handles the move and may choose another.
        Post(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(1, WM_MOUSEMOVE));
        Post(wnd, WM_MOUSEMOVE, d.buttons | ModifierFlags(), ClientPoint(wnd, *info, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const WPARAM flag = ButtonFlag(e.button.button);
        if (flag == 0)
            break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Updated before posting, so a press includes its own flag and a release does not. With
        // left held, pressing right reports both; releasing left then reports only right.
        d.buttons = down ? (d.buttons | flag) : (d.buttons & ~flag);
        Post(wnd, ButtonMessage(flag, down), d.buttons | ModifierFlags(),
             ClientPoint(wnd, *info, e.button.x, e.button.y));
        break;
    }
    }
}

void PumpEvents()
{
    if (!TheDesktop().videoReady)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Translate(e);
}

// A null window matches messages of every window, and a range of 0 to 0 matches every message;
// otherwise both ends of the range are included.
bool Matches(const MSG& m, HWND wnd, UINT lo, UINT hi)
{
    if (wnd != nullptr && m.hwnd != wnd)
        return false;
    return (lo == 0 && hi == 0) || (m.message >= lo && m.message <= hi);
}

// Takes the first due timer in list order, not the one that has waited longest. When the caller
// only peeks, the due time stays as it is and the timer is found again next time.
bool TakeTimer(MSG* msg, HWND wnd, UINT lo, UINT hi, bool remove)
{
    const uint64_t now = SDL_GetTicks64();
    for (Timer& t : TheDesktop().timers) {
        if (t.due > now || (wnd != nullptr && t.wnd != wnd))
            continue;
        MSG m{};
        m.hwnd = t.wnd;
        m.message = WM_TIMER;
        m.wParam = t.id;
        m.lParam = reinterpret_cast<LPARAM>(t.proc);
        m.time = GetTickCount();
        if (!Matches(m, wnd, lo, hi))
            return false;
        // Counts from now and not from the missed time, so late timers do not pile up. A 100 ms
        // timer due at 1000 and taken at 1350 is next due at 1450.
        if (remove)
            t.due = now + t.elapse;
        *msg = m;
        return true;
    }
    return false;
}

// Milliseconds until the next timer is due; -1 when there is no timer.
int NextTimerWait()
{
    const auto& timers = TheDesktop().timers;
    if (timers.empty())
        return -1;
    const uint64_t now = SDL_GetTicks64();
    uint64_t next = UINT64_MAX;
    for (const Timer& t : timers)
        next = std::min(next, t.due);
    // An overdue timer gives 0; subtracting the unsigned times directly would give a huge wait
    // instead.
    return next <= now ? 0 : static_cast<int>(next - now);
}

std::string Utf8(const char* text)
{
    return text1252::ToUtf8(text != nullptr ? text : "");
}

// Carriage returns, alone or before a line feed, end a line.
std::string PlainLines(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The LF after a CR is skipped, so "a\r\nb\rc" becomes "a\nb\nc".
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A message box would block for ever without a display or a user, so MessageBox asks this first.
bool NobodyCanClick()
{
    return Headless() || (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"));
}

// Xlib's own handler would end the program on the BadWindow of a window
// that went away while it was looked at.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The window a window manager of the EWMH names on window w as the one that
// tells it runs (_NET_SUPPORTING_WM_CHECK); None when w names none.
Window SupportingWindow(Display* display, Window w, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = None;
    // Xlib returns items of format 32 as longs, which is the width of a Window, so the data can be
    // read through that type.
    if (XGetWindowProperty(display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success
        && data != nullptr && type == XA_WINDOW && format == 32 && count == 1)
        result = *reinterpret_cast<Window*>(data);
    // Data of an unexpected type or count is still allocated by Xlib, so it is freed whether or
    // not it was used.
    if (data != nullptr)
        XFree(data);
    return result;
}

// Whether a window manager runs that makes a window full screen when asked:
// on X one that names its own window on the root and on that window (a bare
// X server has none, and the request to go full screen is then left
// unanswered). Other video systems place full-screen windows themselves.
bool WindowManagerRuns(HWND wnd)
{
    SDL_SysWMinfo wm;
    // SDL reads this version to know the layout of the structure, so it must be filled in before
    // the query.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(wnd, &wm) || wm.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = wm.info.x11.display;
    // True asks only for an atom that already exists. None means that no program on this server
    // has ever used the name, so no such window manager can be running.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    // Delivers errors of earlier requests to the handler they belong to. The second XSync does the
    // same for the requests made here, before the old handler comes back.
    XSync(display, False);
    const auto previousHandler = XSetErrorHandler(IgnoreXError);
    const Window manager = SupportingWindow(display, DefaultRootWindow(display), check);
    // The root property can outlive the window manager that set it. Only a window that still
    // exists and names itself proves that one is running.
    const bool runs = manager != None && SupportingWindow(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    return runs;
}

// The display the window stands on, in screen coordinates.
SDL_Rect DisplayBounds(HWND wnd)
{
    SDL_Rect bounds{0, 0, 0, 0};
    // A negative index means SDL could not place the window; display 0 stands in, and its desktop
    // mode is used if the bounds cannot be read either.
    const int index = SDL_GetWindowDisplayIndex(wnd);
    if (SDL_GetDisplayBounds(index >= 0 ? index : 0, &bounds) != 0) {
        SDL_DisplayMode desktop{};
        SDL_GetDesktopDisplayMode(0, &desktop);
        bounds = SDL_Rect{0, 0, desktop.w, desktop.h};
    }
    return bounds;
}

// Brings SDL in line with the stored cursor and count. Before the video starts it does nothing,
// but the values are kept, and CreateWindow applies them later.
void ApplyCursor()
{
    Desktop& d = TheDesktop();
    if (!d.videoReady)
        return;
    if (d.cursor != nullptr)
        SDL_SetCursor(static_cast<SDL_Cursor*>(d.cursor));
    // A null cursor hides the pointer even when the count would show it.
    const bool visible = d.cursorCount >= 0 && d.cursor != nullptr;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace

// Copies the class under its name. A null name, a null procedure or a name already registered
// gives 0; otherwise the atom is the number of classes so far, so the first is 1.
ATOM RegisterClass(const WNDCLASS* wc)
{
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr)
        return 0;
    Desktop& d = TheDesktop();
    if (d.classes.count(wc->lpszClassName) != 0)
        return 0;
    d.classes[wc->lpszClassName] = *wc;
    return static_cast<ATOM>(d.classes.size());
}

HWND CreateWindow(const char* className, const char* caption, DWORD style, int x, int y, int width, int height,
                  HWND /*parent*/, HMENU /*menu*/, HINSTANCE /*instance*/, void* param)
{
    Desktop& d = TheDesktop();
    auto cls = d.classes.find(className != nullptr ? className : "");
    if (cls == d.classes.end() || !EnsureVideo())
        return nullptr;
    const Uint32 flags = SDL_WINDOW_OPENGL | ((style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    // The graphics device draws straight into the window when it can: the
    // window asks for the depth and stencil bits of a D24S8 back buffer, and
    // without a visual that has them it is made as it comes (the device then
    // draws offscreen).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const std::string title = Utf8(caption);
    HWND wnd = SDL_CreateWindow(title.c_str(), x, y, std::max(width, 1), std::max(height, 1), flags);
    if (wnd == nullptr) {
        // These attributes hold for later windows too, so they are put back to 0 before the second
        // try.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        wnd = SDL_CreateWindow(title.c_str(), x, y, std::max(width, 1), std::max(height, 1), flags);
    }
    if (wnd == nullptr)
        return nullptr;
    WindowInfo info;
    info.className = cls->first;
    info.proc = cls->second.lpfnWndProc;
    info.style = style;
    info.windowed = RECT{x, y, x + width, y + height};
    // Entered before the first call of the window procedure, because the procedure may already ask
    // about its own window and would otherwise get the answers for an unknown one. The local copy
    // keeps the procedure's address usable even if the window is destroyed meanwhile.
    d.windows[wnd] = info;
    if (d.cursor == nullptr)
        d.cursor = cls->second.hCursor;
    if (cls->second.hIcon != nullptr)
        SDL_SetWindowIcon(wnd, static_cast<SDL_Surface*>(cls->second.hIcon));
    ApplyCursor();

    // Starts at zero, so a procedure that ignores the message leaves the window without a minimum
    // size.
    MINMAXINFO limits{};
    info.proc(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (limits.ptMinTrackSize.x > 0 || limits.ptMinTrackSize.y > 0)
        SDL_SetWindowMinimumSize(wnd, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
    // A procedure refuses the window by returning -1, and it then still receives WM_DESTROY.
    if (info.proc(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(wnd);
        return nullptr;
    }
    // Asked again because the procedure may have destroyed the window while handling WM_CREATE;
    // the same holds for the WM_SIZE before the handle is returned.
    if (IsWindow(wnd) && (style & WS_VISIBLE))
        info.proc(wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    return IsWindow(wnd) ? wnd : nullptr;
}

// WM_DESTROY goes out first, while the window can still be used. Its queued messages and timers
// are then dropped, so none of them reaches a handle that is gone, and the SDL window goes last.
BOOL DestroyWindow(HWND wnd)
{
    WindowInfo* info = InfoOf(wnd);
    if (info == nullptr)
        return FALSE;
    info->proc(wnd, WM_DESTROY, 0, 0);
    Desktop& d = TheDesktop();
    std::erase_if(d.queue, [wnd](const MSG& m) { return m.hwnd == wnd; });
    std::erase_if(d.timers, [wnd](const Timer& t) { return t.wnd == wnd; });
    d.windows.erase(wnd);
    SDL_DestroyWindow(wnd);
    return TRUE;
}

BOOL IsWindow(HWND wnd)
{
    return InfoOf(wnd) != nullptr ? TRUE : FALSE;
}

// Leaves the rectangle as it is, because window rectangles here hold the client area and no frame
// is added.
BOOL AdjustWindowRect(RECT* rect, DWORD /*style*/, BOOL /*menu*/)
{
    return rect != nullptr;
}

BOOL GetWindowRect(HWND wnd, RECT* rect)
{
    const WindowInfo* info = InfoOf(wnd);
    if (info == nullptr || rect == nullptr)
        return FALSE;
    *rect = info->fullScreen ? ClientOf(*info) : info->windowed;
    return TRUE;
}

BOOL GetClientRect(HWND wnd, RECT* rect)
{
    const WindowInfo* info = InfoOf(wnd);
    if (info == nullptr || rect == nullptr)
        return FALSE;
    *rect = ClientOf(*info);
    return TRUE;
}

BOOL ClientToScreen(HWND wnd, POINT* point)
{
    const WindowInfo* info = InfoOf(wnd);
    if (info == nullptr || point == nullptr)
        return FALSE;
    // With the client area at left 100, x = 20 becomes 120. In full screen the client area starts
    // at 0, 0 and the point stays the same.
    if (!info->fullScreen) {
        point->x += info->windowed.left;
        point->y += info->windowed.top;
    }
    return TRUE;
}

LONG GetWindowLong(HWND wnd, int index)
{
    const WindowInfo* info = InfoOf(wnd);
    if (info == nullptr || index != GWL_STYLE)
        return 0;
    return static_cast<LONG>(info->style);
}

// Changing WS_POPUP is what switches between windowed and full screen. A style that leaves the
// mode as it was is only stored, and an unknown window or another index gives 0.
LONG SetWindowLong(HWND wnd, int index, LONG value)
{
    WindowInfo* info = InfoOf(wnd);
    if (info == nullptr || index != GWL_STYLE)
        return 0;
    const LONG old = static_cast<LONG>(info->style);
    info->style = static_cast<DWORD>(value);
    const bool popup = (info->style & WS_POPUP) != 0;
    if (popup && !info->fullScreen) {
        SDL_DisplayMode desktop{};
        SDL_GetDesktopDisplayMode(0, &desktop);
        // The desktop size is the starting value; a later SetWindowPos replaces it with the
        // display mode the program wants.
        info->fullWidth = desktop.w;
        info->fullHeight = desktop.h;
        info->fullScreen = true;
        ShowFullScreen(wnd, true);
    } else if (!popup && info->fullScreen) {
        info->fullScreen = false;
        ShowFullScreen(wnd, false);
    }
    if (info->style & WS_VISIBLE)
        SDL_ShowWindow(wnd);
    return old;
}

// Changes only how the window is shown. The fullScreen flag, and with it the client size the
// program sees, belongs to SetWindowLong.
void ShowFullScreen(HWND wnd, bool full)
{
    WindowInfo* info = InfoOf(wnd);
    if (full) {
        if (IsShownFullScreen(wnd))
            return;
        if (info == nullptr || WindowManagerRuns(wnd)) {
            SDL_SetWindowFullscreen(wnd, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        const SDL_Rect display = DisplayBounds(wnd);
        // Set before the window is moved, so the move events that follow are not taken for the
        // user's and the windowed rectangle survives.
        info->covering = true;
        SDL_SetWindowBordered(wnd, SDL_FALSE);
        SDL_SetWindowPosition(wnd, display.x, display.y);
        SDL_SetWindowSize(wnd, display.w, display.h);
        SDL_RaiseWindow(wnd);
        return;
    }
    // Undoes full screen the way it was made: a covering window gets its border back, while SDL is
    // asked to leave its own full-screen mode.
    if (info != nullptr && info->covering) {
        info->covering = false;
        SDL_SetWindowBordered(wnd, SDL_TRUE);
    } else if (IsShownFullScreen(wnd)) {
        SDL_SetWindowFullscreen(wnd, 0);
    }
    // Both ways end here, with the size and position from before full screen.
    if (info != nullptr) {
        const RECT& r = info->windowed;
        SDL_SetWindowSize(wnd, RectWidth(r), RectHeight(r));
        SDL_SetWindowPosition(wnd, r.left, r.top);
    }
}

bool IsShownFullScreen(HWND wnd)
{
    const WindowInfo* info = InfoOf(wnd);
    if (info != nullptr && info->covering)
        return true;
    return (SDL_GetWindowFlags(wnd) & SDL_WINDOW_FULLSCREEN) != 0;
}

BOOL SetWindowPos(HWND wnd, HWND /*insertAfter*/, int x, int y, int cx, int cy, UINT flags)
{
    WindowInfo* info = InfoOf(wnd);
    if (info == nullptr)
        return FALSE;
    // In full screen only the client size changes; the position is ignored and the SDL window
    // keeps covering the display. Asking for 800 x 600 makes ClientPoint scale the mouse to that
    // size.
    if (info->fullScreen) {
        // The display mode: the client size the desktop-covering window shows.
        if (!(flags & SWP_NOSIZE)) {
            info->fullWidth = cx;
            info->fullHeight = cy;
        }
    } else {
        RECT& r = info->windowed;
        // Parts the caller wants unchanged are filled in from the stored rectangle, so one path
        // can set both size and position.
        if (flags & SWP_NOMOVE) {
            x = r.left;
            y = r.top;
        }
        if (flags & SWP_NOSIZE) {
            cx = RectWidth(r);
            cy = RectHeight(r);
        }
        r = RECT{x, y, x + cx, y + cy};
        SDL_SetWindowSize(wnd, std::max(cx, 1), std::max(cy, 1));
        SDL_SetWindowPosition(wnd, x, y);
    }
    if (flags & SWP_SHOWWINDOW)
        SDL_ShowWindow(wnd);
    return TRUE;
}

BOOL SetWindowText(HWND wnd, const char* caption)
{
    if (InfoOf(wnd) == nullptr)
        return FALSE;
    SDL_SetWindowTitle(wnd, Utf8(caption).c_str());
    return TRUE;
}

// Looks in a fixed order: queued messages, then a posted quit, then due timers. Timers therefore
// wait until no queued message matches. Without PM_REMOVE the same message is found again by the
// next call.
BOOL PeekMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove)
{
    PumpEvents();
    Desktop& d = TheDesktop();
    const bool take = (remove & PM_REMOVE) != 0;
    for (auto it = d.queue.begin(); it != d.queue.end(); ++it) {
        if (!Matches(*it, wnd, filterMin, filterMax))
            continue;
        *msg = *it;
        // Erasing invalidates the iterator, so the function returns at once.
        if (take)
            d.queue.erase(it);
        return TRUE;
    }
    // The window and message filters are not applied to a quit. Taking it clears the flag, so it
    // is delivered once.
    if (d.quitPosted) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(d.quitCode);
        msg->time = GetTickCount();
        if (take)
            d.quitPosted = false;
        return TRUE;
    }
    return TakeTimer(msg, wnd, filterMin, filterMax, take) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax)
{
    while (!PeekMessage(msg, wnd, filterMin, filterMax, PM_REMOVE)) {
        SDL_Event e;
        const int wait = NextTimerWait();
        // Sleeps until an event comes or the next timer is due, and without timers for as long as
        // it takes. The wait removes the event from SDL's queue, so it must be translated here or
        // it would be lost.
        const bool got = wait < 0 ? SDL_WaitEvent(&e) != 0 : SDL_WaitEventTimeout(&e, wait) != 0;
        if (got)
            Translate(e);
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Reports whether a message is ready but leaves it for the caller to read. A time of 0 looks once
// and returns.
BOOL WaitMessageTimeout(DWORD milliseconds)
{
    MSG msg{};
    const uint64_t end = SDL_GetTicks64() + milliseconds;
    while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        const uint64_t now = SDL_GetTicks64();
        if (now >= end)
            return FALSE;
        int wait = static_cast<int>(end - now);
        const int timer = NextTimerWait();
        // Wakes for whichever comes first: with 50 ms left and a timer due in 16, it waits 16 and
        // then finds the timer's message.
        if (timer >= 0)
            wait = std::min(wait, timer);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, wait) != 0)
            Translate(e);
    }
    return TRUE;
}

// Only tells whether the message is a key press; no character message is made from it.
BOOL TranslateMessage(const MSG* msg)
{
    return msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    // A timer with its own procedure bypasses the window procedure, so it works without a window
    // too.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    // The window is looked up at dispatch, so a message read earlier for a window since destroyed
    // gives 0.
    const WindowInfo* info = InfoOf(msg->hwnd);
    return info != nullptr ? info->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

// Calls the procedure at once, ahead of everything queued, and returns its result.
LRESULT SendMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowInfo* info = InfoOf(wnd);
    return info != nullptr ? info->proc(wnd, message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted. DispatchMessage finds no procedure for such a message, so the
    // program's own loop has to handle it.
    if (wnd != nullptr && InfoOf(wnd) == nullptr)
        return FALSE;
    Post(wnd, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    TheDesktop().quitPosted = true;
    TheDesktop().quitCode = exitCode;
}

LRESULT DefWindowProc(HWND wnd, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    switch (message) {
    // A program that wants to ask before closing must handle WM_CLOSE itself and not pass it on.
    case WM_CLOSE:
        DestroyWindow(wnd);
        return 0;
    case WM_SETCURSOR: {
        // A class registered without a cursor sets a null one here, which hides the pointer.
        auto cls = TheDesktop().classes.find(InfoOf(wnd) ? InfoOf(wnd)->className : "");
        if (cls != TheDesktop().classes.end())
            SetCursor(cls->second.hCursor);
        return 0;
    }
    default:
        return 0;
    }
}

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    Desktop& d = TheDesktop();
    if (wnd != nullptr && InfoOf(wnd) == nullptr)
        return 0;
    // Timers without a window get a fresh number in place of the caller's, and KillTimer needs
    // that number with a null window.
    if (wnd == nullptr)
        id = d.nextTimerId++;
    const uint64_t due = SDL_GetTicks64() + elapse;
    for (Timer& t : d.timers) {
        // Setting a timer that already runs replaces its interval and procedure and starts the
        // wait anew, so one window and number never have two entries.
        if (t.wnd == wnd && t.id == id) {
            t = Timer{wnd, id, elapse, proc, due};
            return id;
        }
    }
    d.timers.push_back(Timer{wnd, id, elapse, proc, due});
    return wnd != nullptr ? 1 : id;
}

BOOL KillTimer(HWND wnd, UINT_PTR id)
{
    auto& timers = TheDesktop().timers;
    const size_t removed = std::erase_if(timers, [wnd, id](const Timer& t) { return t.wnd == wnd && t.id == id; });
    return removed != 0 ? TRUE : FALSE;
}

// Starts the video if needed, so the screen size can be asked before a window exists. An unknown
// index or a failure gives 0.
int GetSystemMetrics(int index)
{
    SDL_DisplayMode mode{};
    if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    if (index == SM_CXSCREEN)
        return mode.w;
    if (index == SM_CYSCREEN)
        return mode.h;
    return 0;
}

HDC GetDC(HWND /*wnd*/)
{
    // Its address serves only as a handle that is not null; nothing is read through it.
    static int screen;
    return &screen;
}

int ReleaseDC(HWND /*wnd*/, HDC dc)
{
    return dc != nullptr ? 1 : 0;
}

int GetDeviceCaps(HDC dc, int index)
{
    SDL_DisplayMode mode{};
    if (dc == nullptr || index != BITSPIXEL || !EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    // Pixels of three colour bytes are kept in four, as 32 bits.
    return SDL_BYTESPERPIXEL(mode.format) * 8;
}

SHORT GetKeyState(int virtualKey)
{
    const SDL_Keymod mod = SDL_GetModState();
    bool down = false;
    // The three modifiers come from SDL's modifier state, so either side of the keyboard counts.
    // SdlKeycodeOf would give only the left key.
    if (virtualKey == VK_SHIFT)
        down = (mod & KMOD_SHIFT) != 0;
    else if (virtualKey == VK_CONTROL)
        down = (mod & KMOD_CTRL) != 0;
    else if (virtualKey == VK_MENU)
        down = (mod & KMOD_ALT) != 0;
    else if (const int32_t key = SdlKeycodeOf(virtualKey); key != 0 && TheDesktop().videoReady)
        down = SDL_GetKeyboardState(nullptr)[SDL_GetScancodeFromKey(key)] != 0;
    // The top bit makes the result negative, so callers can test the sign. The toggle bit is not
    // set, even for Caps Lock.
    return down ? static_cast<SHORT>(0x8000) : 0;
}

HCURSOR LoadCursor(HINSTANCE /*instance*/, const char* name)
{
    Desktop& d = TheDesktop();
    // The name is compared as a pointer and not as text, so only IDC_ARROW itself is accepted.
    if (name != IDC_ARROW || !EnsureVideo())
        return nullptr;
    // Made once and shared by all callers; after a failure the next call tries again.
    if (d.arrow == nullptr)
        d.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return d.arrow;
}

namespace {

// Three stones stacked into a small tower on a clear background.
SDL_Surface* MakeProgramIcon()
{
    constexpr int Size = 32;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr)
        return nullptr;
    SDL_FillRect(icon, nullptr, 0x00000000);
    const struct {
        SDL_Rect rect;
        Uint32 colour;
    } stones[] = {{{4, 22, 24, 8}, 0xFF8A6B45}, {{8, 13, 16, 8}, 0xFFB08D5E}, {{12, 4, 8, 8}, 0xFFD9B77E}};
    for (const auto& stone : stones) {
        SDL_FillRect(icon, &stone.rect, 0xFF2E2418); // outline
        // One pixel in on each side, so the dark rectangle below remains as an outline: 4, 22, 24
        // x 8 leaves 5, 23, 22 x 6.
        SDL_Rect inner{stone.rect.x + 1, stone.rect.y + 1, stone.rect.w - 2, stone.rect.h - 2};
        SDL_FillRect(icon, &inner, stone.colour);
    }
    return icon;
}

} // namespace

HICON LoadIcon(HINSTANCE /*instance*/, const char* name)
{
    Desktop& d = TheDesktop();
    if (name == nullptr || std::string(name) != "QV_ICON")
        return nullptr;
    if (d.icon == nullptr)
        d.icon = MakeProgramIcon();
    return d.icon;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    Desktop& d = TheDesktop();
    HCURSOR previous = d.cursor;
    d.cursor = cursor;
    ApplyCursor();
    return previous;
}

// Hiding nests: from 0, two hides give -2, and one show gives -1, which is still hidden.
int ShowCursor(BOOL show)
{
    Desktop& d = TheDesktop();
    d.cursorCount += show ? 1 : -1;
    ApplyCursor();
    return d.cursorCount;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr || !TheDesktop().videoReady)
        return FALSE;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    if (!TheDesktop().videoReady)
        return FALSE;
    return SDL_WarpMouseGlobal(x, y) == 0 ? TRUE : FALSE;
}

int MessageBox(HWND wnd, const char* text, const char* caption, UINT type)
{
    const std::string body = PlainLines(Utf8(text));
    const std::string title = Utf8(caption);
    if (!NobodyCanClick()) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        // The mask takes the icon part of the type and leaves the button choice out of the
        // comparison.
        if ((type & 0xF0) == MB_ICONERROR)
            flags = SDL_MESSAGEBOX_ERROR;
        else if ((type & 0xF0) == MB_ICONWARNING)
            flags = SDL_MESSAGEBOX_WARNING;
        // A box that cannot be shown falls through to standard error, so the text is not lost.
        if (SDL_ShowSimpleMessageBox(flags, title.c_str(), body.c_str(), InfoOf(wnd) ? wnd : nullptr) == 0)
            return IDOK;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    return IDOK;
}

HINSTANCE GetModuleHandle(const char* /*moduleName*/)
{
    static int module;
    return &module;
}

// Headless runs ignore focus changes, so the program gets no WM_ACTIVATEAPP from them. EnsureVideo
// uses the same answer for SDL's minimise hint.
bool FocusLossDeactivates()
{
    return !Headless();
}
