#pragma once
// The menu kit: the bitmap fonts, the text lines with their layout strings,
// hover and clicks, and their drawing, which the menu pages and the game's
// text screens share; also the cursor's file and the frame counter. Its
// tables are program-state globals (u_Variables.h); TMenuKit has no fields.
#include <cstdint>
#include <string>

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

class TMenuKit {
public:
    // Bitmap fonts (u_MenuKit_fonts.cpp). LoadFontSet loads set setIndex of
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

    // Text lines (u_MenuKit_lines.cpp). Each layout operation applies one layout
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

    // Drawing, between the caller's BeginDraw and EndDraw (u_MenuKit_draw.cpp).
    void DrawLines();
    void DrawHint();
    void DrawPagePictures();
    // The level preview and its frame as the page shows them (page 1 small
    // at the top left, any other large in the middle), tinted with colour.
    void DrawPreviewPictures(uint8_t page, uint32_t colour);

    // The cursor sprite GRAPHICS\CURSOR.K4P and its settings CURSOR.TXT.
    void LoadCursor();

    // The frames per second at the top left, in the engine's text font.
    void DrawFPS();
    // A menu page as the menu frame shows it while no transition runs: the
    // background picture over the screen, the lines, the preview pictures of
    // pages 1 and 4, the hint box when HintsOn, the cursor at the pointer
    // with its hot spot, scaled.
    void DrawMenuPage();
};

extern TMenuKit* MenuKit;
