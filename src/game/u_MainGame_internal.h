#pragma once
// Helpers shared by the game controller's own source files.
#include <cmath>
#include <cstdint>
#include <string>

#include "framework/u_qvmodel.h"
#include "platform/d3d/qv_d3dx8.h"

class TPXBody;

// The game's sound slots.
namespace GameSound {
constexpr int Solved = 5;
constexpr int DropKey = 6;
constexpr int GroundContact = 7;
constexpr int Countdown = 8;
constexpr int DropTouch = 9;
constexpr int NewRecord = 10;
constexpr int LevelStart = 11;
constexpr int NextStone = 12;
constexpr int LimitWarning = 13;
constexpr int Ambient = 14;
constexpr int Swap = 15;
constexpr int SwapRefused = 16;
constexpr int Failed = 17;
} // namespace GameSound

// DirectInput key codes of the game keys.
namespace GameKey {
constexpr int Escape = 1;
constexpr int Tab = 15;
constexpr int R = 19;
constexpr int I = 23;
constexpr int LeftShift = 42;
constexpr int RightShift = 54;
constexpr int Space = 57;
constexpr int F3 = 61;
constexpr int Up = 200;
constexpr int Down = 208;
} // namespace GameKey

// A level whose data cannot be loaded (the text names the file and the
// fault) ends the program in order, through the front end.
[[noreturn]] void EndOnBrokenData(const std::string& text);

// Keys and mouse buttons held, as the input engine read them last.
bool KeyDown(int key);
bool ButtonDown(int button);
// A screen position in whole pixels, rounded half to even, within 0..65535.
uint16_t Pixel(double value);

// A stone turned between about 20 and 70 degrees from upright is tilted.
inline bool Tilted(const D3DXMATRIX& m)
{
    const float a = std::fabs(m._11);
    return a >= 0.342f && a <= 0.9396926208f;
}

// Plays a slot when the sounds are on (Always: whatever the setting).
void PlayGameSound(int slot, bool always = false);
// Stops a slot that is playing, when the sounds are on.
void StopGameSound(int slot);

// The nearest whole number, a half going to the even neighbour.
inline int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Frees a stone body; the contact event stops watching it first, so that a
// body made later at the same address cannot inherit its hit.
void FreeStoneBody(TPXBody*& body);

// Every vertex of the first object of the model placed at the matrix.
template <typename F>
void ForEachHullVertex(TQVModel& model, const D3DXMATRIX& matrix, F&& f)
{
    model.SetWorldMatrix(matrix);
    if (model.Objects.empty())
        return;
    const TQVSingleObject& object = *model.Objects.front();
    for (const TModelVertex& v : object.Vertices) {
        D3DXVECTOR3 p(v.X, v.Y, v.Z);
        D3DXVECTOR4 w;
        D3DXVec3Transform(&w, &p, &object.WorldMatrix);
        f(D3DXVECTOR3(w.x, w.y, w.z));
    }
}

// A pose without a turn at (x, y, z).
D3DXMATRIX PoseAt(float x, float y, float z);
// The black fade: FadeAlpha moved by 300 per second towards 255 (Out) or 0;
// true once it is complete (set to 255, or to 0). BelowZero: a fade in ends
// only below 0, else at 0 or below.
bool StepFade(bool out, bool belowZero);
// Draws the black fade over the screen at FadeAlpha, inside the sprite
// batch; BeginSprites and EndSprites open and close it (nothing headless).
void DrawFade();
void BeginSprites();
void EndSprites();
// First in the play and change states: the cursor kept in the window, the
// shake (play frame only), the wobble and the light's spin.
void BeginStateFrame(bool shake);
// Whether the graphics device exists (the rules also run headless).
bool CanDraw();
// The shine of a level with EnvMapOn: ShineTexture on stage 1 with the
// screen projection, for one drawing of a stone (BeginShine before it,
// EndShine after it); nothing without EnvMapOn.
void BeginShine();
void EndShine();

// The level scene of the play frame and the change states, without the
// physics step: background, camera, the hanging stone (with updateStone),
// the scan and drawing of the tower, the foreground; with goals the goal
// and limit markers and the goals and limits against the scan (the hint
// page has neither).
void RenderLevelScene(bool distortion, bool updateStone, bool goals = true);
int KindAt(int position); // the kind at a sequence position; 0 beyond the sequence
