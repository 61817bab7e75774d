// The info pages (program, manual, credits, records) and the quit question
// as the menu frame draws them, over their page pictures, in English and
// German; the pictures go to test-output/look/. Checked at pixels: on every
// page of the manual the heading stands apart from the first line below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/gl_test_window.h"
#include "support/menu_fixture.h"

namespace {

class LookPages : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        FrameTick = 1000;
        engine.ElapsedTime = 0.015f;
        GameState = GameStateMenu;
    }

    void Frame()
    {
        device.BeginFrame(0xFF000000);
        menu.MenuFrame();
        device.EndFrame();
        FrameTick += 40;
    }

    // The page built anew, with its picture faded in and settled.
    void Open(uint8_t page)
    {
        MenuChanged = true;
        Build(page);
        for (int i = 0; i < 60 && (i < 3 || EffectState != EffectIdle); ++i)
            Frame();
        Frame();
    }

    // Saves the page, then draws its picture alone: the rows of the screen
    // in which the page's lines leave some letters.
    std::vector<bool> InkRows(const std::string& name)
    {
        gltest::WritePng(gltest::TestOutputFile("look/" + name), device.Pixels(), static_cast<uint32_t>(device.Width),
                         static_cast<uint32_t>(device.Height));
        const std::vector<uint32_t> page = device.Pixels();
        for (int n = 1; n <= MaxLines; ++n)
            Lines[n].State = 0;
        MouseState.X = MouseState.Y = 0;
        Frame();
        std::vector<bool> rows(static_cast<size_t>(device.Height), false);
        for (int y = 40; y < device.Height; ++y)
            for (int x = 0; x < device.Width; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(device.Width) + static_cast<size_t>(x);
                const uint32_t a = page[i], b = device.Pixels()[i];
                const int d = std::max({std::abs(static_cast<int>(Red(a)) - static_cast<int>(Red(b))),
                                        std::abs(static_cast<int>(Green(a)) - static_cast<int>(Green(b))),
                                        std::abs(static_cast<int>(Blue(a)) - static_cast<int>(Blue(b)))});
                if (d > 48)
                    rows[static_cast<size_t>(y)] = true;
            }
        return rows;
    }
};

TEST_F(LookPages, InfoPagesAndTheQuitQuestion)
{
    struct TInfo {
        const char* name;
        uint8_t page, pages;
    };
    const TInfo infos[] = {{"program", 10, 2}, {"manual", 11, 4}, {"credits", 12, 3}, {"records", 13, 1}};
    for (uint8_t language : {0, 1}) {
        Language = language;
        const std::string suffix = language == 0 ? "-en" : "-de";
        for (const TInfo& info : infos) {
            for (uint8_t number = 0; number < info.pages; ++number) {
                InfoPageId = info.page;
                InfoPageNumber = number;
                Open(info.page);
                const std::string name = std::string(info.name) + suffix + "-" + std::to_string(number + 1);
                SCOPED_TRACE(name);
                ASSERT_NE(Lines[8].Caption, "FILE NOT FOUND...");
                const TLine heading = Lines[5];
                const std::vector<bool> ink = InkRows(name);
                if (info.page != PageManual)
                    continue;
                // The heading's letters, then at least ten rows without any
                // before the first line of the text.
                int y = heading.Y;
                while (y < heading.Y + heading.Height && !ink[static_cast<size_t>(y)])
                    ++y;
                while (y < device.Height && ink[static_cast<size_t>(y)])
                    ++y;
                int gap = 0;
                while (y < device.Height && !ink[static_cast<size_t>(y)]) {
                    ++y;
                    ++gap;
                }
                EXPECT_GE(gap, 10) << heading.Caption;
                EXPECT_LT(y, 300) << "a text below the heading";
            }
        }
        Open(PageQuit);
        InkRows("quit" + suffix);
    }
}

} // namespace
