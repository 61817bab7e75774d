// Device enumeration over the Direct3D object, fed by a table of desktops.
#include "framework/u_resolution.h"
#include "platform/d3d/display_modes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using display_modes::TDesktop;

// Flattens the mode table into one string in table order, so a single comparison checks sizes,
// formats and order together. Formats print as their Direct3D numbers, 22 for X8R8G8B8 and 23 for
// R5G6B5, and every entry ends in a space: 640 x 480 in R5G6B5 gives "640x480/23 ".
std::string Describe(const TD3DDeviceInfo& device)
{
    std::string text;
    for (uint32_t i = 0; i < device.NumModes; ++i) {
        const TD3DModeInfo& m = device.Modes[i];
        text += std::to_string(m.Width) + "x" + std::to_string(m.Height) + "/" + std::to_string(m.Format) + " ";
    }
    return text;
}

class EnumerationTest : public testing::Test {
protected:
    // The desktop override is global to the process, so it is taken back here; otherwise a later
    // test would enumerate this test's desktop.
    void TearDown() override
    {
        if (d3d != nullptr)
            d3d->Release();
        display_modes::OverrideDesktop(std::nullopt);
    }
    // Puts the desktop in place before the Direct3D object is made or asked. The object is created
    // on the first call and reused, so one test can enumerate several desktops. The null check is
    // an EXPECT because ASSERT macros need a function returning void.
    HRESULT Enumerate(const TDesktop& desktop, uint32_t minDepth, uint32_t minStencil)
    {
        display_modes::OverrideDesktop(desktop);
        if (d3d == nullptr)
            d3d = Direct3DCreate8(D3D_SDK_VERSION);
        EXPECT_NE(d3d, nullptr);
        return BuildDeviceList(d3d, minDepth, minStencil, system);
    }
    IDirect3D8* d3d = nullptr;
    TGraphicSystem system;
};

// The expected lists hold the usual 4:3 sizes that fit the desktop plus the desktop's own 1280 x
// 1024, first all in R5G6B5, then all in X8R8G8B8, even on a 16-bit desktop. The system's 320 x
// 200 in the last case is too small to be listed.
TEST_F(EnumerationTest, ModesDefaultModeAndWindowUseFollowTheDesktop)
{
    struct Case {
        const char* name;
        TDesktop desktop;
        const char* modes; // width x height / format
        uint32_t defaultMode;
        D3DFORMAT desktopFormat;
    } cases[] = {
        {"xvfb 1024x768, 24 bits",
         {1024, 768, 24, 0, {{1024, 768}}},
         "640x480/23 800x600/23 1024x768/23 640x480/22 800x600/22 1024x768/22 ",
         0,
         D3DFMT_X8R8G8B8},
        {"5:4 desktop at 32 bits",
         {1280, 1024, 32, 60, {{1280, 1024}}},
         "640x480/23 800x600/23 1024x768/23 1152x864/23 1280x960/23 1280x1024/23 "
         "640x480/22 800x600/22 1024x768/22 1152x864/22 1280x960/22 1280x1024/22 ",
         0,
         D3DFMT_X8R8G8B8},
        {"16-bit desktop", {800, 600, 16, 60, {}}, "640x480/23 800x600/23 640x480/22 800x600/22 ", 0, D3DFMT_R5G6B5},
        {"only 640x480", {640, 480, 32, 0, {{320, 200}}}, "640x480/23 640x480/22 ", 0, D3DFMT_X8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Enumerate(c.desktop, 16, 0), S_OK);
        // The same system record is filled for every case, so a count of one also shows that a new
        // enumeration replaces the old list instead of adding to it.
        ASSERT_EQ(system.NumAdapters, 1u);
        const TD3DAdapterInfo& adapter = system.Adapters[0];
        EXPECT_EQ(adapter.DesktopMode.Format, c.desktopFormat);
        EXPECT_EQ(adapter.DesktopMode.Width, c.desktop.Width);
        ASSERT_EQ(adapter.NumDevices, 1u);
        const TD3DDeviceInfo& device = adapter.Devices[0];
        EXPECT_EQ(device.DeviceType, D3DDEVTYPE_HAL);
        EXPECT_EQ(device.Desc, "HAL");
        EXPECT_EQ(Describe(device), c.modes);
        EXPECT_EQ(device.CurrentMode, c.defaultMode);
        EXPECT_EQ(device.CanDoWindowed, 1);
        EXPECT_EQ(device.Windowed, 0);
        EXPECT_EQ(device.MultiSampleType, D3DMULTISAMPLE_NONE);
        for (uint32_t i = 0; i < device.NumModes; ++i) {
            EXPECT_EQ(device.Modes[i].DepthStencilFormat, D3DFMT_D16);
            EXPECT_EQ(device.Modes[i].Behaviour & D3DCREATE_PUREDEVICE, 0u) << "never a pure device";
        }
    }
}

// 600 x 400 misses both limits, and a desktop of zero size with no modes ends in the same error
// code.
TEST_F(EnumerationTest, NoModeOfAtLeast640x480MeansNoCompatibleDevice)
{
    EXPECT_EQ(Enumerate({600, 400, 32, 0, {{600, 400}, {320, 240}}}, 16, 0), D3DAPPERR_NOCOMPATIBLEDEVICES);
    EXPECT_EQ(system.NumAdapters, 0u);
    EXPECT_EQ(Enumerate({0, 0, 0, 0, {}}, 16, 0), D3DAPPERR_NOCOMPATIBLEDEVICES);
}

// 16/4 passes over D16, which has no stencil bits, and ends at D24S8. 24/0 stops at D24X8, before
// D24S8, so the order of the candidates matters. No format has 9 stencil bits.
TEST_F(EnumerationTest, DepthStencilFormatIsTheFirstWithTheBitsAsked)
{
    struct Case {
        uint32_t minDepth, minStencil;
        bool found;
        D3DFORMAT format;
    } cases[] = {
        {16, 0, true, D3DFMT_D16},   {16, 4, true, D3DFMT_D24S8},    {24, 0, true, D3DFMT_D24X8},
        {24, 8, true, D3DFMT_D24S8}, {16, 9, false, D3DFMT_UNKNOWN},
    };
    // Needed for its side effect too: it creates the d3d object that FindDepthStencilFormat is
    // given below.
    ASSERT_EQ(Enumerate({1024, 768, 24, 0, {}}, 16, 0), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minDepth) + "/" + std::to_string(c.minStencil));
        // Reset for each case, so that a format found earlier cannot pass for the result of this
        // one.
        D3DFORMAT format = D3DFMT_UNKNOWN;
        EXPECT_EQ(FindDepthStencilFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, format, d3d, c.minDepth, c.minStencil),
                  c.found);
        EXPECT_EQ(format, c.format);
    }
    // Without a depth-stencil format no mode is usable.
    EXPECT_EQ(Enumerate({1024, 768, 24, 0, {}}, 16, 9), D3DAPPERR_NOCOMPATIBLEDEVICES);
}

// A depth of 16 matches X1R5G5B5, A1R5G5B5 and R5G6B5. The first match wins: 800 x 600 at 32 bits
// gives index 3, the R8G8B8 entry, not A8R8G8B8 at 4. A depth of 24 finds nothing, although R8G8B8
// is in the table.
TEST(FindMode, MatchesSizeAndTheFormatsOfTheColourDepth)
{
    TD3DDeviceInfo device;
    const TD3DModeInfo modes[] = {
        {640, 480, D3DFMT_X8R8G8B8, 0x40, D3DFMT_D16}, {640, 480, D3DFMT_X1R5G5B5, 0x40, D3DFMT_D16},
        {800, 600, D3DFMT_A1R5G5B5, 0x40, D3DFMT_D16}, {800, 600, D3DFMT_R8G8B8, 0x40, D3DFMT_D16},
        {800, 600, D3DFMT_A8R8G8B8, 0x40, D3DFMT_D16}, {1024, 768, D3DFMT_R5G6B5, 0x40, D3DFMT_D16},
    };
    for (const TD3DModeInfo& m : modes)
        device.Modes[device.NumModes++] = m;
    struct Case {
        int32_t w, h, bpp, index;
    } cases[] = {
        {640, 480, 32, 0},  {640, 480, 16, 1},   {800, 600, 16, 2},  {800, 600, 32, 3},
        {1024, 768, 16, 5}, {1024, 768, 32, -1}, {800, 600, 24, -1}, {640, 400, 16, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindMode(device, c.w, c.h, c.bpp), c.index) << c.w << "x" << c.h << "x" << c.bpp;
    device.NumModes = 2; // entries past NumModes do not count
    // This request gave index 2 in the loop above and the entry is still in the array, so only the
    // lowered count can hide it.
    EXPECT_EQ(FindMode(device, 800, 600, 16), -1);
}

} // namespace
