#pragma once
// The text-line model shared by the menu pages and the game's text screens:
// up to 25 lines laid out from layout strings, the three-line hint box, the
// six colour and animation styles, and the metrics of the bitmap fonts they
// are drawn with. The tables themselves are program-state globals
// (u_Variables.h); the operations are methods of TMenuKit (u_MenuKit.h).
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

constexpr int MaxLines = 25;
constexpr int FontCount = 4;
constexpr int StyleCount = 6;
constexpr int GlyphEdgeCount = 61; // GlyphX entries; the full set uses 0 to 58
constexpr int GlyphCount = 58;
constexpr uint8_t NoGlyph = 255;
constexpr uint16_t NoRow = 0xFFFF;
constexpr uint32_t StyleColour = 0xFFFFFFFF; // FixedColour: take the colour from the style

// One text line of a page.
struct TLine {
    int32_t XOffset = 0; // design units, scaled by ScaleX in the layout
    int32_t Spacing = 0; // extra pen advance per glyph, in font pixels
    int32_t X = 0;       // top-left screen position in pixels
    int32_t Y = 0;
    int32_t Width = 0; // text box in pixels
    int32_t Height = 0;
    int32_t HitLeft = 0; // alternative hover rectangle, bounds inclusive
    int32_t HitRight = 0;
    int32_t HitTop = 0;
    int32_t HitBottom = 0;
    int32_t TextLength = 0; // caption characters drawn; 0 blanks the line
    uint32_t FixedColour = StyleColour;
    float Anim = 0.0f;       // alpha and colour position, normally Lo to Hi of the style
    float PulseSpeed = 0.0f; // units per second; 0 = no pulse
    uint8_t OptionCount = 0; // 0 = not an option
    uint8_t OptionValue = 0; // 1-based
    uint8_t State = 0;       // 0 hidden, 1 active, 2 to 5 drawn but inert
    uint8_t EnterSound = 0;  // sound v plays slot v + 1; 0 = none
    uint8_t LeaveSound = 0;
    uint8_t ClickSound = 0;
    uint8_t TargetPage = 0; // page a click opens; 0 = none
    uint8_t Style = 0;      // 0 to 5
    uint8_t Font = 0;       // 0 to 3
    bool Hovered = false;
    bool HasHint = false;
    bool Wrap = false; // the option value wraps around at both ends
    std::string Caption;
};

// One colour and animation style.
struct TLineStyle {
    uint8_t Lo = 0; // resting animation value
    uint8_t Hi = 0; // hovered animation value
    int32_t PulseMin = 0;
    int32_t PulseMax = 0;
    uint32_t FadeInSpeed = 0; // per second, while hovered
    uint32_t FadeOutSpeed = 0;
    uint32_t ColourA = 0; // RGB at Lo (alpha byte 0)
    uint32_t ColourB = 0; // RGB at Hi
    bool Flag = false;    // the style fades: alpha from Anim, hint box fades gradually
};

// The hint box: three lines at the bottom of the screen; arrays are indexed
// 1 to 3 (entry 0 unused).
struct THint {
    std::array<std::string, 4> Text;
    std::array<int32_t, 4> X{};
    std::array<int32_t, 4> Y{};
    std::array<int32_t, 4> Width{};
    std::array<uint16_t, 4> Height{};
    std::array<uint16_t, 4> Length{};
    std::array<uint8_t, 4> Font{};
    std::array<uint32_t, 4> Colour{};
    int32_t Spacing = -4;
    float Fade = 0.0f; // drawn while above 0
    uint8_t Style = 0;
    uint8_t OwnerLine = 0; // line whose hover filled the box; 0 none
};

// The metrics of one bitmap font: where its glyphs lie in its strip.
struct TFontMetrics {
    std::array<uint16_t, GlyphEdgeCount> GlyphX{}; // glyph g spans GlyphX[g] to GlyphX[g + 1]
    int16_t GlyphHeight = 0;
    int16_t CharSpacing = 0; // added to every glyph advance
    int16_t OriginX = 0;     // texture position where the first strip row starts
    int16_t OriginY = 0;
};

// The styles a program starts with; a font set's metrics file replaces Lo,
// Hi, the speeds and the colours, PulseMin, PulseMax and Flag stay.
inline constexpr std::array<TLineStyle, StyleCount> DefaultLineStyles{{
    {0, 255, 140, 250, 850, 1250, 0x00FF00, 0x00FFFF, true},
    {170, 255, 140, 250, 650, 650, 0xCC9900, 0xFFFF00, false},
    {170, 170, 140, 250, 750, 450, 0xAA0000, 0xAA0000, true},
    {240, 240, 50, 255, 750, 450, 0x00FF00, 0x00FF00, true},
    {240, 240, 50, 255, 750, 450, 0x007777, 0x00FFFF, true},
    {240, 240, 50, 255, 750, 450, 0x007777, 0x007777, true},
}};

// A layout string that cannot be applied: the message quotes the string and
// the token.
class ELayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One token of a layout string: the line number in front of the fixed tail.
struct TLayoutToken {
    uint8_t Line = 0;
    std::string Tail;
    std::string Text; // the whole token, for messages
};

// Splits a layout string into its tokens, each ended by a comma (text after
// the last comma is ignored): a decimal line number from 1 to lastLine
// followed by tailLength characters. Throws ELayoutError for a token without
// a line number or with one that is not a number or not in range.
std::vector<TLayoutToken> ParseLayout(const std::string& layout, size_t tailLength, int lastLine);
