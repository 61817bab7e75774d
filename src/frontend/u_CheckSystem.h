#pragma once
// The start-up checks and the questions the program asks of the system: the
// language, another instance, the data files, the graphics version, the sound
// device, the display modes to offer, anti-aliasing, the projection's aspect
// and the render target of the distortion effect.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/qv_d3d8.h"

// The limits ReadResolutions keeps display modes within (bounds included).
struct TResolutionBounds {
    int MinWidth = 640;
    int MinHeight = 480;
    int MaxWidth = 1600;
    int MaxHeight = 1200;
    int MinBpp = 16;
    int MaxBpp = 32;
    bool Only4to3 = true;
};

// A display-mode key "DDWWWWHHHH": depth (99 for a window), width, height.
std::string ModeKey(int bpp, int width, int height);

// The keys of a device's modes that may be offered: window entries (depth 99,
// for the modes at the desktop's depth smaller than the desktop) first, then
// the full-screen entries, each in the device's order, every key once.
std::vector<std::string> BuildResolutionKeys(const std::vector<D3DDISPLAYMODE>& modes, const TResolutionBounds& bounds,
                                             int desktopWidth, int desktopHeight, int desktopBpp);

// The highest level below Active whose entry in Row is 1; Active itself when
// none is.
uint8_t HighestSupportedBelow(const std::array<uint8_t, 17>& row, uint8_t active);

class TCheckSystem {
public:
    bool IsAlreadyRunning();
    // "1" when the system's language is German, else "0".
    std::string GetLanguage();
    // True when the list's count is right and every file it names exists;
    // else false, with the first fault (the list, or the first missing file,
    // named) in Fault when it is given.
    bool CheckFileList(const std::string& FileName, std::string* Fault = nullptr);
    // Asks the application to end (after its message) when the system's
    // OpenGL cannot carry the graphics layer.
    void CheckDirectXVersion();
    bool SoundDevicePresent();
    // Sets DesktopBpp and builds ResolutionList; ends the program with a
    // message when there is nothing to offer.
    void ReadResolutions(const TResolutionBounds& bounds);
    void CheckMultiSampleTypes();
    void SelectMultiSampleType();
    bool UpdateAspectRatio();
    void CreateRenderTarget(uint16_t Size);
};

extern TCheckSystem* CheckSystem;
// At least one audio output device exists.
extern bool SoundAvailable;
