/*
 * Writes an engine's callbacks into one shared Log, a line of text per call, so that a test can
 * compare order and arguments. Install comes first, since it resets the shared state; the test
 * then sets AllowClose or FrameScript, lets the engine run or Settle pump messages, and picks
 * lines out with Entries.
 */
#include "support/recording_game.h"

#include <SDL.h>

namespace recording_game {

std::vector<std::string> Log;
bool AllowClose = true;
int Frames = 0;
std::function<void(int)> FrameScript;

namespace {

std::string Args(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
        text += " " + std::to_string(v);
    return text;
}

void CreateWindowCb()
{
    Log.push_back("create window");
}
void FinalCleanup()
{
    Log.push_back("final cleanup");
}
void CloseQuery(bool& canClose)
{
    // Logged before the overwrite, so " preset" shows that canClose already came in true.
    Log.push_back(std::string("close query") + (canClose ? " preset" : ""));
    canClose = AllowClose;
}
void Render()
{
    // Counted before the script runs, so the first frame is 1; logged before it too, so that
    // whatever the script causes comes after "render".
    ++Frames;
    Log.push_back("render");
    if (FrameScript)
        FrameScript(Frames);
}
void InitDeviceObjects()
{
    Log.push_back("init device objects");
}
void RestoreDeviceObjects()
{
    Log.push_back("restore device objects");
}
void InvalidateDeviceObjects()
{
    Log.push_back("invalidate device objects");
}
void MouseDown(int button, TShiftState shift, int x, int y)
{
    Log.push_back("mouse down" + Args({button, shift, x, y}));
}
void MouseMove(TShiftState shift, int x, int y)
{
    Log.push_back("mouse move" + Args({shift, x, y}));
}
void MouseUp(int button, TShiftState shift, int x, int y)
{
    Log.push_back("mouse up" + Args({button, shift, x, y}));
}
void KeyDown(uint16_t key, TShiftState shift)
{
    Log.push_back("key down" + Args({key, shift}));
}
void KeyUp(uint16_t key, TShiftState shift)
{
    Log.push_back("key up" + Args({key, shift}));
}

} // namespace

void Install(TQVEngine& engine)
{
    Log.clear();
    AllowClose = true;
    Frames = 0;
    FrameScript = nullptr;
    engine.OnCreateWindow = CreateWindowCb;
    engine.OnFinalCleanup = FinalCleanup;
    engine.OnCloseQuery = CloseQuery;
    engine.OnRender = Render;
    engine.OnInitDeviceObjects = InitDeviceObjects;
    engine.OnRestoreDeviceObjects = RestoreDeviceObjects;
    engine.OnInvalidateDeviceObjects = InvalidateDeviceObjects;
    engine.OnMouseDown = MouseDown;
    engine.OnMouseMove = MouseMove;
    engine.OnMouseUp = MouseUp;
    engine.OnKeyDown = KeyDown;
    engine.OnKeyUp = KeyUp;
}

std::vector<std::string> Entries(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& e : Log)
        if (e.rfind(prefix, 0) == 0)
            out.push_back(e);
    return out;
}

void Settle()
{
    MSG msg{};
    // Ten rounds of 10 ms without a dispatched message end the wait. A dispatch sets quiet to 0
    // and the loop makes it 1, so nine more rounds follow.
    for (int quiet = 0; quiet < 10; ++quiet) {
        SDL_Delay(10);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Taken off the queue but neither dispatched nor counted as activity; a repeating
            // timer would otherwise keep the loop going forever.
            if (msg.message == WM_TIMER || msg.message == WM_QUIT)
                break;
            DispatchMessage(&msg);
            quiet = 0;
        }
    }
}

} // namespace recording_game
