// The font set's metrics file, the row rule, glyph rectangles and advances,
// the choice of the set in FONTS.TXT, and the cursor settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_convert.h"
#include "support/gl_test_window.h"
#include "support/keep_values.h"
#include "support/render_test_device.h"
#include "support/temp_data_folder.h"
#include "ui/u_FontSet.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

// A whole set: four fonts, six styles, 59 edges, every field distinct.
TFontSetFile FullFile()
{
    TFontSetFile file;
    file.LastFont = 3;
    file.LastStyle = 5;
    file.LastEdge = 58;
    file.ScalePercent = 90;
    file.RowHeight = 50;
    file.LetterGap = 2;
    file.Adjust = {1, -2, 3, -128};
    for (int f = 0; f < 4; ++f) {
        TFontMetrics& m = file.Metrics[f];
        m.OriginX = static_cast<int16_t>(f);
        m.OriginY = static_cast<int16_t>(100 * f);
        m.CharSpacing = static_cast<int16_t>(-10 - f);
        m.GlyphHeight = static_cast<int16_t>(40 - f);
        for (int g = 0; g <= 58; ++g)
            m.GlyphX[g] = static_cast<uint16_t>((20 + f) * g);
    }
    for (int s = 0; s < 6; ++s) {
        file.Styles[s].Hi = static_cast<uint8_t>(250 - s);
        file.Styles[s].Lo = static_cast<uint8_t>(s);
        file.Styles[s].FadeInSpeed = 100u + s;
        file.Styles[s].FadeOutSpeed = 200u + s;
        file.Styles[s].ColourA = 0x010203u * (s + 1);
        file.Styles[s].ColourB = 0x102030u * (s + 1);
    }
    return file;
}

rtl::TStringList Named(rtl::TStringList lines)
{
    lines.FileName = "FONTS\\TEST3.OFS";
    return lines;
}

TEST(FontSetFile, EveryFieldReadsBackFromItsLine)
{
    const TFontSetFile file = FullFile();
    const rtl::TStringList lines = Named(FontSetFileLines(file));
    ASSERT_EQ(lines.Count(), 304);
    // Fonts on 11 to 26, styles (Hi first) on 27 to 62, edges on 63 to 298,
    // the letter gap on 299, the adjustments on 300 to 303.
    EXPECT_EQ(lines[11], "-10");
    EXPECT_EQ(lines[27], "250");
    EXPECT_EQ(lines[28], "0");
    EXPECT_EQ(lines[62], std::to_string(0x102030 * 6));
    EXPECT_EQ(lines[298], std::to_string(23 * 58));
    EXPECT_EQ(lines[299], "2");
    EXPECT_EQ(lines[303], "-128");

    const TFontSetFile back = ReadFontSetFile(lines);
    EXPECT_EQ(back.ScalePercent, 90);
    EXPECT_EQ(back.RowHeight, 50);
    EXPECT_EQ(back.LetterGap, 2);
    EXPECT_EQ(back.Adjust, file.Adjust);
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(back.Metrics[f].GlyphX, file.Metrics[f].GlyphX);
        EXPECT_EQ(back.Metrics[f].OriginX, file.Metrics[f].OriginX);
        EXPECT_EQ(back.Metrics[f].OriginY, file.Metrics[f].OriginY);
        EXPECT_EQ(back.Metrics[f].CharSpacing, file.Metrics[f].CharSpacing);
        EXPECT_EQ(back.Metrics[f].GlyphHeight, file.Metrics[f].GlyphHeight);
    }
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(back.Styles[s].Hi, file.Styles[s].Hi);
        EXPECT_EQ(back.Styles[s].Lo, file.Styles[s].Lo);
        EXPECT_EQ(back.Styles[s].FadeOutSpeed, file.Styles[s].FadeOutSpeed);
        EXPECT_EQ(back.Styles[s].ColourB, file.Styles[s].ColourB);
        EXPECT_EQ(back.Styles[s].PulseMax, DefaultLineStyles[s].PulseMax); // not in the file
    }
}

TEST(FontSetFile, FewerFontsAndStylesMoveTheBlocks)
{
    TFontSetFile file = FullFile();
    file.LastFont = 1;
    file.LastStyle = 2;
    const rtl::TStringList lines = Named(FontSetFileLines(file));
    ASSERT_EQ(lines.Count(), 158);
    EXPECT_EQ(lines[19], "250"); // styles from 19
    EXPECT_EQ(lines[37], "0");   // edges from 37
    EXPECT_EQ(lines[155], "2");  // the letter gap
    EXPECT_EQ(lines[157], "-2"); // the last adjustment
    const TFontSetFile back = ReadFontSetFile(lines);
    EXPECT_EQ(back.LastFont, 1);
    EXPECT_EQ(back.Metrics[1].GlyphX[58], 21 * 58);
    EXPECT_EQ(back.Metrics[2].GlyphX[58], 0); // not in the file
}

TEST(FontSetFile, BrokenFilesNameTheFileAndLine)
{
    // Line 5, the scale, falls back to 100 when it is not a number.
    rtl::TStringList scale = Named(FontSetFileLines(FullFile()));
    scale[5] = "X";
    EXPECT_EQ(ReadFontSetFile(scale).ScalePercent, 100);

    struct Case {
        int line;
        const char* value;
        const char* where; // the line the error names, from 1
    };
    for (const Case& c : std::vector<Case>{{10, "X", "line 11"},        // read and not used, still a number
                                           {7, "4", "line 8"},          // a fifth font
                                           {8, "6", "line 9"},          // a seventh style
                                           {9, "61", "line 10"},        // past the table of edges
                                           {9, "57", "line 10"},        // fewer edges than glyphs
                                           {6, "-1", "line 7"},         // row height
                                           {0, "40000", "line 1"},      // OriginX past 16 bits
                                           {27, "256", "line 28"},      // Hi
                                           {31, "16777216", "line 32"}, // a colour with an alpha byte
                                           {30, "-5", "line 31"},       // a negative speed
                                           {65, "10", "line 66"},       // an edge going backwards
                                           {299, "256", "line 300"},    // letter gap
                                           {303, "128", "line 304"},    // adjustment
                                           {200, "", "line 201"}}) {
        rtl::TStringList lines = Named(FontSetFileLines(FullFile()));
        lines[c.line] = c.value;
        try {
            ReadFontSetFile(lines);
            ADD_FAILURE() << "line " << c.line << " \"" << c.value << "\" was accepted";
        } catch (const rtl::EConvertError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("FONTS\\TEST3.OFS"), std::string::npos) << message;
            EXPECT_NE(message.find(std::string(c.where) + ","), std::string::npos) << message;
        }
    }
    // A file that ends early.
    rtl::TStringList shortFile;
    shortFile.FileName = "FONTS\\TEST3.OFS";
    const rtl::TStringList full = FontSetFileLines(FullFile());
    for (int i = 0; i < 303; ++i)
        shortFile.Add(full[i]);
    EXPECT_THROW(ReadFontSetFile(shortFile), rtl::EConvertError);
}

TEST(FontSetRows, AGlyphCrossingTheEdgeBeginsTheNextRow)
{
    TFontMetrics m;
    for (int g = 0; g <= 5; ++g)
        m.GlyphX[g] = static_cast<uint16_t>(40 * g);
    // 100 texels: glyph 2 (80 to 120) begins row 1.
    const auto starts = GlyphRowStartsFor(m, 4, 100);
    EXPECT_EQ(starts, (std::array<uint16_t, 4>{80, NoRow, NoRow, NoRow}));
    EXPECT_EQ(GlyphRow(starts, m, 1), 0);
    EXPECT_EQ(GlyphRow(starts, m, 2), 1);
    EXPECT_EQ(GlyphRow(starts, m, 3), 1);
    // A texture exactly as wide as the strip: one row.
    EXPECT_EQ(GlyphRowStartsFor(m, 4, 160), (std::array<uint16_t, 4>{NoRow, NoRow, NoRow, NoRow}));
    // Six rows do not fit the four row starts.
    for (int g = 0; g <= 6; ++g)
        m.GlyphX[g] = static_cast<uint16_t>(40 * g);
    EXPECT_EQ(GlyphRowStartsFor(m, 5, 40)[3], 160);
    EXPECT_THROW(GlyphRowStartsFor(m, 6, 40), ELayoutError);
}

class GlyphMetricsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FontMetrics[1] = TFontMetrics{};
        // Glyphs 0 to 4 are 40 texels wide, the others empty.
        for (int g = 0; g <= 58; ++g)
            FontMetrics[1].GlyphX[g] = static_cast<uint16_t>(40 * std::min(g, 5));
        FontMetrics[1].OriginX = 3;
        FontMetrics[1].OriginY = 200;
        FontMetrics[1].GlyphHeight = 30;
        FontMetrics[1].CharSpacing = 2;
        GlyphRowStarts[1] = GlyphRowStartsFor(FontMetrics[1], 58, 100);
        FontRowHeight = 31;
        LetterGap = 2;
        FontAdjust[1] = -1;
        ScaleX = ScaleY = 1.0f;
        FontScalePercent = 100;
        menu_.UpdateFontScale();
    }
    KeepValues<std::array<TFontMetrics, FontCount>, std::array<std::array<uint16_t, 4>, FontCount>, uint16_t, uint8_t,
               std::array<int8_t, FontCount>, float, float, uint16_t, float, float>
        keep_{FontMetrics, GlyphRowStarts, FontRowHeight,    LetterGap,  FontAdjust,
              ScaleX,      ScaleY,         FontScalePercent, FontScaleX, FontScaleY};
    TMenuKit menu_;
};

TEST_F(GlyphMetricsTest, RectanglesAdvancesAndWidths)
{
    // Glyph 2 opens row 1 at strip x 80, glyph 4 row 2 at 160.
    EXPECT_EQ(GlyphRowStarts[1], (std::array<uint16_t, 4>{80, 160, NoRow, NoRow}));
    const RECT r = menu_.GlyphRect(1, 3);
    EXPECT_EQ(r.left, 120 - 80 + 3);
    EXPECT_EQ(r.top, 200 + 31);
    EXPECT_EQ(r.right, 160 - 80 + 3 - 2);
    EXPECT_EQ(r.bottom, 200 + 31 + 30);
    const RECT first = menu_.GlyphRect(1, 0);
    EXPECT_EQ(first.left, 3);
    EXPECT_EQ(first.top, 200);
    EXPECT_EQ(menu_.GlyphRect(1, 4).top, 200 + 62);
    // (40 + 2 - 2 - 1 - 3) x 1
    EXPECT_EQ(menu_.GlyphAdvance(1, 1, -3), 36);
    // One glyph with CharSpacing 2: its strip width.
    EXPECT_EQ(menu_.TextWidth("1", 1), 40);
    EXPECT_EQ(menu_.TextWidth("1#2", 1), 82);
    // At 1.28 the advance and each glyph's width round on their own.
    ScaleX = ScaleY = 1.28f;
    menu_.UpdateFontScale();
    EXPECT_EQ(menu_.GlyphAdvance(1, 1, -3), 46);     // rnd(36 x 1.28 = 46.08)
    EXPECT_EQ(menu_.TextWidth("12", 1), 2 * 54 - 3); // rnd(42 x 1.28) each, less rnd(2 x 1.28)
    // The scale in percent multiplies the screen's.
    FontScalePercent = 50;
    menu_.UpdateFontScale();
    EXPECT_FLOAT_EQ(FontScaleX, 0.64f);
}

// LoadFontSet on a data folder of its own (the texture needs a device).
class LoadFontSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!device_.Error().empty())
            GTEST_SKIP() << device_.Error();
        if (!Encrypt)
            Encrypt = new TEncrypt();
        device_.Attach(engine_);
        ScaleX = ScaleY = 1.0f;
        const std::vector<uint8_t> pixels(static_cast<size_t>(600 * 16 * 4), 255);
        texture_ = gltest::EncodeImage("png", 600, 16, 4, pixels);
    }
    void TearDown() override
    {
        FontTexture = TQVTexture{};
        Engine = nullptr;
    }
    void PutList(const std::vector<std::string>& names) const
    {
        rtl::TStringList list;
        for (const std::string& name : names)
            list.Add(name);
        Encrypt->SaveStrings("FONTS.TXT", 0, list, static_cast<int32_t>(DataFileKey), true);
    }
    void PutSet(const std::string& name, const TFontSetFile& file) const
    {
        folder_.PutScrambled("FONTS\\" + name + "3.K4P", texture_, static_cast<int32_t>(DataFileKey));
        Encrypt->SaveStrings("FONTS\\" + name + "3.OFS", 0, FontSetFileLines(file), static_cast<int32_t>(DataFileKey),
                             true);
    }

    KeepValues<std::array<TFontMetrics, FontCount>, std::array<std::array<uint16_t, 4>, FontCount>, uint16_t, uint8_t,
               std::array<int8_t, FontCount>, float, float, uint16_t, float, float, uint8_t, uint8_t,
               std::array<TLineStyle, StyleCount>>
        keep_{FontMetrics,      GlyphRowStarts, FontRowHeight, LetterGap,    FontAdjust,   ScaleX,    ScaleY,
              FontScalePercent, FontScaleX,     FontScaleY,    FontSetIndex, FontSetCount, LineStyles};
    TempDataFolder folder_;
    RenderTestDevice device_{64, 64};
    TQVEngine engine_;
    TMenuKit menu_;
    std::string texture_;
};

TEST_F(LoadFontSetTest, ChoosesTheSetAndKeepsWhatTheFileLeavesOut)
{
    TFontSetFile small = FullFile();
    small.LastFont = 1;
    small.LastStyle = 2;
    PutList({"", "SMALL"});
    PutSet("SMALL", small);
    FontMetrics[3].GlyphHeight = 77;
    LineStyles = DefaultLineStyles;
    FontSetCount = 2;
    // An index past the list takes the last set and is recorded.
    ASSERT_TRUE(menu_.LoadFontSet(7));
    EXPECT_EQ(FontSetIndex, 1);
    EXPECT_EQ(FontTexture.Width, 600);
    EXPECT_EQ(FontMetrics[1].GlyphX[58], 21 * 58);
    EXPECT_EQ(FontMetrics[3].GlyphHeight, 77);
    EXPECT_EQ(LineStyles[2].Hi, 248);
    EXPECT_EQ(LineStyles[3].Hi, DefaultLineStyles[3].Hi);
    EXPECT_EQ(LineStyles[0].Flag, DefaultLineStyles[0].Flag);
    EXPECT_FLOAT_EQ(FontScaleX, 0.9f);
    // A 600-texel texture cuts font 0's strip (20 per glyph) into two rows.
    EXPECT_EQ(GlyphRowStarts[0], (std::array<uint16_t, 4>{600, NoRow, NoRow, NoRow}));

    // A set without a name, or without its texture: False, only the index changes.
    FontMetrics[1].GlyphHeight = 5;
    EXPECT_FALSE(menu_.LoadFontSet(0));
    EXPECT_EQ(FontSetIndex, 0);
    PutList({"GONE", "SMALL"});
    EXPECT_FALSE(menu_.LoadFontSet(0));
    EXPECT_EQ(FontMetrics[1].GlyphHeight, 5);
}

TEST_F(LoadFontSetTest, ABrokenMetricsFileChangesNothing)
{
    PutList({"BAD"});
    FontSetCount = 1;
    TFontSetFile file = FullFile();
    file.LastEdge = 58;
    PutSet("BAD", file);
    rtl::TStringList lines = FontSetFileLines(file);
    lines[300] = "X";
    Encrypt->SaveStrings("FONTS\\BAD3.OFS", 0, lines, static_cast<int32_t>(DataFileKey), true);
    FontMetrics[0].GlyphHeight = 5;
    try {
        menu_.LoadFontSet(0);
        ADD_FAILURE() << "accepted";
    } catch (const rtl::EConvertError& error) {
        EXPECT_NE(std::string(error.what()).find("FONTS\\BAD3.OFS, line 301"), std::string::npos) << error.what();
    }
    EXPECT_EQ(FontMetrics[0].GlyphHeight, 5);
    EXPECT_FALSE(FontTexture.Texture);
}

class CursorSettingsTest : public LoadFontSetTest {
protected:
    void PutCursor(const std::vector<std::string>& values) const
    {
        rtl::TStringList list;
        for (const std::string& value : values)
            list.Add(value);
        Encrypt->SaveStrings("CURSOR.TXT", 0, list, static_cast<int32_t>(DataFileKey), true);
    }
    KeepValues<TMouseState> keepMouse_{MouseState};
};

TEST_F(CursorSettingsTest, HotSpotAndColourOrTheirDefaults)
{
    MouseState.HotX = 9;
    menu_.LoadCursor();
    EXPECT_EQ(MouseState.HotX, 0);
    EXPECT_EQ(MouseState.HotY, 0);
    EXPECT_EQ(MouseState.CursorColour, 0xFFFFFFFFu);
    EXPECT_FALSE(CursorTexture.Texture); // no sprite file: nothing loaded

    PutCursor({"-128", "127", "4278190335"});
    menu_.LoadCursor();
    EXPECT_EQ(MouseState.HotX, -128);
    EXPECT_EQ(MouseState.HotY, 127);
    EXPECT_EQ(MouseState.CursorColour, 0xFF0000FFu);

    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"128", "0", "0"}, {"0", "X", "0"}, {"0", "0", "4294967296"}, {"0", "0"}}) {
        PutCursor(bad);
        MouseState.HotX = 9;
        try {
            menu_.LoadCursor();
            ADD_FAILURE() << bad[0] << " " << bad[1];
        } catch (const rtl::EConvertError& error) {
            EXPECT_NE(std::string(error.what()).find("CURSOR.TXT, line"), std::string::npos) << error.what();
        }
        EXPECT_EQ(MouseState.HotX, 9);
    }
}

} // namespace
