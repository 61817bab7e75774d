#pragma once
// The menu controller: the front end's settings (the settings file
// FIRSTINT.CFG, the design size in DEFRESO.TXT, the language with its
// command-line choice, the display mode with anti-aliasing), the loading
// screen, the menu frame with its keys and music, and the numbered sounds.
// The fonts, text lines and their drawing are the menu kit's
// (ui/u_MenuKit.h); its tables are program-state globals (u_Variables.h).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/qv_d3dx8.h"

// The lines of the settings file FIRSTINT.CFG, one value each. A new setting
// goes at the end, before Count, so that the files of older versions still
// read.
namespace SettingsLine {
enum : uint8_t {
    Mode = 0,          // the display-mode key of the running mode
    Language = 1,      // a negative number asks for the system's language
    MeshSet = 2,       // MeshSetIndex
    TextureSet = 3,    // TextureSetIndex
    MusicMode = 4,     // off, random or one track
    CurrentMusic = 5,  // written, not read: the music starts anew
    MusicVolume = 6,   // 0 to 49
    SoundOn = 7,       // truth value
    Reserved = 8,      // always -1, not read
    FontSet = 9,       // FontSetIndex
    Brightness = 10,   // signed
    HintsOn = 11,      // truth value
    AntiAliasing = 12, // the Active level of MultiSampleTable
    ShadowsOn = 13,    // truth value
    Count = 14,
};
}

// The lines of DEFRESO.TXT: the design size of all layouts.
namespace DesignSizeLine {
enum : uint8_t {
    Width = 0,
    Height = 1,
};
}

class TMenu {
public:
    // Language, display mode, anti-aliasing level and design size, before
    // the engine exists. Args are the command-line arguments after the
    // program's name. Ends the program when no display mode can be offered.
    void ReadStartupConfig(const std::vector<std::string>& Args);
    // The other settings, during the loading screen.
    void ReadSettings();
    // Writes FIRSTINT.CFG, only once the loading screen has read it. False
    // when the file cannot be written (the old one is then kept), with the
    // reason, naming the file, in Problem when it is given.
    bool StoreSettings(std::string* Problem = nullptr);
    bool WriteSettings(std::string* Problem = nullptr);
    // StartUp: applies the anti-aliasing level in the running mode. Else
    // applies Mode (a display-mode key) and any new anti-aliasing level.
    void ApplyDisplayMode(const std::string& Mode, bool StartUp);

    // The loading screen and the menus, one frame each (u_Menu_frame.cpp):
    // game states 0 and 1, and 10.
    void LoadingFrame();
    void MenuFrame();
    // Escape and Space as they went down this frame (KeyPressed), then the
    // hot keys: Shift+I for the frame counter, Escape back to the main menu.
    void ReadKeyEdges();
    void HandleHotkeys();
    // MUSIC\MENU.OGG in music slot 1, looping.
    void PlayMenuMusic();
    // Line styles, hint colours and the switches the program starts with.
    void SetDefaultStyles();
    // LanguageCount, MusicCount, MeshSetCount, TextureSetCount, FontSetCount.
    void ReadCatalogueCounts();
    // The numbered sounds: slot 1 SOUNDS\X.K4V (else S0), slot k + 2 S<k>.
    void LoadSounds();
};

extern TMenu* Menu;

// Where the loading screen covers the part of its bar still to load in frame
// C (below 95), in screen pixels.
struct TLoadingCover {
    int32_t Left, Top, Width, Height;
};
TLoadingCover LoadingCoverRect(uint8_t C, float ScaleX, float ScaleY);

// The language a start with these command-line arguments opens in: the
// settings file's (a negative number there, or no file: the system's), unless
// the first argument is -E (English) or -G (German).
uint8_t StartLanguage(const std::vector<std::string>& Args);

// Stops the music (stream slot 1) and every sound slot the menus load (1 to
// SoundCount + 1); nothing without a sound engine.
void StopSoundsAndMusic();
