#pragma once
// The one source of display modes: the sizes SDL reports for display 0 plus
// the classic 4:3 sizes up to the desktop size, each offered in 16 and in
// 32 bits. The Direct3D object's adapter-mode queries read this list.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/d3d/qv_d3d8.h"

namespace display_modes {

struct TModeSize {
    uint32_t Width = 0;
    uint32_t Height = 0;
};

// What the system says about the screen.
struct TDesktop {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t BitsPerPixel = 0;    // as SDL reports it (24 for a 4-byte RGB888 desktop)
    uint32_t RefreshRate = 0;     // 0: unknown
    std::vector<TModeSize> Modes; // the sizes the system lists
};

// The classic sizes offered up to the desktop size.
const std::vector<TModeSize>& ClassicSizes();

// A desktop depth as the program counts it: 24, 30 and 32 count as 32,
// 15 and 16 as 16.
uint32_t DesktopBpp(uint32_t bitsPerPixel);
// The display format of a depth as the program counts it (16 or 32).
D3DFORMAT FormatOfBpp(uint32_t bpp);

// The desktop: the test override when set, else SDL's display 0.
TDesktop CurrentDesktop();
// The desktop's mode, in the program's terms.
D3DDISPLAYMODE DesktopMode(const TDesktop& desktop);

// The mode list of a desktop: every size once in R5G6B5, then every size
// once in X8R8G8B8, each group ordered by width, then height; sizes larger
// than the desktop are left out.
std::vector<D3DDISPLAYMODE> BuildModeList(const TDesktop& desktop);

// Tests replace the desktop (nullopt: back to the real one).
void OverrideDesktop(std::optional<TDesktop> desktop);

} // namespace display_modes
