// The text lines of the menus: the layout strings and the lines they give,
// the hint box, line colours, and the hover and click passes at two screen
// scales, on a font whose glyphs are all 20 texels wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/u_music.h"
#include "framework/qv_engine.h"
#include "support/hostile_bytes.h"
#include "support/keep_values.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

// Records what the lines ask of the page builder.
class RecordingPages : public TMenuPages {
public:
    // std::to_string promotes the uint8_t, so the log holds the number and not a character. All
    // three overrides append to one list, which lets a test check the order of calls across them.
    void DoItemAction(uint8_t Item) override { calls.push_back("action " + std::to_string(Item)); }
    void BuildMenu(bool Reset) override { calls.push_back(Reset ? "build reset" : "build"); }
    void UpdateHints() override
    {
        calls.push_back("hints");
        // The text is written only here, so a test that finds it in Hint.Text[3] knows the hover
        // pass asked for it.
        Hint.Text[3] = hintText;
    }
    std::vector<std::string> calls;
    std::string hintText = "HINT";
};

class MenuLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousEngine_ = Engine;
        // Engine and MenuPages are replaced before the first call into menu_, so its code meets
        // the test objects from the start.
        Engine = &engine_;
        previousPages_ = MenuPages;
        MenuPages = &pages_;
        SetScreen(800, 600);
        for (TFontMetrics& font : FontMetrics) {
            // GlyphX holds edges rather than widths: glyph g runs from 20 * g to 20 * (g + 1),
            // hence one more edge than there are glyphs.
            for (int g = 0; g < GlyphEdgeCount; ++g)
                font.GlyphX[g] = static_cast<uint16_t>(20 * g);
            font.CharSpacing = 0;
            font.GlyphHeight = 30;
        }
        LetterGap = 2;
        FontAdjust = {0, 0, 0, 0};
        FontScalePercent = 100;
        LineStyles = DefaultLineStyles;
        Hint = THint{};
        // ClearLines leaves Anim, Style, Font, Height, Hovered and the colour of a line alone, so
        // each line is first reset as a whole to keep one test from leaking into the next.
        for (TLine& line : Lines)
            line = TLine{};
        MenuPage = 1;
        ScreenSetup.DesignWidth = 800;
        ScreenSetup.DesignHeight = 600;
        menu_.ClearLines();
        MouseState = TMouseState{};
        SoundOn = false;
    }
    // The two globals point at members of the fixture, so they must be put back before those
    // members are destroyed.
    void TearDown() override
    {
        Engine = previousEngine_;
        MenuPages = previousPages_;
    }
    // Scales count from 800 x 600, so 1024 x 768 gives 1.28 both ways. UpdateFontScale comes after
    // the new size and scales are in place. Lines laid out earlier are not laid out again here, so
    // tests call this before their layout strings.
    void SetScreen(int width, int height)
    {
        engine_.Width = width;
        engine_.Height = height;
        ScaleX = width / 800.0f;
        ScaleY = height / 600.0f;
        menu_.UpdateFontScale();
    }
    // One frame of the menu. The hover pass runs first because the click pass acts on the Hovered
    // flags it leaves.
    void Frame(float seconds)
    {
        engine_.ElapsedTime = seconds;
        menu_.UpdateLineHover();
        menu_.HandleLineClick();
    }

    KeepValues<std::array<TLine, MaxLines + 1>, uint8_t, THint, std::array<TLineStyle, StyleCount>,
               std::array<TFontMetrics, FontCount>, std::array<int8_t, FontCount>, uint8_t, uint16_t, float, float,
               float, float, uint8_t, uint8_t, uint8_t, TMouseState, bool, TPageTransition, uint8_t, TScreenSetup>
        keep_{Lines,       LineCount,        Hint,
              LineStyles,  FontMetrics,      FontAdjust,
              LetterGap,   FontScalePercent, FontScaleX,
              FontScaleY,  ScaleX,           ScaleY,
              MenuPage,    PreviousMenuPage, ClickedLineFont,
              MouseState,  SoundOn,          PageTransition,
              HoveredLine, ScreenSetup};
    TQVEngine engine_;
    TQVEngine* previousEngine_ = nullptr;
    RecordingPages pages_;
    TMenuPages* previousPages_ = nullptr;
    TMenuKit menu_;
};

TEST_F(MenuLinesTest, LayoutStringsAndTheFieldsTheySet)
{
    struct Case {
        const char* layout;
        int line;
        int y;
    };
    // Y tokens: the tail is the last three characters, the line number what
    // stands before them; text after the last comma is ignored.
    for (const Case& c : std::vector<Case>{{"10255,", 10, 255},
                                           {"1055,2135,3175,", 3, 175},
                                           {"1018,", 1, 18},
                                           {"12175,8100", 12, 175},
                                           {"25000,", 25, 0}}) {
        // Clearing before each case keeps a Y from the case before from satisfying the check.
        menu_.ClearLines();
        menu_.LayoutLinesY(c.layout);
        EXPECT_EQ(Lines[c.line].Y, c.y) << c.layout;
    }
    menu_.ClearLines();
    menu_.LayoutLinesY("");
    menu_.LayoutLinesY("8100");
    // Lines are numbered from 1, and slot 0 of the array is not used here.
    for (int i = 1; i <= MaxLines; ++i)
        EXPECT_EQ(Lines[i].Y, 0) << i;

    menu_.SetLineProperties("011-A0101,081-B5002,0174-A0000,");
    EXPECT_EQ(Lines[1].State, 1);
    EXPECT_EQ(Lines[1].Style, 1);
    EXPECT_EQ(Lines[1].PulseSpeed, 0.0f);
    EXPECT_EQ(Lines[1].OptionCount, 1);
    EXPECT_EQ(Lines[1].TargetPage, 1);
    EXPECT_EQ(Lines[1].FixedColour, StyleColour);
    EXPECT_EQ(Lines[1].Anim, 170.0f); // Lo of style 1
    EXPECT_EQ(Lines[8].Style, 1);     // "-": the style is the state
    EXPECT_EQ(Lines[8].PulseSpeed, 30.0f);
    EXPECT_EQ(Lines[8].OptionCount, 50);
    EXPECT_EQ(Lines[8].TargetPage, 2);
    EXPECT_EQ(Lines[17].State, 4);
    EXPECT_EQ(Lines[17].Style, 4);

    // A wrap token is just a line number, ended by its comma.
    menu_.MarkWrappingLines("3,12,");
    EXPECT_TRUE(Lines[3].Wrap);
    EXPECT_TRUE(Lines[12].Wrap);
    EXPECT_FALSE(Lines[4].Wrap);
}

TEST_F(MenuLinesTest, MalformedTokensAreRejectedAndChangeNothing)
{
    menu_.LayoutLinesY("5100,");
    struct Case {
        const char* layout;
        int kind; // 0 X, 1 Y, 2 properties, 3 wrap, 4 hint
    };
    // Among the limits: a Y token needs a line number before its three digits, so "232," fails;
    // lines run from 1 to 25; fonts end at 3, so "1-41," and the hint token "1-4," fail; hint
    // lines end at 3. A sign inside a number is refused as well, as in "011-A-101,".
    for (const Case& c : std::vector<Case>{{",,", 1},
                                           {"232,", 1},
                                           {"5200,A12,", 1},
                                           {"26100,", 1},
                                           {"0100,", 1},
                                           {"5x10,", 1},
                                           {"26-01,", 0},
                                           {"1-41,", 0},
                                           {"-01,", 0},
                                           {"016-A0000,", 2},
                                           {"01X-A0000,", 2},
                                           {"011-A0X01,", 2},
                                           {"011-A-101,", 2},
                                           {"26,", 3},
                                           {"x,", 3},
                                           {"4-2,", 4},
                                           {"1-4,", 4}}) {
        try {
            switch (c.kind) {
            case 0:
                menu_.LayoutLinesX(c.layout);
                break;
            case 1:
                menu_.LayoutLinesY(c.layout);
                break;
            case 2:
                menu_.SetLineProperties(c.layout);
                break;
            case 3:
                menu_.MarkWrappingLines(c.layout);
                break;
            default:
                menu_.LayoutHint(c.layout);
                break;
            }
            // Reached only when nothing was thrown. It records a failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.layout << " was accepted";
        } catch (const ELayoutError& error) {
            // The message must quote the whole layout string, not just the bad token.
            EXPECT_NE(std::string(error.what()).find(c.layout), std::string::npos) << error.what();
        }
    }
    // The good token in front of the bad one was not applied either.
    EXPECT_EQ(Lines[5].Y, 100);
}

// A layout read from a data file is quoted in the message of its fault: a
// few characters, its other bytes as \xNN.
TEST_F(MenuLinesTest, ABrokenLayoutIsQuotedNotCopied)
{
    const struct {
        std::string layout;
        bool across; // a horizontal layout, else a vertical one
        std::string expected;
    } cases[] = {
        {HostileBytes + ",", false, "layout " + HostileBytesQuoted},
        {"5" + HostileBytes + "0,", false, "line number \"5\\x1B[2J\\x07\\x01\\x01\\x01...\" is not a number"},
        {"1-\x07"
         "1,",
         true, "font \"\\x07\" is not 0 to 3"},
    };
    for (const auto& c : cases) {
        try {
            if (c.across)
                menu_.LayoutLinesX(c.layout);
            else
                menu_.LayoutLinesY(c.layout);
            ADD_FAILURE() << c.expected << ": accepted";
        } catch (const ELayoutError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
            EXPECT_TRUE(ShowsNoRawBytes(error.what())) << error.what();
        }
    }
}

TEST_F(MenuLinesTest, HorizontalLayoutAlignsTheTextBox)
{
    Lines[1].Caption = "AB";
    Lines[1].Spacing = -3;
    // An X token ends in alignment, font digit and hint digit. "-" centres, an upper-case letter
    // counts columns of 1/26 screen width from the left, a lower-case one counts from the right.
    // Caption, Spacing and XOffset are read during this call, so they must be set before it.
    menu_.LayoutLinesX("1-00,");
    // Width 40 - rnd(2 x 1) = 38; centred: rnd((0 + 3/2) + 762/2) = rnd(382.5) = 382.
    EXPECT_EQ(Lines[1].TextLength, 2);
    // The half rounds to the even neighbour, so 382.5 gives 382 and not 383.
    EXPECT_EQ(Lines[1].X, 382);
    // Spacing goes into the box as well: 38 - 3 = 35.
    EXPECT_EQ(Lines[1].Width, 35);
    EXPECT_EQ(Lines[1].Height, 30);
    EXPECT_FALSE(Lines[1].HasHint);
    EXPECT_EQ(Lines[1].Font, 0);

    Lines[2].Caption = "AB";
    Lines[2].Spacing = -3;
    Lines[2].XOffset = -6;
    // The box ends at 759 + 35 = 794, which is the screen edge moved by the XOffset of -6; the
    // Spacing is made up for in X.
    menu_.LayoutLinesX("2a21,");
    // Right edge at the screen's: 800 - rnd(0 - (-6 + 3)) - 38 = 759.
    EXPECT_EQ(Lines[2].X, 759);
    EXPECT_EQ(Lines[2].Font, 2);
    EXPECT_TRUE(Lines[2].HasHint);

    Lines[3].Caption = "A";
    menu_.LayoutLinesX("3B01,");
    EXPECT_EQ(Lines[3].X, 31); // rnd(800 / 26)

    // Lower-case letters count for the length, not for the width.
    Lines[4].Caption = "AaB";
    menu_.LayoutLinesX("4A01,");
    EXPECT_EQ(Lines[4].TextLength, 3);
    // The lower-case letter adds no glyph width but still brings a gap: two glyphs of 20, less
    // rnd(2 x 2).
    EXPECT_EQ(Lines[4].Width, 40 - 4);

    // An empty caption: no widening by Spacing, the box is the letter gap.
    Lines[5].Spacing = -3;
    menu_.LayoutLinesX("5-01,");
    EXPECT_EQ(Lines[5].TextLength, 0);
    EXPECT_EQ(Lines[5].Width, 2); // 0 - rnd(2 x -1)

    // Left of the screen clamps to 0.
    Lines[6].Caption = "A";
    Lines[6].XOffset = -50;
    menu_.LayoutLinesX("6A01,");
    EXPECT_EQ(Lines[6].X, 0);

    // At 1024 x 768 positions and sizes scale with the screen.
    SetScreen(1024, 768);
    Lines[7].Caption = "AB";
    Lines[7].XOffset = 10;
    menu_.LayoutLinesX("7C01,");
    menu_.LayoutLinesY("7100,");
    EXPECT_EQ(Lines[7].X, 79 + 13); // rnd(1024 / 26 x 2 + 12.8) = rnd(91.57)
    EXPECT_EQ(Lines[7].Y, 128);
    // Each glyph is rounded before adding, so two give 26 + 26 = 52, where rounding the sum of
    // 51.2 would give 51.
    EXPECT_EQ(Lines[7].Width, 26 * 2 - 3); // rnd(20 x 1.28) each, less rnd(2 x 1.28)
    EXPECT_EQ(Lines[7].Height, 38);
}

TEST_F(MenuLinesTest, HintLinesStackFromTheBottomAndAlign)
{
    Hint.Text[1] = "AB";
    Hint.Text[2] = "ABC";
    Hint.Text[3] = "A";
    Hint.Spacing = -4;
    menu_.LayoutHint("1-2,2-2,3C2,");
    // Centred: (800 - 38) div 2 = 381, less (2 x -4) div 2 = -4.
    EXPECT_EQ(Hint.X[1], 385);
    // Length 3, Spacing -3: (3 x -3) div 2 truncates to -4.
    Hint.Spacing = -3;
    menu_.LayoutHint("2-2,");
    EXPECT_EQ(Hint.X[2], (800 - 56) / 2 + 4);
    // Column C is rnd(800 / 26 x 2) = rnd(61.54). Spacing does not move a line placed by column.
    EXPECT_EQ(Hint.X[3], 62);
    EXPECT_EQ(Hint.Font[3], 2);
    menu_.ResetHint();
    EXPECT_EQ(Hint.Y[3], 595 - 30);
    EXPECT_EQ(Hint.Y[2], 595 - 60);
    EXPECT_EQ(Hint.Y[1], 595 - 90);
    EXPECT_TRUE(Hint.Text[1].empty());
    EXPECT_EQ(Hint.Length[2], 0);
    EXPECT_EQ(Hint.Colour[1], LineStyles[0].ColourB);
    EXPECT_EQ(Hint.Fade, 0.0f);
}

TEST_F(MenuLinesTest, LineColourBetweenTheStyleColours)
{
    menu_.SetLineProperties("011-A0000,020-A0000,033-A0000,");
    Lines[1].Anim = 212.5f; // rnd 212: k 42 of 85 from $CC9900 to $FFFF00
    // Red is 204 + rnd(51 x 42 / 85) = 229 or $E5, green 153 + rnd(102 x 42 / 85) = 203 or $CB.
    // Rounding 212.5 up to 213 would already give red $E6.
    EXPECT_EQ(menu_.LineColor(1), 0xE5CB00u);
    Lines[3].Anim = 100.0f; // Lo = Hi: ColourB
    // With Lo equal to Hi there is no range to divide by, so the blend is skipped.
    EXPECT_EQ(menu_.LineColor(3), 0x00FF00u);
    LineStyles[0].ColourA = 0x00FFFF;
    LineStyles[0].ColourB = 0x00FF00;
    Lines[2].Anim = 100.0f; // a falling blue byte: 255 - rnd(255 x 100 / 255)
    EXPECT_EQ(menu_.LineColor(2), 0x00FF9Bu);
    Lines[2].Anim = -100.0f; // a pulse below zero takes its magnitude
    EXPECT_EQ(menu_.LineColor(2), 0x00FF9Bu);
}

TEST_F(MenuLinesTest, HoverFadesAndPlaysAtTwoScales)
{
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{800, 600}, {1024, 768}}) {
        SetScreen(width, height);
        menu_.ClearLines();
        Lines[1].Caption = "AB";
        Lines[2].Caption = "XYZ";
        menu_.LayoutLinesX("1A01,2A01,");
        menu_.LayoutLinesY("1100,2200,");
        menu_.SetLineProperties("011-A0000,021-A0000,");
        const TLine& line = Lines[1];
        MouseState.X = line.X + line.Width; // the box's right edge is inside
        MouseState.Y = line.Y + line.Height;
        Frame(0.1f);
        EXPECT_TRUE(line.Hovered) << width;
        EXPECT_EQ(HoveredLine, 1);
        // The fade runs at 650 per second: 170 + 65 = 235. The next frame would reach 300 and
        // stops at 255; on the way out 255 falls to 190, then 125 is held at 170.
        EXPECT_FLOAT_EQ(line.Anim, 235.0f);
        Frame(0.1f);
        EXPECT_FLOAT_EQ(line.Anim, 255.0f);
        MouseState.X = line.X + line.Width + 1;
        Frame(0.1f);
        EXPECT_FALSE(line.Hovered);
        EXPECT_EQ(HoveredLine, 0);
        EXPECT_FLOAT_EQ(line.Anim, 190.0f);
        Frame(0.1f);
        EXPECT_FLOAT_EQ(line.Anim, 170.0f);
        // The alternative rectangle counts as well, bounds inclusive.
        Lines[2].HitLeft = 10;
        Lines[2].HitRight = 20;
        Lines[2].HitTop = 10;
        Lines[2].HitBottom = 20;
        MouseState.X = 20;
        MouseState.Y = 10;
        Frame(0.1f);
        EXPECT_EQ(HoveredLine, 2);
    }
}

// A line's box ends the font's character spacing short of its width; the
// line's style gives the rates (style 0: in at 850, out at 1250 a second);
// its sounds are asked of the sound engine as slot value + 1: on entering,
// on leaving and on a click.
TEST_F(MenuLinesTest, HoverRatesAndSoundsOfTheLinesOwnStyle)
{
    TQVMusicEngine sounds; // not started: it only records what it is asked
    std::vector<int> played;
    sounds.Listener = [&](TSoundRequest request, int slot, uint32_t) {
        if (request == TSoundRequest::Play)
            played.push_back(slot);
    };
    KeepValues<TQVMusicEngine*> keepEngine{MusicEngine};
    MusicEngine = &sounds;
    SoundOn = true;
    FontMetrics[1].CharSpacing = 3;
    Lines[1].Caption = "AB";
    Lines[1].EnterSound = 3;
    Lines[1].LeaveSound = 5;
    Lines[1].ClickSound = 7;
    menu_.LayoutLinesX("1A11,");
    menu_.LayoutLinesY("1100,");
    menu_.SetLineProperties("0110A0000,");
    const TLine& line = Lines[1];
    ASSERT_EQ(line.Style, 0);
    ASSERT_EQ(line.State, 1);
    MouseState.X = line.X + line.Width - 2;
    MouseState.Y = line.Y;
    Frame(0.1f);
    EXPECT_FALSE(line.Hovered) << "beyond the box";
    EXPECT_TRUE(played.empty());
    MouseState.X = line.X + line.Width - 3;
    Frame(0.1f);
    EXPECT_TRUE(line.Hovered);
    EXPECT_FLOAT_EQ(line.Anim, 85.0f);
    EXPECT_EQ(played, std::vector<int>{4});
    Frame(0.3f);
    EXPECT_FLOAT_EQ(line.Anim, 255.0f);
    MouseState.LeftClick = true;
    Frame(0.01f);
    EXPECT_EQ(played, (std::vector<int>{4, 8}));
    MouseState.X = line.X + line.Width + 50;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(line.Anim, 255.0f - 125.0f);
    EXPECT_EQ(played, (std::vector<int>{4, 8, 6}));
    Frame(0.1f);
    EXPECT_EQ(played.size(), 3u) << "one leave sound";
    // With the sound off nothing is asked.
    SoundOn = false;
    MouseState.X = line.X;
    Frame(0.1f);
    EXPECT_TRUE(line.Hovered);
    EXPECT_EQ(played.size(), 3u);
}

// A hit rectangle that spans nothing is none: the 0, 0, 0, 0 that clearing
// leaves does not take the pointer at the top-left pixel; a real one at the
// corner does, bounds included.
TEST_F(MenuLinesTest, AnEmptyHitRectangleIsNeverHit)
{
    Lines[1].Caption = "AB";
    menu_.LayoutLinesX("1K01,");
    menu_.LayoutLinesY("1300,");
    menu_.SetLineProperties("011-A0101,"); // an option leading to the page shown
    struct Case {
        int left, right, top, bottom;
        int x, y;
        bool hit;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0, 0, 0, 0, false},
                                           {5, 5, 0, 9, 5, 3, false},
                                           {0, 9, 4, 4, 3, 4, false},
                                           {0, 20, 0, 20, 0, 0, true},
                                           {0, 20, 0, 20, 20, 20, true},
                                           {0, 20, 0, 20, 21, 20, false}}) {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right) + " " + std::to_string(c.top) + " "
                     + std::to_string(c.bottom) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        Lines[1].HitLeft = c.left;
        Lines[1].HitRight = c.right;
        Lines[1].HitTop = c.top;
        Lines[1].HitBottom = c.bottom;
        Lines[1].Hovered = false;
        MouseState.X = c.x;
        MouseState.Y = c.y;
        pages_.calls.clear();
        MouseState.LeftClick = true;
        Frame(0.1f);
        EXPECT_EQ(Lines[1].Hovered, c.hit);
        // The click acts only on a line under the pointer.
        EXPECT_EQ(pages_.calls,
                  c.hit ? (std::vector<std::string>{"hints", "action 1", "build"}) : std::vector<std::string>{});
    }
}

// Two active lines whose boxes overlap: where both hold the pointer only the
// higher-numbered one is under it (the one the pass marks last), entered once
// with its hint filled once and fading in; the other is left alone.
TEST_F(MenuLinesTest, OfOverlappingLinesOnlyTheHighestIsUnderThePointer)
{
    Lines[1].Caption = "AB";
    Lines[2].Caption = "AB";
    menu_.LayoutLinesX("1A01,2A01,");
    menu_.LayoutLinesY("1100,2120,"); // 30 high: lines 1 and 2 share y 120 to 130
    menu_.SetLineProperties("011-A0000,021-A0000,");
    MouseState.X = Lines[1].X + 5;
    MouseState.Y = 125;
    for (int frame = 0; frame < 4; ++frame)
        Frame(0.1f);
    EXPECT_FALSE(Lines[1].Hovered);
    EXPECT_TRUE(Lines[2].Hovered);
    EXPECT_EQ(HoveredLine, 2);
    EXPECT_EQ(Hint.OwnerLine, 2);
    EXPECT_EQ(pages_.calls, std::vector<std::string>{"hints"});
    EXPECT_FLOAT_EQ(Hint.Fade, 255.0f); // 850 per second for 0.4 s, capped
    EXPECT_FLOAT_EQ(Lines[1].Anim, 170.0f);
    EXPECT_FLOAT_EQ(Lines[2].Anim, 255.0f);
    // Above the overlap line 1 alone is under the pointer.
    MouseState.Y = 110;
    Frame(0.1f);
    EXPECT_TRUE(Lines[1].Hovered);
    EXPECT_FALSE(Lines[2].Hovered);
    EXPECT_EQ(HoveredLine, 1);
}

TEST_F(MenuLinesTest, PulsingLinesAndInertLines)
{
    Lines[1].Caption = "AB";
    menu_.LayoutLinesX("1A01,");
    menu_.SetLineProperties("0110B0000,024-A0000,");
    // Style 0 pulses between 140 and 250 at 30 per second.
    Lines[1].Anim = 245.0f;
    MouseState.X = Lines[1].X;
    MouseState.Y = Lines[1].Y;
    Frame(0.5f);
    // 245 + 0.5 x 30 = 260 passes the maximum, so Anim becomes -250. The sign holds the direction:
    // a negative value climbs towards zero while its magnitude, the brightness, falls.
    EXPECT_EQ(Lines[1].Anim, -250.0f);
    Frame(4.0f);
    // -250 + 4 x 30 = -130, so the pulse turns positive again at 140.
    EXPECT_EQ(Lines[1].Anim, 140.0f); // |-130| is below the minimum
    EXPECT_TRUE(Lines[1].Hovered);    // hover sets the flag but leaves Anim alone
    // Inert lines keep their flag, whatever the pointer does.
    Lines[2].Hovered = true;
    MouseState.X = 5000;
    Frame(0.1f);
    EXPECT_TRUE(Lines[2].Hovered);
    // HoveredLine follows the flag that was kept, although the pointer is far outside.
    EXPECT_EQ(HoveredLine, 2);
}

TEST_F(MenuLinesTest, HintBoxFollowsItsLine)
{
    Lines[1].Caption = "AB";
    // The last digit of the token gives the line a hint; without it there would be no box to
    // follow.
    menu_.LayoutLinesX("1A01,");
    menu_.SetLineProperties("011-A0000,");
    MouseState.X = Lines[1].X;
    MouseState.Y = Lines[1].Y;
    // Style 0 fades: 850 per second in, 1250 out.
    Frame(0.125f);
    EXPECT_EQ(pages_.calls, std::vector<std::string>{"hints"});
    EXPECT_EQ(Hint.OwnerLine, 1);
    EXPECT_EQ(Hint.Text[3], "HINT");
    // The fade already starts in the frame that fetches the text: 0.125 x 850 = 106.25. The second
    // frame would reach 318.75 and is held at 255.
    EXPECT_FLOAT_EQ(Hint.Fade, 106.25f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(Hint.Fade, 255.0f);
    MouseState.X = 5000;
    Frame(0.125f);
    EXPECT_FLOAT_EQ(Hint.Fade, 255.0f - 156.25f);
    Frame(0.125f);
    EXPECT_FLOAT_EQ(Hint.Fade, 0.0f);

    // A style without fading shows the box at once and drops it at once.
    Hint.Style = 1;
    MouseState.X = Lines[1].X;
    Frame(0.01f);
    // Fading in at 850 per second would reach only 8.5 in this frame, so the value shows that no
    // fade took place.
    EXPECT_EQ(Hint.Fade, 255999.0f);
    MouseState.X = 5000;
    Frame(0.01f);
    EXPECT_EQ(Hint.Fade, 0.0f);
}

TEST_F(MenuLinesTest, ClicksStepOptionsAndFollowLinks)
{
    // Left steps back and right steps on through 1 to OptionCount. Without wrap the ends hold. A
    // value of 0 enters from the far end, so left gives 3 and right gives 1, while a value above
    // the count goes to 1 either way.
    struct Case {
        int value;
        bool wrap;
        bool left;
        int expected;
    };
    // Three values.
    for (const Case& c : std::vector<Case>{{1, false, true, 1},
                                           {2, false, true, 1},
                                           {0, false, true, 3},
                                           {5, false, true, 1},
                                           {3, false, false, 3},
                                           {2, false, false, 3},
                                           {0, false, false, 1},
                                           {5, false, false, 1},
                                           {1, true, true, 3},
                                           {3, true, false, 1},
                                           {0, true, true, 3},
                                           {0, true, false, 1}}) {
        // The flag is set by hand, so the click pass can run without a layout or a hover pass.
        Lines[1].Hovered = true;
        Lines[1].State = 1;
        Lines[1].OptionCount = 3;
        Lines[1].TargetPage = 0;
        Lines[1].OptionValue = static_cast<uint8_t>(c.value);
        Lines[1].Wrap = c.wrap;
        MouseState.LeftClick = c.left;
        MouseState.RightClick = !c.left;
        menu_.HandleLineClick();
        EXPECT_EQ(Lines[1].OptionValue, c.expected)
            << c.value << (c.wrap ? " wrap" : "") << (c.left ? " left" : " right");
        // The pass uses up the click, so one press cannot step the option again in the next frame.
        EXPECT_FALSE(MouseState.LeftClick || MouseState.RightClick);
    }
    // One action per case, also where the value stayed at its end.
    EXPECT_EQ(pages_.calls.size(), 12u);
    EXPECT_EQ(pages_.calls.back(), "action 1");

    // An option that is also a link runs its action, then opens the page.
    pages_.calls.clear();
    Lines[1].TargetPage = 3;
    Lines[1].Font = 2;
    MouseState.LeftClick = true;
    menu_.HandleLineClick();
    EXPECT_EQ(pages_.calls, (std::vector<std::string>{"action 1", "build reset"}));
    EXPECT_EQ(MenuPage, 3);
    // The page left behind and the font of the clicked line are recorded as the link is followed.
    EXPECT_EQ(PreviousMenuPage, 1);
    EXPECT_EQ(ClickedLineFont, 2);
    // A link to the page shown rebuilds it without a reset.
    pages_.calls.clear();
    // Without options no action runs, and a right click follows the link just as a left one does.
    Lines[1].OptionCount = 0;
    MouseState.RightClick = true;
    menu_.HandleLineClick();
    EXPECT_EQ(pages_.calls, std::vector<std::string>{"build"});
    // An inert line that stayed hovered does nothing; no click, no pass.
    pages_.calls.clear();
    Lines[1].State = 4;
    MouseState.LeftClick = true;
    menu_.HandleLineClick();
    menu_.HandleLineClick();
    EXPECT_TRUE(pages_.calls.empty());
    EXPECT_EQ(MenuPage, 3);
}

TEST_F(MenuLinesTest, ClearingKeepsHighlightsFontsAndOptionValues)
{
    TLine& line = Lines[4];
    line.Caption = "X";
    // Values other than zero everywhere, so a field that is cleared can be told from one that
    // never was set.
    line.XOffset = line.Spacing = line.X = line.Y = line.Width = line.TextLength = 7;
    line.HitLeft = line.HitRight = line.HitTop = line.HitBottom = 7;
    line.Height = 30;
    line.FixedColour = 0x123456;
    line.Anim = 200;
    line.PulseSpeed = 30;
    line.Style = line.Font = 3;
    line.Hovered = line.HasHint = line.Wrap = true;
    line.OptionCount = 2;
    line.OptionValue = 2;
    line.State = line.EnterSound = line.LeaveSound = line.ClickSound = line.TargetPage = 1;
    Lines[5].OptionValue = 4; // no option, a link to the page shown: cleared
    Lines[5].TargetPage = MenuPage;
    Lines[6].OptionValue = 4; // no option, a link elsewhere: kept
    Lines[6].TargetPage = 2;
    LineCount = 3;
    PageTransition = TPageTransition{1, 2, 3, 4};
    menu_.ClearLines();
    EXPECT_TRUE(line.Caption.empty());
    for (int32_t v : {line.XOffset, line.Spacing, line.X, line.Y, line.Width, line.TextLength, line.HitLeft,
                      line.HitRight, line.HitTop, line.HitBottom})
        EXPECT_EQ(v, 0);
    for (int v : {line.OptionCount, line.State, line.EnterSound, line.LeaveSound, line.ClickSound, line.TargetPage})
        EXPECT_EQ(v, 0);
    EXPECT_FALSE(line.HasHint || line.Wrap);
    EXPECT_EQ(line.OptionValue, 2);
    EXPECT_EQ(line.Height, 30);
    EXPECT_EQ(line.FixedColour, 0x123456u);
    EXPECT_EQ(line.Anim, 200.0f);
    EXPECT_EQ(line.PulseSpeed, 30.0f);
    EXPECT_EQ(line.Style, 3);
    EXPECT_EQ(line.Font, 3);
    EXPECT_TRUE(line.Hovered);
    EXPECT_EQ(Lines[5].OptionValue, 0);
    EXPECT_EQ(Lines[6].OptionValue, 4);
    // The count goes back to all lines, whatever the page before had used.
    EXPECT_EQ(LineCount, 25);
    // The transition is reset to fixed defaults rather than to zero.
    EXPECT_EQ(PageTransition.OutEffect, 3);
    EXPECT_EQ(PageTransition.InEffect, 4);
    EXPECT_EQ(PageTransition.OutMs, 250);
    EXPECT_EQ(PageTransition.InMs, 350);
}

} // namespace
