// The shipped font set and everything drawn with it, on a real device: the
// glyph texture read back with the game's loader, text widths, lines of the
// four fonts and six styles, a hovered line with its hint box, the cursor
// and the picture transitions. Pictures go to test-output/menu/.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_font.h"
#include "framework/u_surface.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "support/menu_fixture.h"
#include "support/render_test_device.h"
#include "support/temp_data_folder.h"
#include "ui/u_Cursor.h"
#include "ui/u_Effects.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

constexpr uint32_t Backdrop = 0xFF203040u;

// The image of a scrambled picture of the data folder, RGBA.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    int Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

Image ReadPicture(const std::string& programPath)
{
    rtl::TMemoryStream stream;
    stream.LoadFromFile(programPath);
    const TEncrypt scrambler;
    scrambler.DecodeStream(stream, 1, scrambler.KeyFromName(programPath, static_cast<int32_t>(DataFileKey), false));
    Image image;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(stream.Memory()),
                                            static_cast<int>(stream.Size()), &image.width, &image.height, &channels, 4);
    if (pixels) {
        image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
        stbi_image_free(pixels);
    }
    return image;
}

// Pixels of the box that differ from the backdrop.
int InkIn(const RenderTestDevice& device, int left, int top, int right, int bottom)
{
    int ink = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, device.Height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, device.Width); ++x)
            ink += device.Pixel(x, y) != Backdrop;
    return ink;
}

class MenuDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        if (!Encrypt)
            Encrypt = new TEncrypt();
        rtl::SetDataFolder(STACKVALE_DATAS_DIR);
        device.Attach(engine);
        engine.Width = device.Width;
        engine.Height = device.Height;
        engine.Sprites = std::make_unique<TQVSpriteEngine>();
        engine.Sprites->Init(device.Device);
        ScaleX = 1.0f;
        ScaleY = 1.0f;
        ScreenSetup.DesignWidth = 800;
        ScreenSetup.DesignHeight = 600;
        FontSetCount = 1;
        LineStyles = DefaultLineStyles;
        for (TLine& line : Lines)
            line = TLine{};
        Hint = THint{};
        MenuPage = 1;
        menu.ClearLines();
        ASSERT_TRUE(menu.LoadFontSet(0));
        previousPages_ = MenuPages;
        MenuPages = nullptr;
        previousMenu_ = MenuKit;
        MenuKit = &menu;
        Effects = &effects;
        Cursor = &cursor;
    }
    void TearDown() override
    {
        FontTexture = TQVTexture{};
        CursorTexture = TQVTexture{};
        CurrentPicture = TQVTexture{};
        NextPicture = TQVTexture{};
        engine.Sprites.reset();
        Engine = nullptr;
        MenuPages = previousPages_;
        MenuKit = previousMenu_;
        Effects = nullptr;
        Cursor = nullptr;
        rtl::SetDataFolder("");
    }
    void Save(const std::string& name) const
    {
        gltest::WritePng(gltest::TestOutputFile("menu/" + name), device.Pixels(), static_cast<uint32_t>(device.Width),
                         static_cast<uint32_t>(device.Height));
    }
    void DrawFrame(const std::function<void()>& draw)
    {
        device.BeginFrame(Backdrop);
        engine.Sprites->BeginDraw();
        draw();
        engine.Sprites->EndDraw();
        device.EndFrame();
    }

    KeepMenuLineState keep_;
    RenderTestDevice device{800, 600};
    TQVEngine engine;
    TMenuKit menu;
    TEffects effects;
    TCursor cursor;
    TMenuPages* previousPages_ = nullptr;
    TMenuKit* previousMenu_ = nullptr;
};

TEST_F(MenuDrawingTest, ShippedFontSetHasEveryGlyphWhereTheLoaderFindsIt)
{
    const Image texture = ReadPicture("FONTS\\MAIN3.K4P");
    ASSERT_EQ(texture.width, 1024);
    ASSERT_EQ(texture.height, 512);
    EXPECT_EQ(FontTexture.Width, 1024);
    EXPECT_EQ(LetterGap, 2);
    std::vector<bool> covered(1024 * 512, false);
    for (uint8_t f = 0; f < FontCount; ++f)
        for (uint8_t g = 0; g < GlyphCount; ++g) {
            const RECT r = menu.GlyphRect(f, g);
            ASSERT_GE(r.left, 0);
            ASSERT_LE(r.right + LetterGap, 1024) << int(f) << " " << int(g);
            ASSERT_LE(r.bottom, 456) << "font ink reaches the banner";
            int ink = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right + LetterGap; ++x) {
                    covered[static_cast<size_t>(y) * 1024 + x] = true;
                    if (x < r.right)
                        ink = std::max(ink, texture.Alpha(x, y));
                    else
                        EXPECT_EQ(texture.Alpha(x, y), 0) << "letter gap of font " << int(f) << " glyph " << int(g);
                }
            // Every glyph but the space has solid ink.
            if (g == menu.GlyphIndex(' '))
                EXPECT_EQ(ink, 0);
            else
                EXPECT_GT(ink, 200) << "font " << int(f) << " glyph " << int(g);
        }
    // Nothing outside the glyph rectangles but the banner, which is opaque in
    // its middle.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) {
            const bool banner = x < 55 && y >= 456 && y < 511;
            if (!banner && !covered[static_cast<size_t>(y) * 1024 + x]) {
                ASSERT_EQ(texture.Alpha(x, y), 0) << x << "," << y;
            }
        }
    EXPECT_EQ(texture.Alpha(27, 483), 255);
}

TEST_F(MenuDrawingTest, GlyphsAndWidths)
{
    struct Case {
        char ch;
        uint8_t glyph;
    };
    for (const Case& c : std::vector<Case>{
             {'0', 0},       {'9', 9},       {'A', 10},       {'Z', 35},         {' ', 36},         {'"', 38},
             {'&', 41},      {'(', 42},      {'/', 48},       {':', 49},         {'@', 53},         {'_', 54},
             {'\xC4', 55},   {'\xD6', 56},   {'\xDC', 57},    {'a', NoGlyph},    {'#', NoGlyph},    {'*', NoGlyph},
             {';', NoGlyph}, {'=', NoGlyph}, {'\'', NoGlyph}, {'\xE4', NoGlyph}, {'\xDF', NoGlyph}, {'\xC9', NoGlyph}})
        EXPECT_EQ(menu.GlyphIndex(c.ch), c.glyph) << c.ch;
    EXPECT_EQ(menu.TextWidth("", 1), 0);
    EXPECT_EQ(menu.TextWidth("AaB#", 1), menu.TextWidth("AB", 1));
    // One glyph: its strip width, CharSpacing added and taken off once.
    const TFontMetrics& font1 = FontMetrics[1];
    EXPECT_EQ(menu.TextWidth("W", 1), font1.GlyphX[33] - font1.GlyphX[32]);
    // Scaled, every glyph's width is rounded on its own.
    ScaleX = ScaleY = 1.28f;
    menu.UpdateFontScale();
    int32_t sum = 0;
    for (char c : std::string("MENU"))
        sum += rtl::Round((font1.GlyphX[menu.GlyphIndex(c) + 1] - font1.GlyphX[menu.GlyphIndex(c)] + font1.CharSpacing)
                          * 1.28);
    EXPECT_EQ(menu.TextWidth("MENU", 1), sum - rtl::Round(font1.CharSpacing * 1.28));
    ScaleX = ScaleY = 1.0f;
    menu.UpdateFontScale();
    // The longest texts of the program fit the design width in their fonts.
    struct Text {
        const char* text;
        uint8_t font;
    };
    for (const Text& t :
         std::vector<Text>{{"BILDSCHIRM: FULLSCREEN, 32 BIT 1600 X 1200", 1},
                           {"ZUR\xDC"
                            "CK ZUM HAUPTMEN\xDC",
                            0},
                           {"ABER DESTO LANGSAMER WIRD DAS SPIEL. WENN ES ZU LANGSAM WIRD, DEAKTIVIEREN!", 2},
                           {"DER STEIN F\xC4LLT VON SELBST, SOBALD ER DEN TURM BER\xDCHRT.", 3}}) {
        Lines[1].Caption = t.text;
        Lines[1].Spacing = t.font == 2 ? -4 : -3;
        menu.LayoutLinesX(std::string("1-") + char('0' + t.font) + "0,");
        EXPECT_GE(Lines[1].X, 0) << t.text;
        EXPECT_LE(Lines[1].X + Lines[1].Width, 800) << t.text;
    }
}

TEST_F(MenuDrawingTest, LinesOfTheFourFontsAndTheSixStyles)
{
    const char* captions[] = {"STACKVALE 0123",
                              "MEN\xDC"
                              "LINIE \xC4\xD6\xDC",
                              "HINWEIS: (50%) & MEHR!", "H\xD6HE 12.5 M / PUNKTE 300"};
    std::string layoutX, layoutY, properties;
    for (int f = 0; f < 4; ++f) {
        const int n = f + 1;
        Lines[n].Caption = captions[f];
        Lines[n].Spacing = f == 2 ? -4 : -3;
        layoutX += std::to_string(n) + "C" + std::to_string(f) + "0,";
        layoutY += std::to_string(n) + (f < 2 ? "0" : "") + std::to_string(30 + 60 * f) + ",";
        properties += "0" + std::to_string(n) + "53A0000,"; // inert, style 3
    }
    for (int s = 0; s < 6; ++s) {
        const int n = 5 + s;
        Lines[n].Caption = "STYLE " + std::to_string(s) + " LINE";
        Lines[n].Spacing = -3;
        layoutX += std::to_string(n) + "C10,";
        layoutY += std::to_string(n) + std::to_string(270 + 45 * s) + ",";
        properties += (n < 10 ? "0" : "") + std::to_string(n) + "2" + std::to_string(s) + "A0000,";
    }
    Lines[11].Caption = "NOT DRAWN";
    menu.LayoutLinesX(layoutX + "11P10,");
    menu.LayoutLinesY(layoutY + "11270,");
    menu.SetLineProperties(properties + "1120A0000,");
    for (int n = 5; n <= 10; ++n)
        Lines[n].Anim = LineStyles[Lines[n].Style].Hi; // styles that fade show at their hovered value
    Lines[11].TextLength = 0;
    Lines[12].Caption = "HIDDEN";
    Lines[12].TextLength = 6;
    Lines[12].X = 600;
    Lines[12].Y = 400;
    DrawFrame([&] { menu.DrawLines(); });
    Save("fonts_and_styles");

    for (int n = 1; n <= 10; ++n) {
        const TLine& line = Lines[n];
        EXPECT_GT(InkIn(device, line.X, line.Y, line.X + line.Width, line.Y + line.Height), line.Width * 2) << n;
        // Nothing left of the box, beyond the outline.
        EXPECT_EQ(InkIn(device, 0, line.Y + 4, line.X - 2, line.Y + line.Height - 4), 0) << n;
    }
    // An empty line and a hidden one draw nothing.
    EXPECT_EQ(InkIn(device, 560, 270, 800, 300), 0);
    EXPECT_EQ(InkIn(device, 600, 400, 800, 430), 0);
    // The styles' colours at their hovered value: style 1 yellow, style 2 red.
    auto brightest = [&](const TLine& line) {
        uint32_t best = 0;
        int bestSum = -1;
        for (int y = line.Y; y < line.Y + line.Height; ++y)
            for (int x = line.X; x < line.X + line.Width; ++x) {
                const uint32_t p = device.Pixel(x, y);
                const int sum = gltest::Red(p) + gltest::Green(p) + gltest::Blue(p);
                if (sum > bestSum) {
                    bestSum = sum;
                    best = p;
                }
            }
        return best;
    };
    const uint32_t yellow = brightest(Lines[6]);
    EXPECT_GT(gltest::Red(yellow), 230);
    EXPECT_GT(gltest::Green(yellow), 230);
    EXPECT_LT(gltest::Blue(yellow), 60);
    const uint32_t red = brightest(Lines[7]); // $AA0000 at alpha 170
    EXPECT_GT(gltest::Red(red), 100);
    EXPECT_LT(gltest::Green(red), 40);
}

// The frame counter (Shift+I) at the top left stands clear of the first
// line of the play screen's head-up texts, laid out as the play screen lays
// it (column A, 6 design units in, y 12, font 3), whose longest caption is
// STONES TO USE.
TEST_F(MenuDrawingTest, TheFrameCounterStandsClearOfTheFirstHeadUpLine)
{
    engine.Font = std::make_unique<TSimpleFont>();
    engine.Font->Init(device.Device);
    ASSERT_NE(engine.Font->Font, nullptr);
    Lines[1].Caption = "STONES TO USE: 10";
    Lines[1].XOffset = 6;
    Lines[1].Spacing = -3;
    menu.LayoutLinesX("1A30,");
    menu.LayoutLinesY("1012,");
    menu.SetLineProperties("013-A0000,");
    Lines[1].FixedColour = 0x8080FF;
    // Where each draws: the bounding box of the pixels it changes.
    struct Box {
        int left = 100000, top = 100000, right = -1, bottom = -1;
    };
    const auto drawn = [&](const std::function<void()>& draw) {
        DrawFrame(draw);
        Box box;
        for (int y = 0; y < device.Height; ++y)
            for (int x = 0; x < device.Width; ++x)
                if (device.Pixel(x, y) != Backdrop) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    };
    const Box line = drawn([&] { menu.DrawLines(); });
    const Box counter = drawn([&] { menu.DrawFPS(); });
    DrawFrame([&] {
        menu.DrawLines();
        menu.DrawFPS();
    });
    Save("fps_and_hud_line");
    ASSERT_GE(line.right, line.left);
    ASSERT_GE(counter.right, counter.left);
    EXPECT_LE(counter.left, 2);
    const bool apart = counter.bottom < line.top || line.bottom < counter.top || counter.right < line.left
                       || line.right < counter.left;
    EXPECT_TRUE(apart) << "counter " << counter.left << "," << counter.top << " to " << counter.right << ","
                       << counter.bottom << "; line " << line.left << "," << line.top << " to " << line.right << ","
                       << line.bottom;
    engine.Font.reset();
}

TEST_F(MenuDrawingTest, HoveredLineHintBoxAndCursor)
{
    menu.LoadCursor();
    EXPECT_EQ(MouseState.HotX, -1);
    EXPECT_EQ(MouseState.HotY, -1);
    EXPECT_EQ(MouseState.CursorColour, 0xFFFFFFFFu);
    ASSERT_TRUE(CursorTexture.Texture);
    for (int n = 1; n <= 3; ++n) {
        Lines[n].Caption = n == 2 ? "OPTIONEN" : n == 1 ? "SPIEL STARTEN" : "BEENDEN";
        Lines[n].Spacing = -3;
    }
    menu.LayoutLinesX("1-01,2-01,3-01,");
    menu.LayoutLinesY("1150,2210,3270,");
    menu.SetLineProperties("011-A0000,021-A0000,031-A0000,");
    Hint.Text[2] = "EINSTELLUNGEN F\xDCR BILD, TON UND SPRACHE";
    Hint.Text[3] = "(RECHTSKLICK: ZUR\xDC"
                   "CK)";
    menu.LayoutHint("1-2,2-2,3-2,");
    menu.ResetHint();
    MouseState.X = Lines[2].X + 20;
    MouseState.Y = Lines[2].Y + 10;
    engine.ElapsedTime = 0.5f;
    menu.UpdateLineHover();
    ASSERT_EQ(HoveredLine, 2);
    // Without a page builder the hover keeps the texts; lay them out again.
    Hint.Text[2] = "EINSTELLUNGEN F\xDCR BILD, TON UND SPRACHE";
    Hint.Text[3] = "(RECHTSKLICK: ZUR\xDC"
                   "CK)";
    menu.LayoutHint("1-2,2-2,3-2,");
    ASSERT_EQ(Hint.Fade, 255.0f);
    DrawFrame([&] {
        menu.DrawLines();
        menu.DrawHint();
        Cursor->Draw(MouseState.HotX, MouseState.HotY, 1.0f, MouseState.CursorColour);
    });
    Save("hovered_line_hint_cursor");

    // The hovered line is drawn in its style's hovered colour, the others in the resting one.
    auto yellowest = [&](const TLine& line) {
        int best = 0;
        for (int y = line.Y; y < line.Y + line.Height; ++y)
            for (int x = line.X + 25; x < line.X + line.Width; ++x) {
                const uint32_t p = device.Pixel(x, y);
                best = std::max(best, gltest::Green(p) - gltest::Blue(p));
            }
        return best;
    };
    EXPECT_GT(yellowest(Lines[2]), 230);
    EXPECT_LT(yellowest(Lines[1]), 170);
    // The hint lines stand at the bottom, where their layout put them.
    for (int k = 2; k <= 3; ++k)
        EXPECT_GT(InkIn(device, Hint.X[k], Hint.Y[k], Hint.X[k] + Hint.Width[k], Hint.Y[k] + Hint.Height[k]), 100);
    EXPECT_EQ(InkIn(device, 0, Hint.Y[2] - 40, 800, Hint.Y[2] - 2), 0);
    EXPECT_GE(Hint.Y[3] + Hint.Height[3], 590);
    // The cursor's tip is at the pointer.
    const uint32_t tip = device.Pixel(MouseState.X + 1, MouseState.Y + 3);
    EXPECT_GT(gltest::Red(tip) + gltest::Green(tip) + gltest::Blue(tip), 600);

    // The box goes with the hover.
    MouseState.X = 5;
    MouseState.Y = 5;
    engine.ElapsedTime = 1.0f;
    menu.UpdateLineHover();
    EXPECT_EQ(Hint.Fade, 0.0f);
    DrawFrame([&] { menu.DrawHint(); });
    EXPECT_EQ(InkIn(device, 0, 0, 800, 600), 0);
}

// A 640 x 480 screen of the 800 x 600 design: glyphs scaled, boxes and the
// level preview of page 1 with them.
TEST_F(MenuDrawingTest, ScaledLinesAndThePreviewPicture)
{
    engine.Width = 640;
    engine.Height = 480;
    ScaleX = ScaleY = 0.8f;
    menu.UpdateFontScale();
    Lines[1].Caption = "SPIEL STARTEN";
    Lines[2].Caption = "LEVEL 12 / 40";
    Lines[1].Spacing = Lines[2].Spacing = -3;
    menu.LayoutLinesX("1-00,2-10,");
    menu.LayoutLinesY("1200,2300,");
    menu.SetLineProperties("015-A0000,025-A0000,");
    EXPECT_EQ(Lines[1].Height, rtl::Round(FontMetrics[0].GlyphHeight * 0.8));
    std::vector<uint8_t> red(40 * 30 * 3, 0);
    for (size_t i = 0; i < red.size(); i += 3)
        red[i] = 255;
    const std::string image = gltest::EncodeImage("png", 40, 30, 3, red);
    IDirect3DTexture8* created = nullptr;
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device.Device, image.data(), static_cast<uint32_t>(image.size()), 0,
                                                  0, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                                  0, &info, nullptr, &created),
              S_OK);
    PreviewTexture.Texture = TTextureRef::Adopt(created);
    PreviewTexture.Width = 40;
    PreviewTexture.Height = 30;
    DrawFrame([&] {
        menu.DrawLines();
        menu.DrawPagePictures();
    });
    Save("scaled_lines_preview");
    // Page 4's preview: 300 x 225 design units at (250, 104): (200, 83) to
    // (439, 262) at this scale.
    const uint8_t page = MenuPage;
    MenuPage = PageLevel;
    DrawFrame([&] { menu.DrawPagePictures(); });
    MenuPage = page;
    for (const auto& [x, y] : {std::pair{200, 83}, {439, 83}, {200, 262}, {439, 262}})
        EXPECT_EQ(device.Pixel(x, y) & 0xFFFFFF, 0xFF0000u) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{199, 150}, {440, 150}, {300, 82}, {300, 263}})
        EXPECT_EQ(device.Pixel(x, y), Backdrop) << x << ", " << y;
    DrawFrame([&] {
        menu.DrawLines();
        menu.DrawPagePictures();
    });
    PreviewTexture = TQVTexture{};
    for (int n = 1; n <= 2; ++n) {
        const TLine& line = Lines[n];
        EXPECT_GT(InkIn(device, line.X, line.Y, line.X + line.Width, line.Y + line.Height), line.Width * 2) << n;
        EXPECT_EQ(InkIn(device, 0, line.Y, line.X - 2, line.Y + line.Height), 0) << n;
        EXPECT_EQ(InkIn(device, line.X + line.Width + 4, line.Y, 640, line.Y + line.Height), 0) << n;
    }
    // Page 1's preview: 200 x 150 design units at (19, 19).
    EXPECT_EQ(device.Pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(device.Pixel(174, 134) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(device.Pixel(176, 80), Backdrop);
    EXPECT_EQ(device.Pixel(80, 136), Backdrop);
    EXPECT_EQ(device.Pixel(14, 80), Backdrop);
}

// A design whose aspect differs from the screen's scales the glyphs in x
// alone: they are drawn scaled, not 1:1 at scaled advances. A pen moved left
// of the screen by a very negative Spacing skips those glyphs.
TEST_F(MenuDrawingTest, GlyphsScaledInOneDirectionAndPensLeftOfTheScreen)
{
    ScaleX = 0.6f;
    ScaleY = 1.0f;
    menu.UpdateFontScale();
    Lines[1].Caption = "WWWWWWWW";
    menu.LayoutLinesX("1A10,");
    menu.LayoutLinesY("1100,");
    menu.SetLineProperties("015-A0000,");
    Lines[2].Caption = "MMMM";
    Lines[2].Spacing = -90;
    Lines[2].X = 20;
    Lines[2].Y = 300;
    Lines[2].TextLength = 4;
    Lines[2].Font = 1;
    Lines[2].State = 5;
    Lines[2].Style = 5;
    Lines[2].Anim = 240;
    DrawFrame([&] { menu.DrawLines(); });
    const TLine& line = Lines[1];
    EXPECT_GT(InkIn(device, line.X, line.Y, line.X + line.Width, line.Y + line.Height), line.Width * 2);
    EXPECT_EQ(InkIn(device, line.X + line.Width + 4, line.Y, 800, line.Y + line.Height), 0);
    // The first glyph at x 20, the others left of the screen and not drawn.
    EXPECT_GT(InkIn(device, 20, 300, 60, 340), 50);
    EXPECT_EQ(InkIn(device, 0, 300, 18, 340), 0);
    EXPECT_EQ(InkIn(device, 70, 300, 800, 340), 0);
}

TEST_F(MenuDrawingTest, CursorStaysOnTheScreenAndScales)
{
    menu.LoadCursor();
    MouseState.X = 3;
    MouseState.Y = 0;
    // The right and bottom ends of the ink.
    auto extent = [&] {
        int right = 0, bottom = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                if (device.Pixel(x, y) != Backdrop) {
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        return std::pair<int, int>(right, bottom);
    };
    DrawFrame([&] { Cursor->Draw(-5, -5, 1.0f, 0xFFFFFFFF); });
    EXPECT_NE(device.Pixel(1, 1), Backdrop); // drawn at 0, not at -2
    const auto [right, bottom] = extent();
    DrawFrame([&] { Cursor->Draw(-5, -5, 1.25f, 0xFFFFFFFF); });
    EXPECT_NE(device.Pixel(1, 1), Backdrop);
    const auto [scaledRight, scaledBottom] = extent();
    EXPECT_NEAR(scaledRight, right * 1.25, 2.0);
    EXPECT_NEAR(scaledBottom, bottom * 1.25, 2.0);
}

// Transitions between two plain pictures of a data folder of their own.
class TransitionTest : public MenuDrawingTest {
protected:
    void SetUp() override
    {
        MenuDrawingTest::SetUp();
        if (IsSkipped())
            return;
        const std::vector<uint8_t> red(16 * 16 * 3, 0), blue(16 * 16 * 3, 0);
        std::vector<uint8_t> r = red, b = blue;
        for (size_t i = 0; i < r.size(); i += 3) {
            r[i] = 255;
            b[i + 2] = 255;
        }
        folder_.emplace();
        folder_->PutScrambled("GRAPHICS\\RED.K4G", gltest::EncodeImage("png", 16, 16, 3, r),
                              static_cast<int32_t>(DataFileKey));
        folder_->PutScrambled("GRAPHICS\\BLUE.K4G", gltest::EncodeImage("png", 16, 16, 3, b),
                              static_cast<int32_t>(DataFileKey));
        folder_->PutScrambled("GRAPHICS\\DEFAULT.K4G", gltest::EncodeImage("png", 16, 16, 3, red),
                              static_cast<int32_t>(DataFileKey));
        CurrentPictureName.clear();
        EffectState = EffectIdle;
        PreviousMenuPage = 1;
        Effects->Start("RED.K4G", EffectCrossFade, 100);
        Effects->Finish();
        ASSERT_EQ(CurrentPictureName, "RED.K4G");
    }
    void TearDown() override
    {
        folder_.reset();
        MenuDrawingTest::TearDown();
    }
    void Frame(uint32_t tick)
    {
        FrameTick = tick;
        DrawFrame([] { Effects->Draw(); });
    }
    std::optional<TempDataFolder> folder_;
};

TEST_F(TransitionTest, CrossFadeHalfWay)
{
    Effects->Start("BLUE.K4G", EffectCrossFade, 250);
    EXPECT_EQ(EffectState, EffectCrossFade);
    Frame(0xFFFFFF80); // the clock starts at the first frame drawn, across the tick's wrap
    EXPECT_EQ(device.Pixel(400, 300) & 0xFFFFFF, 0xFF0000u);
    Frame(0xFFFFFF80 + 125);
    Save("crossfade_half");
    // Outgoing red at alpha 255 - rnd(127.5) = 127 over incoming blue.
    const uint32_t p = device.Pixel(400, 300);
    EXPECT_NEAR(gltest::Red(p), 127, 2);
    EXPECT_NEAR(gltest::Blue(p), 128, 2);
    EXPECT_EQ(gltest::Green(p), 0);
    // Past the duration the fade ends at once and draws nothing; blue is shown.
    Frame(0xFFFFFF80 + 250);
    EXPECT_EQ(EffectState, EffectIdle);
    EXPECT_EQ(device.Pixel(400, 300), Backdrop);
    EXPECT_EQ(CurrentPicture.Texture.get(), NextPicture.Texture.get());
    EXPECT_EQ(CurrentPictureName, "BLUE.K4G");
}

// Leaving the level page, its preview goes out with the outgoing picture:
// halfway, green at alpha 127 over the incoming blue inside the preview's
// rectangle (250, 104 to 549, 328), none beside it.
TEST_F(TransitionTest, TheLevelPagesPreviewFadesOutWithItsPicture)
{
    PreviewTexture = OneColourTexture(0xFF00FF00);
    PreviewTexture.Width = PreviewTexture.Height = 4;
    PreviewFrame2Texture = TQVTexture{};
    PreviousMenuPage = PageLevel;
    Effects->Start("BLUE.K4G", EffectCrossFade, 250);
    Frame(5000);
    EXPECT_EQ(device.Pixel(400, 200) & 0xFFFFFF, 0x00FF00u) << "the first frame: opaque";
    Frame(5000 + 125);
    for (const auto& [x, y] : {std::pair{250, 104}, {549, 328}, {400, 200}})
        EXPECT_NEAR(gltest::Green(device.Pixel(x, y)), 127, 2) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{249, 200}, {550, 200}, {400, 103}, {400, 329}})
        EXPECT_EQ(gltest::Green(device.Pixel(x, y)), 0u) << x << ", " << y;
    PreviewTexture = TQVTexture{};
    PreviousMenuPage = PageMain;
}

TEST_F(TransitionTest, StartsThatChangeNothingAndTheFade)
{
    // The picture shown, in any letter case: nothing starts.
    Effects->Start("red.k4g", EffectCrossFade, 250);
    EXPECT_EQ(EffectState, EffectIdle);
    // A missing picture falls back to DEFAULT.K4G, once.
    Effects->Start("NONE.K4G", EffectCrossFade, 250);
    EXPECT_EQ(CurrentPictureName, "DEFAULT.K4G");
    EXPECT_EQ(EffectState, EffectCrossFade);
    Effects->Finish();
    Effects->Start("NONE.K4G", EffectCrossFade, 250);
    EXPECT_EQ(EffectState, EffectIdle);

    // The fade loads nothing and keeps the picture; it draws the picture ever
    // more transparent and ends with a frame that draws nothing.
    IDirect3DTexture8* shown = CurrentPicture.Texture.get();
    Effects->Start("BLUE.K4G", EffectFade, 350);
    EXPECT_EQ(CurrentPictureName, "DEFAULT.K4G");
    Frame(1000);
    EXPECT_EQ(device.Pixel(10, 10) & 0xFFFFFF, 0x000000u);
    Frame(1175);
    EXPECT_EQ(EffectState, EffectFade);
    Frame(1350);
    EXPECT_EQ(EffectState, EffectIdle);
    EXPECT_EQ(device.Pixel(10, 10), Backdrop);
    EXPECT_EQ(CurrentPicture.Texture.get(), shown);

    // No duration: the transition ends on its second frame.
    Effects->Start("BLUE.K4G", EffectCrossFade, 0);
    Frame(2000);
    Frame(2000);
    EXPECT_EQ(EffectState, EffectIdle);
    EXPECT_EQ(CurrentPictureName, "BLUE.K4G");
}

} // namespace
