#pragma once
// The menu controller: the front end's settings (the settings file
// FIRSTINT.CFG, the design size in DEFRESO.TXT, the language with its
// command-line choice, the display mode with anti-aliasing), the bitmap
// fonts, the text lines with their layout strings, hover and clicks, and
// their drawing. Its tables are program-state globals (u_Variables.h).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/qv_d3dx8.h"

// What the pages do when their lines are used: the menu texts build the pages,
// run the actions of option lines and fill the hint box. The main block sets
// MenuPages to its page builder; without one, clicks and hovers only change
// the lines.
class TMenuPages {
public:
    virtual ~TMenuPages() = default;
    virtual void DoItemAction(uint8_t item) = 0;
    virtual void BuildMenu(bool reset) = 0;
    virtual void UpdateHints() = 0;
};

extern TMenuPages* MenuPages;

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

    // Bitmap fonts (u_Menu_fonts.cpp). LoadFontSet loads set setIndex of
    // FONTS.TXT (an index past the list takes the last set); False when the
    // set has no name or no texture. A metrics file that cannot be read, or a
    // value outside its field, throws with the file name and line.
    bool LoadFontSet(uint8_t setIndex);
    // The glyph of a Windows-1252 character, NoGlyph for none.
    uint8_t GlyphIndex(char ch) const;
    // Pixel width of text in font for the layout (without LetterGap,
    // FontAdjust and the line's Spacing, which the layout corrects for).
    int32_t TextWidth(const std::string& text, uint8_t font) const;
    // Where glyph g of font f lies in FontTexture (right and bottom exclusive).
    RECT GlyphRect(uint8_t font, uint8_t glyph) const;
    // How far the pen moves after glyph g of font f, in screen pixels.
    int32_t GlyphAdvance(uint8_t font, uint8_t glyph, int32_t spacing) const;
    // FontScaleX and FontScaleY from FontScalePercent, ScaleX and ScaleY.
    void UpdateFontScale();

    // Text lines (u_Menu_lines.cpp). Each layout operation applies one layout
    // string, a run of tokens each ended by a comma; a token that is no
    // number, names a line outside the table or a font or style outside the
    // set throws ELayoutError, and nothing of the string is applied.
    void ClearLines();
    void LayoutLinesX(const std::string& layout);
    void LayoutLinesY(const std::string& layout);
    void SetLineProperties(const std::string& layout);
    void MarkWrappingLines(const std::string& layout);
    void ResetHint();
    void LayoutHint(const std::string& layout);
    uint32_t LineColor(uint8_t lineNumber) const;
    // Once per frame: hover animation and sounds, then clicks.
    void UpdateLineHover();
    void HandleLineClick();

    // Drawing, between the caller's BeginDraw and EndDraw (u_Menu_draw.cpp).
    void DrawLines();
    void DrawHint();
    void DrawPagePictures();
    // The level preview and its frame as the page shows them (page 1 small
    // at the top left, any other large in the middle), tinted with colour.
    void DrawPreviewPictures(uint8_t page, uint32_t colour);

    // The cursor sprite GRAPHICS\CURSOR.K4P and its settings CURSOR.TXT.
    void LoadCursor();

    // The loading screen and the menus, one frame each (u_Menu_frame.cpp):
    // game states 0 and 1, and 10.
    void LoadingFrame();
    void MenuFrame();
    // Escape and Space as they went down this frame (KeyPressed), then the
    // hot keys: Shift+I for the frame counter, Escape back to the main menu.
    void ReadKeyEdges();
    void HandleHotkeys();
    // The frames per second at the top left, in the engine's text font.
    void DrawFPS();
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

// Stops the music (stream slot 1) and every sound slot the menus load (1 to
// SoundCount + 1); nothing without a sound engine.
void StopSoundsAndMusic();
