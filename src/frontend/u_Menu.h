#pragma once
// The menu controller. This part of it keeps the front end's settings: the
// settings file FIRSTINT.CFG, the design size in DEFRESO.TXT, the language
// with its command-line choice, and the display mode with anti-aliasing.
#include <string>
#include <vector>

class TMenu {
public:
    // Language, display mode, anti-aliasing level and design size, before
    // the engine exists. Args are the command-line arguments after the
    // program's name. Ends the program when no display mode can be offered.
    void ReadStartupConfig(const std::vector<std::string>& Args);
    // The other settings, during the loading screen.
    void ReadSettings();
    void StoreSettings();
    void WriteSettings();
    // StartUp: applies the anti-aliasing level in the running mode. Else
    // applies Mode (a display-mode key) and any new anti-aliasing level.
    void ApplyDisplayMode(const std::string& Mode, bool StartUp);
};

extern TMenu* Menu;

// Stops the music (stream slot 1) and every sound slot the menus load (1 to
// SoundCount + 1); nothing without a sound engine.
void StopSoundsAndMusic();
