// The text lines of a page: layout strings, the hint box, line colours, and
// the per-frame hover and click passes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/u_music.h"
#include "framework/qv_engine.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_strings.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

TMenuKit* MenuKit = nullptr;
TMenuPages* MenuPages = nullptr;

namespace {

int32_t Rnd(double value)
{
    return rtl::Round(value);
}

[[noreturn]] void Reject(const std::string& layout, const std::string& token, const std::string& reason)
{
    throw ELayoutError("layout " + rtl::QuotedValue(layout) + ", token " + rtl::QuotedValue(token) + ": " + reason);
}

int32_t Number(const std::string& layout, const std::string& token, const std::string& text, const char* field)
{
    try {
        return rtl::StrToInt(text);
    } catch (const rtl::EConvertError&) {
        Reject(layout, token, std::string(field) + " " + rtl::QuotedValue(text) + " is not a number");
    }
}

uint8_t FontDigit(const std::string& layout, const std::string& token, char c)
{
    if (c < '0' || c >= '0' + FontCount)
        Reject(layout, token, "font " + rtl::QuotedValue(std::string(1, c)) + " is not 0 to 3");
    return static_cast<uint8_t>(c - '0');
}

int32_t ScreenWidth()
{
    return Engine->Width;
}

float FrameTime()
{
    return Engine->ElapsedTime;
}

void PlayLineSound(uint8_t sound)
{
    if (SoundOn && sound != 0 && MusicEngine)
        MusicEngine->PlaySound(0x4080, sound + 1, nullptr);
}

// Column k of 26 across the screen.
double Column(int k)
{
    return ScreenWidth() / 26.0 * k;
}

// The text box of a caption or hint text before alignment: its width, less the
// letter gap and the font's adjustment the glyph strips carry between glyphs.
int32_t BoxWidth(const TMenuKit& menu, const std::string& text, uint8_t font, int32_t length)
{
    // TextWidth leaves out what GlyphAdvance takes off per glyph, so it is taken off here for the
    // length - 1 gaps: 5 characters with LetterGap 1, FontAdjust 0 and scale 2 lose 8 pixels.
    return menu.TextWidth(text, font)
           - Rnd((LetterGap - FontAdjust[font]) * (length - 1) * static_cast<double>(FontScaleX));
}

int32_t BoxHeight(uint8_t font)
{
    return Rnd(FontMetrics[font].GlyphHeight * static_cast<double>(FontScaleY));
}

// Called just before a newly entered line is marked, so the mark moves instead of doubling; it
// also reaches inactive lines, which the hover pass skips.
void ClearHovered()
{
    for (int j = 1; j <= LineCount; ++j)
        Lines[j].Hovered = false;
}

// ResetHint comes first, as it would wipe the texts UpdateHints fills in. When UpdateHints is
// called, the entered line is already marked Hovered, but OwnerLine and HoveredLine still hold
// their earlier values.
void ShowHintOf(TMenuKit& menu, int line)
{
    menu.ResetHint();
    if (MenuPages)
        MenuPages->UpdateHints();
    Hint.OwnerLine = static_cast<uint8_t>(line);
}

// The hint box fades in while its owner is hovered.
void FadeHintIn()
{
    const TLineStyle& style = LineStyles[Hint.Style];
    if (Hint.Fade < style.Hi)
        Hint.Fade = std::min<float>(Hint.Fade + style.FadeInSpeed * FrameTime(), style.Hi);
}

// A hit rectangle that spans nothing (the 0, 0, 0, 0 ClearLines leaves on
// lines without one) is no rectangle: it would otherwise take the pointer
// at the screen's top-left pixel.
bool HasHitRectangle(const TLine& line)
{
    return line.HitRight > line.HitLeft && line.HitBottom > line.HitTop;
}

// Either area is enough, and borders count as inside. The box is the one the layout strings
// computed, less one CharSpacing in width.
bool PointerOver(const TLine& line)
{
    const int32_t x = MouseState.X;
    const int32_t y = MouseState.Y;
    const bool inBox = line.X <= x && x <= line.X + line.Width - FontMetrics[line.Font].CharSpacing && line.Y <= y
                       && y <= line.Y + line.Height;
    const bool inHit =
        HasHitRectangle(line) && line.HitLeft <= x && x <= line.HitRight && line.HitTop <= y && y <= line.HitBottom;
    return inBox || inHit;
}

// The line the pointer is on: of the active lines whose box or rectangle
// holds it, the highest-numbered, which the hover pass would mark last of
// them; 0 for none. Where two lines overlap only that one counts as under
// the pointer, so that it is entered once and not the two in turn.
int LineUnderPointer()
{
    int under = 0;
    for (int i = 1; i <= LineCount; ++i)
        if (Lines[i].State == 1 && PointerOver(Lines[i]))
            under = i;
    return under;
}

void StepOption(TLine& line, bool back)
{
    if (back) {
        if (line.Wrap && line.OptionValue == 1)
            line.OptionValue = line.OptionCount;
        else if (line.OptionValue > 1)
            --line.OptionValue;
    } else {
        if (line.Wrap && line.OptionValue == line.OptionCount)
            line.OptionValue = 1;
        else if (line.OptionValue < line.OptionCount)
            ++line.OptionValue;
    }
    // Catches values the steps left out of range: 0, as ClearLines can leave it, stepped back
    // becomes OptionCount, and 7 with 3 options becomes 1. Without Wrap, a value at either end
    // stays there.
    if (line.OptionValue > line.OptionCount)
        line.OptionValue = 1;
    if (line.OptionValue < 1)
        line.OptionValue = line.OptionCount;
}

} // namespace

std::vector<TLayoutToken> ParseLayout(const std::string& layout, size_t tailLength, int lastLine)
{
    std::vector<TLayoutToken> tokens;
    size_t start = 0;
    for (size_t comma = layout.find(','); comma != std::string::npos; comma = layout.find(',', start)) {
        const std::string token = layout.substr(start, comma - start);
        start = comma + 1;
        if (token.size() <= tailLength)
            Reject(layout, token, "no line number in front of the " + std::to_string(tailLength) + " field characters");
        const std::string number = token.substr(0, token.size() - tailLength);
        const int32_t line = Number(layout, token, number, "line number");
        if (line < 1 || line > lastLine)
            Reject(layout, token, "line " + rtl::QuotedValue(number) + " is not 1 to " + std::to_string(lastLine));
        tokens.push_back({static_cast<uint8_t>(line), token.substr(token.size() - tailLength), token});
    }
    return tokens;
}

// State 0 takes a line out of drawing and hover; Font, Style, Anim and FixedColour keep their old
// values until the layout strings set them.
void TMenuKit::ClearLines()
{
    for (int i = 1; i <= MaxLines; ++i) {
        TLine& line = Lines[i];
        line.Caption.clear();
        line.XOffset = line.Spacing = line.X = line.Y = line.Width = line.TextLength = 0;
        line.HitLeft = line.HitRight = line.HitTop = line.HitBottom = 0;
        // Must precede the resets of OptionCount and TargetPage below, which clear what it tests.
        // A line with options keeps its chosen value; so does one without options whose target is
        // another page.
        if (line.OptionCount == 0 && line.TargetPage == MenuPage)
            line.OptionValue = 0;
        line.OptionCount = line.State = 0;
        line.EnterSound = line.LeaveSound = line.ClickSound = 0;
        line.TargetPage = 0;
        line.HasHint = line.Wrap = false;
    }
    PageTransition = TPageTransition{3, 4, 250, 350};
    LineCount = MaxLines;
}

void TMenuKit::LayoutLinesX(const std::string& layout)
{
    struct Placement {
        uint8_t line, font;
        char align;
        bool hint;
    };
    std::vector<Placement> placements;
    for (const TLayoutToken& token : ParseLayout(layout, 3, MaxLines))
        placements.push_back(
            {token.Line, FontDigit(layout, token.Text, token.Tail[1]), token.Tail[0], token.Tail[2] == '1'});
    const int32_t w = ScreenWidth();
    for (const Placement& p : placements) {
        TLine& line = Lines[p.line];
        line.Font = p.font;
        line.HasHint = p.hint;
        line.TextLength = static_cast<int32_t>(line.Caption.size());
        line.Width = BoxWidth(*this, line.Caption, p.font, line.TextLength);
        line.Height = BoxHeight(p.font);
        const int32_t spread = line.Spacing * (line.TextLength - 1);
        if (p.align >= 'A' && p.align <= 'Z')
            line.X = Rnd(Column(p.align - 'A') + line.XOffset * static_cast<double>(ScaleX));
        else if (p.align >= 'a' && p.align <= 'z')
            line.X =
                w - Rnd(Column(p.align - 'a') - (line.XOffset - spread) * static_cast<double>(ScaleX)) - line.Width;
        else
            line.X = Rnd((line.XOffset - spread / 2.0) * ScaleX + (w - line.Width) / 2.0);
        if (line.X < 0)
            line.X = 0;
        // Added last, because the right-aligned and centred formulas already allow for the spread;
        // widening earlier would count it twice.
        if (line.TextLength > 0)
            line.Width = Rnd(spread * static_cast<double>(ScaleX) + line.Width);
    }
}

void TMenuKit::LayoutLinesY(const std::string& layout)
{
    std::vector<std::pair<uint8_t, int32_t>> rows;
    for (const TLayoutToken& token : ParseLayout(layout, 3, MaxLines))
        rows.emplace_back(token.Line, Number(layout, token.Text, token.Tail, "y"));
    for (const auto& [line, y] : rows)
        Lines[line].Y = Rnd(y * static_cast<double>(ScaleY));
}

void TMenuKit::SetLineProperties(const std::string& layout)
{
    struct Properties {
        uint8_t line, state, style, count, page;
        float speed;
    };
    std::vector<Properties> list;
    for (const TLayoutToken& token : ParseLayout(layout, 7, MaxLines)) {
        const std::string& tail = token.Tail;
        const int32_t state = Number(layout, token.Text, tail.substr(0, 1), "state");
        const int32_t style = tail[1] == '-' ? state : Number(layout, token.Text, tail.substr(1, 1), "style");
        if (style >= StyleCount)
            Reject(layout, token.Text, "style " + std::to_string(style) + " is not 0 to 5");
        const int32_t count = Number(layout, token.Text, tail.substr(3, 2), "option count");
        const int32_t page = Number(layout, token.Text, tail.substr(5, 2), "target page");
        if (count < 0 || page < 0)
            Reject(layout, token.Text, "option count and target page are two digits each");
        list.push_back({token.Line, static_cast<uint8_t>(state), static_cast<uint8_t>(style),
                        static_cast<uint8_t>(count), static_cast<uint8_t>(page),
                        static_cast<float>((static_cast<unsigned char>(tail[2]) - 'A') * 30)});
    }
    for (const Properties& p : list) {
        TLine& line = Lines[p.line];
        line.State = p.state;
        line.Style = p.style;
        // DrawLines then takes the colour from LineColor; a fixed colour has to be set after this
        // call.
        line.FixedColour = StyleColour;
        line.PulseSpeed = p.speed;
        line.OptionCount = p.count;
        line.TargetPage = p.page;
        line.Anim = LineStyles[line.Style].Lo;
    }
}

void TMenuKit::MarkWrappingLines(const std::string& layout)
{
    for (const TLayoutToken& token : ParseLayout(layout, 0, MaxLines))
        Lines[token.Line].Wrap = true;
}

void TMenuKit::ResetHint()
{
    for (int k = 1; k <= 3; ++k) {
        Hint.Text[k].clear();
        Hint.Colour[k] = LineStyles[Hint.Style].ColourB;
        Hint.Length[k] = 0;
    }
    Hint.Y[3] = Rnd((ScreenSetup.DesignHeight - 5) * static_cast<double>(ScaleY)) - Hint.Height[3];
    Hint.Y[2] = Hint.Y[3] - Hint.Height[2];
    Hint.Y[1] = Hint.Y[2] - Hint.Height[1];
    Hint.Fade = 0.0f;
}

void TMenuKit::LayoutHint(const std::string& layout)
{
    std::vector<std::pair<TLayoutToken, uint8_t>> tokens;
    for (const TLayoutToken& token : ParseLayout(layout, 2, 3))
        tokens.emplace_back(token, FontDigit(layout, token.Text, token.Tail[1]));
    const int32_t w = ScreenWidth();
    for (const auto& [token, font] : tokens) {
        const int k = token.Line;
        const char align = token.Tail[0];
        // Hint texts hold at most 255 characters.
        Hint.Length[k] = static_cast<uint16_t>(std::min<size_t>(Hint.Text[k].size(), 255));
        Hint.Font[k] = font;
        Hint.Width[k] = BoxWidth(*this, Hint.Text[k], font, Hint.Length[k]);
        Hint.Height[k] = static_cast<uint16_t>(BoxHeight(font));
        if (align >= 'A' && align <= 'Z')
            Hint.X[k] = Rnd(Column(align - 'A'));
        else if (align >= 'a' && align <= 'z')
            Hint.X[k] = w - Rnd(Column(align - 'a')) - Hint.Width[k];
        else
            Hint.X[k] =
                Rnd((w - Hint.Width[k]) / 2 - (Hint.Length[k] * Hint.Spacing / 2) * static_cast<double>(ScaleX));
        if (Hint.X[k] < 0)
            Hint.X[k] = 0;
    }
}

// Blends from ColourA at Lo to ColourB at Hi, per channel. With Lo 0, Hi 200 and Anim 50, a
// channel going from 0 to 200 becomes 50. The absolute value is taken because a pulsing line runs
// through negative values.
uint32_t TMenuKit::LineColor(uint8_t lineNumber) const
{
    const TLine& line = Lines[lineNumber];
    const TLineStyle& style = LineStyles[line.Style];
    const int32_t k = std::abs(Rnd(line.Anim)) - style.Lo;
    const int32_t r = style.Hi - style.Lo;
    if (r == 0)
        return style.ColourB;
    auto delta = [&](int shift) {
        const int32_t d = static_cast<int32_t>((style.ColourB >> shift) & 0xFF)
                          - static_cast<int32_t>((style.ColourA >> shift) & 0xFF);
        // A falling channel gives a negative step; cast to unsigned it wraps, and the sum wraps
        // back to the right value.
        return static_cast<uint32_t>(Rnd(static_cast<double>(d * k) / r));
    };
    return style.ColourA + delta(16) * 65536u + delta(8) * 256u + delta(0);
}

// Moves the hover mark, animates the active lines, then lets the hint fade and sets HoveredLine.
// HandleLineClick acts on the Hovered marks, so it depends on this pass having run.
void TMenuKit::UpdateLineHover()
{
    const int under = LineUnderPointer();
    for (int i = 1; i <= LineCount; ++i) {
        TLine& line = Lines[i];
        if (line.State != 1)
            continue;
        const TLineStyle& style = LineStyles[line.Style];
        const bool over = i == under;
        if (line.PulseSpeed > 0) {
            // Anim climbs past PulseMax, jumps to its negative and climbs on towards zero until it
            // flips to plus PulseMin. As drawing uses the absolute value, the visible value swings
            // to and fro: with 50 and 200, 201 becomes -200 and -49 becomes 50.
            line.Anim += line.PulseSpeed * FrameTime();
            if (std::fabs(line.Anim) > style.PulseMax)
                line.Anim = static_cast<float>(-style.PulseMax);
            if (std::fabs(line.Anim) < style.PulseMin)
                line.Anim = static_cast<float>(style.PulseMin);
            if (over) {
                if (!line.Hovered) {
                    ClearHovered();
                    line.Hovered = true;
                    if (line.HasHint)
                        ShowHintOf(*this, i);
                }
                if (line.HasHint)
                    FadeHintIn();
            } else {
                line.Hovered = false;
            }
            continue;
        }
        if (over) {
            if (!line.Hovered) {
                ClearHovered();
                PlayLineSound(line.EnterSound);
                line.Hovered = true;
                if (line.HasHint)
                    ShowHintOf(*this, i);
            }
            if (line.HasHint) {
                // Without Flag the hint is drawn at full alpha, so any Fade above 0 shows it at
                // once.
                if (!LineStyles[Hint.Style].Flag)
                    Hint.Fade = 255999.0f;
                else
                    FadeHintIn();
            }
            if (line.Anim < style.Hi)
                line.Anim = std::min<float>(line.Anim + style.FadeInSpeed * FrameTime(), style.Hi);
        } else {
            if (line.Hovered)
                PlayLineSound(line.LeaveSound);
            line.Hovered = false;
            if (line.Anim > style.Lo)
                line.Anim = std::max<float>(line.Anim - style.FadeOutSpeed * FrameTime(), style.Lo);
        }
    }
    // Runs after the loop, when the marks are final: an owner left in this frame starts fading
    // now.
    if (Hint.OwnerLine != 0 && !Lines[Hint.OwnerLine].Hovered) {
        const TLineStyle& style = LineStyles[Hint.Style];
        if (!style.Flag)
            Hint.Fade = 0.0f;
        else if (Hint.Fade > style.Lo)
            Hint.Fade = std::max<float>(Hint.Fade - style.FadeOutSpeed * FrameTime(), style.Lo);
    }
    HoveredLine = 0;
    for (int i = LineCount; i >= 1; --i)
        if (Lines[i].Hovered) {
            HoveredLine = static_cast<uint8_t>(i);
            break;
        }
}

void TMenuKit::HandleLineClick()
{
    if (!MouseState.LeftClick && !MouseState.RightClick)
        return;
    // Both at once step back, as a left click alone.
    const bool back = MouseState.LeftClick;
    for (int i = 1; i <= LineCount; ++i) {
        TLine& line = Lines[i];
        if (!line.Hovered)
            continue;
        PlayLineSound(line.ClickSound);
        // Option first, then page: the action starts while MenuPage still names the old page, and
        // State and TargetPage are read again afterwards.
        if (line.OptionCount > 0 && line.State == 1) {
            StepOption(line, back);
            if (MenuPages)
                MenuPages->DoItemAction(static_cast<uint8_t>(i));
        }
        if (line.TargetPage > 0 && line.State == 1) {
            // MenuPage has to change before BuildMenu, since ClearLines compares targets with it,
            // and the font is saved before building may lay the lines out anew. Going from page 1
            // to target 4 passes true; a line that targets its own page passes false.
            PreviousMenuPage = MenuPage;
            ClickedLineFont = line.Font;
            MenuPage = line.TargetPage;
            if (MenuPages)
                MenuPages->BuildMenu(MenuPage != PreviousMenuPage);
        }
    }
    // Cleared even when no line was hit, so a click is used up in the frame that handles it.
    MouseState.LeftClick = false;
    MouseState.RightClick = false;
}
