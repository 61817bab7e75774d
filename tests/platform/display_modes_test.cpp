// The mode list for a table of desktops.
#include <gtest/gtest.h>

#include <string>

#include "platform/d3d/display_modes.h"

namespace {

using display_modes::TDesktop;

// Puts a whole mode list into one string, so a single comparison covers sizes, depths and order. A
// format other than D3DFMT_R5G6B5 is shown as /32, and an entry ends with a space, which is why
// the expected strings do too.
std::string Describe(const std::vector<D3DDISPLAYMODE>& modes)
{
    std::string text;
    for (const D3DDISPLAYMODE& m : modes) {
        text +=
            std::to_string(m.Width) + "x" + std::to_string(m.Height) + (m.Format == D3DFMT_R5G6B5 ? "/16 " : "/32 ");
    }
    return text;
}

TEST(DisplayModes, ListHoldsSystemAndClassicSizesUpToTheDesktopIn16ThenIn32Bits)
{
    // The 1280x1024 case admits 1280x720, sorted by width and then height between 1152x864 and
    // 1280x960, while 1920x1080 is wider than the desktop and drops out. The desktop's own depth
    // does not limit the list: the 16-bit desktop still gets a 32-bit mode.
    struct Case {
        const char* name;
        TDesktop desktop;
        const char* modes;
    } cases[] = {
        {"xvfb 1024x768 lists only its own size",
         {1024, 768, 24, 0, {{1024, 768}}},
         "640x480/16 800x600/16 1024x768/16 640x480/32 800x600/32 1024x768/32 "},
        {"a wide system mode joins, larger ones are left out",
         {1280, 1024, 32, 75, {{1280, 1024}, {1280, 720}, {1920, 1080}}},
         "640x480/16 800x600/16 1024x768/16 1152x864/16 1280x720/16 1280x960/16 1280x1024/16 "
         "640x480/32 800x600/32 1024x768/32 1152x864/32 1280x720/32 1280x960/32 1280x1024/32 "},
        {"a screen below 640x480 has no mode", {600, 400, 32, 0, {}}, ""},
        {"offscreen reports a bogus empty mode", {640, 480, 16, 0, {{0, 0}}}, "640x480/16 640x480/32 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(display_modes::BuildModeList(c.desktop)), c.modes);
    }
}

TEST(DisplayModes, DesktopDepthCountsAs16Or32)
{
    struct Case {
        uint32_t sdlBits, bpp;
        D3DFORMAT format;
    } cases[] = {{15, 16, D3DFMT_R5G6B5},
                 {16, 16, D3DFMT_R5G6B5},
                 {24, 32, D3DFMT_X8R8G8B8},
                 {30, 32, D3DFMT_X8R8G8B8},
                 {32, 32, D3DFMT_X8R8G8B8}};
    for (const Case& c : cases) {
        EXPECT_EQ(display_modes::DesktopBpp(c.sdlBits), c.bpp) << c.sdlBits;
        EXPECT_EQ(display_modes::DesktopMode({800, 600, c.sdlBits, 0, {}}).Format, c.format) << c.sdlBits;
    }
}

TEST(DisplayModes, OverrideReplacesTheSystemDesktop)
{
    display_modes::OverrideDesktop(TDesktop{1600, 1200, 16, 60, {}});
    const TDesktop desktop = display_modes::CurrentDesktop();
    // The override outlives the call that sets it, so it is cleared before the checks and cannot
    // leak into other tests.
    display_modes::OverrideDesktop(std::nullopt);
    EXPECT_EQ(desktop.Width, 1600u);
    // Seven sizes fit, the six classic ones up to 1280x1024 and the desktop's 1600x1200, and they
    // are listed at two depths: 14 modes.
    EXPECT_EQ(display_modes::BuildModeList(desktop).size(), 14u);
}

} // namespace
