/*
 * Turns a description of the screen into the display modes on offer. CurrentDesktop supplies that
 * description, either the stored override or a fresh SDL query, and DesktopMode and BuildModeList
 * work only from the one passed to them. The override is the only state kept here that changes, so
 * without it each CurrentDesktop call asks SDL again.
 */
#include "platform/d3d/display_modes.h"

#include <SDL.h>

#include <algorithm>

namespace display_modes {

namespace {

std::optional<TDesktop>& Override()
{
    static std::optional<TDesktop> desktop;
    return desktop;
}

TDesktop QuerySdlDesktop()
{
    TDesktop desktop;
    // A failure here or in the desktop-mode query below returns an all-zero desktop, for which
    // BuildModeList gives an empty list, since every size is larger than 0 x 0.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return desktop;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return desktop;
    desktop.Width = static_cast<uint32_t>(mode.w);
    desktop.Height = static_cast<uint32_t>(mode.h);
    desktop.BitsPerPixel = SDL_BITSPERPIXEL(mode.format);
    desktop.RefreshRate = static_cast<uint32_t>(std::max(mode.refresh_rate, 0));
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0) {
            desktop.Modes.push_back({static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h)});
        }
    }
    return desktop;
}

} // namespace

const std::vector<TModeSize>& ClassicSizes()
{
    static const std::vector<TModeSize> sizes = {{640, 480},  {800, 600},   {1024, 768}, {1152, 864},
                                                 {1280, 960}, {1400, 1050}, {1600, 1200}};
    return sizes;
}

uint32_t DesktopBpp(uint32_t bitsPerPixel)
{
    return bitsPerPixel <= 16 ? 16 : 32;
}

D3DFORMAT FormatOfBpp(uint32_t bpp)
{
    return bpp == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

TDesktop CurrentDesktop()
{
    return Override() ? *Override() : QuerySdlDesktop();
}

D3DDISPLAYMODE DesktopMode(const TDesktop& desktop)
{
    return {desktop.Width, desktop.Height, desktop.RefreshRate, FormatOfBpp(DesktopBpp(desktop.BitsPerPixel))};
}

std::vector<D3DDISPLAYMODE> BuildModeList(const TDesktop& desktop)
{
    std::vector<TModeSize> sizes = desktop.Modes;
    sizes.insert(sizes.end(), ClassicSizes().begin(), ClassicSizes().end());
    // Width and height are tested separately: a 1280 x 800 desktop drops 1280 x 960 although its
    // width fits.
    std::erase_if(sizes, [&](const TModeSize& s) {
        return s.Width == 0 || s.Height == 0 || s.Width > desktop.Width || s.Height > desktop.Height;
    });
    // std::unique drops only neighbouring duplicates, so equal sizes from SDL and the classic list
    // must first be sorted together.
    std::sort(sizes.begin(), sizes.end(), [](const TModeSize& a, const TModeSize& b) {
        return a.Width != b.Width ? a.Width < b.Width : a.Height < b.Height;
    });
    sizes.erase(
        std::unique(sizes.begin(), sizes.end(),
                    [](const TModeSize& a, const TModeSize& b) { return a.Width == b.Width && a.Height == b.Height; }),
        sizes.end());
    const uint32_t refresh = desktop.RefreshRate ? desktop.RefreshRate : 60;
    std::vector<D3DDISPLAYMODE> modes;
    // A 1024 x 768 desktop without listed modes keeps three classic sizes, hence six entries.
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
        for (const TModeSize& s : sizes)
            modes.push_back({s.Width, s.Height, refresh, format});
    }
    return modes;
}

void OverrideDesktop(std::optional<TDesktop> desktop)
{
    Override() = std::move(desktop);
}

} // namespace display_modes
