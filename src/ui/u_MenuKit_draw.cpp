// Drawing the text lines glyph by glyph, the hint box and the level preview
// pictures, through the engine's sprite engine.
#include <algorithm>
#include <cmath>

#include "framework/qv_engine.h"
#include "framework/u_surface.h"
#include "platform/rtl/rtl_convert.h"
#include "ui/u_Cursor.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

// Alpha a in the top byte: its low eight bits.
uint32_t WithAlpha(int32_t alpha, uint32_t colour)
{
    return (static_cast<uint32_t>(alpha) << 24) + colour;
}

int32_t AnimAlpha(float value)
{
    return std::abs(rtl::Round(value));
}

// One text: the first Length characters from (X, Y), glyphs without a glyph
// skipped with no advance. Glyphs that fall left of the screen or past the
// sprite engine's positions (a very negative Spacing) are not drawn.
void DrawText(const TMenuKit& menu, const std::string& text, int32_t length, uint8_t font, int32_t spacing, int32_t x,
              int32_t y, uint32_t colour)
{
    TQVSpriteEngine& sprites = *Engine->Sprites;
    // Glyphs are drawn 1:1 only when neither direction is scaled; otherwise a
    // scale in one direction alone would draw unscaled glyphs at scaled advances.
    const bool unscaled = FontScaleX == 1.0f && FontScaleY == 1.0f;
    int32_t pen = 0;
    const int32_t count = std::min<int32_t>(length, static_cast<int32_t>(text.size()));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t glyph = menu.GlyphIndex(text[i]);
        if (glyph == NoGlyph)
            continue;
        const int32_t left = x + pen;
        if (left >= 0 && left <= UINT16_MAX && y >= 0 && y <= UINT16_MAX) {
            const RECT rect = menu.GlyphRect(font, glyph);
            const auto sx = static_cast<uint16_t>(left);
            const auto sy = static_cast<uint16_t>(y);
            if (unscaled)
                sprites.DrawRect(sx, sy, rect, FontTexture, colour);
            else
                sprites.DrawRectRotated(sx, sy, FontScaleX, FontScaleY, rect, FontTexture, 0.0f, 0, 0, true, colour);
        }
        pen += menu.GlyphAdvance(font, glyph, spacing);
    }
}

void DrawPicture(const TQVTexture& picture, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
{
    RECT source{0, 0, PreviewTexture.Width - 1, PreviewTexture.Height - 1};
    Engine->Sprites->DrawRectScaled(static_cast<uint16_t>(rtl::Round(x * static_cast<double>(ScaleX))),
                                    static_cast<uint16_t>(rtl::Round(y * static_cast<double>(ScaleY))),
                                    static_cast<float>(rtl::Round(w * static_cast<double>(ScaleX))),
                                    static_cast<float>(rtl::Round(h * static_cast<double>(ScaleY))), source, picture,
                                    false, colour);
}

} // namespace

void TMenuKit::DrawLines()
{
    for (int i = 1; i <= LineCount; ++i) {
        const TLine& line = Lines[i];
        if (line.State == 0)
            continue;
        const uint32_t colour = line.FixedColour == StyleColour ? LineColor(static_cast<uint8_t>(i)) : line.FixedColour;
        const int32_t alpha = LineStyles[line.Style].Flag ? AnimAlpha(line.Anim) : 255;
        DrawText(*this, line.Caption, line.TextLength, line.Font, line.Spacing, line.X, line.Y,
                 WithAlpha(alpha, colour));
    }
}

void TMenuKit::DrawHint()
{
    if (!(Hint.Fade > 0.0f))
        return;
    const int32_t alpha = LineStyles[Hint.Style].Flag ? AnimAlpha(Hint.Fade) : 255;
    for (int k = 1; k <= 3; ++k)
        DrawText(*this, Hint.Text[k], Hint.Length[k], Hint.Font[k], Hint.Spacing, Hint.X[k], Hint.Y[k],
                 WithAlpha(alpha, Hint.Colour[k]));
}

void TMenuKit::DrawPagePictures()
{
    DrawPreviewPictures(MenuPage, 0xFFFFFFFF);
}

void TMenuKit::DrawPreviewPictures(uint8_t page, uint32_t colour)
{
    // The frames are drawn with the preview's source rectangle.
    if (page == PageMain) {
        DrawPicture(PreviewTexture, 19, 19, 200, 150, colour);
        DrawPicture(PreviewFrameTexture, 19, 19, 200, 150, colour);
    } else {
        DrawPicture(PreviewTexture, 250, 104, 300, 225, colour);
        DrawPicture(PreviewFrame2Texture, 250, 104, 300, 225, colour);
    }
}

void TMenuKit::DrawFPS()
{
    // At the top edge, above the first line of the play screen's texts.
    Engine->Font->DrawText(2, 0, "FPS: " + rtl::IntToStr(Engine->GetFPS()), 0xFF400000);
    Engine->Font->DrawText(1, 0, "FPS: " + rtl::IntToStr(Engine->GetFPS()), 0xFFFF0000);
}

void TMenuKit::DrawMenuPage()
{
    Engine->Sprites->DrawScaled(0, 0, static_cast<float>(Engine->Width), static_cast<float>(Engine->Height),
                                CurrentPicture, false, 0xFFFFFFFF);
    DrawLines();
    if (MenuPage == PageLevel || MenuPage == PageMain)
        DrawPagePictures();
    if (HintsOn)
        DrawHint();
    if (Cursor)
        Cursor->Draw(MouseState.HotX, MouseState.HotY, ScaleX, MouseState.CursorColour);
}
